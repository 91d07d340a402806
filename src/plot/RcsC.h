// The rectangular plot: a plot base whose kids are rectangular axes, traces, markers, legends and view
// boxes. It makes its default axes and its traces, lays out its margins, axes, labels and title when its
// data changed, and draws axes, traces, line markers, title and kids in that order. The polar, Smith
// chart, antenna and slider plots build on it.
#pragma once

#include "plot/LcsC.h"

#include <cstdint>
#include <memory>

class BoxC;
class PVrectAxisC;
class TextC;

class RcsC : public LcsC {
public:
    static constexpr int32_t kGoTypePolarPlot = 10;
    static constexpr int32_t kGoTypeSmithChart = 11;
    static constexpr int32_t kGoTypeAxisLabel = 26;
    static constexpr int32_t kGoTypeLegendKind = 30;
    // Move kinds the new-plot placement uses: the whole object, its bottom-right corner.
    static constexpr int32_t kMoveWhole = 100000001;
    static constexpr int32_t kMoveBottomRight = 100000005;
    // Flags the plot gives the objects it makes: not movable, left out of clipboard copies.
    static constexpr int32_t kMadeByPlotFlags = 0x2000 | 0x8000;

    // Makes one trace of the kind the type bits name, on the plot's two named axes; the trace layer
    // installs it (the plot layer has no trace classes). Null when it cannot make one.
    using TraceMakerT = GraphObjC* (*)(RcsC& plot, PVexpressC* expression, const StringC& xAxis,
                                       const StringC& yAxis, int32_t typeBits);
    static void InstallTraceMaker(TraceMakerT maker);

    // Made by the graphic-object factory (the kind "Plot").
    explicit RcsC(PVgocFactoryC& factory);
    // Made by the new-plot operation over the rubber-band box.
    explicit RcsC(const PVrectT& box);
    RcsC(const RcsC& o);
    ~RcsC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;

    // Factories.
    GraphObjC* CreateAxis(int32_t orientation, const StringC& name) override;
    static void CreateTickLabels(PVaxisC* axis);
    using LcsC::CreateTrace;
    GraphObjC* CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis, int32_t typeBits,
                           PVvalT* undo) override;
    void LayoutAxes(const PVrectT& box) override;
    void PlaceNewPlot(CallContextT* context, const PVrectT& box, bool keepSize);
    PVpointT GetContentOffset();
    PVrectT OffsetKidBox(const PVrectT& box);

    // Layout (RcsCLayout.cpp).
    void InitPlotData(PVviewC* view, CallContextT* context, int32_t useXRange, double xMin, double xMax) override;
    void InitMargins() override;
    int32_t EnforceMinimumSize() override;
    void SetupStringAxes();
    void AssignTraceColors() override;
    virtual void InitAxisRanges();
    virtual int LayoutLabels(PVviewC* view, CallContextT* context);
    virtual PVrectT LayoutPlotTitle(PVviewC* view);
    void UpdateLayout(PVviewC* view, CallContextT* context, int32_t flag) override;
    virtual void PlaceHistoryIndicator(PVviewC* view);
    virtual void ComputeClearRect(PVviewC* view);
    virtual PVrectT GetClearRect() { return clearRect_; }
    virtual void SetClearRect(const PVrectT& box) { clearRect_ = box; }
    bool GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y) override;

    // Drawing (RcsCDrawing.cpp).
    int DrawContents(PVviewC* view, CallContextT* context) override;
    virtual bool DrawAxesOfKind(PVviewC* view, CallContextT* context, int32_t kind);
    virtual void DrawXAxes(PVviewC* view, CallContextT* context);
    virtual void DrawYAxes(PVviewC* view, CallContextT* context);
    void DrawTraces(PVviewC* view, CallContextT* context) override;
    void DrawLineMarkers(PVviewC* view, CallContextT* context) override;
    virtual void DrawKids(PVviewC* view, CallContextT* context);
    virtual void DrawLayoutFrame(PVviewC* view);

    // Axis services; an unknown axis name answers the value itself, kind 0 and baseline 0.
    double AxisValueToWorld(const StringC& name, double value) override;
    double AxisWorldToValue(const StringC& name, double world) override;
    int32_t GetAxisKind(const StringC& name) override;
    int32_t GetAxisBaseline(const StringC& name, int32_t flag) override;
    int32_t GetMaxAxisLineThick() override;

    // Whether a trace is bound to the axis: by its x axis name for x axes, by its y axis name otherwise.
    bool AxisHasTrace(PVaxisC* axis);
    BoxC* MarkerBox() const { return markerBox_; }
    TextC* HistoryIndicator() const { return historyIndicator_.get(); }
    void SetHistoryIndicator(std::unique_ptr<TextC> text);
    int32_t LegendRowLimit() const { return legendRowLimit_; }
    bool PlaceReadoutsAbovePlot() const { return readoutsAbove_; }
    // The re-layout depth shared by all plots (a re-layout may lay out again, at most 4 deep).
    static int32_t LayoutDepth();

private:
    void InitPlot();
    bool InStack() const;

    BoxC* markerBox_ = nullptr;
    std::unique_ptr<TextC> historyIndicator_;
    PVrectT clearRect_;
    int32_t legendRowLimit_ = 101;
    bool readoutsAbove_ = true;
};
