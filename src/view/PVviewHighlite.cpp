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

void PVviewC::ApplyHighliteStyle() {
    const HighliteStyleT h = highliteStyle();
    SetLineType(h.type);
    SetLineWidth(h.width);
    SetForegroundColor(h.color);
    SetFillPattern(-1);
}

void PVviewC::RestorePenAndLine(const SavedStyleT& s) {
    MoveTo(s.pen);
    SetLineType(s.type);
    SetLineWidth(s.width);
}

void PVviewC::RestoreColorAndFill(const SavedStyleT& s) {
    SetForegroundColor(s.color);
    SetFillPattern(s.fill);
}

void PVviewC::DrawHighliteLine(const PVpointT& p1, const PVpointT& p2) {
    if (!Device()) return;
    const SavedStyleT saved = SavedStyle();
    const bool batched = JoinBatch(PVdrawBatchT::SegmentsE);
    ApplyHighliteStyle();
    EnterHighliteMode();
    if (batched)
        StoreLine(p1, p2);
    else
        DrawLineNow(p1, p2);
    RestorePenAndLine(saved);
    RestoreColorAndFill(saved);
    LeaveHighliteMode(saved.mode);
}

// Pending rectangles are drawn in the highlight's mode before the fill comes back.
void PVviewC::DrawHighliteRect(const PVrectT& r) {
    if (!Device()) return;
    const SavedStyleT saved = SavedStyle();
    const bool batched = JoinBatch(PVdrawBatchT::RectsE);
    ApplyHighliteStyle();
    EnterHighliteMode();
    if (batched)
        StoreRect(r);
    else
        DrawRectNow(r);
    RestorePenAndLine(saved);
    LeaveHighliteMode(saved.mode);
    RestoreColorAndFill(saved);
}

void PVviewC::DrawHighliteArc(const PVpointT& centre, const PVpointT& start, double angle) {
    if (!Device()) return;
    const SavedStyleT saved = SavedStyle();
    const bool batched = JoinBatch(PVdrawBatchT::ArcsE);
    ApplyHighliteStyle();
    if (batched)
        StoreArc(centre, start, angle);
    else
        DrawArcNow(centre, start, angle);
    RestorePenAndLine(saved);
    RestoreColorAndFill(saved);
}
