// Editing of the shape traces drawn through a shape object (circle, line, polygon, polyline) and of the
// pointer: their highlights and hit tests (the line's own, with the pick tolerance; the others the
// shape's, without vertex handles while the trace may not rewrite its equation), the drags with the
// readout of the dragged point, and the moves that write the new geometry into the equation.
#include "shape/PVcircleTraceC.h"
#include "shape/PVlineTraceC.h"
#include "shape/PVpointerTextC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVpolylineTraceC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "view/PVviewC.h"

#include <cstdlib>

namespace {

// For the length of a call, a polygon or polyline shows and hits no vertex handles (a locked trace is
// moved only as a whole).
class NoVertexHandlesT {
public:
    NoVertexHandlesT(PolylineC& shape, bool on) : shape_(shape), was_(shape.VertexSelectOn()), on_(on) {
        if (on_) shape_.Set("VertexSelect", PVvalT::InitInt(0));
    }
    ~NoVertexHandlesT() {
        if (on_) shape_.Set("VertexSelect", PVvalT::InitInt(was_ ? 1 : 0));
    }
    NoVertexHandlesT(const NoVertexHandlesT&) = delete;
    NoVertexHandlesT& operator=(const NoVertexHandlesT&) = delete;

private:
    PolylineC& shape_;
    bool was_;
    bool on_;
};

// The drag part of a circle by hit code, as the box names its corners.
uint32_t cornerPart(int32_t hit) {
    using G = PVgraphicalTraceC;
    switch (hit) {
    case G::kHitTopLeftE:
        return G::kDragTopLeftE;
    case G::kHitBottomLeftE:
        return G::kDragBottomLeftE;
    case G::kHitTopRightE:
        return G::kDragTopRightE;
    case G::kHitBottomRightE:
        return G::kDragBottomRightE;
    default:
        return G::kDragWholeE;
    }
}

} // namespace

// Polygon and polyline.

int PVgraphicalTraceC::VertexShapeHighlite(PVviewC* view, const PVvalT& arg) {
    auto* shape = dynamic_cast<PolylineC*>(ShapeObject());
    if (!shape || !view) return 0;
    view->SetClipRect(PlotRegion());
    int answer = 0;
    {
        NoVertexHandlesT locked(*shape, !HasFlag(kUpdateInternalE));
        answer = shape->Highlite(view, arg);
    }
    view->SetExtentClip(false);
    return answer;
}

int32_t PVgraphicalTraceC::VertexShapeHitTest(const PVpointT& p, PVviewC* view, int32_t mode) {
    GraphObjC* shape = ShapeObject();
    if (!shape) return 0;
    const int32_t hit = shape->HitTestPt(p, view, mode);
    // A locked shape is hit where the editable one is, but only as a whole: the polygon's closing edge
    // answers its edge code even without vertex handles.
    return hit != 0 && !HasFlag(kUpdateInternalE) ? kHitInside : hit;
}

int PVgraphicalTraceC::VertexShapeDrag(DragC* drag, CallContextT* context) {
    auto* shape = dynamic_cast<PolylineC*>(ShapeObject());
    if (!shape || !context) return 0;
    if (context->operation == kDragMotionE) {
        const auto& v = shape->Vertices();
        if ((DragPart() & kDragTopLeftE) && dragHitCode_ >= 1 && size_t(dragHitCode_) <= v.size())
            ReadoutAt(v[size_t(dragHitCode_ - 1)], context);
        return 1;
    }
    shape->Drag(drag, context);
    const int32_t hit = context->hitCode;
    SetDragPart(hit == kHitInside ? kDragWholeE : hit < 0 ? kDragTopRightE : kDragTopLeftE);
    dragHitCode_ = hit;
    return 1;
}

int PVgraphicalTraceC::VertexShapeMove(const PVpointT& d, CallContextT* context) {
    GraphObjC* shape = ShapeObject();
    if (!shape) return 0;
    const int answer = shape->Move(d, context);
    WriteMovedShape();
    return answer;
}

