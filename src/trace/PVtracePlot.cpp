// What a trace asks of its plot: the data-changed request, the next trace colour and the x axis.
#include "trace/PVtraceC.h"

#include "plot/PVaxisC.h"
#include "system/PVdefaultsC.h"
#include "system/pvs_trace_colors.h"

void PVtraceC::PlotDataChanged(int32_t how) {
    if (plot_) plot_->SetDataChanged(how);
}

int32_t PVtraceC::PlotNextTraceColour() {
    int32_t c = 0;
    return pvs_get_trace_colors(pvsDefaultsRegistry, c, 0);
}

PVaxisC* PVtraceC::PlotAxis(const StringC&) const { return nullptr; }

PVrectT PVtraceC::PlotRegion() { return GetBbox(); }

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
    if (!graphical_) SetBbox(PlotRegion());
}
