// The spectral path: a stem from the y axis start up to every value, with arrowheads when asked; drawn
// straight from the points at every draw. With many points the stems are thinned to one per screen point.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "render/PVspectralStemsC.h"
#include "render/PVtraceReplay.h"

#include <algorithm>

namespace {

void drawSpectral(PVrectTraceC& trace, PVviewC& view, const PVrectT& region, bool thin) {
    const int32_t width = trace.TypePenWidth();
    PVtracePenT pen(view);
    pen.SetColour(trace.Color());
    pen.SetLineType(0);
    pen.SetWidth(width);
    view.SetFillPattern(-2);
    const bool arrowheads = trace.SpectralArrowheads() != 0;
    const int32_t offset = arrowheads ? width : 0;
    const PVarrowheadT head = PVarrowheadT::For(trace.LineThickness(), view.GetPixelSize());
    // Arrowheads at the left and right edges stay whole.
    PVrectT clip = region;
    clip.left -= head.halfBase;
    clip.right += head.halfBase;
    // A view without a pixel size still thins equal points.
    PVspectralStemsC stems(region, trace.AxisBaseline(0), std::max(1, view.GetPixelSize()));
    const int32_t yb = stems.Baseline();
    PVexpressC* e = trace.Expression();
    const int singleSweep = !e || e->GetNumBlocks() < 2;
    trace.ResetStyleSequence(2);
    const auto& segments = trace.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
        PVtraceSegmentC& seg = *segments[i];
        if (seg.Count() == 0) continue;
        const auto style = trace.GetSubTraceStyle(seg, 2, int32_t(i), singleSweep);
        pen.SetColour(style.colour);
        pen.SetLineType(style.lineType);
        trace.SetTraceClip(&view, clip, 2, seg.minX, seg.maxX);
        stems.Clear();
        stems.Collect(seg.ConstPoints().data(), seg.leadIn, seg.Count() - seg.leadOut,
                      trace.SegmentPresence(int32_t(i)), thin);
        for (const PVpointT& p : stems.Stems())
            view.DrawLine({p.x, yb}, {p.x, p.y + offset});
        for (const PVpointT& p : stems.Markers())
            view.DrawMarker({p.x, yb}, 7, trace.SymbolSize());
        if (!arrowheads) continue;
        pen.SetLineType(0);
        for (const PVpointT& p : stems.Stems()) {
            const auto corners = head.At(p, width);
            view.DrawPolygon(std::vector<PVpointT>(corners.begin(), corners.end()));
        }
    }
    view.SetFillPattern(-1);
}

} // namespace

void PVrectTraceC::DrawSpectralTrace(PVviewC* view, CallContextT*, int32_t) {
    drawSpectral(*this, *view, PlotRegion(), false);
}

void PVrectTraceC::DrawSpectralTraceHashed(PVviewC* view, CallContextT*, int32_t) {
    drawSpectral(*this, *view, PlotRegion(), true);
}
