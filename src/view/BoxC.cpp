/*
 * Implements the rectangle object: its fill properties, corner hit test, highlighting, drawing,
 * erasing, dragging and moving. A hit code from HitTestPt reaches Drag and Move through the call
 * context and selects which part of the box changes. The event methods ask PreTrigger first; a
 * non-zero answer ends them at once with 1 for HandledE and 0 otherwise, and PostTrigger is then
 * skipped. Draw and Erase refresh the handle margin, which GetOuterBbox adds around the box so
 * that erasing covers line and handles.
 */
#include "view/BoxC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/printfToBuffer.h"
#include "view/PVshapeSupport.h"

#include <cstdlib>
#include <string>

namespace {

// The rubber band of each hit code: the flags fix the edges that stay.
struct HandleRowT {
    int32_t hit;
    int32_t flags;
};
// Only corners have a row. Edge hits and moves of the whole box use the plain rectangle flags in
// Drag.
constexpr HandleRowT kDragFlags[] = {
    {BoxC::HitTopLeftE, 0x62},
    {BoxC::HitBottomLeftE, 0x32},
    {BoxC::HitTopRightE, 0x4a},
    {BoxC::HitBottomRightE, 0x1a},
};

} // namespace

// The colour is the shape default set below: the program's foreground colour is not read for it.
BoxC::BoxC() : GraphObjC(0) {
    // Type number and name are set together from kGoType, which is also the key for the shape
    // defaults. A derived class that wants its own name sets it after this constructor has run, as
    // ArcC does.
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetColor(pvs_shape_default(kGoType, "LineColor"));
    SetLineWidth(pvs_shape_default(kGoType, "LineThick"));
    SetLineType(pvs_shape_default(kGoType, "LineType"));
    fillColor_ = pvs_shape_default(kGoType, "FillColor");
    fillPattern_ = pvs_shape_default(kGoType, "FillPattern");
}

BoxC::BoxC(const BoxC& o)
    : GraphObjC(o), fillColor_(o.fillColor_), fillPattern_(o.fillPattern_), handleMargin_(o.handleMargin_) {
    // Set again after the base copy, so that copying an object of a derived class gives a plain
    // box and not one that carries the other's type.
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

void BoxC::CopyRotations(GraphObjC& from) {
    for (const char* rot : {"Zrot", "Yrot", "Xrot"}) {
        PVvalT v;
        // Naming GraphObjC on both calls bypasses overrides of Get and Set, so the stored values
        // pass across unchanged by a derived class.
        from.GraphObjC::Get(rot, v);
        GraphObjC::Set(rot, v);
    }
}

// The handle margin is not taken over, unlike in the copy constructor; the next Draw or Erase
// works it out.
BoxC& BoxC::CopyBoxAttributes(BoxC& o) {
    BoxC::SetBbox(o.GetBbox());
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetColor(o.Color());
    CopyRotations(o);
    fillColor_ = o.fillColor_;
    fillPattern_ = o.fillPattern_;
    SetLineType(o.LineType());
    SetLineWidth(o.LineWidth());
    return *this;
}

int BoxC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "FillColor") return out.SetInt(fillColor_), 1;
    if (name == "FillPattern") return out.SetInt(fillPattern_), 1;
    // A snapshot asked for with the integer 0 gets the base answer alone, like any name the box
    // does not know.
    if (!(name == "SelfSnapshot") || (arg.Type() == PVintE && arg.AsInt() == 0))
        return GraphObjC::Get(name, out, arg);
    const int answer = GraphObjC::Get(name, out, arg);
    // In mode 3 the base text is returned without the box's own block.
    if (SnapshotMode(arg) == 3) return answer;
    const StringC var = VariableName(arg);
    std::vector<char> buffer;
    const std::string block(
        printfToBuffer(buffer, "// Box...\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n", var.c_str(),
                       "FillPattern", fillPattern_, var.c_str(), "FillColor", fillColor_));
    out.SetString(out.AsString() + StringC(block));
    return answer;
}

// The fill values are stored as given, without a range check, and nothing is redrawn here. A
// pattern of -1 makes Draw leave out the fill.
int BoxC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "FillColor") return fillColor_ = value.AsInt(), 1;
    if (name == "FillPattern") return fillPattern_ = value.AsInt(), 1;
    return GraphObjC::Set(name, value, arg, aux);
}

void BoxC::SetBbox(const PVrectT& box) {
    GraphObjC::SetBbox(PVrectT(box));
}

// Uses the margin of the last ComputeHandleMargin call, which is 0 on a new box, so call that
// first for the view in question. With left 100, right 200 and margin 30 the result runs from 70
// to 230.
PVrectT BoxC::GetOuterBbox() {
    const PVrectT b = GetBbox();
    const int32_t m = handleMargin_;
    return PVrectT::Init(b.top - m, b.left - m, b.bottom + m, b.right + m);
}

