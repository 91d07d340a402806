// Point creation: the values of every sweep block of an expression become integer world points through
// the two axis transforms. Each pair of dependent and independent data types has its own tight loop over
// the typed arrays; the pair is chosen once per block, never per point.
#pragma once

#include "data/DataLoadProgressT.h"
#include "data/PVexpressC.h"
#include "model/PVworkPartsT.h"
#include "render/PVtraceSegmentC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What point creation needs of the plot: the transforms of the trace's two axes, the x axis range and
// auto-scaling, its orientation (1 horizontal; 2 and 4 vertical) and the page width for the x extent.
template <class XformT> struct PVtraceAxesT {
    const XformT* x = nullptr;
    const XformT* y = nullptr;
    double xmin = 0;
    double xmax = 0;
    int32_t all = 0;
    int32_t orientation = 1;
    int32_t pageWidth = 0;
};

namespace pvs_points {

// The per-point steps must fold into the loops: a call per point would cost more than the memory traffic.
#define PVS_POINT_INLINE [[gnu::always_inline]] inline

// The smallest pooled storage that holds n elements, taken out of the pool; empty storage when none does.
template <class V> V takeStorage(std::vector<V>* pool, int64_t n) {
    V out;
    if (!pool) return out;
    auto best = pool->end();
    for (auto it = pool->begin(); it != pool->end(); ++it)
        if (int64_t(it->capacity()) >= n && (best == pool->end() || it->capacity() < best->capacity()))
            best = it;
    if (best != pool->end()) {
        out = std::move(*best);
        pool->erase(best);
    }
    return out;
}

// Dependent levels and independent positions, read from the block's arrays at the first index.
struct IntRead {
    const int32_t* a;
    PVS_POINT_INLINE double operator()(int64_t k) const { return double(a[k]); }
};
struct BoolRead {
    const int32_t* a;
    PVS_POINT_INLINE double operator()(int64_t k) const { return a[k] ? 1.0 : 0.0; }
};
struct RealRead {
    const double* a;
    PVS_POINT_INLINE double operator()(int64_t k) const { return a[k]; }
};
struct ComplexRead {
    const double* a;
    PVS_POINT_INLINE double operator()(int64_t k) const {
        const double re = a[2 * k], im = a[2 * k + 1];
        return std::sqrt(re * re + im * im);
    }
};
// String data plot at their data index.
struct IndexRead {
    int64_t first;
    PVS_POINT_INLINE double operator()(int64_t k) const { return double(first + k); }
};
// Bus words: 0.25 first, flipping at every change of word (or at every point when always is set). Read
// in order only.
struct WideRead {
    uint8_t* const* words;
    size_t bytes;
    int32_t always;
    double level = 0.25;
    PVS_POINT_INLINE double operator()(int64_t k) {
        if (k > 0 && (always || std::memcmp(words[k], words[k - 1], bytes) != 0)) level = 1 - level;
        return level;
    }
};

// Places a (position, level) pair: on a horizontal x axis as (X, Y), on a vertical one swapped.
// Holds copies of the transforms: the loop then keeps their numbers in registers, where through a
// pointer each point's store (int32 pairs) could alias them and make the compiler load them again.
template <class XformT, bool Vertical> struct Place {
    static constexpr bool kVertical = Vertical;
    XformT x;
    XformT y;
    PVS_POINT_INLINE PVpointT operator()(double position, double level) const {
        if constexpr (Vertical)
            return {y.XformT::ToPhysical(level, 0), x.XformT::ToPhysical(position, 2)};
        else
            return {x.XformT::ToPhysical(position, 0), y.XformT::ToPhysical(level, 2)};
    }
};

// One linear axis as plain numbers: r = base + (v - minimum) * scale, the transform's own arithmetic
// (a vertical axis runs from its physical end with the scale negated, which rounds the same).
struct LinearAxis {
    double base, minimum, scale;
    template <class XformT> static bool From(const XformT& t, bool vertical, LinearAxis& out) {
        if constexpr (requires {
                          t.IsLog();
                          t.GetScale();
                      }) {
            out = {vertical ? t.PhysicalEnd() : t.PhysicalOrigin(), t.LogicalMinimum(),
                   vertical ? -t.GetScale() : t.GetScale()};
            // Anything that could make a finite value NaN (a zero or unbounded scale) takes the general path.
            return !t.IsLog() && std::isfinite(out.base) && std::isfinite(out.minimum) &&
                   std::isfinite(out.scale) && out.scale != 0;
        } else {
            return false;
        }
    }
    // The world coordinate as the transform rounds it (saturating, half up) for a finite value.
    PVS_POINT_INLINE int32_t operator()(double v) const { return Round(base + (v - minimum) * scale); }
    // A physical coordinate that is not NaN to the world, as the transform rounds it.
    PVS_POINT_INLINE static int32_t Round(double r) {
        r = r > 2147483647.0 ? 2147483647.0 : r;
        r = r < -2147483648.0 ? -2147483648.0 : r;
        const double t = r + 0.5;
        const int32_t i = int32_t(t);
        return i - (double(i) > t ? 1 : 0);
    }
};

// Real positions and levels on two linear axes, the common trace: [s, e) without a branch per point,
// two points at a time where the processor has SSE2 (every x86-64 one has). Answers false, with nothing
// of the extent kept, when a value or position there is not a finite number; the general loop then
// makes the stretch again.
template <bool Vertical>
PVS_POINT_INLINE bool fillLinear(const double* positions, const double* levels, const LinearAxis& ax,
                                 const LinearAxis& ay, int64_t s, int64_t e, PVpointT* out, int32_t& minX,
                                 int32_t& maxX) {
    // The value that lands on the page's X, and its axis: the level on a vertical x axis.
    const double* onX = Vertical ? levels : positions;
    const double* onY = Vertical ? positions : levels;
    const LinearAxis mapX = Vertical ? ay : ax, mapY = Vertical ? ax : ay;
    // The extent is kept before rounding: the rounding never reorders two values.
    double lo = 2147483647.0, hi = -2147483648.0;
    bool finite = true;
    int64_t k = s;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd(), half = _mm_set1_pd(0.5);
    const __m128d top = _mm_set1_pd(2147483647.0), bottom = _mm_set1_pd(-2147483648.0);
    const __m128d bx = _mm_set1_pd(mapX.base), mx = _mm_set1_pd(mapX.minimum), sx = _mm_set1_pd(mapX.scale);
    const __m128d by = _mm_set1_pd(mapY.base), my = _mm_set1_pd(mapY.minimum), sy = _mm_set1_pd(mapY.scale);
    __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1)), vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
    // The transform's saturation and half-up rounding of two values: truncation, less one where it rounded
    // up.
    auto toWorld = [&](__m128d r) {
        const __m128d t = _mm_add_pd(r, half);
        const __m128i i = _mm_cvttpd_epi32(t);
        const __m128i up =
            _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i), t)), _MM_SHUFFLE(3, 3, 2, 0));
        return _mm_add_epi32(i, up);
    };
    for (; k + 2 <= e; k += 2) {
        __m128d u = _mm_loadu_pd(onX + k), v = _mm_loadu_pd(onY + k);
        // x * 0 is 0 for every finite x, NaN otherwise; those lanes go on as 0 and the stretch is redone.
        const __m128d ok = _mm_cmpeq_pd(_mm_add_pd(_mm_mul_pd(u, zero), _mm_mul_pd(v, zero)), zero);
        all = _mm_and_pd(all, ok);
        u = _mm_and_pd(u, ok), v = _mm_and_pd(v, ok);
        const __m128d rx =
            _mm_max_pd(_mm_min_pd(_mm_add_pd(bx, _mm_mul_pd(_mm_sub_pd(u, mx), sx)), top), bottom);
        const __m128d ry =
            _mm_max_pd(_mm_min_pd(_mm_add_pd(by, _mm_mul_pd(_mm_sub_pd(v, my), sy)), top), bottom);
        vlo = _mm_min_pd(vlo, rx), vhi = _mm_max_pd(vhi, rx);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi32(toWorld(rx), toWorld(ry)));
    }
    finite = _mm_movemask_pd(all) == 3;
    alignas(16) double l[2], h[2];
    _mm_store_pd(l, vlo), _mm_store_pd(h, vhi);
    lo = std::min(l[0], l[1]), hi = std::max(h[0], h[1]);
