// One column of a legend (GO type 31): the cells of one legend text of the plot (trace names, icons,
// sweep values, tune names or comments), one per trace, with the repeat runs that decide whether the
// column takes part in the indented form. Rebuilt with its legend and never written to a script.
#pragma once

#include "model/GraphObjC.h"

#include <cstdint>
#include <vector>

class PVlegendC;
class PVlegendCellC;

class PVlegendColumnC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 31;

    PVlegendColumnC();
    // A column for the plot property of that name; the first column also shows the row-limit message.
    PVlegendColumnC(const StringC& legendText, bool firstColumn);
    ~PVlegendColumnC() override = default;
    PVlegendColumnC(const PVlegendColumnC&) = delete;
    PVlegendColumnC& operator=(const PVlegendColumnC&) = delete;

    // Nothing while hidden: a column without width shows nothing.
    int Draw(PVviewC* view, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // Margins and the indentable switch from the legend, then the cells made and sized.
    void Rebuild(PVviewC* view, CallContextT* context, PVbaseC* plot);
    // One cell per value the plot answers for the legend text, with the repeat runs counted.
    void BuildCells(PVviewC* view, CallContextT* context, PVbaseC* plot);
    // The cells sized for the legend's font and margins; the column shows once it has width.
    void SizeCells(PVviewC* view, CallContextT* context, PVbaseC* plot);

    const StringC& LegendText() const { return legendText_; }
    void SetLegendText(const StringC& text) { legendText_ = text; }
    const std::vector<PVlegendCellC*>& Cells() const { return cells_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetHeight(int32_t h) { height_ = h; }
    int32_t LongestRun() const { return longestRun_; }
    bool HasBlank() const { return hasBlank_; }
    bool Indentable() const { return indentable_; }
    int32_t InterMargin() const { return interMargin_; }
    int32_t MaxRows() const { return maxRows_; }
    bool IsFirstColumn() const { return firstColumn_; }
    bool IsShown() const { return !HasFlag(FlagInvisibleE); }
    // The plain grid: the cells in rows of the column's height from (x, y).
    void PositionCells(const PVpointT& at);

private:
    PVlegendC* Legend() const;
    void AddCell(PVlegendCellC* cell);

    StringC legendText_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t longestRun_ = 0;
    bool hasBlank_ = false;
    bool indentable_ = true;
    int32_t interMargin_ = 0;
    int32_t cellMargin_ = 10;
    int32_t maxRows_ = 100;
    bool cellBorder_ = false;
    int32_t verticalJustify_ = 1;
    int32_t horizontalJustify_ = 1;
    bool firstColumn_ = false;
    std::vector<PVlegendCellC*> cells_;
};