int PVpolygonTraceC::Highlite(PVviewC* view, const PVvalT& arg) {
    return VertexShapeHighlite(view, arg);
}
int32_t PVpolygonTraceC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t mode) {
    return VertexShapeHitTest(p, view, mode);
}
int PVpolygonTraceC::Drag(DragC* drag, CallContextT* context) {
    return VertexShapeDrag(drag, context);
}
int PVpolygonTraceC::Move(const PVpointT& d, CallContextT* context) {
    return VertexShapeMove(d, context);
}

int PVpolylineTraceC::Highlite(PVviewC* view, const PVvalT& arg) {
    return VertexShapeHighlite(view, arg);
}
int32_t PVpolylineTraceC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t mode) {
    return VertexShapeHitTest(p, view, mode);
}
int PVpolylineTraceC::Drag(DragC* drag, CallContextT* context) {
    return VertexShapeDrag(drag, context);
}
int PVpolylineTraceC::Move(const PVpointT& d, CallContextT* context) {
    return VertexShapeMove(d, context);
}

// Line.

int PVlineTraceC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (!shape_ || !view) return 0;
    view->SetClipRect(PlotRegion());
    // A locked line shows no end handles.
    const bool locked = !HasFlag(kUpdateInternalE);
    const bool had = shape_->Flags() & kStatusNoResizeE;
    if (locked) shape_->SetFlagBits(kStatusNoResizeE, true);
    const int answer = shape_->Highlite(view, arg);
    if (locked) shape_->SetFlagBits(kStatusNoResizeE, had);
    view->SetExtentClip(false);
    return answer;
}

int32_t PVlineTraceC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t) {
    if ((Flags() & (FlagInvisibleE | FlagNotSelectableE)) || !shape_) return 0;
    const int64_t t = GetPickTolerance(view);
    const int64_t sx = shape_->Start().x, sy = shape_->Start().y, ex = shape_->End().x, ey = shape_->End().y;
    const int64_t x = p.x, y = p.y;
    PVrectT b = shape_->GetBbox();
    int64_t left = b.left, right = b.right, top = b.top, bottom = b.bottom;
    if (std::llabs(sx - ex) < t) left -= t, right += t;
    if (std::llabs(sy - ey) < t) top -= t, bottom += t;
    if (x < left - t || x > right + t || y < top - t || y > bottom + t) return 0;
    int32_t hit = 0;
    if (std::llabs(x - sx) <= t && std::llabs(y - sy) <= t) {
        hit = LineC::HitStartE;
    } else if (std::llabs(x - ex) <= t && std::llabs(y - ey) <= t) {
        hit = LineC::HitEndE;
    } else if ((sy == ey && std::llabs(y - sy) <= t) || (sx == ex && std::llabs(x - sx) <= t)) {
        // A line of zero length ends here: only its end zones hit it.
        hit = sx == ex && sy == ey ? 0 : LineC::HitBodyE;
    } else {
        // In 64 bits: the products of page coordinates overflow 32 bits far out on a large page.
        const int64_t dx = ex - sx, dy = ey - sy;
        const int64_t d = std::llabs(dx) < std::llabs(dy) ? (y - sy) * dx / dy - x + sx : (x - sx) * dy / dx - y + sy;
        hit = std::llabs(d) <= t ? LineC::HitBodyE : 0;
    }
    if (hit != 0 && !HasFlag(kUpdateInternalE)) hit = kHitInside;
    return hit;
}

int PVlineTraceC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    if (!shape_ || !context) return 0;
    if (context->operation == kDragMotionE) {
        if (DragPart() & kDragTopLeftE) ReadoutAt(shape_->Start(), context);
        if (DragPart() & kDragTopRightE) ReadoutAt(shape_->End(), context);
    } else {
        const int32_t before = drag ? drag->imageCount : 0;
        shape_->Drag(drag, context);
        // The line's image is the one the readout follows.
        if (drag && drag->imageCount != before) context->dragImage = drag->imageCount;
        const int32_t hit = context->hitCode;
        SetDragPart(hit == LineC::HitStartE ? kDragTopLeftE : hit == LineC::HitEndE ? kDragTopRightE : kDragWholeE);
    }
    PostTrigger(GoDragE);
    return 1;
}

int PVlineTraceC::Move(const PVpointT& d, CallContextT* context) {
    if (!shape_) return 0;
    const int answer = shape_->Move(d, context);
    WriteMovedShape();
    return answer;
}

