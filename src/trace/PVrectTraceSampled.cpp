// The sampled path: a stem from the baseline (the y of 0) to every sample, topped by the trace's symbol;
// drawn straight from the points at every draw.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "render/PVtraceReplay.h"

// Each non-empty segment is walked twice, first for the stems and the baseline markers of absent
// points, then for the symbols, so a segment's symbols are painted over its own stems.
// ResetStyleSequence has to run before the loop, because GetSubTraceStyle reads the history flag
// it sets. Nothing is cached here, so every call reads the points again.
void PVrectTraceC::DrawSampledTrace(PVviewC* view, CallContextT*, int32_t) {
    const PVrectT region = PlotRegion();
    PVtracePenT pen(*view);
    pen.SetColour(Color());
    pen.SetLineType(0);
    pen.SetWidth(TypePenWidth());
    view->SetFillPattern(-2);
    const int32_t yb = AxisBaseline(1);
    const int singleSweep = !expression_ || expression_->GetNumBlocks() < 2;
    ResetStyleSequence(7);
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& seg = *segments_[i];
        if (seg.Count() == 0) continue;
        const SubTraceStyleT style = GetSubTraceStyle(seg, 7, int32_t(i), singleSweep);
        pen.SetColour(style.colour);
        pen.SetLineType(style.lineType);
        SetTraceClip(view, region, 7, seg.minX, seg.maxX);
        const PVsegmentPresentF present = SegmentPresence(int32_t(i));
        const PVpointVectorT& p = seg.ConstPoints();
        // The lead-in and lead-out points are left out of both passes: with 10 points, leadIn 1
        // and leadOut 2, k runs from 1 to 7.
        const int64_t first = seg.leadIn, end = seg.Count() - seg.leadOut;
        const auto across = [&region](const PVpointT& q) {
            return region.left <= q.x && q.x <= region.right;
        };
        // Only present points are tested against the left and right of the region; an absent one
        // is marked without that test.
        for (int64_t k = first; k < end; ++k) {
            const PVpointT q = p[size_t(k)];
            if (!pvs_point_present(present, k)) {
                if (!pvs_is_gap_point(q)) view->DrawMarker({q.x, yb}, 7, symbolSize_);
            } else if (across(q))
                view->DrawLine({q.x, yb}, q);
        }
        // Symbols always top the stems, whatever SymbolsOnOff says.
        pen.SetLineType(0);
        clipRectValid_ = 0;
        view->SetExtentClip(true);
        for (int64_t k = first; k < end; ++k)
            if (pvs_point_present(present, k) && across(p[size_t(k)]))
                view->DrawMarker(p[size_t(k)], style.symbolType, symbolSize_);
    }
    view->SetFillPattern(-1);
}
