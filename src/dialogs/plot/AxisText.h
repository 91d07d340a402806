// The texts of an axis's range and step in the plot set-up dialogs: how many digits a value is shown
// with, in which notation, with trailing zeros dropped, and how typed text reads back; and the record in
// which the options tabs keep the editable settings of one axis.
#pragma once

#include "model/NumberFormatT.h"

#include <QString>

#include <cstdint>

struct AxisEntry {
    QString name;
    QString userLabel;
    QString maxText;
    QString minText;
    QString stepText;
    int32_t orientation = 0;
    bool autoscale = true;
    bool logarithmic = false;
    QString uiName;
    NumberFormatT format = NumberFormatT::InitDefault();
    // A standard axis the plot does not have yet: it is made at OK, and only when the user changed it,
    // so that merely looking at a tab leaves the document as it was.
    bool pending = false;
};

// The text to show for a value, its digits and notation chosen against the reference (the axis step).
QString axisValueText(double value, double reference, const NumberFormatT& format);
// A typed value, read and written again by the rule of axisValueText against the typed reference.
QString normalizeAxisText(const QString& valueText, const QString& referenceText, const NumberFormatT& format);
// The value in the format's notation and digits, trailing zeros of Full and Scientific texts dropped; the
// digit count left is written into the format.
QString formatTrimmedReal(double value, NumberFormatT& format);
// The number a range text stands for under the axis format (prefix letters only under Engineering).
double readAxisText(const QString& text, const NumberFormatT& format);
// True when the text begins with a number (after blanks); letters or an empty text read as nothing.
bool axisTextIsNumber(const QString& text);
