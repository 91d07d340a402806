// Rectangle operations with inclusive boundaries, as hit testing and redraw regions need them.
#include "model/PVrectT.h"

#include <algorithm>

PVrectT PVrectT::Union(const PVrectT& b) const {
    return {std::min(top, b.top), std::min(left, b.left), std::max(bottom, b.bottom), std::max(right, b.right)};
}

PVrectT& PVrectT::Include(const PVrectT& b) {
    *this = Union(b);
    return *this;
}

// Corner tests plus the four cross shapes, on the fields as they are, so that rectangles that are
// not normalized answer as they always have.
bool PVrectT::Intersects(const PVrectT& b) const {
    const PVrectT& a = *this;
    const PVpointT ac[4] = {{a.left, a.top}, {a.right, a.top}, {a.right, a.bottom}, {a.left, a.bottom}};
    const PVpointT bc[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    for (int i = 0; i < 4; ++i)
        if (b.ContainsPoint(ac[i]) || a.ContainsPoint(bc[i])) return true;
    if (a.top < b.top && b.bottom < a.bottom && b.left < a.left && a.left < b.right) return true;
    if (a.left < b.left && b.right < a.right && b.top < a.top && a.top < b.bottom) return true;
    if (a.top < b.top && b.bottom < a.bottom && b.left < a.right && a.right < b.right) return true;
    if (a.left < b.left && b.right < a.right && b.top < a.bottom && a.bottom < b.bottom) return true;
    return false;
}

PVrectT PVrectT::Intersection(const PVrectT& b) const {
    const PVrectT& a = *this;
    if (a.Equals(b) || a.Contains(b)) return b;
    bool overlap = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    if (!overlap) return {};
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

PVpointT PVrectT::ClipPoint(const PVpointT& p) const {
    return {p.x < left ? left : std::min(p.x, right), p.y < top ? top : std::min(p.y, bottom)};
}
