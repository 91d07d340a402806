// The digital path: every segment drawn as steps, straight from its points at every draw.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "render/PVdigitalStepsC.h"
#include "render/PVtraceReplay.h"

// Reached from DrawByType for type 5 only. It neither looks up nor fills the view cache, so a
// change of zoom needs no refiltering here.
void PVrectTraceC::DrawDigitalTrace(PVviewC* view, CallContextT*, int32_t) {
    const PVrectT region = PlotRegion();
    const PVdigitalStepsC steps(region, AxisBaseline(1));
    PVtracePenT pen(*view);
    pen.SetColour(Color());
    pen.SetLineType(0);
    // Set once for all sweeps; the loop below changes only colour and line type.
    pen.SetWidth(TypePenWidth());
    ResetStyleSequence(1);
    const int singleSweep = !expression_ || expression_->GetNumBlocks() < 2;
    const PVdigitalStepsC::SinkF draw = [view, this](const PVdigitalStepT& s) {
        switch (s.op) {
        case PVdigitalStepT::MoveE:
            view->MoveTo(s.at);
            break;
        case PVdigitalStepT::LineE:
            view->DrawTo(s.at);
            break;
        case PVdigitalStepT::GapMarkerE:
            view->DrawMarker(s.at, 7, symbolSize_);
            break;
        case PVdigitalStepT::DotE:
            view->DrawMarker(s.at, 0, symbolSize_);
            break;
        }
    };
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& seg = *segments_[i];
        // An empty segment takes no style, but i still counts it, so later sweeps keep their own
        // index.
        if (seg.Count() == 0) continue;
        const SubTraceStyleT style = GetSubTraceStyle(seg, 1, int32_t(i), singleSweep);
        pen.SetColour(style.colour);
        pen.SetLineType(style.lineType);
        // For type 5 this only turns the extent clip on; the region and x range passed are not
        // used.
        SetTraceClip(view, region, 5, seg.minX, seg.maxX);
        // May be an empty function, so test it before calling it.
        const PVsegmentPresentF present = SegmentPresence(int32_t(i));
        steps.Build(seg.ConstPoints().data(), seg.Count(), present, draw);
        // Symbols come after the steps so that they land on top of the lines.
        if (symbolsOn_) DrawSegmentSymbols(view, region, seg, present, style.symbolType);
    }
}
