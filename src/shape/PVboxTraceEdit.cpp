// Editing of the rectangle mask and the limit line: their handles and frames, the hit zones (corner
// squares reaching 2t outward and t inward; the limit line's band beyond its line), the rubber-band
// images a drag registers with the readout of the dragged corner, and the move that rewrites the edges.
#include "shape/PVboxTraceC.h"
#include "shape/PVsimGoalC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "view/BoxC.h"
#include "view/PVviewC.h"

namespace {

using G = PVgraphicalTraceC;

bool within(int64_t v, int64_t lo, int64_t hi) {
    return lo <= v && v <= hi;
}

// The corner handle whose square holds the point, else 0: the left column first (top, then bottom),
// then the right column (bottom, then top).
int32_t cornerHandle(const PVrectT& b, const PVpointT& p, int64_t t) {
    const bool top = within(p.y, int64_t(b.top) - 2 * t, int64_t(b.top) + t);
    const bool bottom = within(p.y, int64_t(b.bottom) - t, int64_t(b.bottom) + 2 * t);
    if (within(p.x, int64_t(b.left) - 2 * t, int64_t(b.left) + t)) {
        if (top) return G::kHitTopLeftE;
        if (bottom) return G::kHitBottomLeftE;
    }
    if (within(p.x, int64_t(b.right) - t, int64_t(b.right) + 2 * t)) {
        if (bottom) return G::kHitBottomRightE;
        if (top) return G::kHitTopRightE;
    }
    return 0;
}

// The four handle squares of the box's highlight (each reaches 2t outward and t inward).
void drawCornerSquares(PVviewC& view, const PVrectT& b, int32_t t) {
    view.DrawHighliteRect(PVpointT::Init(b.left - 2 * t, b.top - 2 * t), PVpointT::Init(b.left + t, b.top + t));
    view.DrawHighliteRect(PVpointT::Init(b.left - 2 * t, b.bottom - t), PVpointT::Init(b.left + t, b.bottom + 2 * t));
    view.DrawHighliteRect(PVpointT::Init(b.right - t, b.top - 2 * t), PVpointT::Init(b.right + 2 * t, b.top + t));
    view.DrawHighliteRect(PVpointT::Init(b.right - t, b.bottom - t),
                          PVpointT::Init(b.right + 2 * t, b.bottom + 2 * t));
}

// Drag part and image flags of the box by hit code (0x20, 0x8, 0x40 and 0x10 name the left, right, top
// and bottom edge that follows the pointer; 2 is the box image).
struct BoxDragRowT {
    int32_t hit;
    uint32_t part;
    int32_t flags;
};
constexpr BoxDragRowT kBoxDrag[] = {
    {G::kHitTopLeftE, G::kDragTopLeftE, 0x62},
    {G::kHitBottomLeftE, G::kDragBottomLeftE, 0x32},
    {G::kHitTopRightE, G::kDragTopRightE, 0x4a},
    {G::kHitBottomRightE, G::kDragBottomRightE, 0x1a},
};

// The limit line's images by hit code for the types with both lines: two group images, the lower line's
// and the upper line's first as the row says (0x40000 a group, 1 a two-point line).
struct LimitDragRowT {
    int32_t hit;
    uint32_t part;
    int32_t firstFlags;
    bool firstIsUpper;
    int32_t secondFlags;
};
constexpr LimitDragRowT kLimitDrag[] = {
    {G::kHitTopLeftE, G::kDragTopLeftE, 0x40071, false, 0x40021},
    {G::kHitBottomLeftE, G::kDragBottomLeftE, 0x40071, true, 0x40021},
    {G::kHitTopRightE, G::kDragTopRightE, 0x40059, false, 0x40009},
    {G::kHitBottomRightE, G::kDragBottomRightE, 0x40059, true, 0x40009},
};

} // namespace

// Rectangle mask.

int PVboxTraceC::Highlite(PVviewC* view, const PVvalT&) {
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    if (!view) return 0;
    const int32_t t = GetPickTolerance(view);
    const PVrectT b = GetBbox();
    view->SetClipRect(PlotRegion());
    view->DrawHighliteRect(PVpointT::Init(b.left - t, b.top - t), PVpointT::Init(b.right + t, b.bottom + t));
    if (EditableHandles()) drawCornerSquares(*view, b, t);
    view->SetExtentClip(false);
    PostTrigger(GoHighliteE);
    return 1;
}

