// What a trace asks of its plot: the data-changed request, the next trace colour and the x axis.
#include "trace/PVtraceC.h"

#include "system/PVdefaultsC.h"
#include "system/pvs_trace_colors.h"

void PVtraceC::PlotDataChanged(int32_t how) {
    if (plot_) plot_->SetDataChanged(how);
}

int32_t PVtraceC::PlotNextTraceColour() {
    int32_t c = 0;
    return pvs_get_trace_colors(pvsDefaultsRegistry, c, 0);
}

bool PVtraceC::XAxisRange(PVtraceAxisRangeT&) const { return false; }

void PVtraceC::CreatePoints() {
    pointsMade_ = 1;
    firstStep_ = lastStep_ = 0;
}
