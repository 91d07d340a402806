/*
 * Draws, erases, moves and copies an arc whose centre, start point and sweep angle are stored
 * apart from the box it inherits. Drawing and erasing read the geometry, while dragging and moving
 * work on the box. Property names the arc does not know go on to BoxC, and a snapshot is the box's
 * text followed by the arc's own lines. Drag builds the rubber-band image, and Move takes its
 * offset in the form that image gives.
 */
#include "view/ArcC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/printfToBuffer.h"
#include "model/pvs_finite_values.h"
#include "view/PVviewC.h"

#include <string>

namespace {

// Pairs a corner's hit code with the image flags Drag passes on. A hit without a row keeps Drag's
// default flags.
struct ArcDragRowT {
    int32_t hit;
    int32_t flags;
};
// Handles keep the ratio of the rubber band (the inscribed circle in its rectangle).
constexpr ArcDragRowT kArcDragFlags[] = {
    {BoxC::HitTopLeftE, 0x400066},
    {BoxC::HitBottomLeftE, 0x400036},
    {BoxC::HitTopRightE, 0x40004e},
    {BoxC::HitBottomRightE, 0x40001e},
};

} // namespace

ArcC::ArcC() {
    // A bare arc keeps the box's type number but its own name, so a saved arc is made again as an arc.
    SetTypeName(kTypeName);
}

// The box is not copied here; Copy sets it separately.
void ArcC::CopyArcAttributes(const ArcC& o) {
    SetLineType(o.LineType());
    SetLineWidth(o.LineWidth());
    fillPattern_ = o.fillPattern_;
    fillColor_ = o.fillColor_;
    SetColor(o.Color());
    geometry_ = o.geometry_;
}

int ArcC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const GeometryT& g = geometry_;
    if (name == "Angle") return out.SetReal(g.angle), 1;
    if (name == "CenterX") return out.SetInt(g.centerX), 1;
    if (name == "CenterY") return out.SetInt(g.centerY), 1;
    if (name == "Center") return out.SetPoint(PVpointT::Init(g.centerX, g.centerY)), 1;
    if (name == "Radius") return out.SetInt(g.radius), 1;
    if (name == "StartX") return out.SetInt(g.startX), 1;
    if (name == "StartY") return out.SetInt(g.startY), 1;
    if (name == "Start") return out.SetPoint(PVpointT::Init(g.startX, g.startY)), 1;
    if (!(name == "SelfSnapshot")) return BoxC::Get(name, out, arg);
    // The base fills out first, because the arc's lines are appended to that text further down.
    const int answer = BoxC::Get(name, out, arg);
    const StringC var = VariableName(arg);
    const char* v = var.c_str();
    std::vector<char> buffer;
    // The angle arrives as ready text and so takes %s, while the five integers take %d; format and
    // arguments must stay in step. Center and Start are not written, as they only combine the
    // single coordinates.
    const std::string block(
        printfToBuffer(buffer,
                       "// Arc...\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n"
                       "\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %s);\n\tset(%s, \"%s\", %d);\n",
                       v, "StartX", g.startX, v, "StartY", g.startY, v, "CenterX", g.centerX, v, "CenterY",
                       g.centerY, v, "Angle", pvs_script_real_text(g.angle, "%f").c_str(), v, "Radius",
                       g.radius));
    out.SetString(out.AsString() + StringC(block));
    return answer;
}

// Each name stores just its own value and nothing is recalculated: setting Start leaves Radius and
// Angle as they were. Draw works from centre, start and angle, so a new Radius alone does not
// change the figure.
int ArcC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    GeometryT& g = geometry_;
    // Returns 1 so that the Center and Start branches can return its result directly as the answer
    // for a handled name.
    auto point = [&](int32_t& x, int32_t& y) {
        const PVpointT p = value.GetPoint();
        x = p.x;
        y = p.y;
        return 1;
    };
    if (name == "Angle") return g.angle = value.AsReal(), 1;
    if (name == "CenterX") return g.centerX = value.AsInt(), 1;
    if (name == "CenterY") return g.centerY = value.AsInt(), 1;
    if (name == "Center") return point(g.centerX, g.centerY);
    if (name == "Radius") return g.radius = value.AsInt(), 1;
    if (name == "StartX") return g.startX = value.AsInt(), 1;
    if (name == "StartY") return g.startY = value.AsInt(), 1;
    if (name == "Start") return point(g.startX, g.startY);
    return BoxC::Set(name, value, arg, aux);
}

// geometry_ does not follow the new box, so centre and start have to be set on their own.
void ArcC::SetBbox(const PVrectT& box) {
    GraphObjC::SetBbox(PVrectT(box));
}

