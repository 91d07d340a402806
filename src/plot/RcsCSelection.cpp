// A selected rectangular plot: its plot region with corner handles, the labels of its traces and its
// title, drawn in XOR; the hit test that tells a move of the whole plot from a resize by a corner or an
// edge of the region; the drag images; the move, which drops the trace points after a resize; and the
// redraw of its boxes.
#include "plot/RcsC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVtriggerListT.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kNoResizeFlag = 0x4000;

// The rubber band of each corner and edge: the flags hold the edges that stay while the dragged corner
// or edge moves.
struct CornerDragT {
    int32_t hit;
    int32_t flags;
};
constexpr CornerDragT kCornerDrags[] = {
    {BoxC::HitTopLeftE, 0x62},
    {BoxC::HitBottomLeftE, 0x32},
    {BoxC::HitTopRightE, 0x4a},
    {BoxC::HitBottomRightE, 0x1a},
    {BoxC::HitLeftE, 0x72},
    {BoxC::HitTopE, 0x6a},
    {BoxC::HitRightE, 0x5a},
    {BoxC::HitBottomE, 0x3a},
};

PVrectT moved(PVrectT r, const PVpointT& by) {
    r.Offset(by.x, by.y);
    return r;
}

// The visible axis labels (both kinds) of every trace of the plot.
std::vector<GraphObjC*> traceLabels(const std::vector<GraphObjC*>& traces) {
    std::vector<GraphObjC*> out;
    for (GraphObjC* trace : traces)
        if (const PVcontainerC::KidListT* kids = trace->Kids())
            for (const auto& slot : *kids)
                if (slot->IsLive())
                    if (auto* label = dynamic_cast<GraphObjC*>(slot->GetTarget());
                        label && label->GoTypeId() == RcsC::kGoTypeAxisLabel && !label->HasFlag(PVbaseC::FlagInvisibleE))
                        out.push_back(label);
    return out;
}

} // namespace

int32_t RcsC::HandleWidth(PVviewC* view) {
    return PVbaseC::GlobalDefault("HighliteLineWidth").AsInt() * std::clamp(view ? view->GetPixelSize() : 0, 4, 100);
}

void RcsC::InsetResizeFrame(PVpointT& topLeft, PVpointT& bottomRight, const PVviewC* view) {
    const int32_t pixel = std::max(view ? view->GetPixelSize() : 0, 1);
    if (bottomRight.x - topLeft.x > 2 * pixel) topLeft.x += pixel, bottomRight.x -= pixel;
    if (bottomRight.y - topLeft.y > 2 * pixel) topLeft.y += pixel, bottomRight.y -= pixel;
}

PVrectT RcsC::GetPageRegion() {
    return moved(GetPlotRegion(), GetContentOffset());
}

void RcsC::DrawSelectionOutline(PVviewC* view) {
    if (!view) return;
    const int32_t w = HandleWidth(view);
    const PVrectT r = GetPageRegion();
    const int32_t h = w / 2;
    view->DrawHighliteRect(PVpointT::Init(r.left - h, r.top - h), PVpointT::Init(r.right + h, r.bottom + h));
    if (!HasFlag(kNoResizeFlag))
        for (const PVpointT& c : {PVpointT::Init(r.left, r.top), PVpointT::Init(r.left, r.bottom),
                                  PVpointT::Init(r.right, r.top), PVpointT::Init(r.right, r.bottom)})
            view->DrawHighliteRect(PVpointT::Init(c.x - w, c.y - w), PVpointT::Init(c.x + w, c.y + w));
    const PVpointT offset = GetContentOffset();
    for (GraphObjC* label : traceLabels(Traces()))
        view->DrawHighliteRect(moved(label->GetBbox(), offset));
    GraphObjC* title = GetOrCreatePlotTitle();
    PVvalT text;
    if (title && !title->HasFlag(FlagInvisibleE) && title->Get("String", text) && !text.AsString().IsEmpty())
        view->DrawHighliteRect(moved(title->GetBbox(), offset));
}

int RcsC::Highlite(PVviewC* view, const PVvalT& arg) {
    PVgocC::Highlite(view, arg);
    SetFlagBits(FlagHighlightedE, true);
    DrawSelectionOutline(view);
    return 1;
}

int RcsC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    // The kids' figures and the outline are XOR drawings: drawing them again removes them. The
    // container's part is called directly: its Unhighlite would reach this plot's Highlite.
    PVgocC::Highlite(view, arg);
    SetFlagBits(FlagHighlightedE, false);
    DrawSelectionOutline(view);
    return 1;
}

