// The first view of a page fitted to its contents.
#include "system/pvs_first_page_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

PVrectT pvs_fit_view_to_contents(const PVrectT& view, const PVrectT& contents) {
    const double width = double(view.right) - view.left, height = double(view.bottom) - view.top;
    // A view without area has no proportions to keep, and its zero length would be a divisor
    // below.
    if (width <= 0 || height <= 0) return view;
    const int32_t bottom = std::min(contents.bottom, kViewCoordinateLimit);
    const int32_t right = std::min(contents.right, kViewCoordinateLimit);
    if (bottom <= view.bottom && right <= view.right) return view;
    // The larger ratio serves both axes, so the proportions hold. A view from 0, 0 that is 100
    // wide and 50 high, with contents reaching right 150 and bottom 100, gives max(100/50,
    // 150/100) = 2 and becomes 200 by 100.
    const double scale = std::max((double(bottom) - view.top) / height, (double(right) - view.left) / width);
    // Rounded up so that a fraction of a unit never cuts off the contents' last edge, and limited
    // while still a double, before the conversion to 32 bits.
    const auto edge = [](double v) { return int32_t(std::min(std::ceil(v), double(kViewCoordinateLimit))); };
    return PVrectT::Init(view.top, view.left, edge(view.top + height * scale), edge(view.left + width * scale));
}

namespace {

// The centre along one axis: [a, b] the view, [c, d] the contents, n the new view's length.
int64_t axisCentre(int64_t a, int64_t b, int64_t c, int64_t d, int64_t n, int64_t margin) {
    const int64_t from = std::max(a, c), to = std::min(b, d);
    // With the view 0 to 1000, contents 100 to 900, n = 200 and margin 10, the centre is 100 - 10
    // + 100 = 190: the new view runs from 90 to 290.
    if (to - from > n && from == c) return from - margin + n / 2;
    return (from + to) / 2;
}

} // namespace

PVpointT pvs_actual_size_centre(const PVrectT& view, const PVrectT& contents, int32_t width, int32_t height,
                                int32_t margin) {
    const PVpointT middle = PVpointT::Init(int32_t((int64_t(view.left) + view.right) / 2),
                                           int32_t((int64_t(view.top) + view.bottom) / 2));
    // The comparisons are strict, so empty contents and contents that merely touch the view's edge
    // do not count as in sight.
    const bool inSight = contents.left < contents.right && contents.top < contents.bottom &&
                         std::max(view.left, contents.left) < std::min(view.right, contents.right) &&
                         std::max(view.top, contents.top) < std::min(view.bottom, contents.bottom);
    if (!inSight) return middle;
    return PVpointT::Init(
        int32_t(axisCentre(view.left, view.right, contents.left, contents.right, width, margin)),
        int32_t(axisCentre(view.top, view.bottom, contents.top, contents.bottom, height, margin)));
}
