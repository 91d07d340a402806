// The slider plot (GO type 36, "SliderPlot"): a rectangular plot with one meaningful axis. Its left y
// axis shows no ticks or labels and is held at an unbounded range, it resizes only horizontally, and the
// readout of its first trace marker sits right of the plot box.
#pragma once

#include "plot/RcsC.h"

class SliderPlotC : public RcsC {
public:
    static constexpr int32_t kGoType = 36;
    // The range the left y axis is held at.
    static constexpr double kHeldRange = 1e300;

    explicit SliderPlotC(PVgocFactoryC& factory);
    explicit SliderPlotC(const PVrectT& box);
    SliderPlotC(const SliderPlotC& o) = default;

    int Copy(PVgocC*& out, CallContextT* context) override;
    GraphObjC* CreateAxis(int32_t orientation, const StringC& name) override;
    int LoadKidData(PVviewC* view, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Drag(DragC* drag, CallContextT* context) override;
    bool ResizesHeight() const override { return false; }
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // Moves the first trace marker's readout right of the box, level with the plot region's top.
    bool PlaceMarkerReadout(PVviewC* view);

    bool PlaceReadoutPending() const { return placeReadout_ != 0; }

private:
    void MarkAsSlider();
    // Gives the left y axis its held range; true when every setting was accepted.
    static bool HoldYaxis(GraphObjC* axis, bool withAutoscale);

    int32_t placeReadout_ = 0;
};