// Adds half the line width to the highlight width or the pixel size, whichever is larger, and to
// four pixels once the size reaches its limit of 100. With line width 10 and highlight width 20,
// pixel size 8 gives 5 + 20 = 25, 50 gives 55, and 100 or more gives 405. Without a view the pixel
// size counts as 4.
void BoxC::ComputeHandleMargin(const PVviewC* view) {
    const int32_t h = PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
    const int32_t p = std::clamp(view ? view->GetPixelSize() : 0, 4, 100);
    const auto w = int32_t(LineWidth() * 0.5);
    if (p < h)
        handleMargin_ = w + h;
    else if (p < 100)
        handleMargin_ = w + p;
    else
        handleMargin_ = w + 4 * p;
}

// Returns a corner code, kHitInside or 0. Corners are tested before the inside, since a point near
// a corner often lies in the box too.
int32_t BoxC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t) {
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return 0;
    if (int32_t t = PreTrigger(GoHitTestPtE)) return t == PVtriggerListT::HandledE;
    // Must come before the box is read: resizing can carry one edge past the opposite one, and the
    // tests below rely on which side is left and top.
    NormalizeBbox();
    const PVrectT b = GetBbox();
    const int64_t t = pvs_highlite_tolerance(view);
    // The 64-bit difference cannot overflow, even for edges and points at opposite ends of the
    // 32-bit range.
    auto near = [t](int64_t edge, int64_t c) { return std::llabs(edge - c) <= t; };
    int32_t hit = 0;
    // The left side comes first, so in a box smaller than the tolerance the top left corner wins.
    // For a box from 100 to 110 both ways and tolerance 20, the point 105, 105 gives HitTopLeftE.
    if (near(b.left, p.x)) {
        if (near(b.top, p.y))
            hit = HitTopLeftE;
        else if (near(b.bottom, p.y))
            hit = HitBottomLeftE;
    }
    if (hit == 0 && near(b.right, p.x)) {
        if (near(b.bottom, p.y))
            hit = HitBottomRightE;
        else if (near(b.top, p.y))
            hit = HitTopRightE;
    }
    // Without handles a corner hit still selects the object but can no longer resize it. This
    // holds even for a point slightly outside the box.
    if (hit != 0 && HasFlag(kFlagNoHandlesE)) hit = kHitInside;
    if (hit == 0 && b.ContainsPoint(p)) hit = kHitInside;
    PostTrigger(GoHitTestPtE);
    return hit;
}

// Draws a square of side 2t centred on each corner, the same reach the hit test uses. As erasing
// repeats this drawing, box and tolerance must not change between the two calls, or traces stay on
// the screen.
void BoxC::DrawResizeHandles(PVviewC* view) {
    if (!view || HasFlag(kFlagNoHandlesE)) return;
    const int32_t t = pvs_highlite_tolerance(view);
    const PVrectT b = GetBbox();
    for (const PVpointT& c : {PVpointT::Init(b.left, b.top), PVpointT::Init(b.left, b.bottom),
                              PVpointT::Init(b.right, b.top), PVpointT::Init(b.right, b.bottom)})
        view->DrawHighliteRect(PVpointT::Init(c.x - t, c.y - t), PVpointT::Init(c.x + t, c.y + t));
}

void BoxC::DrawHighliteOutline(PVviewC* view) {
    if (!view) return;
    const int32_t h = pvs_highlite_tolerance(view) / 2;
    const PVrectT b = GetBbox();
    view->DrawHighliteRect(PVpointT::Init(b.left - h, b.top - h), PVpointT::Init(b.right + h, b.bottom + h));
}

// The class name is needed: a virtual call would come back to BoxC::Highlite, which calls this
// method, without end.
void BoxC::HighliteKids(PVviewC* view, const PVvalT& arg) {
    PVgocC::Highlite(view, arg);
}

int BoxC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    HighliteKids(view, arg);
    DrawHighliteOutline(view);
    DrawResizeHandles(view);
    PostTrigger(GoHighliteE);
    return 1;
}

// Undoes the steps of Highlite in reverse order, with the children last.
int BoxC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoUnhighliteE)) return t == PVtriggerListT::HandledE;
    EraseResizeHandles(view);
    EraseHighliteOutline(view);
    UnhighliteKids(view, arg);
    PostTrigger(GoUnhighliteE);
    return 1;
}

