// The rectangular trace against a mouse position: the data index at a point, stepping along the data,
// the hit test with its rules per trace type, and the XOR selection highlight.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "dataset/QYdebug.h"
#include "plot/LcsC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Trace types (the codes of the drawing dispatch).
enum TraceTypeE : int32_t {
    SpectralE = 2,
    HistogramE = 3,
    ScatterE = 4,
    DigitalE = 5,
    BusE = 6,
    SampledE = 7,
    DensityE = 8,
};
// Plot tools that act on the plot, never on a trace.
constexpr int32_t kFirstPlotTool = 147;
constexpr int32_t kLastPlotTool = 150;
constexpr int32_t kQueryCommand = -1;
constexpr int32_t kQueryMiss = -5;
constexpr int32_t kFound = -3;
constexpr double kNone = 1e37;
constexpr double kNotNearTip = 1000;

PVpointT clampTo(const PVrectT& r, PVpointT p) {
    p.x = std::clamp(p.x, r.left, std::max(r.left, r.right));
    p.y = std::clamp(p.y, r.top, std::max(r.top, r.bottom));
    return p;
}

double distance2(const PVpointT& a, const PVpointT& b) {
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return dx * dx + dy * dy;
}

int32_t highlightWidth(PVviewC* view) {
    return PVbaseC::GlobalDefault("HighliteLineWidth").AsInt() * std::clamp(view ? view->GetPixelSize() : 0, 4, 100);
}

// A distance as the query answers it: anything a 32-bit integer cannot hold (no hit at all) is the
// smallest integer, said so rather than left to a conversion of 1e37.
int32_t truncatedDistance(double f) {
    if (!(f < 2147483648.0) || !(f > -2147483649.0)) return INT_MIN;
    return int32_t(f);
}

bool inGrownBox(const PVpointT& q, const PVpointT& a, const PVpointT& b, double grow) {
    return q.x >= std::min(a.x, b.x) - grow && q.x <= std::max(a.x, b.x) + grow && q.y >= std::min(a.y, b.y) - grow &&
           q.y <= std::max(a.y, b.y) + grow;
}

// Half the spacing of the first two points with a place: a histogram bar's half width. Gap points
// have none, and one of them taken here would make every bar span the plot.
int64_t halfBarWidth(const PVpointT* p, size_t n) {
    const PVpointT* first = nullptr;
    for (size_t k = 0; k < n; ++k) {
        if (pvs_is_gap_point(p[k])) continue;
        if (first) return std::abs(int64_t(p[k].x) - first->x) / 2;
        first = &p[k];
    }
    return 0;
}

// The best candidate of one hit test.
struct HitT {
    double f = kNone;
    bool found = false;
    int32_t sweep = 0;
    int32_t index = 0;
    void Take(double d, size_t i, int64_t k) {
        f = d, found = true, sweep = int32_t(i), index = int32_t(k);
    }
};

} // namespace

