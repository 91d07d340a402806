// What a trace asks of its plot: the data-changed request, the next trace colour and the x axis.
#include "trace/PVtraceC.h"

#include "data/PVexpressC.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "system/PVdefaultsC.h"
#include "system/pvs_trace_colors.h"

#include <algorithm>

namespace {

// Gives the plot as an LcsC, or null when the cast fails. Callers here test for null and have
// their own answer for it.
LcsC* plotBase(GraphObjC* plot) { return pvs_kind_cast<LcsC>(plot); }

} // namespace

void PVtraceC::PlotDataChanged(int32_t how) {
    if (LcsC* plot = plotBase(plot_)) plot->SetDataChanged(how);
}

// With a plot, the colour is the plot's next one for this trace. Without one, the defaults
// registry supplies it.
int32_t PVtraceC::PlotNextTraceColour() {
    if (LcsC* plot = plotBase(plot_)) return plot->NextTraceColor(this);
    int32_t c = 0;
    return pvs_get_trace_colors(pvsDefaultsRegistry, c, 0);
}

bool PVtraceC::HasValidExpression() { return expression_ && expression_->ValidateHandle(); }

PVaxisC* PVtraceC::PlotAxis(const StringC& name) const {
    LcsC* plot = plotBase(plot_);
    return plot ? plot->FindAxisByName(name) : nullptr;
}

// Without a plot the region is the trace's own bounding box, so the code that clamps points to it
// still has a rectangle to work with.
PVrectT PVtraceC::PlotRegion() {
    LcsC* plot = plotBase(plot_);
    return plot ? plot->GetPlotRegion() : GetBbox();
}

// When the axis is not found, out is left untouched, so a caller must test the result before it
// reads the range.
bool PVtraceC::XAxisRange(PVtraceAxisRangeT& out) const {
    const PVaxisC* axis = PlotAxis(xAxisName_);
    if (!axis) return false;
    out.minimum = axis->Minimum();
    out.maximum = axis->Maximum();
    out.all = axis->Autoscale();
    out.orientation = axis->Orientation();
    return true;
}

void PVtraceC::CreatePoints() {
    pointsMade_ = 1;
    firstStep_ = lastStep_ = 0;
    // A graphical trace keeps its own bounding box; other traces take the plot region as theirs.
    if (!graphical_) SetBbox(PlotRegion());
}

// Takes the largest block, not the sum: blocks of 100 and 40 points give 100, where CountPoints
// gives 140. Points are limited to the x axis range only when all is zero, the axis exists and it
// does not autoscale.
int64_t PVtraceC::GetMaxPointsPerSweep(int all) {
    if (!expression_) return 0;
    PVtraceAxisRangeT axis;
    const bool ranged = !all && XAxisRange(axis) && !axis.all;
    int64_t most = 0;
    for (int b = 0, n = expression_->GetNumBlocks(); b < n; ++b) {
        int64_t first = 0, last = 0;
        const int64_t count = ranged ? expression_->FindIndexRange(b, axis.minimum, axis.maximum, first, last)
                                     : expression_->GetNumPoints(b);
        most = std::max(most, count);
    }
    return most;
}

// Without a plot the value comes back unchanged, and AxisWorldToValue does the same, so the two
// still undo each other.
double PVtraceC::AxisValueToWorld(const StringC& axis, double value) {
    LcsC* plot = plotBase(plot_);
    return plot ? plot->AxisValueToWorld(axis, value) : value;
}

double PVtraceC::AxisWorldToValue(const StringC& axis, double world) {
    LcsC* plot = plotBase(plot_);
    return plot ? plot->AxisWorldToValue(axis, world) : world;
}
