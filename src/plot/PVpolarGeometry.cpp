#include "plot/PVpolarGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

bool pvs_polar_square_box(PVrectT& box, const PVpolarMarginsT& m, int64_t least) {
    const int64_t left = int64_t(box.left) + m.left;
    const int64_t top = int64_t(box.top) + m.top;
    const int64_t right = int64_t(box.right) - m.right;
    const int64_t bottom = int64_t(box.bottom) - m.bottom;
    const int64_t w = right - left;
    const int64_t h = bottom - top;
    const int64_t side = std::max(std::min(w, h), least);
    if (w == side && h == side) return false;
    box.left = int32_t(std::clamp<int64_t>(right - m.left - side, INT32_MIN, INT32_MAX));
    box.top = int32_t(std::clamp<int64_t>(bottom - m.top - side, INT32_MIN, INT32_MAX));
    return true;
}

PVrectT pvs_polar_plot_square(int32_t width, int32_t height, const PVpolarMarginsT& m) {
    PVrectT s;
    s.left = m.left;
    s.top = m.top;
    s.right = width - m.right;
    s.bottom = height - m.bottom;
    if (s.right < s.left) std::swap(s.left, s.right);
    if (s.bottom < s.top) std::swap(s.top, s.bottom);
    const int32_t w = s.right - s.left;
    const int32_t h = s.bottom - s.top;
    if (h < w)
        s.left = s.right - h;
    else if (w < h)
        s.top = s.bottom - w;
    return s;
}

PVrectT pvs_polar_title_box(const PVrectT& s, int32_t width, int32_t height, int32_t gap) {
    const int64_t cx = (int64_t(s.left) + s.right) / 2;
    PVrectT box;
    if (int64_t(width) > int64_t(s.right) - s.left) {
        box.bottom = int32_t(std::clamp<int64_t>(int64_t(s.top) - gap, INT32_MIN, INT32_MAX));
        box.top = int32_t(std::clamp<int64_t>(int64_t(box.bottom) - height, INT32_MIN, INT32_MAX));
        box.left = int32_t(std::clamp<int64_t>(cx - width / 2, INT32_MIN, INT32_MAX));
        box.right = int32_t(std::clamp<int64_t>(int64_t(box.left) + width, INT32_MIN, INT32_MAX));
        return box;
    }
    const int64_t cy = (int64_t(s.top) + s.bottom) / 2;
    const double r = double(s.right) - double(cx);
    // A corner on the circle itself would touch the outer circle.
    const auto c = int64_t(std::trunc(std::sqrt((r + height / 2) * (r + height / 2) * 0.5) + 0.5));
    box.bottom = int32_t(std::clamp<int64_t>(cy - c, INT32_MIN, INT32_MAX));
    box.top = int32_t(std::clamp<int64_t>(int64_t(box.bottom) - height, INT32_MIN, INT32_MAX));
    box.left = int32_t(std::clamp<int64_t>(cx + c, INT32_MIN, INT32_MAX));
    box.right = int32_t(std::clamp<int64_t>(int64_t(box.left) + width, INT32_MIN, INT32_MAX));
    return box;
}

int32_t pvs_polar_ring_count(int32_t radius, int32_t step) {
    if (radius <= 0 || step <= 0) return 0;
    return radius / step;
}

double pvs_polar_half_range(double a, double b) {
    return std::max(std::fabs(a), std::fabs(b));
}

bool pvs_polar_typed_bounds(double typed, bool isMin, double& minimum, double& maximum, double& step) {
    // A radius of 0 (or not a number) would collapse every ring onto the centre.
    if (!(typed != 0) || !std::isfinite(typed)) return false;
    double n = (maximum - minimum) / step + 0.5;
    if (!(n >= 1) || !std::isfinite(n)) n = 1;
    const double count = std::trunc(std::min(n, 2147483647.0));
    double lo = isMin ? typed : -typed;
    double hi = isMin ? -typed : typed;
    if (lo > hi) std::swap(lo, hi);
    const double newStep = (hi - lo) / count;
    if (lo == minimum && hi == maximum && newStep == step) return false;
    minimum = lo;
    maximum = hi;
    step = newStep;
    return true;
}
