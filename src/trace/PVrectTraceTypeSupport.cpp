// What the drawing paths of the trace types share: the presence test of a segment's points, its symbols,
// the pen width and the baseline of the trace's y axis.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "plot/LcsC.h"
#include "render/PVsegmentPresenceT.h"
#include "render/PVtraceSegmentC.h"
#include "view/PVviewC.h"

// The empty function means that every point counts as present, so callers skip the per-point test;
// a bad index or a missing expression gives it as well. Position k counts from the segment's
// start, and first + k is the same point's index in the expression.
PVsegmentPresentF PVrectTraceC::SegmentPresence(int32_t segmentIndex) {
    PVexpressC* e = expression_;
    if (!e || segmentIndex < 0 || size_t(segmentIndex) >= segments_.size()) return {};
    const PVtraceSegmentC* seg = segments_[size_t(segmentIndex)].get();
    const bool flagged = e->HasInvalidPoints(segmentIndex, 0) || e->HasInvalidPoints(segmentIndex, 1);
    if (!flagged && seg->gapPoints == 0) return {};
    const int64_t first = seg->firstIndex;
    // Without invalid values only the gap points need a look. A k at or past Count() passes as
    // present.
    if (!flagged)
        return [seg](int64_t k) { return k >= seg->Count() || !pvs_is_gap_point(seg->ConstPoints()[size_t(k)]); };
    // The function holds plain pointers to the expression and the segment, so it must not outlive
    // either.
    return [e, seg, segmentIndex, first](int64_t k) {
        if (k < seg->Count() && pvs_is_gap_point(seg->ConstPoints()[size_t(k)])) return false;
        return e->IsPointValid(segmentIndex, first + k, 0) && e->IsPointValid(segmentIndex, first + k, 1);
    };
}

void PVrectTraceC::DrawSegmentSymbols(PVviewC* view, const PVrectT& region, PVtraceSegmentC& segment,
                                      const PVsegmentPresentF& present, int32_t symbolType) {
    clipRectValid_ = 0;
    view->SetExtentClip(true);
    const PVpointVectorT& p = segment.ConstPoints();
    // The lead-in and lead-out points get no symbol: with 10 points, leadIn 1 and leadOut 1, k
    // runs from 1 to 8.
    for (int64_t k = segment.leadIn; k < segment.Count() - segment.leadOut; ++k)
        if (pvs_point_present(present, k) && region.ContainsPoint(p[size_t(k)]))
            view->DrawMarker(p[size_t(k)], symbolType, symbolSize_);
}

int32_t PVrectTraceC::TypePenWidth() const {
    return pvs_get_default(kGoType, "UseFastTraceDisplay").AsInt() ? 1 : lineThickness_;
}

// On a plot that is not an LcsC the region's bottom edge serves as the baseline.
int32_t PVrectTraceC::AxisBaseline(int32_t flag) {
    auto* plot = dynamic_cast<LcsC*>(plot_);
    return plot ? plot->GetAxisBaseline(yAxisName_, flag) : PlotRegion().bottom;
}