#endif
    for (; k < e; ++k) {
        const double u = onX[k], v = onY[k];
        if (u * 0.0 + v * 0.0 != 0.0) {
            finite = false;
            break;
        }
        const double rx =
            std::clamp(mapX.base + (u - mapX.minimum) * mapX.scale, -2147483648.0, 2147483647.0);
        lo = std::min(lo, rx), hi = std::max(hi, rx);
        out[k] = {mapX(u), mapY(v)};
    }
    if (!finite) return false;
    if (e > s) {
        minX = std::min(minX, mapX.Round(lo));
        maxX = std::max(maxX, mapX.Round(hi));
    }
    return true;
}

// The tight loop of one type pair: n points into out, the x extent kept on the way, and with `blocks`
// the block summary of the points written there too, a stretch at a time while the stretch is still in
// the cache. Everything it reads is a local copy, so the compiler keeps it in registers; the reader
// comes back with its state. A value or position that is not a finite number becomes a gap point
// (counted in gaps).
template <class Dep, class Indep, class Placer>
Dep fill(Dep dep, const Indep indep, const Placer place, int64_t n, PVpointT* out, int32_t& minX,
         int32_t& maxX, int64_t& gaps, PVpointBlockT* blocks) {
    int32_t lo = minX, hi = maxX;
    int64_t missing = gaps;
    constexpr int64_t kStretch = 256 * PVtraceSegmentC::kBlockPoints;
    constexpr bool kReals = std::is_same_v<Dep, RealRead> && std::is_same_v<Indep, RealRead>;
    constexpr bool kVertical = Placer::kVertical;
    LinearAxis ax{}, ay{};
    const bool linear =
        kReals && LinearAxis::From(place.x, kVertical, ax) && LinearAxis::From(place.y, !kVertical, ay);
    for (int64_t s = 0; s < n; s += kStretch) {
        const int64_t e = n - s < kStretch ? n : s + kStretch;
        bool made = false;
        if constexpr (kReals)
            made = linear && fillLinear<kVertical>(indep.a, dep.a, ax, ay, s, e, out, lo, hi);
        for (int64_t k = made ? e : s; k < e; ++k) {
            const double position = indep(k), level = dep(k);
            // x * 0 is 0 for every finite x and NaN for NaN and the infinities: one test for both sides.
            if (position * 0.0 + level * 0.0 != 0.0) [[unlikely]] {
                out[k] = kPVgapPoint;
                ++missing;
                continue;
            }
            const PVpointT p = place(position, level);
            out[k] = p;
            lo = p.x < lo ? p.x : lo;
            hi = p.x > hi ? p.x : hi;
        }
        if (blocks) pvs_summarize_points(out + s, e - s, blocks + s / PVtraceSegmentC::kBlockPoints);
        // A large trace's points take seconds: the load's dialog moves on; after a cancel the points are
        // dropped by the caller, so the rest need not be made.
        if (!DataLoadProgressT::Advance(e - s)) break;
    }
    minX = lo;
    maxX = hi;
    gaps = missing;
    return dep;
}

