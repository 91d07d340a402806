// Point making and the nearest-point search of the complex trace.
#include "trace/PVcomplexTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVworkPartsT.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "render/PVtracePointMaker.h"
#include "trace/PVcomplexWindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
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

// The source a long complex block on two linear axes makes its points from, with its summary written into
// the segment; null (nothing written) when the axes are not both linear or a value is not a finite number:
// the points are kept then. A zoom makes no points at all then, and the curve costs no memory beyond its
// data.
std::unique_ptr<PVpointSourceT> complexSource(PVexpressC& e, int block, int64_t first, int64_t count,
                                              const PVxformLogPhysC& X, const PVxformLogPhysC& Y,
                                              bool horizontal, PVtraceSegmentC& s,
                                              PVpointStoragePoolT& spare, PVcomplexExtremesT& extremes) {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    if (count < PVtraceSegmentC::kSummarizeFrom) return nullptr;
    const DataArrayT* values = e.ComplexArray(block, PVexpressC::kDependent);
    if (!values || first < 0 || first + count > int64_t(values->count)) return nullptr;
    std::shared_ptr<const void> keeper = values->Keeper();
    if (!keeper) return nullptr;
    // The real part lies along the page's X and the imaginary part along its Y, through the X axis and
    // the Y axis as they lie (kinds 0 and 2 of the transform).
    pvs_points::LinearAxis onX{}, onY{};
    if (!pvs_points::LinearAxis::From(horizontal ? X : Y, false, onX) ||
        !pvs_points::LinearAxis::From(horizontal ? Y : X, true, onY))
        return nullptr;
    auto source = std::make_unique<PVpointSourceT>();
    source->onX = values->Reals() + 2 * first;
    source->onY = source->onX + 1;
    source->onXKeeper = source->onYKeeper = keeper;
    source->step = 2;
    source->mapX = {onX.base, onX.minimum, onX.scale};
    source->mapY = {onY.base, onY.minimum, onY.scale};
    s.GiveBlockStorage(pvs_points::takeStorage(&spare.blocks, (count + kB - 1) / kB));
    PVpointBlockT* const blocks = s.BlocksToWrite(count);
    // The summary through this view's transforms from the values' extremes, worked out at the first draw.
    if (!extremes.Holds(keeper, source->onX, count)) extremes.Make(keeper, source->onX, count);
    if (!extremes.Finite()) {
        spare.blocks.push_back(s.TakeBlocks());
        return nullptr;
    }
    extremes.Summarize(onX, onY, blocks);
    return source;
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
    // Extremes of blocks no longer drawn from a source are let go.
    std::vector<char> extremesUsed(size_t(std::max(blocks, 0)), 0);
    extremes_.resize(size_t(std::max(blocks, 0)));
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
        if (type == kComplex && m >= PVtraceSegmentC::kSummarizeFrom) {
            auto segment = std::make_unique<PVtraceSegmentC>();
            extremesUsed[size_t(b)] = 1;
            if (auto source = complexSource(e, b, first, m, X, Y, horizontal, *segment, spareStorage_,
                                            extremes_[size_t(b)])) {
                segment->KeepNoPoints(m, std::move(source));
                segment->BlocksWritten();
                segment->firstIndex = int32_t(first);
                segment->minX = 0;
                segment->maxX = pageWidth;
                segments_.push_back(std::move(segment));
                sweepOffsets_.push_back(int32_t(first));
                continue;
            }
        }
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
    for (size_t b = 0; b < extremes_.size(); ++b)
        if (!extremesUsed[b]) extremes_[b].Clear();
    spareStorage_.clear();
    pointsMade_ = 1;
}

