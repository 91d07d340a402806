// The placement rule of a marker's readout box beside its marker, inside the plot's data area.
#include "marker/pvs_readout_placement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

PVrectT pvs_place_readout_beside(const PVrectT& extent, const PVrectT& marker, const PVrectT& area) {
    const int64_t w = int64_t(extent.right) - extent.left, h = int64_t(extent.bottom) - extent.top;
    const int64_t gap = std::max<int64_t>(2, (int64_t(marker.bottom) - marker.top) / 2);
    int64_t left = int64_t(marker.right) + gap, top = marker.top;
    if (left + w > area.right) {
        if (int64_t(marker.left) - gap - w >= area.left) {
            left = int64_t(marker.left) - gap - w;
        } else {
            // Too wide for either side (a Smith chart's square area): below the marker, or above it where
            // the area ends first, so that the box never hides the marker it reads.
            left = marker.left;
            top = int64_t(marker.bottom) + gap;
            if (top + h > area.bottom && int64_t(marker.top) - gap - h >= area.top)
                top = int64_t(marker.top) - gap - h;
        }
    }
    return PVrectT::Init(int32_t(top), int32_t(left), int32_t(top + h), int32_t(left + w));
}

PVrectT pvs_keep_readout_inside(const PVrectT& extent, const PVrectT& area) {
    const int64_t w = int64_t(extent.right) - extent.left, h = int64_t(extent.bottom) - extent.top;
    const int64_t left = std::max<int64_t>(area.left, std::min<int64_t>(extent.left, int64_t(area.right) - w));
    const int64_t top = std::max<int64_t>(area.top, std::min<int64_t>(extent.top, int64_t(area.bottom) - h));
    return PVrectT::Init(int32_t(top), int32_t(left), int32_t(top + h), int32_t(left + w));
}

PVrectT pvs_place_readout_clear_of(const PVrectT& extent, std::span<const PVrectT> others, const PVrectT& area,
                                   std::span<const PVrectT> moreOthers) {
    // The box only moves down, so only the rectangles in its column reaching below its top can ever be in
    // its way: a plot's many markers leave a few of those, and only they are ordered.
    struct CandidateT {
        int32_t top;
        uint32_t order;
    };
    std::vector<CandidateT> column;
    const auto gather = [&](std::span<const PVrectT> run, uint32_t first) {
        for (size_t k = 0; k < run.size(); ++k) {
            const PVrectT& o = run[k];
            if (extent.left < o.right && o.left < extent.right && extent.top < o.bottom)
                column.push_back({o.top, first + uint32_t(k)});
        }
    };
    gather(others, 0);
    gather(moreOthers, uint32_t(others.size()));
    std::sort(column.begin(), column.end(), [](const CandidateT& a, const CandidateT& b) {
        return a.top != b.top ? a.top < b.top : a.order < b.order;
    });
    PVrectT out = extent;
    const int64_t h = int64_t(extent.bottom) - extent.top;
    for (const CandidateT& c : column) {
        const PVrectT& o = c.order < others.size() ? others[c.order] : moreOthers[c.order - others.size()];
        const bool overlaps = out.top < o.bottom && o.top < out.bottom;
        if (!overlaps) continue;
        const int64_t top = int64_t(o.bottom) + h / 10 + 1;
        if (top + h > area.bottom) break;
        out.top = int32_t(top);
        out.bottom = int32_t(top + h);
    }
    return out;
}

PVrectT pvs_place_readout_at_point(const PVpointT& point, int32_t w, int32_t h, int32_t gap, const PVrectT& area) {
    int64_t left = int64_t(point.x) + gap, top = int64_t(point.y) + gap;
    const bool bounded = area.right > area.left && area.bottom > area.top;
    if (bounded && left + w > area.right) left = int64_t(point.x) - gap - w;
    if (bounded && top + h > area.bottom) top = int64_t(point.y) - gap - h;
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const PVrectT box = PVrectT::Init(clamp32(top), clamp32(left), clamp32(top + h), clamp32(left + w));
    return bounded ? pvs_keep_readout_inside(box, area) : box;
}
