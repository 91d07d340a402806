// The filter of scatter and density traces: one symbol per screen point (and one per coarse cell for XOR
// drawing), kept in the view cache of the window; DrawLinearNonClipped replays the lists.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "render/PVscatterFilterC.h"
#include "view/PVviewC.h"

void PVrectTraceC::FilterScatterData(PVviewC* view) {
    const int32_t window = view->WindowId();
    if (FindCachedTraceData(view, window)) return;
    NewViewCache(view, expression_ ? expression_->GetNumBlocks() : 1, window);
    const PVrectT region = PlotRegion();
    const auto toDevice = [view](const PVpointT& p) { return view->PortToDevice(p); };
    PVscatterFilterC filter(region, view->GetPixelSize(), PVscatterFilterC::CoarseCell(region, toDevice),
                            toDevice);
    // Later sweeps first: where sweeps meet, the later one keeps the symbol.
    for (size_t i = segments_.size(); i-- > 0;) {
        PVtraceSegmentC& seg = *segments_[i];
        if (seg.Count() == 0) continue;
        filter.Filter(seg, SegmentPresence(int32_t(i)));
    }
}
