// The histogram path: bars from the baseline (the y of 0) up to every value, drawn straight from the
// points at every draw, optionally filled and marked with symbols.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "render/PVhistogramBarsC.h"
#include "render/PVtraceReplay.h"

void PVrectTraceC::DrawHistogramTrace(PVviewC* view, CallContextT*, int32_t) {
    const PVrectT region = PlotRegion();
    PVtracePenT pen(*view);
    pen.SetColour(Color());
    pen.SetLineType(0);
    pen.SetWidth(TypePenWidth());
    view->SetFillPattern(fillPattern_);
    // Fills are drawn at once, in order with the outlines: not batched.
    if (fillHistograms_) view->EndDrawBatch();
    const PVhistogramBarsC bars(region, AxisBaseline(1), view->GetPixelSize(), fillHistograms_ != 0);
    const int singleSweep = !expression_ || expression_->GetNumBlocks() < 2;
    ResetStyleSequence(3);
    const PVhistogramBarsC::SinkF draw = [view](const PVhistogramStepT& s) {
        if (s.op == PVhistogramStepT::MoveE)
            view->MoveTo(s.at);
        else if (s.op == PVhistogramStepT::LineE)
            view->DrawTo(s.at);
        else
            view->DrawRect(s.fill);
    };
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& seg = *segments_[i];
        if (seg.Count() == 0) continue;
        const SubTraceStyleT style = GetSubTraceStyle(seg, 3, int32_t(i), singleSweep);
        pen.SetColour(style.colour);
        pen.SetLineType(style.lineType);
        SetTraceClip(view, region, 3, seg.minX, seg.maxX);
        const PVsegmentPresentF present = SegmentPresence(int32_t(i));
        bars.Build(seg.ConstPoints().data(), seg.Count(), present, draw);
        if (symbolsOn_) DrawSegmentSymbols(view, region, seg, present, style.symbolType);
    }
    view->SetFillPattern(-1);
}