// The source a long real sweep on two linear axes makes its points from instead of keeping them: null
// when the block is not that, or holds a value that is not a finite number (its points are kept then).
template <class XformT>
std::unique_ptr<PVpointSourceT> sourceOf(PVexpressC& e, int block, int64_t first, const PVtraceAxesT<XformT>& axes) {
    const bool vertical = axes.orientation == 2 || axes.orientation == 4;
    if (!vertical && axes.orientation != 1) return nullptr;
    LinearAxis ax{}, ay{};
    if (!LinearAxis::From(*axes.x, vertical, ax) || !LinearAxis::From(*axes.y, !vertical, ay)) return nullptr;
    const DataArrayT* xs = e.RealArray(block, PVexpressC::kIndependent);
    const DataArrayT* ys = e.RealArray(block, PVexpressC::kDependent);
    if (!xs || !ys || !xs->invalidPoints.empty() || !ys->invalidPoints.empty() || !xs->pointFlags.empty() ||
        !ys->pointFlags.empty())
        return nullptr;
    auto source = std::make_unique<PVpointSourceT>();
    std::shared_ptr<const void> xKeeper = xs->Keeper(), yKeeper = ys->Keeper();
    if (!xKeeper || !yKeeper) return nullptr;
    const double* positions = xs->Reals() + first;
    const double* levels = ys->Reals() + first;
    source->onX = vertical ? levels : positions;
    source->onY = vertical ? positions : levels;
    source->onXKeeper = vertical ? yKeeper : xKeeper;
    source->onYKeeper = vertical ? xKeeper : yKeeper;
    const LinearAxis mapX = vertical ? ay : ax, mapY = vertical ? ax : ay;
    source->mapX = {mapX.base, mapX.minimum, mapX.scale};
    source->mapY = {mapY.base, mapY.minimum, mapY.scale};
    // The sweep lies along the page's X only on a horizontal x axis.
    source->xRises = !vertical && xs->monotonic != 0;
    return source;
}