int PVrectTraceC::DataIndexFromGraph(PVpointT& point, int32_t& index) {
    if (!pointsMade_ || segments_.empty()) return 0;
    const PVrectT region = PlotRegion();
    if (segments_[0]->Count() == 0) {
        point = PVpointT::Init((region.left + region.right) / 2, (region.top + region.bottom) / 2);
        nearestSweep_ = nearestIndex_ = 0;
        return 0;
    }
    double best = distance2(point, clampTo(region, segments_[0]->PointAt(0))) + 1;
    bool found = false;
    size_t bestSweep = 0;
    int64_t bestLocal = 0;
    PVpointVectorT scratch;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const PVtraceSegmentC& s = *segments_[i];
        if (s.hidden || s.Count() == 0) continue;
        const int64_t start = s.leadIn ? 1 : 0;
        const int64_t last = s.Count() - 1 - (s.leadOut ? 1 : 0);
        // A sweep that keeps no points is read a stretch at a time where its summary blocks could hold
        // a point as near as the best so far (a marker's drag asks at every step), and keeps none.
        // Summary blocks farther than the best so far, or than the nearest block's nearest point, hold no
        // point that could win.
        const PVpointBlockT* blocks = s.Blocks();
        constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
        auto boxDistance = [&](const PVpointBlockT& box) {
            return pvs_block_distance2(box, point.x, point.y, region.left, region.right, region.top,
                                       region.bottom);
        };
        const double bound =
            s.NearestBlockBound(start, last + 1, scratch, boxDistance, [&](int64_t k, const PVpointT& q) {
                return s.GapAt(k) ? std::numeric_limits<double>::infinity()
                                  : distance2(point, clampTo(region, q));
            });
        auto farBox = [&](const PVpointBlockT& box) { return boxDistance(box) > std::min(best, bound); };
        auto beyond = [&](int64_t j) { return farBox(blocks[j]); };
        s.VisitStretches(start, last + 1, 0, scratch, farBox, beyond,
                         [&](const PVpointT* pts, int64_t a, int64_t b) {
                             for (int64_t k = a; k < b; ++k) {
                                 if (blocks && k % kB == 0 && k + kB - 1 <= last && beyond(k / kB)) {
                                     k += kB - 1;
                                     continue;
                                 }
                                 if (s.GapAt(k)) continue;
                                 const double d = distance2(point, clampTo(region, pts[size_t(k)]));
                                 // The starting point must be nearer; later points win on equal distance.
                                 if (k == start ? d < best : d <= best) {
                                     best = d, found = true, bestSweep = i, bestLocal = k;
                                 }
                             }
                             return true;
                         });
    }
    if (!found) return 0;
    point = clampTo(region, segments_[bestSweep]->PointAt(bestLocal));
    nearestSweep_ = int32_t(bestSweep);
    nearestIndex_ = int32_t(bestLocal);
    index = SweepOffset(bestSweep) + int32_t(bestLocal);
    return 1;
}

int PVrectTraceC::StepDataPoint(int32_t sweep, int32_t datasetIndex, PVpointT& point, int direction,
                                int32_t& outSweep, int32_t& outIndex) {
    if (!pointsMade_ || sweep < 0 || size_t(sweep) >= segments_.size()) return 0;
    const PVtraceSegmentC& s = *segments_[size_t(sweep)];
    const int64_t last = s.Count() - 1 - (s.leadOut ? 1 : 0);
    const int64_t k = int64_t(datasetIndex) - SweepOffset(size_t(sweep));
    if (k < 0 || k > last) return 0;
    // The step passes over gap points to the next point with a place; without one it stays.
    const int64_t step = direction == 1 ? 1 : -1;
    int64_t e = k;
    for (int64_t j = k + step; j >= 0 && j <= last; j += step)
        if (!s.GapAt(j)) {
            e = j;
            break;
        }
    if (s.GapAt(e)) return 0;
    nearestSweep_ = sweep;
    nearestIndex_ = int32_t(e);
    outSweep = sweep;
    outIndex = SweepOffset(size_t(sweep)) + int32_t(e);
    point = clampTo(PlotRegion(), s.PointAt(e));
    return kFound;
}