// For a corner hit the offset is measured from the opposite, fixed corner, not from the old
// position as in BoxC::MovedBox. With left 10 and right 110, a top left hit with d.x = -80 gives
// left = 110 - 80 = 30. Other hits, or a null context, leave the move to GraphObjC.
int ArcC::Move(const PVpointT& d, CallContextT* context) {
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    PVrectT r = GetBbox();
    bool handle = true;
    // The dragged corner goes to the fixed one plus the offset, the ratio image's "Deltas".
    switch (context ? context->hitCode : 0) {
    case HitTopLeftE:
        r.left = r.right + d.x, r.top = r.bottom + d.y;
        break;
    case HitBottomLeftE:
        r.left = r.right + d.x, r.bottom = r.top + d.y;
        break;
    case HitTopRightE:
        r.right = r.left + d.x, r.top = r.bottom + d.y;
        break;
    case HitBottomRightE:
        r.right = r.left + d.x, r.bottom = r.top + d.y;
        break;
    default:
        handle = false;
        break;
    }
    // Only a corner hit has changed r; otherwise the box must be left to the base move, which gets
    // the plain offset.
    if (handle)
        SetBbox(r);
    else
        GraphObjC::Move(d, context);
    PostTrigger(GoMoveE);
    return 1;
}

// An invisible arc answers 0, a missing view 1. The arc is drawn twice from the same points, first
// with the fill colour and pattern, then as an outline, so the line lies over the fill.
int ArcC::Draw(PVviewC* view, CallContextT*) {
    if (HasFlag(FlagInvisibleE)) return 0;
    if (!view) return 1;
    const GeometryT& g = geometry_;
    const PVpointT centre = PVpointT::Init(g.centerX, g.centerY);
    // Shifts the start left by half the line width: startX 5000 with width 100 gives 4950. The
    // integer division drops an odd half.
    const PVpointT start = PVpointT::Init(g.startX - LineWidth() / 2, g.startY);
    view->SetExtentClip(false);
    view->SetForegroundColor(fillColor_);
    view->SetLineType(LineType());
    view->SetLineWidth(LineWidth());
    view->SetFillPattern(fillPattern_);
    view->DrawArc(centre, start, g.angle);
    // Pattern -1 stands for no fill, as in BoxC::Draw, so the second pass does not paint over the
    // filled arc.
    view->SetFillPattern(-1);
    view->SetLineWidth(LineWidth());
    view->SetForegroundColor(Color());
    view->DrawArc(centre, start, g.angle);
    return 1;
}

int ArcC::Erase(PVviewC* view, const PVvalT&) {
    if (!view) return 1;
    const GeometryT& g = geometry_;
    const PVpointT centre = PVpointT::Init(g.centerX, g.centerY);
    const PVpointT start = PVpointT::Init(g.startX, g.startY);
    // The colour, line and pattern settings are made on this copy instead of on the caller's view.
    PVviewC copy(*view);
    copy.SetForegroundColor(Color());
    copy.SetLineType(LineType());
    copy.SetFillPattern(-2);
    copy.EraseArc(centre, start, g.angle);
    copy.SetLineWidth(LineWidth());
    copy.SetFillPattern(-1);
    copy.EraseArc(centre, start, g.angle);
    return 1;
}

// Snapping is measured at the top left corner whatever was hit, and both corners shift by the same
// offset, so the band keeps its size. BoxC::Drag instead shifts only the grabbed corner.
int ArcC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    const PVrectT b = GetBbox();
    ComputeSnapOffset(context ? context->View() : nullptr, PVpointT::Init(b.left, b.top));
    const PVpointT s = SnapOffset();
    const PVpointT p1 = PVpointT::Init(b.left + s.x, b.top + s.y);
    const PVpointT p2 = PVpointT::Init(b.right + s.x, b.bottom + s.y);
    const int32_t hit = context ? context->hitCode : 0;
    // Used for a hit outside the table, such as a move of the whole arc: a rectangle with its
    // circle.
    int32_t flags = DragC::RectE | DragC::CircleE;
    for (const ArcDragRowT& row : kArcDragFlags)
        if (row.hit == hit) flags = row.flags;
    const int32_t image = drag ? drag->AddImage(flags, p1, p2) : 0;
    // The context receives the image number, or 0 when there was no drag object to add one to.
    if (context) context->dragImage = image;
    PostTrigger(GoDragE);
    return 1;
}

// Starts from a new ArcC, so the type name comes from the constructor, and then takes over the
// attributes and the box. No copy triggers run here, unlike in BoxC::Copy.
int ArcC::Copy(PVgocC*& out, CallContextT*) {
    auto* copy = new ArcC;
    copy->CopyArcAttributes(*this);
    copy->GraphObjC::SetBbox(GetBbox());
    out = copy;
    return 1;
}
