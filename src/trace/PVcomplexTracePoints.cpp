// Point making and the nearest-point search of the complex trace.
#include "trace/PVcomplexTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVworkPartsT.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "render/PVtracePointMaker.h"
#include "trace/PVcomplexWindow.h"

#include <cfloat>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr int32_t kGoTypePolarPlot = 10;
constexpr int32_t kGoTypeSmithChart = 11;
enum DataTypeE : int32_t { kBoolean = 1, kInteger = 2, kReal = 3, kComplex = 4 };
// Points made in parts side by side from twice this many.
constexpr int64_t kPartPoints = int64_t(1) << 18;

// Writes the points of one block; a value that is not a finite number becomes a gap point. Answers the
// gap count. A long block is written in parts side by side.
template <class ValueF>
int64_t writePoints(PVpointVectorT& out, int64_t count, ValueF value, const PVxformLogPhysC& X,
                    const PVxformLogPhysC& Y, bool horizontal) {
    PVpointT* const to = out.data();
    auto write = [&](int64_t from, int64_t end) {
        int64_t gaps = 0;
        for (int64_t k = from; k < end; ++k) {
            double re = 0, im = 0;
            value(k, re, im);
            if (!std::isfinite(re) || !std::isfinite(im)) {
                to[k] = kPVgapPoint;
                ++gaps;
                continue;
            }
            to[k] = horizontal ? PVpointT{X.ToPhysical(re, 0), Y.ToPhysical(im, 2)}
                               : PVpointT{Y.ToPhysical(re, 0), X.ToPhysical(im, 2)};
        }
        return gaps;
    };
    const int parts = PVworkPartsT::Count(count, kPartPoints);
    if (parts <= 1) return write(0, count);
    std::vector<int64_t> gaps(size_t(parts), 0);
    PVworkPartsT::Run(parts, [&](int k) {
        gaps[size_t(k)] = write(PVworkPartsT::First(count, parts, k, 1), PVworkPartsT::First(count, parts, k + 1, 1));
    });
    return std::accumulate(gaps.begin(), gaps.end(), int64_t(0));
}

} // namespace

void PVcomplexTraceC::CreatePoints() {
    if (IsDeactivatedGo() || !plot_) return;
    if (!graphical_) SetBbox(PlotRegion());
    PVaxisC* xAxis = PlotAxis(xAxisName_);
    PVaxisC* yAxis = PlotAxis(yAxisName_);
    if (!xAxis || !yAxis) return;
    double lo = xAxis->Minimum(), hi = xAxis->Maximum();
    const int32_t plotType = plot_->GoTypeId();
    if (plotType == kGoTypePolarPlot || plotType == kGoTypeSmithChart) {
        auto* polar = dynamic_cast<PVpolarAxisC*>(xAxis);
        if (!polar || polar->DisplayAllIndependentData()) {
            lo = -DBL_MAX;
            hi = DBL_MAX;
        } else {
            lo = polar->IndepStart();
            hi = polar->IndepStop();
        }
    }
    const bool all = xAxis->Autoscale() != 0;
    const int32_t kind = xAxis->Orientation();
    const bool horizontal = kind == 1;
    if (kind != 1 && kind != 2 && kind != 4) return;
    DeleteOldData();
    if (!expression_ || !expression_->ValidateHandle()) return;
    PVexpressC& e = *expression_;
    const int dep = PVexpressC::kDependent;
    const int32_t type = e.GetDataType(dep);
    if (type != 0 && type != kBoolean && type != kInteger && type != kReal && type != kComplex) return;
    const PVxformLogPhysC& X = xAxis->Transform();
    const PVxformLogPhysC& Y = yAxis->Transform();
    const int32_t pageWidth = GlobalDefault("PageWidth").AsInt();
    const int blocks = e.GetNumBlocks();
    sweepOffsets_.clear();
    sweepOffsets_.reserve(size_t(std::max(blocks, 0)));
    for (int b = 0; b < blocks; ++b) {
        int64_t first = 0, last = 0, count = 0;
        if (all) {
            count = e.GetNumPoints(b);
            last = count - 1;
        } else {
            count = pvs_block_window(e, b, lo, hi, first, last);
        }
        // No point in the window: an empty segment, not the block's first point.
        const int64_t m = count > 0 ? std::max(last - first + 1, count) : 0;
        // The storage of the points made before (a zoom makes them all anew) takes the new ones: fresh
        // memory would be faulted in and zeroed for every point, only to be written over.
        PVpointVectorT storage = pvs_points::takeStorage(&spareStorage_.points, m);
        auto segment = m <= 0               ? std::make_unique<PVtraceSegmentC>()
                       : storage.capacity() ? std::make_unique<PVtraceSegmentC>(m, std::move(storage))
                                            : std::make_unique<PVtraceSegmentC>(m);
        segment->firstIndex = int32_t(first);
        PVtraceSegmentC& s = *segment;
        segments_.push_back(std::move(segment));
        sweepOffsets_.push_back(int32_t(first));
        s.minX = 0;
        s.maxX = pageWidth;
        if (m == 0) continue;
        PVpointVectorT& pts = s.Points();
        int64_t gaps = 0;
        switch (type) {
        case kComplex:
            if (const double* c = e.GetComplexDataAt(b, dep, first))
                gaps = writePoints(pts, m, [c](int64_t k, double& re, double& im) { re = c[2 * k], im = c[2 * k + 1]; },
                                   X, Y, horizontal);
            else
                pts.clear();
            break;
        case kReal:
            if (const double* r = e.GetRealDataAt(b, dep, first))
                gaps = writePoints(pts, m, [r](int64_t k, double& re, double&) { re = r[k]; }, X, Y, horizontal);
            else
                pts.clear();
            break;
        case kBoolean:
            if (const int32_t* v = e.GetBoolDataAt(b, dep, first))
                gaps = writePoints(pts, m, [v](int64_t k, double& re, double&) { re = v[k] ? 1 : 0; }, X, Y, horizontal);
            else
                pts.clear();
            break;
        default:
            if (const int32_t* v = e.GetIntDataAt(b, dep, first))
                gaps = writePoints(pts, m, [v](int64_t k, double& re, double&) { re = double(v[k]); }, X, Y, horizontal);
            else
                pts.clear();
            break;
        }
        s.gapPoints = gaps;
        if (s.Count() >= PVtraceSegmentC::kSummarizeFrom) s.SummarizeBlocks();
    }
    spareStorage_.clear();
    pointsMade_ = 1;
}