// The x extent and the block summary of the source's n points, made a stretch at a time into a small
// buffer and not kept. False when a value is not a finite number (the caller keeps the points then).
inline bool summarizeSource(const PVpointSourceT& source, int64_t n, int32_t& minX, int32_t& maxX,
                            PVpointBlockT* blocks) {
    constexpr int64_t kStretch = 256 * PVtraceSegmentC::kBlockPoints;
    PVpointT stretch[kStretch];
    const LinearAxis ax{source.mapX.base, source.mapX.minimum, source.mapX.scale};
    const LinearAxis ay{source.mapY.base, source.mapY.minimum, source.mapY.scale};
    int32_t lo = minX, hi = maxX;
    // A sweep across the plot: the Y values alone are read, a stretch at a time as below; a long one in
    // parts side by side (a zoom of ten million points waited on one thread reading them all), the load's
    // progress moved on once they end.
    if (source.xRises) {
        constexpr int64_t kPartPoints = int64_t(1) << 18;
        const int parts = PVworkPartsT::Count(n, kPartPoints, 2);
        bool done = true;
        if (parts > 1) {
            std::vector<int32_t> los(size_t(parts), lo), his(size_t(parts), hi);
            std::vector<char> partDone(size_t(parts), 0);
            PVworkPartsT::Run(parts, [&](int k) {
                const int64_t s = PVworkPartsT::First(n, parts, k, PVtraceSegmentC::kBlockPoints);
                const int64_t e = PVworkPartsT::First(n, parts, k + 1, PVtraceSegmentC::kBlockPoints);
                partDone[size_t(k)] = s >= e || source.SummarizeRising(s, e, blocks + s / PVtraceSegmentC::kBlockPoints,
                                                                       los[size_t(k)], his[size_t(k)]);
            });
            done = std::all_of(partDone.begin(), partDone.end(), [](char d) { return d != 0; });
            if (done) {
                lo = *std::min_element(los.begin(), los.end());
                hi = *std::max_element(his.begin(), his.end());
                DataLoadProgressT::Advance(n);
            }
        } else {
            for (int64_t s = 0; s < n && done; s += kStretch) {
                const int64_t e = n - s < kStretch ? n : s + kStretch;
                done = source.SummarizeRising(s, e, blocks + s / PVtraceSegmentC::kBlockPoints, lo, hi);
                if (done && !DataLoadProgressT::Advance(e - s)) break;
            }
        }
        if (done) {
            minX = lo;
            maxX = hi;
            return true;
        }
        lo = minX, hi = maxX;
    }
    for (int64_t s = 0; s < n; s += kStretch) {
        const int64_t e = n - s < kStretch ? n : s + kStretch;
        if (!fillLinear<false>(source.onX + s, source.onY + s, ax, ay, 0, e - s, stretch, lo, hi)) return false;
        pvs_summarize_points(stretch, e - s, blocks + s / PVtraceSegmentC::kBlockPoints);
        // As in fill: a cancel drops the points, so the rest need not be looked at.
        if (!DataLoadProgressT::Advance(e - s)) break;
    }
    minX = lo;
    maxX = hi;
    return true;
}

