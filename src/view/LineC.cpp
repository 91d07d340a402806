/*
 * Implements a segment whose two end points are its real state and whose box normally follows from
 * them. Set and Move change the points or the width and then call UpdateBbox, because HitTestPt
 * uses the box as its first filter. HitTestPt answers with a part code; Drag and Move read such a
 * code from the call context's hitCode to decide which end follows. Highlite and Unhighlite draw
 * one common figure between their triggers.
 */
#include "view/LineC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "model/printfToBuffer.h"
#include "view/PVshapeSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class LineSetE { None, Start, StartX, StartY, End, EndX, EndY, Width };

const PVnameTableT<LineSetE> kSetNames = {
    {"Start", LineSetE::Start},     {"StartX", LineSetE::StartX},   {"StartY", LineSetE::StartY},
    {"End", LineSetE::End},         {"EndX", LineSetE::EndX},       {"EndY", LineSetE::EndY},
    {"LineThick", LineSetE::Width}, {"LineWidth", LineSetE::Width}, {"Width", LineSetE::Width},
};

// View boxes (23) and markers (19), and line markers (34), whose GO type is their own.
constexpr uint32_t kKidMaskLow = (1u << 23) | (1u << 19);
// The high word starts at type 32, so type 34 is its bit 2.
constexpr uint32_t kKidMaskHigh = 1u << (34 - 32);

PVpointT plus(const PVpointT& p, const PVpointT& d) {
    return PVpointT::Init(PVsatAdd(p.x, d.x), PVsatAdd(p.y, d.y));
}

} // namespace

// The colour is the shape default set below: the program's foreground colour is not read for it.
LineC::LineC() : GraphObjC(0) {
    SetKidMask(kKidMaskLow, kKidMaskHigh);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetLineWidth(pvs_shape_default(kGoType, "LineThick"));
    SetColor(pvs_shape_default(kGoType, "LineColor"));
    SetLineType(pvs_shape_default(kGoType, "LineType"));
    const int32_t w = LineWidth();
    GraphObjC::SetBbox(PVrectT::Init(-w, -w, 100 + w, 100 + w));
    // The points come from the stored box, which is not recomputed from them.
    const PVrectT b = GetBbox();
    start_ = PVpointT::Init(b.left, b.top);
    end_ = PVpointT::Init(b.right, b.bottom);
}

LineC::LineC(const PVpointT& start, const PVpointT& end) : LineC() {
    start_ = start;
    end_ = end;
    UpdateBbox();
}

LineC::LineC(const LineC& o) : GraphObjC() {
    SetKidMask(kKidMaskLow, kKidMaskHigh);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // Takes the stored box as it is instead of recomputing it, so a box that was set apart from
    // the points survives the copy.
    GraphObjC::SetBbox(const_cast<LineC&>(o).GetBbox());
    SetColor(o.Color());
    SetLineWidth(o.LineWidth());
    SetLineType(o.LineType());
    for (const char* rot : {"Zrot", "Yrot", "Xrot"}) {
        PVvalT v;
        const_cast<LineC&>(o).GraphObjC::Get(rot, v);
        GraphObjC::Set(rot, v);
    }
    start_ = o.start_;
    end_ = o.end_;
}

LineC::~LineC() = default;

void LineC::UpdateBbox() {
    const int64_t w = LineWidth();
    // The order is top, left, bottom, right. Points (0, 0) and (100, 50) with width 2 give -2, -2,
    // 52, 102. The 64-bit width keeps the sums from overflowing before they are saturated.
    GraphObjC::SetBbox(PVrectT::Init(PVsaturate(std::min(start_.y, end_.y) - w),
                                     PVsaturate(std::min(start_.x, end_.x) - w),
                                     PVsaturate(std::max(start_.y, end_.y) + w),
                                     PVsaturate(std::max(start_.x, end_.x) + w)));
}

LineC& LineC::CopyLineAttributes(const LineC& o) {
    start_ = o.start_;
    end_ = o.end_;
    SetColor(o.Color());
    SetLineWidth(o.LineWidth());
    SetLineType(o.LineType());
    return *this;
}

