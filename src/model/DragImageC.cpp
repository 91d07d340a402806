/*
 * Moves and draws the outlines of a drag. A two-point image keeps base points and current points:
 * Move works out the current ones, Draw paints them, and SetStart resets both from the pointer.
 * The fix bits hold single coordinates in place, which turns a move into a stretch. A group passes
 * each call on to its members and joins their boxes.
 */
#include "model/DragImageC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kFullCircle = 6.283185307179586;

bool isZero(const PVrectT& r) {
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

// The stored attribute a name selects on a two-point image; null for other names.
int32_t* attributeOf(const char* name, int32_t& type, int32_t& width, int32_t& color) {
    if (std::strcmp(name, "LineType") == 0) return &type;
    if (std::strcmp(name, "LineWidth") == 0) return &width;
    if (std::strcmp(name, "LineColor") == 0) return &color;
    return nullptr;
}

} // namespace

PVrectT pvs_drag_box_union(const PVrectT& a, const PVrectT& b) {
    // Without these two tests an empty box would stretch the union to take in the page origin.
    if (isZero(a)) return b;
    if (isZero(b)) return a;
    return PVrectT::Init(std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                         std::max(a.right, b.right));
}

void DragImageC::Attach(int32_t bits, PVgocC* attached, const PVviewC* in) {
    flags |= bits;
    if (attached) object = attached;
    if (in) view = PVvalT::InitView(*in);
}

int DragImageC::Set(const char*, const PVvalT&) {
    return 0;
}

void DragImage2ptC::Move(int32_t dx, int32_t dy) {
    // An object-steered image gets total offsets, so it restarts from the base points: 5 and then
    // 8 from x = 100 gives 108. Other images get steps, so the base first catches up with the
    // current points.
    if ((flags & ObjectMoveE) && object) {
        cur0 = base0;
        cur1 = base1;
    } else {
        base0 = cur0;
        base1 = cur1;
    }
    if (!(flags & FixFirstXE)) cur0.x += dx;
    if (!(flags & FixFirstYE)) cur0.y += dy;
    if (!(flags & FixSecondXE)) cur1.x += dx;
    if (!(flags & FixSecondYE)) cur1.y += dy;
}

void DragImage2ptC::Draw(DragPainterI& painter) const {
    if (flags & LineE) painter.Line(cur0, cur1);
    if (flags & RectE) painter.Rect(cur0, cur1);
    if (flags & CircleE) {
        // Absolute halves let the points come in either order: (10, 20) and (50, 40) give the
        // centre (30, 30) and the arc start (50, 30).
        const int32_t halfW = std::abs(cur1.x - cur0.x) / 2;
        const int32_t halfH = std::abs(cur1.y - cur0.y) / 2;
        const PVpointT centre =
            PVpointT::Init(std::min(cur0.x, cur1.x) + halfW, std::min(cur0.y, cur1.y) + halfH);
        painter.Arc(centre, PVpointT::Init(centre.x + halfW, centre.y), kFullCircle);
    }
}

void DragImage2ptC::SetStart(const PVpointT& p) {
    if (flags & StartFirstE) base0 = p;
    if (flags & StartSecondE) base1 = p;
    // The add bits treat a creation coordinate as an offset from the start: -20 with the pointer
    // at 100 gives 80.
    if (flags & AddFirstXE) base0.x += p.x;
    if (flags & AddFirstYE) base0.y += p.y;
    if (flags & AddSecondXE) base1.x += p.x;
    if (flags & AddSecondYE) base1.y += p.y;
    cur0 = base0;
    cur1 = base1;
}

PVrectT DragImage2ptC::GetBox() const {
    // An image with a fixed coordinate stretches instead of moving whole, so it offers no box to
    // anchor by.
    if (flags & kFixMask) return PVrectT();
    return PVrectT::Init(base0.y, base0.x, base1.y, base1.x);
}

int DragImage2ptC::Set(const char* name, const PVvalT& value) {
    int32_t* slot = attributeOf(name, lineType_, lineWidth_, lineColor_);
    if (!slot) return 0;
    *slot = value.AsInt();
    return 1;
}

