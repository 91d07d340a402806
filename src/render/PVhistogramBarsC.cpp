// Bars of a histogram trace.
#include "render/PVhistogramBarsC.h"

#include "render/PVtraceSegmentC.h"

#include <algorithm>
#include <cstdlib>

void PVhistogramBarsC::Build(const PVpointT* points, int64_t n, const PVsegmentPresentF& present,
                             std::vector<PVhistogramStepT>& out) const {
    Build(points, n, present, SinkF([&out](const PVhistogramStepT& s) { out.push_back(s); }));
}

void PVhistogramBarsC::Build(const PVpointT* p, int64_t n, const PVsegmentPresentF& present,
                             const SinkF& out) const {
    int64_t k = 0;
    while (k < n && !pvs_point_present(present, k))
        ++k;
    if (k >= n) return;
    const PVrectT& r = region_;
    const int32_t yb = baseline_;
    const int32_t x0 = p[k].x;
    // A gap point has no position: the bar before it is as wide as if it were the last.
    const auto hasNextAt = [p, n](int64_t i) { return i + 1 < n && !pvs_is_gap_point(p[i + 1]); };
    int64_t d = hasNextAt(k) ? int64_t(p[k + 1].x) - x0 : (x0 / 10 == 0 ? 1 : x0 / 10);
    int64_t hl = std::llabs(d) / 2;
    int64_t left = x0 - hl;
    bool penUp = true;
    auto add = [&out](PVhistogramStepT::OpE op, int64_t x, int64_t y) {
        out(PVhistogramStepT{op, PVpointT{PVsaturate(x), PVsaturate(y)}, {}});
    };
    for (; k < n; ++k) {
        if (!pvs_point_present(present, k)) continue;
        const PVpointT q = p[k];
        const bool hasNext = hasNextAt(k);
        if (hasNext) {
            d = int64_t(p[k + 1].x) - q.x;
            if (present) hl = std::llabs(d) / 2;
        }
        const int64_t hr = hasNext ? std::llabs(d) / 2 : hl;
        // Bars start again after a step back, and after a gap point, whose slot stays empty.
        if (d < 0 || (k > 0 && pvs_is_gap_point(p[k - 1]))) {
            left = q.x - hl;
            penUp = true;
        }
        const int64_t right = int64_t(q.x) + hr;
        const auto inside = [&r](int64_t x, int64_t y) {
            return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
        };
        // A bar whose left edge is outside but which reaches into the region starts at its left side.
        bool draw = true;
        if (!inside(left, yb)) {
            const bool overlaps =
                (r.left <= left || r.left <= right) && (left <= r.right || right <= r.right);
            if (inside(right, yb) || overlaps)
                left = r.left;
            else
                draw = false;
        }
        if (draw) {
            if (penUp) add(PVhistogramStepT::MoveE, left, yb);
            penUp = false;
            const int32_t y = std::clamp(q.y, r.top, r.bottom);
            if (hl + hr < pixelSize_) {
                add(PVhistogramStepT::LineE, left, y);
                add(PVhistogramStepT::LineE, left, yb);
            } else {
                const int64_t xr = std::min<int64_t>(right, r.right);
                if (y == yb) {
                    add(PVhistogramStepT::LineE, xr, yb);
                } else {
                    add(PVhistogramStepT::LineE, left, y);
                    add(PVhistogramStepT::LineE, xr, y);
                    add(PVhistogramStepT::LineE, xr, yb);
                    if (filled_ && std::abs(yb - y) > pixelSize_)
                        out(PVhistogramStepT{PVhistogramStepT::FillE,
                                             {},
                                             PVrectT::Init(y, PVsaturate(left), yb, PVsaturate(xr))});
                }
            }
        } else {
            // A bar outside the region leaves the pen behind: the next bar starts with a move.
            penUp = true;
        }
        left = right;
        hl = hr;
    }
}