int LineC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "StartX") return out.SetInt(start_.x), 1;
    if (name == "StartY") return out.SetInt(start_.y), 1;
    if (name == "EndX") return out.SetInt(end_.x), 1;
    if (name == "EndY") return out.SetInt(end_.y), 1;
    if (name == "MarkerData") return MarkerData(out, arg);
    // An integer argument of 0 leaves the answer to the base class alone. Otherwise the base text
    // comes first and the four end point settings are appended to it.
    if (!(name == "SelfSnapshot") || (arg.Type() == PVintE && arg.AsInt() == 0))
        return GraphObjC::Get(name, out, arg);
    const int answer = GraphObjC::Get(name, out, arg);
    const StringC var = VariableName(arg);
    std::vector<char> buffer;
    const char* v = var.c_str();
    const std::string block(printfToBuffer(buffer,
                                           "// Line...\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n"
                                           "\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n",
                                           v, "StartX", start_.x, v, "StartY", start_.y, v, "EndX", end_.x, v,
                                           "EndY", end_.y));
    out.SetString(out.AsString() + StringC(std::string(block)));
    return answer;
}

int LineC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, LineSetE::None)) {
    case LineSetE::Start:
        start_ = value.GetPoint();
        break;
    case LineSetE::StartX:
        start_.x = value.AsInt();
        break;
    case LineSetE::StartY:
        start_.y = value.AsInt();
        break;
    case LineSetE::End:
        end_ = value.GetPoint();
        break;
    case LineSetE::EndX:
        end_.x = value.AsInt();
        break;
    case LineSetE::EndY:
        end_.y = value.AsInt();
        break;
    case LineSetE::Width:
        SetLineWidth(value.AsInt());
        break;
    case LineSetE::None:
        return GraphObjC::Set(name, value, arg, aux);
    }
    // The width also needs this, since the box is grown by it. Names passed on to the base class
    // return before this line.
    UpdateBbox();
    return 1;
}

int32_t LineC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t) {
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return 0;
    const int64_t tol = pvs_highlite_tolerance(view);
    const int64_t x1 = start_.x, y1 = start_.y, x2 = end_.x, y2 = end_.y, px = p.x, py = p.y;
    PVrectT b = GetBbox();
    int64_t left = b.left, right = b.right, top = b.top, bottom = b.bottom;
    // The box of a nearly upright or level line can be thinner than the tolerance. For a level
    // line at y = 50 with width 1 and tolerance 5, the range 49 to 51 becomes 44 to 56, so a point
    // at y = 55 still reaches the tests below.
    if (std::llabs(x1 - x2) < tol) left -= tol, right += tol;
    if (std::llabs(y1 - y2) < tol) top -= tol, bottom += tol;
    if (px < left || px > right || py < top || py > bottom) return 0;
    const bool handles = !HasFlag(kFlagNoHandlesE);
    // The start is tested first, so it wins where both ends lie within the tolerance. Without
    // handles, either end counts as body.
    if (std::llabs(px - x1) <= tol && std::llabs(py - y1) <= tol) return handles ? HitStartE : HitBodyE;
    if (std::llabs(px - x2) <= tol && std::llabs(py - y2) <= tol) return handles ? HitEndE : HitBodyE;
    if ((y1 == y2 && std::llabs(py - y1) <= tol) || (x1 == x2 && std::llabs(px - x1) <= tol)) return HitBodyE;
    // 64-bit products: far out on a large page the 32-bit ones overflow.
    const int64_t dx = x2 - x1, dy = y2 - y1;
    // The distance is measured along one axis, not at right angles to the line. Dividing by the
    // larger difference avoids a zero divisor and steep quotients. For (0, 0) to (100, 50) and the
    // point (40, 23), the line is at y = 20, so d is -3 and a tolerance of 3 or more hits.
    int64_t d;
    if (std::llabs(dy) > std::llabs(dx))
        d = x1 + (py - y1) * dx / dy - px;
    else if (dx == 0)
        return 0;
    else
        d = y1 + (px - x1) * dy / dx - py;
    return std::llabs(d) <= tol ? HitBodyE : 0;
}

