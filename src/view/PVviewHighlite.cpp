// Highlight outlines: drawn in the highlight style (XOR unless the view says otherwise), after which the
// view has every attribute back that it had.
#include "view/PVdrawBatch.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include "plotdev/GPlot.h"

namespace {

struct HighliteStyleT {
    int32_t color;
    int32_t type;
    int32_t width;
};

HighliteStyleT highliteStyle() {
    return {pvs_view_global_default("HighliteLineColor", 0), pvs_view_global_default("HighliteLineType", 0),
            pvs_view_global_default("HighliteLineWidth", 0)};
}

} // namespace

// Switches the device to the highlight's drawing mode. What is pending is drawn first, so that nothing
// drawn before the highlight lands in its mode.
void PVviewC::EnterHighliteMode() {
    const int32_t wanted = (viewStatus_ & HighliteNoXorE) ? 0 : 1;
    if (drawMode_ == wanted) return;
    if (PVdrawBatchT::Instance().current == this) FlushPrimitiveBatch();
    gplot_set_xor_drawing_mode(Device(), wanted, foreground_);
    drawMode_ = wanted;
}

// Sets the draw mode back; the outline still pending is drawn in the highlight's mode first.
void PVviewC::LeaveHighliteMode(int32_t mode) {
    if (mode != drawMode_ && PVdrawBatchT::Instance().current == this) FlushPrimitiveBatch();
    SetDrawMode(mode);
}

void PVviewC::DrawHighliteLine(const PVpointT& p1, const PVpointT& p2) {
    if (!Device()) return;
    const int32_t type = lineType_, width = lineWidth_, mode = drawMode_, color = foreground_, fill = fill_;
    const PVpointT pen = pen_;
    const HighliteStyleT h = highliteStyle();
    const bool batched = JoinBatch(PVdrawBatchT::SegmentsE);
    SetLineType(h.type);
    SetLineWidth(h.width);
    SetForegroundColor(h.color);
    SetFillPattern(-1);
    EnterHighliteMode();
    if (batched)
        StoreLine(p1, p2);
    else
        DrawLineNow(p1, p2);
    MoveTo(pen);
    SetLineType(type);
    SetLineWidth(width);
    SetForegroundColor(color);
    SetFillPattern(fill);
    LeaveHighliteMode(mode);
}

void PVviewC::DrawHighliteRect(const PVrectT& r) {
    if (!Device()) return;
    const int32_t type = lineType_, width = lineWidth_, mode = drawMode_, color = foreground_, fill = fill_;
    const PVpointT pen = pen_;
    const HighliteStyleT h = highliteStyle();
    const bool batched = JoinBatch(PVdrawBatchT::RectsE);
    SetLineType(h.type);
    SetLineWidth(h.width);
    SetForegroundColor(h.color);
    SetFillPattern(-1);
    EnterHighliteMode();
    if (batched)
        StoreRect(r);
    else
        DrawRectNow(r);
    MoveTo(pen);
    SetLineType(type);
    SetLineWidth(width);
    LeaveHighliteMode(mode);
    SetForegroundColor(color);
    SetFillPattern(fill);
}

void PVviewC::DrawHighliteArc(const PVpointT& centre, const PVpointT& start, double angle) {
    if (!Device()) return;
    const int32_t type = lineType_, width = lineWidth_, color = foreground_, fill = fill_;
    const PVpointT pen = pen_;
    const HighliteStyleT h = highliteStyle();
    const bool batched = JoinBatch(PVdrawBatchT::ArcsE);
    SetLineType(h.type);
    SetLineWidth(h.width);
    SetForegroundColor(h.color);
    SetFillPattern(-1);
    if (batched)
        StoreArc(centre, start, angle);
    else
        DrawArcNow(centre, start, angle);
    MoveTo(pen);
    SetLineType(type);
    SetLineWidth(width);
    SetForegroundColor(color);
    SetFillPattern(fill);
}
