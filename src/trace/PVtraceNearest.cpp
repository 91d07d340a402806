// The searches of a trace over its made points: the nearest data point to a position, the data point
// next to an x along x, the next point with a given independent value, and the sweep texts. They walk
// the integer points once and ask the expression only about missing points of masked sweeps.
#include "trace/PVtraceC.h"

#include "data/PVexpressC.h"
#include "plot/LcsC.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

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

PVpointT regionCentre(const PVrectT& r) {
    return PVpointT::Init((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The candidate rules shared by the nearest-point searches. An exact hit (distance below 1) keeps the
// point the search found last time, so that two points on one spot do not alternate.
struct NearestRulesT {
    double best = 0;
    bool exactFound = false;
    bool found = false;
    int32_t prev = -1;
    int32_t sweep = 0;
    int32_t index = 0;

    void Take(double d2, int32_t i, int32_t k) {
        best = d2, sweep = i, index = k, found = true;
    }
    void FirstPoint(double d2, int32_t i, int32_t k) {
        if (!(d2 < best)) return;
        if (std::trunc(d2) != 0) return Take(d2, i, k);
        if (!exactFound || prev == k || prev == -1) Take(d2, i, k);
        exactFound = true;
    }
    void Walk(double d2, int32_t i, int32_t k) {
        if (!(d2 <= best)) return;
        const double t = std::trunc(d2);
        if (t != std::trunc(best) && t != 0)
            Take(d2, i, k);
        else if (!exactFound || k == prev)
            Take(d2, i, k);
        if (t == 0) exactFound = true;
    }
};

} // namespace

bool PVtraceC::PointPresent(int sweep, int64_t datasetIndex) {
    if (!expression_) return true;
    if (sweep >= 0 && size_t(sweep) < segments_.size() &&
        segments_[size_t(sweep)]->GapAt(datasetIndex - SweepOffset(size_t(sweep))))
        return false;
    return expression_->IsPointValid(sweep, datasetIndex, PVexpressC::kIndependent) == 1 &&
           expression_->IsPointValid(sweep, datasetIndex, PVexpressC::kDependent) == 1;
}

int PVtraceC::FindNearestPoint(PVpointT& out, const PVpointT& reference, double dx, double dy, int,
                               bool includeHidden) {
    if (!expression_ || !expression_->ValidateHandle()) return 0;
    NearestRulesT rules;
    rules.prev = nearestIndex_;
    if (!pointsMade_ || segments_.empty()) return 0;
    const PVrectT region = PlotRegion();
    const PVpointT search = clampTo(region, PVpointT::Init(int32_t(reference.x + std::trunc(dx)),
                                                           int32_t(reference.y + std::trunc(dy))));
    if (segments_[0]->Count() == 0) {
        out = regionCentre(region);
        nearestSweep_ = nearestIndex_ = 0;
        return 0;
    }
    rules.best = distance2(search, clampTo(region, segments_[0]->PointAt(0))) +
                 double(region.bottom) * double(region.bottom) + 1;
    PVpointVectorT scratch;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const PVtraceSegmentC& s = *segments_[i];
        if ((s.hidden && !includeHidden) || s.Count() == 0) continue;
        const bool masked = HasSweepData(int(i)) != 0;
        // A sweep that keeps no points is read a stretch at a time, and only where a summary block could
        // hold a point as near as the best so far: a marker's drag, searching again at every step, reads
        // the few stretches around it and keeps none of them.
        auto measured = [&](int64_t k, const PVpointT& q) {
            // A gap point is never the nearest: it has no place in the plot.
            if (masked && pvs_is_gap_point(q)) return std::numeric_limits<double>::infinity();
            PVpointT p = clampTo(region, q);
            if (masked && !PointPresent(int(i), SweepOffset(i) + k)) p.y = region.bottom;
            return distance2(search, p);
        };
        int64_t start = 0;
        if (s.leadIn) {
            rules.FirstPoint(measured(0, s.PointAt(0)), int32_t(i), 0);
            start = 1;
        }
        const int64_t last = s.Count() - 1 - (s.leadOut ? 1 : 0);
        if (start > last) continue;
        rules.FirstPoint(measured(start, s.PointAt(start)), int32_t(i), int32_t(start));
        // Whole summary blocks farther than the best point so far, or than the nearest block's nearest
        // point, are passed over: a point farther than the nearest changes nothing (distances are whole
        // numbers, so an exact hit is the nearest). A masked sweep moves points, so it reads them all.
        const PVpointBlockT* blocks = masked ? nullptr : s.Blocks();
        constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
        auto boxDistance = [&](const PVpointBlockT& box) {
            return pvs_block_distance2(box, search.x, search.y, region.left, region.right, region.top,
                                       region.bottom);
        };
        const double bound = blocks ? s.NearestBlockBound(start, last + 1, scratch, boxDistance, measured)
                                    : std::numeric_limits<double>::infinity();
        auto farBox = [&](const PVpointBlockT& box) {
            return blocks && boxDistance(box) > std::min(rules.best, bound);
        };
        auto beyond = [&](int64_t j) { return blocks && farBox(blocks[j]); };
        s.VisitStretches(start, last + 1, 0, scratch, farBox, beyond,
                         [&](const PVpointT* pts, int64_t a, int64_t b) {
                             for (int64_t k = a; k < b; ++k) {
                                 if (k % kB == 0 && k + kB - 1 <= last && beyond(k / kB)) {
                                     k += kB - 1;
                                     continue;
                                 }
                                 rules.Walk(measured(k, pts[size_t(k)]), int32_t(i), int32_t(k));
                             }
                             return true;
                         });
    }
    if (!rules.found) return 0;
    nearestSweep_ = rules.sweep;
    nearestIndex_ = rules.index;
    out = clampTo(region, segments_[size_t(rules.sweep)]->PointAt(rules.index));
    if (HasSweepData(rules.sweep) && !PointPresent(rules.sweep, SweepOffset(size_t(rules.sweep)) + rules.index))
        out.y = region.bottom;
    return -3;
}

int PVtraceC::FindNeighbourPointX(PVpointT& out, int32_t x, int direction) {
    if (!expression_ || !pointsMade_ || segments_.empty()) return 0;
    const PVrectT region = PlotRegion();
    if (segments_[0]->Count() == 0) {
        out = regionCentre(region);
        nearestSweep_ = nearestIndex_ = 0;
        return 0;
    }
    const bool left = direction < 1;
    const PVpointT from = PVpointT::Init(x, 0);
    NearestRulesT rules;
    rules.prev = nearestIndex_;
    rules.best = distance2(from, clampTo(region, segments_[0]->PointAt(0))) +
                 double(region.bottom) * double(region.bottom) + 1;
    PVpointT w = PVpointT::Init(x, 0);
    bool firstCandidate = true;
    bool found = false;
    int32_t wSweep = nearestSweep_, wIndex = nearestIndex_;
    PVpointVectorT scratch;

    for (size_t i = 0; i < segments_.size(); ++i) {
        const PVtraceSegmentC& s = *segments_[i];
        if (s.hidden || s.Count() == 0) continue;
        const bool masked = HasSweepData(int(i)) != 0;
        // A sweep that keeps no points is read a window at a time as the walk goes (a marker stepped by
        // the keyboard searches again at every step), and keeps none. Gap points have no place along x:
        // the walk runs over the other points only, and at() turns its position back into the point's
        // index. A sweep with gap points keeps its points.
        const PVpointT* own = s.MakesPoints() && s.gapPoints == 0 ? nullptr : s.ConstPoints().data();
        int64_t windowFrom = 0, windowTo = 0;
        const PVpointT* window = nullptr;
        auto point = [&](int64_t k) {
            if (own) return own[k];
            if (k < windowFrom || k >= windowTo) {
                windowFrom = std::max<int64_t>(0, k - 64);
                windowTo = std::min(s.Count(), windowFrom + PVtraceSegmentC::kStretchPoints);
                window = s.Window(windowFrom, windowTo, scratch);
            }
            return window[k];
        };
        std::vector<int64_t> kept;
        if (s.gapPoints > 0)
            for (int64_t k = 0; k < s.Count(); ++k)
                if (!pvs_is_gap_point(own[k])) kept.push_back(k);
        const int64_t count = s.gapPoints > 0 ? int64_t(kept.size()) : s.Count();
        if (count == 0) continue;
        auto at = [&](int64_t j) { return s.gapPoints > 0 ? kept[size_t(j)] : j; };
        auto xAt = [&](int64_t j) { return point(at(j)).x; };
        auto shown = [&](int64_t j) {
            const int64_t k = at(j);
            PVpointT p = clampTo(region, point(k));
            if (masked && !PointPresent(int(i), SweepOffset(i) + k)) p.y = region.bottom;
            return p;
        };
        int64_t start = 0;
        if (s.leadIn && at(0) == 0) {
            rules.FirstPoint(distance2(from, shown(0)), int32_t(i), 0);
            start = 1;
        }
        const int64_t last = count - 1 - (s.leadOut && at(count - 1) == s.Count() - 1 ? 1 : 0);
        if (start > last) continue;
        rules.FirstPoint(distance2(from, shown(start)), int32_t(i), int32_t(at(start)));
        if (rules.found) found = true;

        // The walk: the segment candidate follows the points until x lies on a point or between two.
        // A whole summary block left of x, or right of it while the walk is, cannot stop the walk: it is
        // passed over to its last point.
        const PVpointBlockT* blocks = s.gapPoints > 0 ? nullptr : s.Blocks();
        constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
        int64_t candidate = start;
        int32_t previousX = xAt(start);
        bool taken = false;
        for (int64_t k = start; k <= last && !taken; ++k) {
            if (blocks && k % kB == 0 && k + kB - 1 <= last) {
                const PVpointBlockT& b = blocks[k / kB];
                if (b.maxX < x || (b.minX > x && previousX > x)) {
                    k += kB - 1;
                    candidate = k;
                    previousX = xAt(k);
                    continue;
                }
            }
            const int32_t px = xAt(k);
            if (px == x) {
                int64_t runEnd = k;
                while (runEnd + 1 <= last && xAt(runEnd + 1) == x)
                    ++runEnd;
                if (left)
                    candidate = (k > 0 && xAt(k - 1) >= region.left) ? k - 1 : k;
                else
                    candidate = (runEnd + 1 < count && xAt(runEnd + 1) <= region.right) ? runEnd + 1 : runEnd;
                taken = true;
            } else if (previousX < x && x < px) {
                const double mid = (double(previousX) + double(px)) / 2;
                if (left) {
                    const int64_t base = x < mid ? k - 1 : k;
                    candidate = (base > 0 && xAt(base - 1) >= region.left) ? base - 1 : base;
                } else {
                    int64_t t = (x > mid && k + 1 < count) ? k + 1 : k;
                    if (xAt(t) > region.right && t > 0) t = t - 1;
                    candidate = t;
                }
                taken = true;
            } else {
                candidate = k;
                previousX = px;
            }
        }
        if (taken) found = true;
        const PVpointT c = shown(candidate);
        const int32_t f = c.x;
        bool wTakes = false;
        if (direction > 0) {
            wTakes = (firstCandidate && x < f) || (!firstCandidate && f < w.x);
        } else if (x > f) {
            wTakes = firstCandidate || w.x < f;
        }
        if (wTakes) {
            w = c;
            firstCandidate = false;
            wSweep = int32_t(i);
            wIndex = int32_t(at(candidate));
        }
    }
    if (rules.found) nearestSweep_ = rules.sweep, nearestIndex_ = rules.index;
    if (!firstCandidate) nearestSweep_ = wSweep, nearestIndex_ = wIndex;
    if (!found) return 0;
    out = clampTo(region, w);
    if (size_t(nearestSweep_) < segments_.size() && HasSweepData(nearestSweep_) &&
        !PointPresent(nearestSweep_, SweepOffset(size_t(nearestSweep_)) + nearestIndex_))
        out.y = region.bottom;
    return 1;
}

int PVtraceC::FindNextIndepValue(StringC& text, int sweep) {
    const NumberFormatT format = NumberFormatT::Init(pvsFormatAutomatic, 32, 1);
    const double target = parseEngineeringNumber(text, format);
    int64_t cur = nearestIndex_;
    const int64_t n = expression_ ? expression_->GetNumPoints(sweep) : 0;
    double bestGap = std::numeric_limits<double>::max();
    const int64_t offset = SweepOffset(size_t(std::max(sweep, 0)));
    auto visit = [&](int64_t j) {
        const StringC value = expression_->GetFormattedValue(sweep, offset + j, format, 1, StringC());
        const double v = parseEngineeringNumber(value, format);
        if (v == target) {
            text = value, cur = j;
            return true;
        }
        if (std::fabs(v - target) < bestGap) bestGap = std::fabs(v - target), text = value, cur = j;
        return false;
    };
    if (n > 0) {
        bool done = false;
        if (cur + 1 >= n) {
            for (int64_t j = 0; j < n && !done; ++j)
                done = visit(j);
        } else {
            for (int64_t j = cur + 1; j < n && !done; ++j)
                done = visit(j);
            for (int64_t j = 0; j <= cur && !done; ++j)
                done = visit(j);
        }
    }
    nearestIndex_ = int32_t(cur);
    return 1;
}

void PVtraceC::GetIndepValueText(StringC& out, int sweep, const NumberFormatT& format, int flag) {
    if (traceFlags_ & kMemoryTraceE) {
        // A memory trace shows its source's sweep labels.
        auto* plot = dynamic_cast<LcsC*>(plot_);
        auto* source = plot ? dynamic_cast<PVtraceC*>(plot->FindTraceById(sourceTraceId_)) : nullptr;
        if (source && source != this) return source->GetIndepValueText(out, sweep, format, flag);
        out = StringC();
        return;
    }
    out = expression_ ? expression_->GetSweepLabel(sweep, format, flag, StringC()) : StringC();
}

void PVtraceC::GetIndepNameAt(StringC& out, int variable, int) {
    out = expression_ ? expression_->GetVariableNameAt(variable, PVexpressC::kIndependent) : StringC();
}