int32_t PVboxTraceC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t) {
    if (Flags() & (FlagInvisibleE | FlagNotSelectableE)) return 0;
    if (int32_t t = PreTrigger(GoHitTestPtE)) return t == PVtriggerListT::HandledE;
    NormalizeBbox();
    const PVrectT b = GetBbox();
    const int64_t t = GetPickTolerance(view);
    int32_t hit = cornerHandle(b, p, int32_t(t));
    // The drawn edge is the mask's too: a click on its line, a pixel off either side, takes the mask.
    if (hit == 0 && b.left - t <= p.x && p.x <= b.right + t && b.top - t <= p.y && p.y <= b.bottom + t)
        hit = kHitInside;
    if (hit != 0 && !EditableHandles()) hit = kHitInside;
    PostTrigger(GoHitTestPtE);
    return hit;
}

int PVboxTraceC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    if (!context) return 0;
    const PVrectT b = GetBbox();
    if (context->operation == kDragMotionE) {
        const uint32_t part = DragPart();
        if (part & kDragTopLeftE) ReadoutAt(PVpointT::Init(b.left, b.top), context);
        if (part & kDragTopRightE) ReadoutAt(PVpointT::Init(b.right, b.top), context);
        if (part & kDragBottomLeftE) ReadoutAt(PVpointT::Init(b.left, b.bottom), context);
        if (part & kDragBottomRightE) ReadoutAt(PVpointT::Init(b.right, b.bottom), context);
    } else {
        uint32_t part = kDragWholeE;
        int32_t flags = DragC::RectE;
        for (const BoxDragRowT& row : kBoxDrag)
            if (row.hit == context->hitCode) part = row.part, flags = row.flags;
        SetDragPart(part);
        if (drag)
            context->dragImage =
                drag->AddImage(flags, PVpointT::Init(b.left, b.top), PVpointT::Init(b.right, b.bottom), 0);
    }
    PostTrigger(GoDragE);
    return 1;
}

int PVboxTraceC::Move(const PVpointT& d, CallContextT* context) {
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    SetBbox(BoxC::MovedBox(GetBbox(), d, context ? context->hitCode : 0));
    WriteMovedShape();
    return 1;
}

// Limit line.

void PVsimGoalC::DrawEndHandles(PVviewC& view, const PVpointT& a, const PVpointT& b, int32_t t) {
    for (const PVpointT& p : {a, b})
        view.DrawHighliteRect(PVpointT::Init(p.x - t, p.y - t), PVpointT::Init(p.x + t, p.y + t));
}

int PVsimGoalC::Highlite(PVviewC* view, const PVvalT&) {
    if (!view) return 0;
    const int32_t t = GetPickTolerance(view), h = BandHeight(*view);
    const PVrectT b = GetBbox();
    const bool handles = EditableHandles();
    const PVpointT tl = PVpointT::Init(b.left, b.top), tr = PVpointT::Init(b.right, b.top);
    const PVpointT bl = PVpointT::Init(b.left, b.bottom), br = PVpointT::Init(b.right, b.bottom);
    view->SetClipRect(PlotRegion());
    auto below = [&] {
        view->DrawHighliteRect(bl, PVpointT::Init(b.right, b.bottom + h));
        if (handles) DrawEndHandles(*view, bl, br, t);
    };
    auto above = [&] {
        view->DrawHighliteRect(tl, PVpointT::Init(b.right, b.top - h));
        if (handles) DrawEndHandles(*view, tl, tr, t);
    };
    switch (limitLineType_) {
    case OutsideE:
        view->DrawHighliteRect(tl, br);
        // The whole box is the limit: its four corners are handles whenever it may be resized.
        if (!(Flags() & kStatusNoResizeE)) {
            DrawEndHandles(*view, tl, br, t);
            DrawEndHandles(*view, tr, bl, t);
        }
        break;
    case GreaterThanE:
        below();
        break;
    case LessThanE:
        above();
        break;
    default:
        below();
        above();
        break;
    }
    view->SetExtentClip(false);
    return 1;
}

int PVsimGoalC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    return Highlite(view, arg);
}