// Circle: the circle shape's own handles, hits, images and moves.

int PVcircleTraceC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (!shape_ || !view) return 0;
    view->SetClipRect(PlotRegion());
    const int answer = shape_->Highlite(view, arg);
    view->SetExtentClip(false);
    return answer;
}

int32_t PVcircleTraceC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t mode) {
    return shape_ ? shape_->HitTestPt(p, view, mode) : 0;
}

int PVcircleTraceC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    if (!shape_ || !context) return 0;
    if (context->operation != kDragMotionE) {
        const int32_t before = drag ? drag->imageCount : 0;
        shape_->Drag(drag, context);
        if (drag && drag->imageCount != before) context->dragImage = drag->imageCount;
        SetDragPart(cornerPart(context->hitCode));
    }
    PostTrigger(GoDragE);
    return 1;
}

int PVcircleTraceC::Move(const PVpointT& d, CallContextT* context) {
    if (!shape_) return 0;
    const int answer = shape_->Move(d, context);
    // A handle resizes the circle: its radius is measured again when written.
    if ((context ? context->hitCode : 0) != kHitInside) radiusStale_ = true;
    WriteMovedShape();
    return answer;
}

// Pointer: moved only as a whole.

int PVpointerTraceC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (!view) return 0;
    view->SetClipRect(PlotRegion());
    for (GraphObjC* part : {static_cast<GraphObjC*>(pointerLine_.get()), static_cast<GraphObjC*>(arrowHead_.get()),
                            static_cast<GraphObjC*>(labelFrame_.get())})
        if (part) part->Highlite(view, arg);
    view->SetExtentClip(false);
    return 1;
}

int PVpointerTraceC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    if (!view) return 0;
    view->SetClipRect(PlotRegion());
    for (GraphObjC* part : {static_cast<GraphObjC*>(pointerLine_.get()), static_cast<GraphObjC*>(arrowHead_.get()),
                            static_cast<GraphObjC*>(labelFrame_.get())})
        if (part) part->Unhighlite(view, arg);
    view->SetExtentClip(false);
    return 1;
}

int32_t PVpointerTraceC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t) {
    if (Flags() & (FlagInvisibleE | FlagNotSelectableE)) return 0;
    bool any = false;
    PVrectT u;
    for (GraphObjC* part : {static_cast<GraphObjC*>(labelFrame_.get()), static_cast<GraphObjC*>(arrowHead_.get()),
                            static_cast<GraphObjC*>(pointerText_), static_cast<GraphObjC*>(pointerLine_.get())}) {
        if (!part) continue;
        u = any ? u.Union(part->GetBbox()) : part->GetBbox();
        any = true;
    }
    if (!any) return 0;
    const int64_t t = GetPickTolerance(view);
    const bool in = int64_t(u.left) - t <= p.x && p.x <= int64_t(u.right) + t && int64_t(u.top) - t <= p.y &&
                    p.y <= int64_t(u.bottom) + t;
    return in ? kHitInside : 0;
}

int PVpointerTraceC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    if (!context) return 0;
    if (context->operation == kDragMotionE) {
        ReadoutAt(origin_, context);
    } else {
        SetDragPart(kDragWholeE);
        context->hitCode = kHitInside;
        for (GraphObjC* part : {static_cast<GraphObjC*>(labelFrame_.get()), static_cast<GraphObjC*>(pointerLine_.get()),
                                static_cast<GraphObjC*>(arrowHead_.get())})
            if (part) part->Drag(drag, context);
    }
    PostTrigger(GoDragE);
    return 1;
}

int PVpointerTraceC::Move(const PVpointT& d, CallContextT* context) {
    CallContextT whole;
    whole.hitCode = kHitInside;
    for (GraphObjC* part : {static_cast<GraphObjC*>(pointerText_), static_cast<GraphObjC*>(pointerLine_.get()),
                            static_cast<GraphObjC*>(arrowHead_.get()), static_cast<GraphObjC*>(labelFrame_.get())})
        if (part) part->Move(d, &whole);
    (void)context;
    origin_.x += d.x;
    origin_.y += d.y;
    WriteMovedShape();
    return 1;
}