int BoxC::Draw(PVviewC* view, CallContextT*) {
    if (HasFlag(FlagInvisibleE)) return 0;
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    // Refreshed on drawing because the margin depends on the view's pixel size and on the current
    // line width.
    ComputeHandleMargin(view);
    if (view) {
        // The fill goes first with line width 0, then the outline is drawn over it with pattern
        // -1, so that the fill does not cover the line.
        if (fillPattern_ != -1) {
            view->SetFillPattern(fillPattern_);
            view->SetForegroundColor(fillColor_);
            view->SetLineWidth(0);
            view->DrawRect(GetBbox());
        }
        view->SetForegroundColor(Color());
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        view->SetFillPattern(-1);
        view->DrawRect(GetBbox());
    }
    PostTrigger(GoDrawE);
    return 1;
}

int BoxC::Erase(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoEraseE)) return t == PVtriggerListT::HandledE;
    if (view) {
        // Copied before the children are erased with the caller's view, so the settings below are
        // made on a separate view object.
        PVviewC copy(*view);
        PVgocC::Erase(view, arg);
        copy.SetForegroundColor(Color());
        copy.SetLineType(LineType());
        copy.SetLineWidth(LineWidth());
        copy.SetFillPattern(-1);
        // Measured again for this view, since line width or pixel size may differ from the last
        // drawing; the cleared area then takes in line and handles.
        ComputeHandleMargin(&copy);
        copy.ClearRect(GetOuterBbox());
    }
    PostTrigger(GoEraseE);
    return 1;
}

// The result is not put in order: with left 0, right 100 and HitLeftE, d.x = 120 gives left 120,
// beyond the right edge. HitTestPt normalizes the box before using it.
PVrectT BoxC::MovedBox(PVrectT r, const PVpointT& d, int32_t hitCode) {
    switch (hitCode) {
    case HitTopLeftE:
        r.left += d.x, r.top += d.y;
        break;
    case HitBottomLeftE:
        r.left += d.x, r.bottom += d.y;
        break;
    case HitTopRightE:
        r.top += d.y, r.right += d.x;
        break;
    case HitBottomRightE:
        r.bottom += d.y, r.right += d.x;
        break;
    case HitLeftE:
        r.left += d.x;
        break;
    case HitTopE:
        r.top += d.y;
        break;
    case HitRightE:
        r.right += d.x;
        break;
    case HitBottomE:
        r.bottom += d.y;
        break;
    default:
        r.Offset(d.x, d.y);
        break;
    }
    return r;
}

int BoxC::Move(const PVpointT& d, CallContextT* context) {
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    // Without a context the hit code is 0 and the whole box moves. SetBbox is virtual, so a
    // derived class sees each new box.
    SetBbox(MovedBox(GetBbox(), d, context ? context->hitCode : 0));
    PostTrigger(GoMoveE);
    return 1;
}

int BoxC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    const PVrectT b = GetBbox();
    PVpointT p1 = PVpointT::Init(b.left, b.top), p2 = PVpointT::Init(b.right, b.bottom);
    const int32_t hit = context ? context->hitCode : 0;
    // The snap offset is measured at the corner being held, so that this corner lands on the grid.
    // The top left corner stands in for the other hits.
    PVpointT grabbed = p1;
    if (hit == HitBottomLeftE) grabbed = PVpointT::Init(b.left, b.bottom);
    if (hit == HitTopRightE) grabbed = PVpointT::Init(b.right, b.top);
    if (hit == HitBottomRightE) grabbed = p2;
    ComputeSnapOffset(context ? context->View() : nullptr, grabbed);
    const PVpointT s = SnapOffset();
    int32_t flags = DragC::RectE;
    // Only the held corner takes the offset, the opposite one stays. With an offset of 3, -2 and
    // the bottom left corner, p1.x grows by 3 and p2.y drops by 2. Other hits, edges included,
    // shift the whole rectangle.
    switch (hit) {
    case HitTopLeftE:
        p1.x += s.x, p1.y += s.y;
        break;
    case HitBottomLeftE:
        p1.x += s.x, p2.y += s.y;
        break;
    case HitTopRightE:
        p1.y += s.y, p2.x += s.x;
        break;
    case HitBottomRightE:
        p2.x += s.x, p2.y += s.y;
        break;
    default:
        p1.x += s.x, p1.y += s.y, p2.x += s.x, p2.y += s.y;
        break;
    }
    for (const HandleRowT& row : kDragFlags)
        if (row.hit == hit) flags = row.flags;
    if (drag) drag->AddImage(flags, p1, p2);
    PostTrigger(GoDragE);
    return 1;
}

// Makes a plain BoxC, so a derived class needs its own override to copy its kind. If the trigger
// ends the call early, out is not set here.
int BoxC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new BoxC(*this);
    PostTrigger(GoCopyE);
    return 1;
}