void DragImageCircC::Draw(DragPainterI& painter) const {
    painter.HighliteArc(cur0, cur1, kFullCircle);
}

DragImageCarC::DragImageCarC(int32_t f, const PVpointT& p0, const PVpointT& p1)
    : DragImage2ptC(f, p0, p1), ratioWidth(std::abs(p1.x - p0.x)), ratioHeight(std::abs(p1.y - p0.y)) {}

void DragImageCarC::Move(int32_t x, int32_t y) {
    base0 = cur0;
    base1 = cur1;
    int32_t d = 0, e = 0;
    // The fix bits name the anchored corner, and d and e are the pointer's distances from it. The
    // longer creation side leads, and the other distance gives only a sign. For a 200 by 100 ratio
    // anchored at (0, 0) with the pointer at (60, -90), the width is 60, the height 30 and the
    // free corner (60, -30).
    if (flags & FixFirstXE) d = x - base0.x;
    if (flags & FixFirstYE) e = y - base0.y;
    if (flags & FixSecondXE) d = x - base1.x;
    if (flags & FixSecondYE) e = y - base1.y;
    int32_t w = 0, h = 0;
    // Coincident creation points give no ratio: the corner then stays where it is.
    if (ratioWidth > ratioHeight) {
        w = std::abs(d);
        h = int32_t(int64_t(ratioHeight) * w / ratioWidth);
    } else if (ratioHeight > 0) {
        h = std::abs(e);
        w = int32_t(int64_t(ratioWidth) * h / ratioHeight);
    }
    deltaX = d < 0 ? -w : w;
    deltaY = e < 0 ? -h : h;
    if (flags & FixFirstXE) cur1.x = cur0.x + deltaX;
    if (flags & FixFirstYE) cur1.y = cur0.y + deltaY;
    if (flags & FixSecondXE) cur0.x = cur1.x + deltaX;
    if (flags & FixSecondYE) cur0.y = cur1.y + deltaY;
}

PVpointT DragImageCarC::ConstrainCorner(const PVpointT& offset) {
    // Move wants a position, so the offset is added to the base of the free corner, which on each
    // axis is the one opposite the fixed one.
    const int32_t x = (flags & FixFirstXE) ? base1.x : base0.x;
    const int32_t y = (flags & FixFirstYE) ? base1.y : base0.y;
    Move(x + offset.x, y + offset.y);
    return PVpointT::Init((flags & FixFirstXE) ? cur1.x : cur0.x, (flags & FixFirstYE) ? cur1.y : cur0.y);
}

void DragImageGroupC::Move(int32_t dx, int32_t dy) {
    for (auto& m : members)
        m->Move(dx, dy);
}

void DragImageGroupC::Draw(DragPainterI& painter) const {
    for (const auto& m : members)
        m->Draw(painter);
}

void DragImageGroupC::SetStart(const PVpointT& point) {
    for (auto& m : members)
        m->SetStart(point);
}

void DragImageGroupC::Attach(int32_t bits, PVgocC* attached, const PVviewC* in) {
    // The group needs the bits because the controller tests only top-level images; the members
    // need them because their own Move picks between total and stepwise offsets.
    DragImageC::Attach(bits, attached, in);
    for (auto& m : members)
        m->Attach(bits, attached, in);
}

void DragImageGroupC::ToggleFlags(int32_t bits) {
    DragImageC::ToggleFlags(bits);
    for (auto& m : members)
        m->ToggleFlags(bits);
}

PVrectT DragImageGroupC::GetBox() const {
    // The zero box counts as none, so a group whose members offer no box answers none itself.
    PVrectT box;
    for (const auto& m : members)
        box = pvs_drag_box_union(box, m->GetBox());
    return box;
}

int DragImageGroupC::Set(const char* name, const PVvalT& value) {
    int answer = 0;
    // Every member gets the value; the answer is 1 if at least one stored it.
    for (auto& m : members)
        answer |= m->Set(name, value);
    return answer;
}