// Calls f with the independent reader of the block; false when its array is missing.
template <class F> bool withIndep(PVexpressC& e, int block, int32_t type, int64_t first, F&& f) {
    const int side = PVexpressC::kIndependent;
    switch (type) {
    case 0:
    case 2:
        if (const int32_t* a = e.GetIntDataAt(block, side, first)) return f(IntRead{a}), true;
        return false;
    case 1:
        if (const int32_t* a = e.GetBoolDataAt(block, side, first)) return f(BoolRead{a}), true;
        return false;
    case 3:
        if (const double* a = e.GetRealDataAt(block, side, first)) return f(RealRead{a}), true;
        return false;
    default:
        return f(IndexRead{first}), true;
    }
}

// Calls f with the dependent reader of the block; false when its array is missing.
template <class F>
bool withDep(PVexpressC& e, int block, int32_t type, int64_t first, int32_t always, F&& f) {
    const int side = PVexpressC::kDependent;
    switch (type) {
    case 0:
    case 2:
        if (const int32_t* a = e.GetIntDataAt(block, side, first)) return f(IntRead{a}), true;
        return false;
    case 1:
        if (const int32_t* a = e.GetBoolDataAt(block, side, first)) return f(BoolRead{a}), true;
        return false;
    case 3:
        if (const double* a = e.GetRealDataAt(block, side, first)) return f(RealRead{a}), true;
        return false;
    case 4:
        if (const double* a = e.GetComplexDataAt(block, side, first)) return f(ComplexRead{a}), true;
        return false;
    case 5:
        return f(IndexRead{first}), true;
    default: {
        int32_t width = 0;
        uint8_t** w = e.GetWideWordDataAt(block, side, width, first);
        if (!w || width <= 0) return false;
        return f(WideRead{w, size_t((width - 1) / 8) + 1, always}), true;
    }
    }
}

// The points of one block into the segment (sized for them); false when an array is missing.
template <class XformT, bool Vertical>
bool fillBlock(PVexpressC& e, int block, int32_t depType, int32_t indepType, int64_t first, int64_t count,
               int32_t always, const PVtraceAxesT<XformT>& axes, PVtraceSegmentC& s, PVpointBlockT* blocks) {
    const Place<XformT, Vertical> place{*axes.x, *axes.y};
    bool filled = false;
    withIndep(e, block, indepType, first, [&](auto indep) {
        filled = withDep(e, block, depType, first, always, [&](auto dep) {
            const auto after =
                fill(dep, indep, place, count, s.Points().data(), s.minX, s.maxX, s.gapPoints, blocks);
            if constexpr (std::is_same_v<decltype(dep), WideRead>) {
                // The closing point holds the last level one step past the last position.
                const double position = indep(count - 1) + 1;
                if (!std::isfinite(position)) {
                    s.Points()[size_t(count)] = kPVgapPoint;
                    ++s.gapPoints;
                    return;
                }
                const PVpointT p = place(position, after.level);
                s.Points()[size_t(count)] = p;
                s.minX = std::min(s.minX, p.x);
                s.maxX = std::max(s.maxX, p.x);
            }
        });
    });
    return filled;
}

#undef PVS_POINT_INLINE

} // namespace pvs_points