int32_t PVrectTraceC::HitTestPoints(PVpointT& q, PVviewC* view, int32_t command, int32_t tolerance) {
    nearestDistance_ = kNone;
    const bool query = command == kQueryCommand;
    const int32_t error = query ? kQueryMiss : 0;
    if (IsDeactivatedGo() || (command >= kFirstPlotTool && command <= kLastPlotTool)) return error;
    if (!query)
        if (const int32_t kid = PVgocC::HitTestPt(q, view, command)) return kid;
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return error;
    double b = tolerance;
    if (!query) {
        b = highlightWidth(view);
    } else if (tolerance == -1) {
        const PVrectT r = PlotRegion();
        b = std::max(std::abs(double(r.right) - r.left), std::abs(double(r.bottom) - r.top));
    }
    const double bsq = b * b;
    HitT hit;
    const int32_t type = GetTraceType();
    switch (type) {
    case HistogramE: {
        const double yb = AxisBaseline(1);
        for (size_t i = 0; i < segments_.size(); ++i) {
            const auto& pts = segments_[i]->ConstPoints();
            const bool masked = HasSweepData(int(i)) != 0;
            const int64_t half = halfBarWidth(pts.data(), pts.size());
            for (size_t k = 0; k < pts.size(); ++k) {
                if (masked && !PointPresent(int(i), SweepOffset(i) + int64_t(k))) continue;
                const PVpointT& p = pts[k];
                if (pvs_is_gap_point(p)) continue;
                const double top = std::min<double>(p.y, yb), bottom = std::max<double>(p.y, yb);
                if (q.x < p.x - half || q.x > p.x + half || q.y < top || q.y > bottom) continue;
                // A hit far below the bar's top loses against any hit near a top.
                const double v = distance2(p, q) + (q.y > top + 2 * b ? kNotNearTip : 0);
                if (v < hit.f) hit.Take(v, i, int64_t(k));
            }
        }
        break;
    }
    case ScatterE:
    case DensityE:
        for (size_t i = 0; i < segments_.size(); ++i) {
            const auto& pts = segments_[i]->ConstPoints();
            const bool masked = HasSweepData(int(i)) != 0;
            for (size_t k = 0; k < pts.size(); ++k) {
                if (masked && !PointPresent(int(i), SweepOffset(i) + int64_t(k))) continue;
                if (std::abs(double(pts[k].x) - q.x) > b || std::abs(double(pts[k].y) - q.y) > b) continue;
                const double d = distance2(pts[k], q);
                if (d < hit.f) hit.Take(d, i, int64_t(k));
            }
        }
        break;
    case DigitalE: {
        double g = kNone, h = kNone;
        for (size_t i = 0; i < segments_.size(); ++i) {
            const auto& pts = segments_[i]->ConstPoints();
            const bool masked = HasSweepData(int(i)) != 0;
            if (pts.size() == 1) {
                if (masked) continue;
                const double d = distance2(pts[0], q);
                if (d <= bsq && d < hit.f) hit.Take(d, i, 0);
                continue;
            }
            for (size_t n = 0; n + 1 < pts.size(); ++n) {
                if (masked && (!PointPresent(int(i), SweepOffset(i) + int64_t(n)) ||
                               !PointPresent(int(i), SweepOffset(i) + int64_t(n) + 1)))
                    continue;
                const PVpointT &p = pts[n], &r = pts[n + 1];
                if (!inGrownBox(q, p, r, b)) continue;
                if (std::abs(double(q.y) - p.y) <= b)
                    h = std::min(std::abs(double(p.x) - q.x), std::abs(double(r.x) - q.x));
                if (std::abs(double(q.x) - r.x) <= b && q.y >= std::min(p.y, r.y) - b && q.y <= std::max(p.y, r.y) + b)
                    g = std::abs(double(r.x) - q.x);
                if (hit.f > g || hit.f > h) {
                    if (g > h)
                        hit.Take(h, i, std::abs(p.x - q.x) < std::abs(r.x - q.x) ? int64_t(n) : int64_t(n) + 1);
                    else
                        hit.Take(g, i, int64_t(n) + 1);
                }
            }
        }
        break;
    }
    case BusE:
        // A bus is hit anywhere within a segment's height: the tolerance does not apply in x.
        for (size_t i = 0; i < segments_.size(); ++i) {
            const auto& pts = segments_[i]->ConstPoints();
            if (pts.empty()) continue;
            const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(),
                                                      [](const PVpointT& a, const PVpointT& c) { return a.y < c.y; });
            if (q.y < lo->y || q.y > hi->y) continue;
            for (size_t n = 0; n + 1 < pts.size(); ++n) {
                const PVpointT &p = pts[n], &r = pts[n + 1];
                if (p.x > q.x || q.x > r.x) continue;
                const size_t k = q.x < (p.x + r.x) / 2 ? n : n + 1;
                hit.Take(std::abs(double(pts[k].x) - q.x), i, int64_t(k));
            }
        }
        break;
    case SpectralE:
    case SampledE: {
        const int32_t yb = AxisBaseline(type == SampledE ? 1 : 0);
        bool nearTipFound = false;
        for (size_t i = 0; i < segments_.size(); ++i) {
            const auto& pts = segments_[i]->ConstPoints();
            const bool masked = HasSweepData(int(i)) != 0;
            for (size_t k = 0; k < pts.size(); ++k) {
                const PVpointT& p = pts[k];
                if (std::abs(double(p.x) - q.x) > b) continue;
                const int32_t y = masked && !PointPresent(int(i), SweepOffset(i) + int64_t(k)) ? yb : p.y;
                if (q.y < std::min(y, yb) - b || q.y > std::max(y, yb) + b) continue;
                const double d = std::abs(double(p.x) - q.x);
                if (d > hit.f) continue;
                const bool nearTip = y > yb ? q.y > y - b : q.y < y + b;
                if (!nearTipFound || nearTip) hit.Take(d, i, int64_t(k));
                if (nearTip) nearTipFound = true;
            }
        }
        if (!nearTipFound) hit.f += kNotNearTip;
        break;
    }
    default: {
        // A segment that keeps no points is read a stretch at a time, and none are kept. The lines of a
        // summary block (on to the next block's first point) lie in the box of the two blocks: where that
        // box grown by the tolerance does not hold the point, they are passed over unread, so a click on a
        // long curve reads the few stretches around it.
        constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
        PVpointVectorT scratch;
        bool exact = false;
        for (size_t i = 0; i < segments_.size() && !exact; ++i) {
            const PVtraceSegmentC& s = *segments_[i];
            const int64_t count = s.Count();
            const bool masked = HasSweepData(int(i)) != 0;
            const int32_t baseline = masked ? AxisBaseline(0) : 0;
            if (count == 1) {
                const PVpointT only = s.PointAt(0);
                const double dx = double(q.x) - only.x;
                const double dy = masked ? double(q.y) - baseline : double(q.y) - only.y;
                const double d = dx * dx + dy * dy;
                if (d <= bsq && d < hit.f) hit.Take(d, i, 0);
                continue;
            }
            // A masked sweep moves points to the baseline: its summary does not hold them.
            const PVpointBlockT* blocks = masked ? nullptr : s.Blocks();
            const int64_t blockCount = (count + kB - 1) / kB;
            auto farBox = [&](const PVpointBlockT& box) {
                return blocks &&
                       (q.x < box.minX - b || q.x > box.maxX + b || q.y < box.minY - b || q.y > box.maxY + b);
            };
            // The lines leaving block j end in block j + 1: both boxes together hold them.
            auto far = [&](int64_t j) {
                return blocks && farBox(j + 1 < blockCount ? pvs_block_union(blocks[j], blocks[j + 1]) : blocks[j]);
            };
            // The lines from the points [0, count - 1) to the next: a stretch reads one point past its end.
            s.VisitStretches(
                0, count - 1, 1, scratch, farBox, far, [&](const PVpointT* pts, int64_t a, int64_t e) {
                    for (int64_t n = a; n < e && !exact; ++n) {
                        if (n % kB == 0 && far(n / kB)) {
                            n += kB - 1;
                            continue;
                        }
                        PVpointT p = pts[n], r = pts[n + 1];
                        const bool nPresent = !masked || PointPresent(int(i), SweepOffset(i) + n);
                        if (!nPresent) {
                            p = r = PVpointT::Init(r.x, baseline);
                        } else if (masked && !PointPresent(int(i), SweepOffset(i) + n + 1)) {
                            r = p;
                        }
                        if (!inGrownBox(q, p, r, b)) continue;
                        if (!nPresent) {
                            const double d = 2 * std::abs(double(r.x) - q.x);
                            if (d <= b && d < hit.f) hit.Take(d, i, n);
                            continue;
                        }
                        double d = 0;
                        if (std::abs(double(p.x) - r.x) < 1e-10) {
                            d = (double(p.x) - q.x) * (double(p.x) - q.x);
                        } else {
                            const double slope = (double(r.y) - p.y) / (double(r.x) - p.x);
                            const double e2 = (double(q.x) - p.x) * slope + p.y - q.y;
                            d = e2 * e2 / (slope * slope + 1);
                        }
                        if (d <= bsq && d <= hit.f) {
                            hit.Take(d, i, distance2(r, q) < distance2(p, q) ? n + 1 : n);
                            exact = d == 0;
                        }
                    }
                    return !exact;
                });
        }
        break;
    }
    }
    if (!hit.found) return query ? truncatedDistance(hit.f) : 0;
    nearestSweep_ = hit.sweep;
    nearestIndex_ = hit.index;
    q = segments_[size_t(hit.sweep)]->PointAt(hit.index);
    nearestDistance_ = hit.f;
    return query ? truncatedDistance(hit.f) : kFound;
}

int32_t PVrectTraceC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    PVpointT q = point;
    return HitTestPoints(q, view, mode, -1);
}

double PVrectTraceC::GetHitDistance(double objectDistance) const {
    return std::min(objectDistance, nearestDistance_);
}

