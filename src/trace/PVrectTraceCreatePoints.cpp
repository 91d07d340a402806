// Point creation of the rectangular trace: the plot's axes, then one segment per sweep block.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"

void PVrectTraceC::CreatePoints() {
    if (IsDeactivatedGo() || !plot_) return;
    PVtraceAxisRangeT axis;
    if (!XAxisRange(axis)) return;
}
