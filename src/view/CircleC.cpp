/*
 * Derives a circle's centre, start point and radius from a box and keeps them in the arc geometry.
 * Both constructors that make a fresh circle end in SetBbox, which does that derivation; the copy
 * constructor bypasses it.
 */
#include "view/CircleC.h"

#include "view/PVshapeSupport.h"

#include <cmath>

CircleC::CircleC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    geometry_ = GeometryT();
    geometry_.angle = kFullAngle;
    ReadTypeDefaults();
    CircleC::SetBbox(PVrectT::Init(0, 0, 100, 100));
}

CircleC::CircleC(const PVpointT& m, const PVpointT& q) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    const double dx = double(q.x) - m.x, dy = double(q.y) - m.y;
    // The radius is cut to a whole number: from (0, 0) through (10, 10) the distance 14.14 gives
    // 14.
    const auto r = int32_t(std::sqrt(dx * dx + dy * dy));
    ReadTypeDefaults();
    geometry_ = {m.x, m.y, q.x, q.y, kFullAngle, r};
    // SetBbox rebuilds the geometry just assigned, so the start point ends straight right of the
    // centre, not at q.
    CircleC::SetBbox(PVrectT::Init(m.y - r, m.x - r, m.y + r, m.x + r));
}

CircleC::CircleC(const CircleC& o) : ArcC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    GraphObjC::SetBbox(const_cast<CircleC&>(o).GetBbox());
    CopyArcAttributes(o);
}

void CircleC::ReadTypeDefaults() {
    SetColor(pvs_shape_default(kGoType, "LineColor"));
    SetLineWidth(pvs_shape_default(kGoType, "LineThick"));
    SetLineType(pvs_shape_default(kGoType, "LineType"));
    fillColor_ = pvs_shape_default(kGoType, "FillColor");
    fillPattern_ = pvs_shape_default(kGoType, "FillPattern");
}

void CircleC::SetBbox(const PVrectT& box) {
    ArcC::SetBbox(box);
    const PVrectT b = GetBbox();
    // Only the width counts: a box 100 wide and 40 high gives radius 50 and a centre 50 below its
    // top.
    const int32_t r = (b.right - b.left) / 2;
    geometry_.centerX = b.left + r;
    geometry_.centerY = b.top + r;
    geometry_.startX = geometry_.centerX + r;
    geometry_.startY = geometry_.centerY;
    geometry_.angle = kFullAngle;
    geometry_.radius = r;
}

int CircleC::Copy(PVgocC*& out, CallContextT*) {
    out = new CircleC(*this);
    return 1;
}