int PVcomplexTraceC::FindNearestPoint(PVpointT& out, const PVpointT& p, double dx, double dy, int, bool includeHidden) {
    if (!pointsMade_ || segments_.empty()) return 0;
    const PVrectT r = PlotRegion();
    const int32_t prev = nearestIndex_;
    const double tx = p.x + dx, ty = p.y + dy;
    const PVpointVectorT& firstPoints = segments_.front()->ConstPoints();
    if (firstPoints.empty()) {
        out = PVpointT::Init(int32_t((int64_t(r.left) + r.right) / 2), int32_t((int64_t(r.top) + r.bottom) / 2));
        nearestSweep_ = nearestIndex_ = 0;
        return 0;
    }
    auto d = [tx, ty](const PVpointT& q) { return (tx - q.x) * (tx - q.x) + (ty - q.y) * (ty - q.y); };
    double best = d(firstPoints.front()) + 1.0;
    bool zero = false;
    int result = 0;
    auto take = [&](int32_t n, int32_t i, double dist) {
        nearestSweep_ = n, nearestIndex_ = i, best = dist, result = -3;
    };
    for (size_t n = 0; n < segments_.size(); ++n) {
        const PVtraceSegmentC& s = *segments_[n];
        if (s.hidden && !includeHidden) continue;
        const PVpointVectorT& pts = s.ConstPoints();
        if (pts.empty()) continue;
        // The first point counts wherever it lies.
        if (!pvs_is_gap_point(pts.front())) {
            const double d0 = d(pts.front());
            if (d0 < best) {
                const bool hit = int64_t(d0) == 0;
                const bool keep = hit && zero && prev != 0 && prev != -1;
                if (hit) zero = true;
                if (!keep) take(int32_t(n), 0, d0);
            }
        }
        for (size_t i = 0; i < pts.size(); ++i) {
            const PVpointT& q = pts[i];
            if (q.x < r.left || q.x > r.right || q.y < r.top || q.y > r.bottom) continue;
            const double dq = d(q);
            if (dq > best) continue;
            const bool hit = int64_t(dq) == 0;
            const bool keep = hit && zero && int32_t(i) != prev && prev != -1;
            if (hit) zero = true;
            if (!keep) take(int32_t(n), int32_t(i), dq);
        }
    }
    if (result == -3) out = segments_[size_t(nearestSweep_)]->ConstPoints()[size_t(nearestIndex_)];
    return result;
}