int32_t PVsimGoalC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t) {
    if (Flags() & (FlagInvisibleE | FlagNotSelectableE)) return 0;
    NormalizeBbox();
    const PVrectT b = GetBbox();
    const int64_t t = GetPickTolerance(view), h = view ? BandHeight(*view) : 60;
    const bool across = within(p.x, b.left, b.right);
    const bool leftEnd = within(p.x, int64_t(b.left) - 2 * t, int64_t(b.left) + t);
    const bool rightEnd = within(p.x, int64_t(b.right) - t, int64_t(b.right) + 2 * t);
    int32_t hit = 0;
    switch (limitLineType_) {
    case GreaterThanE:
        if (within(p.y, int64_t(b.bottom) - 2 * t, int64_t(b.bottom) + t) && (leftEnd || rightEnd))
            hit = leftEnd ? kHitBottomLeftE : kHitBottomRightE;
        else if (across && within(p.y, b.bottom, int64_t(b.bottom) + h))
            hit = kHitInside;
        break;
    case LessThanE:
        if (within(p.y, int64_t(b.top) - t, int64_t(b.top) + 2 * t) && (leftEnd || rightEnd))
            hit = leftEnd ? kHitTopLeftE : kHitTopRightE;
        else if (across && within(p.y, int64_t(b.top) - h, b.top))
            hit = kHitInside;
        break;
    default: {
        const int64_t e = limitLineType_ == OutsideE ? 0 : h;
        hit = cornerHandle(b, p, t);
        if (hit == 0 && across && within(p.y, int64_t(b.top) - e, int64_t(b.bottom) + e)) hit = kHitInside;
        break;
    }
    }
    if (hit != 0 && !EditableHandles()) hit = kHitInside;
    return hit;
}

int PVsimGoalC::Drag(DragC* drag, CallContextT* context) {
    if (!context) return 0;
    const PVrectT b = GetBbox();
    const PVpointT tl = PVpointT::Init(b.left, b.top), tr = PVpointT::Init(b.right, b.top);
    const PVpointT bl = PVpointT::Init(b.left, b.bottom), br = PVpointT::Init(b.right, b.bottom);
    if (context->operation == kDragMotionE) {
        const uint32_t part = DragPart();
        if (part & kDragTopLeftE) ReadoutAt(tl, context);
        if (part & kDragTopRightE) ReadoutAt(tr, context);
        if (part & kDragBottomLeftE) ReadoutAt(bl, context);
        if (part & kDragBottomRightE) ReadoutAt(br, context);
        return 1;
    }
    const int32_t hit = context->hitCode;
    if (limitLineType_ == GreaterThanE || limitLineType_ == LessThanE) {
        // One line: its two ends, the dragged one following the pointer.
        const bool lower = limitLineType_ == GreaterThanE;
        const int32_t leftHit = lower ? kHitBottomLeftE : kHitTopLeftE;
        const int32_t rightHit = lower ? kHitBottomRightE : kHitTopRightE;
        uint32_t part = kDragWholeE;
        int32_t flags = 0x40001;
        if (hit == leftHit) part = lower ? kDragBottomLeftE : kDragTopLeftE, flags = 0x40021;
        if (hit == rightHit) part = lower ? kDragBottomRightE : kDragTopRightE, flags = 0x40009;
        SetDragPart(part);
        if (drag) context->dragImage = drag->AddImage(flags, lower ? bl : tl, lower ? br : tr, 0);
        return 1;
    }
    const LimitDragRowT* row = nullptr;
    for (const LimitDragRowT& r : kLimitDrag)
        if (r.hit == hit) row = &r;
    SetDragPart(row ? row->part : kDragWholeE);
    if (!drag) return 1;
    if (!row) {
        drag->AddImage(0x40001, bl, br, 0);
        context->dragImage = drag->AddImage(0x40001, tl, tr, 0);
        return 1;
    }
    // The line of the dragged corner moves one end; the other line follows with the same edge.
    drag->AddImage(row->firstFlags, row->firstIsUpper ? tl : bl, row->firstIsUpper ? tr : br, 0);
    context->dragImage = drag->AddImage(row->secondFlags, row->firstIsUpper ? bl : tl, row->firstIsUpper ? br : tr, 0);
    return 1;
}