int32_t LineC::HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) {
    // The base answer is reduced to 0 or 1, so a rectangle never reports an end handle.
    return GraphObjC::HitTestRect(rect, view, mode) ? 1 : 0;
}

bool LineC::IsInside(const PVpointT& point, IterIdC& out, int32_t) {
    // The tolerance comes from the current view, not from the argument; with no current view, no
    // point is inside.
    PVviewC* view = PVrootLinkT::CurrentView();
    if (!view || !HitTestPt(point, view, 0)) return false;
    if (PVbaseC* owner = GetOwner()) owner->GetIterOn(out, "Kid", this);
    return true;
}

int LineC::Move(const PVpointT& d, CallContextT* context) {
    PVgocC::Move(d, context);
    const int32_t part = context ? context->hitCode : 0;
    // With code 2 only the start moves, with code 3 only the end; any other code, or no context,
    // moves both.
    if (part != HitEndE) start_ = plus(start_, d);
    if (part != HitStartE) end_ = plus(end_, d);
    UpdateBbox();
    return 1;
}

int LineC::Draw(PVviewC* view, CallContextT* context) {
    PVgocC::Draw(view, context);
    if (HasFlag(FlagInvisibleE)) return 0;
    if (view) {
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        view->SetForegroundColor(Color());
        view->MoveTo(start_);
        view->DrawTo(end_);
    }
    return GraphObjC::Draw(view, context);
}

int LineC::Erase(PVviewC* view, const PVvalT&) {
    if (!view) return 1;
    // The line attributes are set on a copy, not on the caller's view.
    PVviewC copy(*view);
    copy.SetLineType(LineType());
    copy.SetLineWidth(LineWidth());
    copy.EraseLine(start_, end_);
    return 1;
}

void LineC::DrawHighliteFigure(PVviewC* view) {
    if (!view) return;
    view->DrawHighliteLine(start_, end_);
    if (HasFlag(kFlagNoHandlesE)) return;
    const int32_t t = pvs_highlite_tolerance(view);
    for (const PVpointT& p : {start_, end_})
        view->DrawHighliteRect(PVpointT::Init(p.x - t, p.y - t), PVpointT::Init(p.x + t, p.y + t));
}

int LineC::Highlite(PVviewC* view, const PVvalT&) {
    // A nonzero trigger answer skips both the drawing and the post trigger; the result is 1 only
    // if it was HandledE.
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    DrawHighliteFigure(view);
    PostTrigger(GoHighliteE);
    return 1;
}

int LineC::Unhighlite(PVviewC* view, const PVvalT&) {
    if (int32_t t = PreTrigger(GoUnhighliteE)) return t == PVtriggerListT::HandledE;
    // The second XOR drawing removes the first only while the end points, the handle flag and the
    // tolerance are the same as when it was drawn.
    DrawHighliteFigure(view);
    PostTrigger(GoUnhighliteE);
    return 1;
}

int LineC::Drag(DragC* drag, CallContextT* context) {
    if (!context) return 0;
    PVviewC* view = context->View();
    switch (context->hitCode) {
    case HitStartE:
        // The snap offset is worked out for the dragged end alone; the other end stays fixed in
        // the image.
        ComputeSnapOffset(view, start_);
        if (drag) drag->AddImage(0x61, plus(start_, SnapOffset()), end_);
        break;
    case HitEndE:
        ComputeSnapOffset(view, end_);
        if (drag) drag->AddImage(0x19, start_, plus(end_, SnapOffset()));
        break;
    default: {
        // When the whole line is dragged, its left end is the one that snaps, or end_ if both have
        // the same x. Both ends get the same offset, which keeps length and slope.
        const bool startFirst = start_.x < end_.x;
        const PVpointT first = startFirst ? start_ : end_;
        const PVpointT second = startFirst ? end_ : start_;
        ComputeSnapOffset(view, first);
        if (drag) drag->AddImage(DragC::LineE, plus(first, SnapOffset()), plus(second, SnapOffset()));
        break;
    }
    }
    return 1;
}

int LineC::Copy(PVgocC*& out, CallContextT*) {
    out = new LineC(*this);
    return 1;
}
