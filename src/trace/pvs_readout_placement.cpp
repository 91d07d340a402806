/*
 * Works out where a readout rectangle goes: beside a marker, clear of other readouts, at a point,
 * or pushed back into an area. The functions keep no state and return a new rectangle, so a caller
 * can chain them. Sums are made in 64 bits, so coordinates near the 32-bit limits do not overflow
 * on the way.
 */
#include "trace/pvs_readout_placement.h"

#include <algorithm>
#include <cstdint>

// Prefers the right side and flips left only if the right overflows and the left fits. With a
// marker from x 200 to 220, 20 high, a readout 100 wide and an area from 0 to 300, the gap is 10;
// 230 + 100 passes 300, so left becomes 90.
PVrectT pvs_place_readout_beside(const PVrectT& extent, const PVrectT& marker, const PVrectT& area) {
    const int64_t w = int64_t(extent.right) - extent.left, h = int64_t(extent.bottom) - extent.top;
    const int64_t gap = std::max<int64_t>(2, (int64_t(marker.bottom) - marker.top) / 2);
    int64_t left = int64_t(marker.right) + gap;
    if (left + w > area.right && int64_t(marker.left) - gap - w >= area.left) left = int64_t(marker.left) - gap - w;
    const int64_t top = marker.top;
    return PVrectT::Init(int32_t(top), int32_t(left), int32_t(top + h), int32_t(left + w));
}

PVrectT pvs_keep_readout_inside(const PVrectT& extent, const PVrectT& area) {
    const int64_t w = int64_t(extent.right) - extent.left, h = int64_t(extent.bottom) - extent.top;
    // The outer max lets the left edge win: a readout wider than the area starts at area.left and
    // sticks out on the right. The next line treats the top the same way.
    const int64_t left = std::max<int64_t>(area.left, std::min<int64_t>(extent.left, int64_t(area.right) - w));
    const int64_t top = std::max<int64_t>(area.top, std::min<int64_t>(extent.top, int64_t(area.bottom) - h));
    return PVrectT::Init(int32_t(top), int32_t(left), int32_t(top + h), int32_t(left + w));
}

PVrectT pvs_place_readout_clear_of(const PVrectT& extent, std::vector<PVrectT> others, const PVrectT& area) {
    // Going from the top down lets one pass do, since a readout pushed below one neighbour is then
    // tested against those that start lower.
    std::sort(others.begin(), others.end(), [](const PVrectT& a, const PVrectT& b) { return a.top < b.top; });
    PVrectT out = extent;
    const int64_t h = int64_t(extent.bottom) - extent.top;
    for (const PVrectT& o : others) {
        const bool overlaps = out.left < o.right && o.left < out.right && out.top < o.bottom && o.top < out.bottom;
        if (!overlaps) continue;
        const int64_t top = int64_t(o.bottom) + h / 10 + 1;
        // With no room left below, the readout keeps the position reached so far, even if it still
        // overlaps.
        if (top + h > area.bottom) break;
        out.top = int32_t(top);
        out.bottom = int32_t(top + h);
    }
    return out;
}

PVrectT pvs_place_readout_at_point(const PVpointT& point, int32_t w, int32_t h, int32_t gap, const PVrectT& area) {
    int64_t left = int64_t(point.x) + gap, top = int64_t(point.y) + gap;
    // An area without width or height counts as no limit: no flip and no shift inside.
    const bool bounded = area.right > area.left && area.bottom > area.top;
    if (bounded && left + w > area.right) left = int64_t(point.x) - gap - w;
    if (bounded && top + h > area.bottom) top = int64_t(point.y) - gap - h;
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const PVrectT box = PVrectT::Init(clamp32(top), clamp32(left), clamp32(top + h), clamp32(left + w));
    return bounded ? pvs_keep_readout_inside(box, area) : box;
}