// Makes one segment per block of the expression (which must validate) and its sweep offset, with point
// storage from the pool where it fits. Every slot of a segment is written, or the segment is emptied.
// Answers false when the dependent type is unknown (no segments, the caller leaves its points-made flag).
// With `keepNoPoints`, long real sweeps on linear axes keep no points: their segments make them from
// the data when read (PVpointSourceT), with the extent and block summary made here as usual.
template <class XformT>
bool pvs_make_trace_points(PVexpressC& e, const PVtraceAxesT<XformT>& axes, int32_t alwaysTransitions,
                           std::vector<std::unique_ptr<PVtraceSegmentC>>& segments,
                           std::vector<int32_t>& offsets, PVpointStoragePoolT* pool = nullptr,
                           bool keepNoPoints = false) {
    const int blocks = e.GetNumBlocks();
    offsets.clear();
    offsets.reserve(size_t(std::max(blocks, 0)));
    const int32_t depType = e.GetDataType(PVexpressC::kDependent);
    if (depType > 6) return false;
    const int32_t indepType = e.GetDataType(PVexpressC::kIndependent);
    if (indepType != 0 && indepType != 1 && indepType != 2 && indepType != 3 && indepType != 5) return true;
    const bool wide = depType == 6;
    for (int b = 0; b < blocks; ++b) {
        const int64_t points = e.GetNumPoints(b);
        int64_t first = 0, last = points - 1, count = points;
        int32_t leadIn = 0, leadOut = 0;
        int64_t f = 0, l = 0;
        const int64_t inRange = axes.all ? 0 : e.FindIndexRange(b, axes.xmin, axes.xmax, f, l);
        if (inRange > 0) {
            first = f, last = l, count = inRange;
            if (first > 0) --first, ++count, leadIn = 1;
            if (count > 0 && points >= 2 && last < points - 1) ++last, ++count, leadOut = 1;
        }
        const int64_t n = std::max(count, last - first + 1) + (wide && count > 0 ? 1 : 0);
        const int64_t convert = last - first + 1;
        std::unique_ptr<PVpointSourceT> source;
        if (keepNoPoints && n > 0 && !wide && depType == 3 && indepType == 3 &&
            convert >= PVtraceSegmentC::kSummarizeFrom)
            source = pvs_points::sourceOf(e, b, first, axes);
        auto segment = n > 0 && !source ? std::make_unique<PVtraceSegmentC>(
                                              n, pvs_points::takeStorage(pool ? &pool->points : nullptr, n))
                                        : std::make_unique<PVtraceSegmentC>();
        PVtraceSegmentC& s = *segment;
        s.history = e.IsHistoryBlock(b) ? 1 : 0;
        s.firstIndex = int32_t(first);
        segments.push_back(std::move(segment));
        offsets.push_back(int32_t(first));
        if (n == 0) continue;
        s.leadIn = leadIn;
        s.leadOut = leadOut;
        s.minX = axes.pageWidth;
        s.maxX = -1;
        // Long sweeps get the block summary decimation passes over (a bus is never decimated so).
        PVpointBlockT* blocks = nullptr;
        if (!wide && convert >= PVtraceSegmentC::kSummarizeFrom) {
            const int64_t summaries =
                (convert + PVtraceSegmentC::kBlockPoints - 1) / PVtraceSegmentC::kBlockPoints;
            s.GiveBlockStorage(pvs_points::takeStorage(pool ? &pool->blocks : nullptr, summaries));
            blocks = s.BlocksToWrite(convert);
        }
        if (source && blocks && pvs_points::summarizeSource(*source, convert, s.minX, s.maxX, blocks)) {
            s.KeepNoPoints(convert, std::move(source));
            s.BlocksWritten();
            continue;
        }
        if (source) {
            // A value that is not a number after all: the points are kept.
            s.minX = axes.pageWidth;
            s.maxX = -1;
            s.Points() = pvs_points::takeStorage(pool ? &pool->points : nullptr, n);
            s.Points().resize(size_t(n));
        }
        bool filled = false;
        if (axes.orientation == 1)
            filled = pvs_points::fillBlock<XformT, false>(e, b, depType, indepType, first, convert,
                                                          alwaysTransitions, axes, s, blocks);
        else if (axes.orientation == 2 || axes.orientation == 4)
            filled = pvs_points::fillBlock<XformT, true>(e, b, depType, indepType, first, convert,
                                                         alwaysTransitions, axes, s, blocks);
        if (filled) {
            s.Points().resize(size_t(convert + (wide ? 1 : 0)));
            if (blocks) s.BlocksWritten();
        } else {
            // Slots no value reached are never left for the drawing to read: the block shows nothing.
            s.Points().clear();
            s.Columns().clear();
            s.minX = s.maxX = -1;
            s.gapPoints = 0;
        }
    }
    return true;
}
