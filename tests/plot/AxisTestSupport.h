// A stand-in plot for axis tests: it records what the axis asks and answers with settable values.
#pragma once

#include "plot/PVaxisPlotI.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVtickC.h"

#include <climits>
#include <string>
#include <vector>

namespace axistest {

class FakePlot : public PVaxisPlotI {
public:
    PVbaseC* PlotObject() override { return nullptr; }
    int AxisChanged(PVaxisC*) override { return ++axisChanged, 1; }
    void SetDataChanged(int32_t bits) override { dataChanged |= bits; }
    bool AllowXaxisPrefix(const StringC&) override { return allowPrefix; }
    bool AllowYaxisPrefix(const StringC&) override { return allowPrefix; }
    void BuildXaxisLabel(const StringC& name) override { built.push_back("x:" + name.str()); }
    void BuildYaxisLabel(const StringC& name) override { built.push_back("y:" + name.str()); }
    bool HasTraces() override { return !labels.empty() || hasTraces; }
    bool OnlyBusTraces() override { return onlyBus; }
    std::vector<TextC*> AxisLabelTexts(const StringC&, int32_t) override { return labels; }
    void FitMargins(const PVrectT& box) override { fitted.push_back(box); }
    bool TruncatesAxisLabels() override { return truncates; }
    PVrectT LabelRoom(PVviewC*) override { return room; }

    int axisChanged = 0;
    int32_t dataChanged = 0;
    bool allowPrefix = true;
    bool onlyBus = false;
    bool hasTraces = true;
    bool truncates = false;
    PVrectT room = PVrectT::Init(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    std::vector<std::string> built;
    std::vector<TextC*> labels;
    std::vector<PVrectT> fitted;
};

// A rectangular axis of the given orientation placed in the box (0, 0)-(10000, 6000) with margins
// 1000 on every side, autoscaled over [dmin, dmax].
inline void placeAxis(PVrectAxisC& axis, FakePlot& plot, int32_t orientation, double dmin, double dmax) {
    axis.SetOrientation(orientation);
    axis.SetPlot(&plot);
    axis.SetAxisName(orientation == 1 ? "X Axis" : orientation == 2 ? "Y Axis" : "Right Y Axis");
    axis.SetDataRange(dmin, dmax);
    axis.SetGeometry(PVrectT::Init(0, 0, 6000, 10000), 1000, 1000, 1000, 1000);
    axis.LayoutTicks();
}

} // namespace axistest
