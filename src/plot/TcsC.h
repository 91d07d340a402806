// The list plot (GO type 12, "Listing"): a plot that shows the values of its traces as columns of text
// instead of curves. Its traces are list columns (PVtextTraceC); traces with the same independent data
// share one independent column (PVtextAxisC). The list scrolls by rows, shows plain columns or tables,
// lays itself out at every draw (TcsCLayout.cpp, deciding with PVlistLayout) and exports its data as CSV
// (PVcsvExportC).
#pragma once

#include "model/NumberFormatT.h"
#include "plot/LcsC.h"

#include <cstdint>
#include <vector>

class PVtextAxisC;
class PVtextTraceC;

class TcsC : public LcsC {
public:
    static constexpr int32_t kGoType = 12;
    // Hit code of the plot's body.
    static constexpr int32_t kHitBody = 100000001;

    struct ListFieldsT {
        int32_t transposeData = 0;
        int32_t tableMode = 1;
        int32_t columnWidth = 0;
        int32_t tableFormatRead = 0;
        NumberFormatT format;
        int32_t verticalScroll = 0;
        StringC font;
        int32_t fontSize = 140;
        int32_t labelOn = 1;
        int32_t outlineOn = 1;
        int32_t outlineThickness = 14;
        int32_t outlineColor = 0;
        int32_t outlineLineType = 0;
        int32_t rowsPerPage = 0;
        int32_t showIndependentData = 1;
        int32_t showTable = 1;
        StringC separator = " ";
        int32_t noSidePadding = 0;
        int32_t autoSizeWidth = 0;
    };

    // Made by the graphic-object factory: the default box from the registry's plot size.
    explicit TcsC(PVgocFactoryC& factory);
    // Made by the new-plot operation over the rubber-band box.
    explicit TcsC(const PVrectT& box);
    TcsC(const TcsC& o);
    ~TcsC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int UpdateExpression(const PVvalT& arg) override;
    using LcsC::CreateTrace;
    // The axis names mean nothing to a list; the column is made with both labels.
    GraphObjC* CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis, int32_t typeBits,
                           PVvalT* undo) override;
    // A list has no scaled axes.
    GraphObjC* CreateAxis(int32_t, const StringC&) override { return nullptr; }
    void InitMargins() override {}
    void LayoutAxes(const PVrectT&) override {}
    void InitPlotData(PVviewC* view, CallContextT* context, int32_t useXRange, double xMin, double xMax) override;
    int DrawContents(PVviewC* view, CallContextT* context) override;

    // Columns and rows.
    std::vector<PVtextTraceC*> TextTraces() const;
    std::vector<PVtextAxisC*> TextAxes() const;
    int64_t CountListRows();
    void EnsureTextAxis(PVtextTraceC* trace);
    void ReleaseTextAxis(PVtextTraceC* trace);
    static bool IsSweptTrace(PVtextTraceC* trace);
    // Copies the list's number format into both formats of every column.
    void CopyFormatToTraces();

    // Layout (TcsCLayout.cpp).
    void LayoutListTable(PVviewC* view, CallContextT* context);
    int32_t ColumnGap() const;
    int32_t LineHeight(PVviewC* view) const;

    // "ExportToCSV": an empty text when the file was written, else the reason (also shown to the user).
    int ExportToCsv(const PVvalT& path, PVvalT& out);

    ListFieldsT& ListFields() { return list_; }
    const ListFieldsT& ListFields() const { return list_; }

private:
    void InitList();
    void ReadDefaults();
    void DropTextAxis(PVtextAxisC* axis);
    bool HasTextAxisFor(PVtextTraceC* trace, PVtextAxisC* except = nullptr);
    // Properties (TcsCProps.cpp).
    int GetListValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    int SetListValue(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux, bool& handled);
    int Scroll(const StringC& name);
    StringC ListingBlock(const StringC& variable) const;
    int GrowBboxTitle(const PVvalT& value);
    // Layout steps (TcsCLayout.cpp).
    bool FitListWidth(PVviewC* view, PVrectT& rect, int32_t gap, CallContextT* context);
    bool ComputeColumnWidth(PVrectT& rect, int32_t gap);
    void ReadTableFormats();
    bool TableDataFits();
    int32_t MeasureListWidth(PVviewC* view, const PVrectT& rect, int32_t gap);
    int CheckListWidth(PVviewC* view, const PVrectT& rect);
    int32_t DrawHeaderRule(PVviewC* view, const PVrectT& rect, int32_t& labelBaseline, int32_t& sweepBaseline);
    void DrawListTitle(PVviewC* view, CallContextT* context, bool draw);
    void DrawColumnLabel(PVviewC* view, GraphObjC* label, const StringC& fallback, int32_t x, int32_t baseline,
                         int32_t width);
    void DrawRule(PVviewC* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetTraceGeometry(PVtextTraceC* trace, PVviewC* view, int32_t x, int32_t top, int32_t bottom,
                          int32_t sweepLabelMode, bool half);
    void LayoutColumnGroup(PVviewC* view, PVtextAxisC* axis, int32_t& x, const PVrectT& rect, int32_t dataTop,
                           int32_t gap, int32_t labelBaseline, int32_t sweepBaseline);
    void LayoutTransposedGroup(PVviewC* view, PVtextAxisC* axis, int32_t& x, const PVrectT& rect, int32_t dataTop,
                               int32_t gap, int32_t labelBaseline, int32_t sweepBaseline, PVtextTraceC* trace);
    void LayoutTraceColumn(PVviewC* view, PVtextTraceC* trace, int32_t& x, const PVrectT& rect, int32_t dataTop,
                           int32_t gap, int32_t width, int32_t labelBaseline, int32_t sweepBaseline);
    void DrawTraceHeader(PVviewC* view, PVtextTraceC* trace, int32_t x, const PVrectT& rect, int32_t dataTop,
                         int32_t gap, int32_t labelBaseline, int32_t width, int32_t right);
    void DrawSweepHeaders(PVviewC* view, PVtextTraceC* trace, int32_t x, int32_t gap, int32_t upper, int32_t lower,
                          int32_t mode);

    ListFieldsT list_;
    // Set while a layout draws; a measuring or layout-only pass leaves the page alone.
    int32_t updateMode_ = 0;
};
