// The rectangular plot: a plot base whose kids are rectangular axes, traces, markers, legends and view
// boxes. It makes its default axes and its traces, lays out its margins, axes, labels and title when its
// data changed, and draws axes, traces, line markers, title and kids in that order. The polar, Smith
// chart, antenna and slider plots build on it.
#pragma once

#include "plot/LcsC.h"
#include "plot/PVzoomMemoryC.h"

#include <cstdint>
#include <memory>

// Makes a data range [lo, hi] an axis can show: a logarithmic axis starts at the smallest positive value
// (positive, 0 when none) where the data reach 0 or below, and a flat range is opened around its value.
void pvs_usable_axis_range(bool logarithmic, double positive, double& lo, double& hi);
// The range of an axis no data reach: -1 to 1, or a decade from 1 on a logarithmic axis, which cannot
// show 0 and below (-1 to 1 gave it tick labels from 1E-301 on).
void pvs_empty_axis_range(bool logarithmic, double& lo, double& hi);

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
    // The trace CreateTrace adds: the installed maker's (plot kinds with traces of their own override it).
    virtual GraphObjC* MakeTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                                 int32_t typeBits);
    void PlaceNewPlot(CallContextT* context, const PVrectT& box, bool keepSize);
    // False for a plot of fixed height, whose top and bottom edges move it instead of resizing it.
    virtual bool ResizesHeight() const { return true; }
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

    // Properties and commands of the rectangular plot (RcsCProps.cpp, RcsCCommands.cpp); other names go
    // to the plot base.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // Appends to the list the value holds (or a new one) what each visible legend trace answers for
    // the property, one row per sub-trace up to the legend row limit; false when nothing was added.
    bool CollectLegendValues(const StringC& property, PVvalT& value, const PVvalT& context);

    // Zooming, for the zoom tools and the plot commands. Points and rectangles are in the plot's inner
    // coordinates (a page point minus GetContentOffset()). Zoom in by a point shows two thirds of each
    // axis span around the point, zoom out one and a half times the span; zoom to a rectangle shows the
    // rectangle. Only the axes the plot shows change; y axes stay when the plot shows only bus traces.
    // A zoom out about the point of the zoom in before it (clicked where it was clicked, or where the
    // clicked value lies now) gives back the view before that zoom in exactly. Each answers 1.
    int ZoomInPoint(const PVpointT& point);
    int ZoomOutPoint(const PVpointT& point);
    int ZoomInRect(const PVrectT& rect);
    // The readout of the trace nearest to the pointer as the window's tool tip (cleared when none is
    // near); 0 when the list is not (point, view, window).
    int ValueToolTipDisplay(const PVvalT& list);

    // Selection (RcsCSelection.cpp): the plot region with corner handles, moved into page coordinates.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    // 0, a move kind (100000001 whole, 100000002..5 a corner of the region) or a kid's answer.
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    // A corner resize marks the plot changed and drops every trace's points; a whole move does not.
    int Move(const PVpointT& offset, CallContextT* context) override;
    // The redraw of a box of the plot; the damage of a kid reaches only the plot's view boxes and logo.
    int MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) override;
    int MarkKidsForRedraw(PVgocC* cause, const PVrectT& rect, int32_t flags) override;
    // The plot region in page coordinates and the handle width in the view.
    PVrectT GetPageRegion();
    static int32_t HandleWidth(PVviewC* view);
    // The corners of a corner-resize frame moved one device pixel into the region: drawn in XOR on the
    // region's border line, the frame would only erase the border along the edges the drag keeps.
    static void InsetResizeFrame(PVpointT& topLeft, PVpointT& bottomRight, const PVviewC* view);

    // Whether a trace is bound to the axis: by its x axis name for x axes, by its y axis name otherwise.
    bool AxisHasTrace(PVaxisC* axis);
    // Whether the plot shows the axis: one a trace is bound to, or, while no axis of its direction has a
    // trace, the first x axis or the first left y axis. Only shown axes are drawn and zoomed.
    bool AxisShown(PVaxisC* axis);
    BoxC* MarkerBox() const { return markerBox_; }
    TextC* HistoryIndicator() const { return historyIndicator_.get(); }
    void SetHistoryIndicator(std::unique_ptr<TextC> text);
    int32_t LegendRowLimit() const { return legendRowLimit_; }
    bool PlaceReadoutsAbovePlot() const { return readoutsAbove_; }
    // The re-layout depth shared by all plots (a re-layout may lay out again, at most 4 deep).
    static int32_t LayoutDepth();

private:
    void InitPlot();
    int Zoom(int how, const PVpointT& point, const PVrectT& rect);
    // The line markers stand on their values, wherever those lie after a zoom.
    void LineMarkersFollowZoom();
    // Whether a zoom out by the point means the last zoom in's point, within a few pixels.
    bool MeansLastZoomPoint(const PVpointT& point) const;
    void DrawSelectionOutline(PVviewC* view);
    int SetHistoryModeIndicator(int32_t on);
    int SetHistoryPauseColor(int32_t paused);
    int SetOnTraces(const StringC& name, const PVvalT& value, const PVvalT& arg);
    int ReferenceMarkerFromTraces(const StringC& name, PVvalT& out, const PVvalT& arg);
    bool InStack() const;

    BoxC* markerBox_ = nullptr;
    std::unique_ptr<TextC> historyIndicator_;
    PVrectT clearRect_;
    int32_t legendRowLimit_ = 101;
    bool readoutsAbove_ = true;

protected:
    PVzoomMemoryC zoomMemory_;
};
