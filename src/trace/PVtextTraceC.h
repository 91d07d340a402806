// One column of a list plot (GO type 14, a trace): the values of one expression written as text, one row
// per point, or in table mode one sub-column (or row) per sweep block. The list's layout hands the column
// its geometry before each pass; the column then draws (or measures) only the cells that are shown.
#pragma once

#include "model/NumberFormatT.h"
#include "trace/PVtraceC.h"

#include <cstdint>

class TcsC;

class PVtextTraceC : public PVtraceC {
public:
    // Complex forms as the script names them.
    enum ComplexFormE : int32_t {
        RealImaginaryE = 0,
        MagPhaseE = 1,
        dBPhaseE = 2,
        MagRadiansE = 3,
        dBRadiansE = 4,
    };
    static constexpr int32_t kSideDependent = 0;
    static constexpr int32_t kSideIndependent = 1;

    // Where and how the next pass draws; set by the layout before every pass, kept nowhere else.
    struct GeometryT {
        int32_t tableMode = 0;
        int32_t gap = 0;
        int32_t drawAsAxis = 0;
        int32_t rowTop = 0;
        int32_t bottom = 0;
        int32_t columnX = 0;
        int32_t columnWidth = 0;
        int32_t firstRow = 0;
        int32_t lineHeight = 0;
        int32_t transpose = 0;
        int32_t sweepLabelMode = 0;
    };

    PVtextTraceC(GraphObjC* plot, PVexpressC* expression);
    PVtextTraceC(const PVtextTraceC& o);

    int Copy(PVgocC*& out, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // Draws the cells the geometry shows; 0 without an expression.
    int Draw(PVviewC* view, CallContextT* context) override;
    // A list column makes no world points: it reads its values when it draws them.
    int LoadData(PVviewC* view, PVviewC* innerView, CallContextT* context) override;
    // The same walk as Draw, measuring: the widest cell text widens `widest`.
    int MeasureColumn(PVviewC* view, int32_t& widest);
    // Independent variables of the result, one more for a matrix; -1 without an expression.
    int GetNumIndeps() override;

    // The trace has a valid result with an independent variable (an indexed-only result counts as scalar).
    bool IsSweptTrace();
    // The largest point count of one block.
    int64_t GetMaxPointCount();
    // Rows the column takes: plain (header and gap rows between blocks), table or transposed table.
    int64_t CountRows(int32_t tableMode, int32_t transpose);
    // The column's format type for the values of one side and the text that follows each value.
    void ChooseColumnFormat(int32_t side, NumberFormatT& format, StringC& suffix);
    // The text of one value of a block's point, with the format and suffix of its side.
    StringC CellText(int32_t side, int block, int64_t point, const NumberFormatT& format, const StringC& suffix);

    GeometryT& Geometry() { return geometry_; }
    NumberFormatT& DependentFormat() { return depFormat_; }
    NumberFormatT& IndependentFormat() { return indepFormat_; }
    int32_t ComplexNumberFormat() const { return complexFormat_; }
    void SetComplexNumberFormat(int32_t f) { complexFormat_ = f; }
    TcsC* ListPlot() const;
    // The plot's separator between a number and its prefix letter.
    StringC ValueSeparator() const;

private:
    class CellWalkC;
    friend class CellWalkC;
    int Walk(PVviewC* view, bool measure, int32_t& widest);
    int GetUserFormatted(const StringC& name, PVvalT& out, const PVvalT& arg);
    int GetScriptBlock(PVvalT& out, const PVvalT& arg);

    int32_t complexFormat_ = MagPhaseE;
    GeometryT geometry_;
    NumberFormatT depFormat_;
    NumberFormatT indepFormat_;
};