int PVcomplexTraceC::FindNearestPoint(PVpointT& out, const PVpointT& p, double dx, double dy, int, bool includeHidden) {
    if (!pointsMade_ || segments_.empty()) return 0;
    const PVrectT r = PlotRegion();
    const int32_t prev = nearestIndex_;
    const double tx = p.x + dx, ty = p.y + dy;
    const PVtraceSegmentC& front = *segments_.front();
    if (front.Count() == 0) {
        out = PVpointT::Init(int32_t((int64_t(r.left) + r.right) / 2), int32_t((int64_t(r.top) + r.bottom) / 2));
        nearestSweep_ = nearestIndex_ = 0;
        return 0;
    }
    auto d = [tx, ty](const PVpointT& q) { return (tx - q.x) * (tx - q.x) + (ty - q.y) * (ty - q.y); };
    double best = d(front.PointAt(0)) + 1.0;
    bool zero = false;
    int result = 0;
    auto take = [&](int32_t n, int32_t i, double dist) {
        nearestSweep_ = n, nearestIndex_ = i, best = dist, result = -3;
    };
    // A segment that keeps no points is read a stretch at a time: a search keeps none of them. Summary
    // blocks farther than the best point so far hold none that could win (or tie), and a stretch of only
    // such blocks is not read: a marker dragged over a long curve reads the few stretches near it.
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    PVpointVectorT scratch;
    const double left = r.left, right = std::max(r.left, r.right), top = r.top,
                 bottom = std::max(r.top, r.bottom);
    auto boxDistance = [&](const PVpointBlockT& block) {
        // The distance to the block's box inside the plot (where the points searched lie), from the
        // reference as it is, fractions included.
        const double x0 = std::clamp<double>(block.minX, left, right),
                     x1 = std::clamp<double>(block.maxX, left, right);
        const double y0 = std::clamp<double>(block.minY, top, bottom),
                     y1 = std::clamp<double>(block.maxY, top, bottom);
        const double ex = tx < x0   ? x0 - tx
                          : tx > x1 ? tx - x1
                                    : 0,
                     ey = ty < y0   ? y0 - ty
                          : ty > y1 ? ty - y1
                                    : 0;
        return ex * ex + ey * ey;
    };
    for (size_t n = 0; n < segments_.size(); ++n) {
        const PVtraceSegmentC& s = *segments_[n];
        if (s.hidden && !includeHidden) continue;
        const int64_t count = s.Count();
        if (count == 0) continue;
        // The first point counts wherever it lies.
        if (const PVpointT first = s.PointAt(0); !pvs_is_gap_point(first)) {
            const double d0 = d(first);
            if (d0 < best) {
                const bool hit = int64_t(d0) == 0;
                const bool keep = hit && zero && prev != 0 && prev != -1;
                if (hit) zero = true;
                if (!keep) take(int32_t(n), 0, d0);
            }
        }
        const PVpointBlockT* blocks = s.Blocks();
        // The nearest block's nearest point in the plot bounds the search from the start. Every point
        // nearer than 1 is an exact hit, of which the first found wins: those are never passed over.
        const double bound = std::max(
            1.0, s.NearestBlockBound(0, count, scratch, boxDistance, [&](int64_t, const PVpointT& q) {
                return q.x < r.left || q.x > r.right || q.y < r.top || q.y > r.bottom
                           ? std::numeric_limits<double>::infinity()
                           : d(q);
            }));
        auto farBox = [&](const PVpointBlockT& box) { return boxDistance(box) > std::min(best, bound); };
        s.VisitStretches(
            0, count, 0, scratch, farBox, [&](int64_t j) { return farBox(blocks[j]); },
            [&](const PVpointT* pts, int64_t a, int64_t b) {
                for (int64_t i = a; i < b; ++i) {
                    if (blocks && i % kB == 0 && farBox(blocks[i / kB])) {
                        i += kB - 1;
                        continue;
                    }
                    const PVpointT& q = pts[i];
                    if (q.x < r.left || q.x > r.right || q.y < r.top || q.y > r.bottom) continue;
                    const double dq = d(q);
                    if (dq > best) continue;
                    const bool hit = int64_t(dq) == 0;
                    const bool keep = hit && zero && int32_t(i) != prev && prev != -1;
                    if (hit) zero = true;
                    if (!keep) take(int32_t(n), int32_t(i), dq);
                }
                return true;
            });
    }
    if (result == -3) out = segments_[size_t(nearestSweep_)]->PointAt(nearestIndex_);
    return result;
}
