// The circle test of a closed segment: three distinct points fix a centre, every point must lie within
// 1% of the squared radius, and the figure must be as wide as high and centred.
#include "render/PVtraceSegmentC.h"

#include <algorithm>
#include <cmath>

// Fits a circle to the segment's points and publishes it through the circle, centre, radius and
// sweep fields. The circle flag is cleared first and set again only after every test has passed,
// so an early return leaves the other fields as they were and they count only while the flag is 1.
// The first three distinct points settle the centre, then one pass checks all points and gathers
// their extents.
void PVtraceSegmentC::DetectCircle() {
    circle = 0;
    const auto& p = ConstPoints();
    const size_t n = p.size();
    if (n < 4 || n > 1002 || p.front().x != p.back().x || p.front().y != p.back().y) return;
    const PVpointT p1 = p[0];
    size_t i = 1;
    while (i < n && p[i].x == p1.x && p[i].y == p1.y) ++i;
    if (i == n) return;
    const PVpointT p2 = p[i];
    auto same = [](const PVpointT& a, const PVpointT& b) { return a.x == b.x && a.y == b.y; };
    while (i < n && (same(p[i], p1) || same(p[i], p2))) ++i;
    if (i == n) return;
    const PVpointT p3 = p[i];
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    constexpr double kTiny = 1e-300;
    if ((std::fabs(x1 - x2) <= kTiny && std::fabs(x2 - x3) <= kTiny && std::fabs(x1 - x3) <= kTiny) ||
        (std::fabs(y1 - y2) <= kTiny && std::fabs(y2 - y3) <= kTiny && std::fabs(y1 - y3) <= kTiny))
        return;
    const double l = 2 * (x2 - x1);
    if (std::fabs(l) <= kTiny) return;
    const double m = 2 * (x3 - x1), o = x1 * x1 + y1 * y1, t = x2 * x2 + y2 * y2 - o, u = 2 * (y2 - y1);
    // Subtracting the circle equations pairwise gives two linear equations, and eliminating cx
    // leaves cy. For (1,0), (0,1), (-1,0): l = -2, m = -4, t = 0, u = 2, so the centre is (0,0)
    // and r2 is 1.
    const double cy = (t * m - (x3 * x3 + y3 * y3 - o) * l) / (u * m - 2 * (y3 - y1) * l);
    const double cx = (t - cy * u) / l;
    const double r2 = (x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy);
    // Negated so that a NaN from a zero divisor above returns here too.
    if (!(r2 >= kTiny)) return;
    double maxDx = 0, minDx = 0, maxDy = 0, minDy = 0;
    for (const PVpointT& q : p) {
        const double dx = q.x - cx, dy = q.y - cy;
        const double c = (dx * dx + dy * dy) / r2;
        maxDx = std::max(maxDx, dx), minDx = std::min(minDx, dx);
        maxDy = std::max(maxDy, dy), minDy = std::min(minDy, dy);
        if (c > 1.01 || c < 0.99) return;
    }
    auto within = [](double v) { return v >= -100 && v <= 100; };
    // The extents start at 0, so a half circle of radius 1000 gives sums near 1000 and fails.
    if (!within(minDx + maxDx) || !within(minDy + maxDy) || !within(maxDx + minDy) || !within(minDx + maxDy)) return;
    circle = 1;
    centreX = cx, centreY = cy;
    radius = std::sqrt(r2);
    sweepAngle = ((y2 > y3) == (x2 > x3)) ? 6.283185307179586 : -6.283185307179586;
}
