// The vertex texts of the shape traces: "plot_vs([y items],[x items])" written from vertex values (keeping
// items a user wrote by hand), parsed back into item texts, the five-point rectangle form of masks and
// limit lines, and item texts from a script's "DataPointsList" value. Text processing only: evaluating
// the text is the dataset layer's job.
#pragma once

#include "model/NumberFormatT.h"
#include "model/PVvalT.h"
#include "sys/StringC.h"

#include <cstdint>
#include <vector>

using VertexItemsT = std::vector<StringC>;

// The x and y item texts of one vertex list, always of equal length.
struct VertexTextsT {
    VertexItemsT x;
    VertexItemsT y;
};

// One parse of a vertex text.
struct PlotVsParseT {
    VertexItemsT x;
    VertexItemsT y;
    StringC source;
    int32_t allNumeric = 1;
    int32_t count = -1;
    bool parsed = false;

    explicit PlotVsParseT(const StringC& text) : source(text) {}
    // Splits the source into item texts; expectedCount > 0 demands that many items. False leaves the
    // item lists empty and the count -1.
    bool parsePlotVs(int32_t expectedCount);
};

// Not empty and read whole as a number (leading blanks allowed, trailing ones not).
bool isPlainNumber(const StringC& text);
bool arePlainNumbers(const StringC& a, const StringC& b);

// "plot_vs([y...],[x...])" over the common length; empty when either list is empty.
StringC writePlotVs(const VertexItemsT& x, const VertexItemsT& y);

// The format of one set of values: Automatic with 6 digits, Scientific when any value is small (below 1
// with more than 4 leading zero digits, 0 included).
NumberFormatT chooseValuesFormat(const std::vector<double>& values);
NumberFormatT chooseAxisFormat(double first, double second, NumberFormatT format);
// The value's text in the format, with more digits only when the format's digits do not read back as
// the same number (so a written shape reads back where it was drawn).
StringC formatVertexValue(double value, const NumberFormatT& format);

// The vertex text of the values, with every item of the current text that is empty or not a plain number
// kept (when the current text has as many vertices).
StringC buildVertexExpression(const StringC& current, int32_t minimum, const std::vector<double>& x,
                              const std::vector<double>& y);
// The five-point rectangle text of two corners, hand-written corner items of the current text kept.
StringC buildBoxExpression(double x1, double y1, double x2, double y2, const StringC& current);
// The five-point rectangle text from two corner texts per axis; empty unless both lists hold two.
StringC expandBoxCorners(const VertexItemsT& x, const VertexItemsT& y);

// Item texts with fallbacks when the text does not parse: corners (0, 0) and (1, 1); the line
// (0, 1) to (1, 1); the triangle (0, 0), (1, 1), (2, 0).
void getBoxCornerTexts(const StringC& text, VertexItemsT& x, VertexItemsT& y);
void getLineVertexTexts(const StringC& text, VertexItemsT& x, VertexItemsT& y);
void getVertexTexts(const StringC& text, int32_t minimum, VertexItemsT& x, VertexItemsT& y);

// Item texts of list(list(x...), list(y...)): both inner lists at least `minimum` long and of equal
// length, else false with both outputs empty. Integer and real items are taken as their number's text;
// any other item refuses the value.
bool readDataPointsList(const PVvalT& value, int32_t minimum, VertexItemsT& x, VertexItemsT& y,
                        int32_t& allNumeric);