int32_t RcsC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t mode) {
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return 0;
    if (const int32_t kid = PVgocC::HitTestPt(p, view, mode)) return kid;
    if (int32_t t = PreTrigger(GoHitTestPtE)) return t == PVtriggerListT::HandledE;
    NormalizeBbox();
    const PVrectT r = GetPageRegion();
    const int64_t w = HandleWidth(view);
    auto near = [w](int64_t a, int64_t b) { return std::llabs(a - b) <= w; };
    auto nearPoint = [&](int32_t x, int32_t y) { return near(p.x, x) && near(p.y, y); };
    int32_t hit = 0;
    if (near(p.x, r.left)) {
        if (nearPoint(r.left, r.top))
            hit = HitTopLeftE;
        else if (nearPoint(r.left, r.bottom))
            hit = HitBottomLeftE;
    }
    if (hit == 0 && near(p.x, r.right)) {
        if (nearPoint(r.right, r.bottom))
            hit = HitBottomRightE;
        else if (nearPoint(r.right, r.top))
            hit = HitTopRightE;
    }
    // Between the corners an edge of a selected plot resizes it in one direction; on a plot not selected
    // the edge is the plot's inside, so that what lies on it (a mask's edge) is picked first.
    const bool withinX = p.x >= r.left && p.x <= r.right, withinY = p.y >= r.top && p.y <= r.bottom;
    if (HasFlag(FlagHighlightedE)) {
        if (hit == 0 && withinY && near(p.x, r.left)) hit = HitLeftE;
        if (hit == 0 && withinY && near(p.x, r.right)) hit = HitRightE;
        if (hit == 0 && withinX && near(p.y, r.top) && ResizesHeight()) hit = HitTopE;
        if (hit == 0 && withinX && near(p.y, r.bottom) && ResizesHeight()) hit = HitBottomE;
    }
    if (hit != 0 && HasFlag(kNoResizeFlag)) hit = kMoveWhole;
    if (hit == 0 && r.ContainsPoint(p)) hit = kMoveWhole;
    PostTrigger(GoHitTestPtE);
    return hit;
}

int RcsC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    const PVrectT r = GetPageRegion();
    PVpointT c1 = PVpointT::Init(r.left, r.top), c2 = PVpointT::Init(r.right, r.bottom);
    const int32_t hit = context ? context->hitCode : 0;
    PVviewC* view = context ? context->View() : nullptr;
    const CornerDragT* corner = nullptr;
    for (const CornerDragT& row : kCornerDrags)
        if (row.hit == hit) corner = &row;
    if (corner) {
        // The corner or edge that follows the pointer snaps to the grid.
        const bool left = hit == HitTopLeftE || hit == HitBottomLeftE || hit == HitLeftE;
        const bool top = hit == HitTopLeftE || hit == HitTopRightE || hit == HitTopE;
        const bool movesX = hit != HitTopE && hit != HitBottomE, movesY = hit != HitLeftE && hit != HitRightE;
        ComputeSnapOffset(view, PVpointT::Init(left ? c1.x : c2.x, top ? c1.y : c2.y));
        const PVpointT s = SnapOffset();
        if (movesX) (left ? c1.x : c2.x) += s.x;
        if (movesY) (top ? c1.y : c2.y) += s.y;
        InsetResizeFrame(c1, c2, view);
        if (drag) drag->AddImage(corner->flags, c1, c2);
    } else if (drag) {
        ComputeSnapOffset(view, c1);
        const PVpointT s = SnapOffset();
        drag->AddImage(DragC::RectE, PVpointT::Init(c1.x + s.x, c1.y + s.y), PVpointT::Init(c2.x + s.x, c2.y + s.y));
        const PVpointT offset = GetContentOffset();
        const PVpointT both = PVpointT::Init(offset.x + s.x, offset.y + s.y);
        auto addBox = [&](const PVrectT& box) {
            const PVrectT b = moved(box, both);
            drag->AddImage(DragC::RectE, PVpointT::Init(b.left, b.top), PVpointT::Init(b.right, b.bottom));
        };
        for (GraphObjC* label : traceLabels(Traces()))
            addBox(label->GetBbox());
        AddViewBoxDragImages(drag);
        GraphObjC* title = GetOrCreatePlotTitle();
        PVvalT text;
        if (title && !title->HasFlag(FlagInvisibleE) && title->Get("String", text) && !text.AsString().IsEmpty())
            addBox(title->GetBbox());
        if (GoTypeId() == kGoType) AddDragImage(drag);
    }
    PostTrigger(GoDragE);
    return 1;
}

int RcsC::Move(const PVpointT& offset, CallContextT* context) {
    const int answer = LcsC::Move(offset, context);
    if (context && IsResizeHit(context->hitCode)) {
        // The region changed size: the points made for the old size are no longer where they belong.
        SetDataChanged(1);
        DropTraceData();
    }
    return answer;
}

int RcsC::MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) {
    const PVrectT box = rect;
    return PVgocC::MarkForRedraw(box, pageId, flags);
}

int RcsC::MarkKidsForRedraw(PVgocC* cause, const PVrectT& rect, int32_t flags) {
    if (!GetTotalBbox().Intersects(rect)) return 1;
    PVgocC* owner = OwnerGoc();
    bool marked = false;
    for (GOdrawC& entry : MutableDrawList()) {
        if (!entry.IsLive()) continue;
        auto* kid = dynamic_cast<PVgocC*>(entry.Kid());
        if (!kid || kid == cause) continue;
        if (kid->GoTypeId() != kGoTypeViewBox && kid->GoTypeId() != kGoTypePlotLogo) continue;
        if (entry.Holds(flags | GOdrawC::MarkedE)) continue;
        entry.MarkDraw(flags);
        if (owner) owner->MarkForRedraw(kid->GetBbox(), 0, flags);
        marked = true;
    }
    if (marked && owner) owner->MarkForRedraw(GetOuterBbox(), 0, flags);
    return 1;
}
