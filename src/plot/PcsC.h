// The polar plot (GO type 10, "PolarPlot"): a rectangular plot that shows complex data inside a circle.
// It keeps its drawing area square, keeps one symmetric range [-a, a] on all its axes (autoscaled from
// the magnitudes of its traces), draws rings instead of a rectangular grid, labels each trace with the
// range of its independent variable and answers its own zoom commands. The Smith chart and the antenna
// plot build on it.
#pragma once

#include "plot/RcsC.h"

#include <memory>

class PVpolarAxisC;

class PcsC : public RcsC {
public:
    static constexpr int32_t kGoType = 10;

    // The maker of the traces of polar plots (complex traces), installed by the trace layer.
    static void InstallTraceMaker(TraceMakerT maker);

    // Made by the object factory: a square box of side "PlotWidth".
    explicit PcsC(PVgocFactoryC& factory);
    // Made by the new-plot operation over the given box (squared by its first margin initialisation).
    explicit PcsC(const PVrectT& box);
    PcsC(const PcsC& o);
    ~PcsC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    GraphObjC* CreateAxis(int32_t orientation, const StringC& name) override;
    using RcsC::CreateTrace;
    GraphObjC* CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis, int32_t typeBits,
                           PVvalT* undo) override;
    GraphObjC* MakeTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                         int32_t typeBits) override;
    // Makes the missing X and Y axes and lays every axis across the plot square; the box is not used.
    void LayoutAxes(const PVrectT& box) override;
    // Squares the box about its inner area, initialises the margins, then the plot square.
    void InitMargins() override;
    // The largest square inside the inner area, anchored at its right and bottom edges.
    void ComputePlotSquare();
    const PVrectT& PlotSquare() const { return plotSquare_; }
    // Names, places and adds an axis of this plot's kind; null when the name is taken or it is refused.
    PVpolarAxisC* AdmitAxis(std::unique_ptr<PVpolarAxisC> axis, int32_t orientation, const StringC& name);
    // Before initialising: the square and the equal ranges (no implicit-function check of the traces).
    int BeforeInitializePlot(PVviewC* view, CallContextT* context) override;
    // Scaling (PcsCScale.cpp).
    void InitAxisRanges() override;
    virtual void AutoscaleAxes();
    virtual void EqualizeAxisRanges();
    int AxisChanged(PVaxisC* axis) override;
    // Zoom in puts the clicked point on the outer circle (a click on the centre shows two thirds of the
    // radius); zoom out shows one and a half times the radius, or, straight after a zoom in whose view is
    // still shown, the view before it exactly.
    int ZoomInPoint(const PVpointT& point);
    int ZoomOutPoint();
    int ZoomInRect();

    // Labels (PcsCLabels.cpp): each trace's independent name with the range it shows.
    void BuildXaxisLabel(const StringC& axisName) override;
    bool AllowXaxisPrefix(const StringC& axisName) override;
    // The title at 45 degrees above and right of the circle, or centred above it when wider than it.
    PVrectT LayoutPlotTitle(PVviewC* view) override;
    bool GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y) override;
    // Moves a logo at (x, y) below and left of a title that reaches down to it.
    void MoveLogoClearOfTitle(int32_t& x, int32_t& y);

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;

    // The X axis: the first orientation-1 axis named "X Axis" or "xAxis", else the first one; likewise
    // the Y axis. Null when there is none.
    PVaxisC* PolarXaxis();
    PVaxisC* PolarYaxis();

private:
    void MarkAsPolar();
    int GetAxisList(PVvalT& out, const PVvalT& arg);

    PVrectT plotSquare_;
};
