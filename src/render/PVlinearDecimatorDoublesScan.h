// The scans of one cell column over a segment's doubles: the transforms of values before their rounding,
// two at a time; a column's end and raw y extremes; the first point to reach a cell and the trailing stretch
// in one; the raw bounds of the view's columns and rows. Only PVlinearDecimatorDoubles.cpp includes it: the
// helpers stay local to that file, so that they inline into its pass as before.
#pragma once

#include "render/PVlinearDecimatorC.h"
#include "render/PVrawBoundsT.h"
#include "render/PVrawRowsT.h"
#include "render/PVtracePointMaker.h"
#include "render/PVunroundedT.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using enum PVlinearDecimatorC::ColumnSlotE;

// The segment's doubles and their two axes.
struct DoublesT {
    const double* xs;
    const double* ys;
    pvs_points::LinearAxis ax, ay;
    PVunroundedT ux, uy;

    explicit DoublesT(const PVpointSourceT& s)
        : xs(s.onX), ys(s.onY), ax{s.mapX.base, s.mapX.minimum, s.mapX.scale}, ay{s.mapY.base, s.mapY.minimum,
                                                                                  s.mapY.scale},
          ux{s.mapX.base, s.mapX.minimum, s.mapX.scale}, uy{s.mapY.base, s.mapY.minimum, s.mapY.scale} {}
    static bool Finite(double v) { return v - v == 0.0; }
    // Point k as the source makes it.
    PVpointT At(int64_t k) const {
        const double u = xs[k], v = ys[k];
        if (!Finite(u) || !Finite(v)) return kPVgapPoint;
        return {ax(u), ay(v)};
    }
    // The same for a point known to have finite values that land inside the 32-bit range (the rounding
    // without its saturation).
    PVpointT InRange(int64_t k) const {
        return {PVunroundedT::FloorInRange(ux(xs[k])), PVunroundedT::FloorInRange(uy(ys[k]))};
    }
};

#if defined(__SSE2__)
inline __m128d within(__m128d t, __m128d a, __m128d b) {
    return _mm_and_pd(_mm_cmpge_pd(t, a), _mm_cmplt_pd(t, b));
}
#endif

#if defined(__SSE2__)
// The world coordinates of two values transformed before their rounding (the rounding without its
// saturation): a value outside the 32-bit range or not a number gives INT32_MIN or INT32_MAX, which no
// table holds.
inline __m128i floorPair(__m128d t) {
    const __m128i i = _mm_cvttpd_epi32(t);
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i), t)), _MM_SHUFFLE(3, 3, 2, 0));
    return _mm_add_epi32(i, up);
}
// The same as two integers.
inline void floorTwo(__m128d t, int32_t& a, int32_t& b) {
    const __m128i w = floorPair(t);
    a = _mm_cvtsi128_si32(w);
    b = _mm_cvtsi128_si32(_mm_shuffle_epi32(w, _MM_SHUFFLE(1, 1, 1, 1)));
}
#endif

// Both transforms, two values at a time where the processor allows.
struct VecAxesT {
#if defined(__SSE2__)
    // A point's x and y at once.
    PVunroundedVecT x, y, xy;
    // The axes' bounds on the raw values (every world bound lies in the 32-bit range).
    PVrawBoundsT rawX, rawY;
    // Each cell column's raw x bounds, lo and hi by cell x from `firstColumn` (rawColumns below).
    const double* columns = nullptr;
    int64_t firstColumn = 0;
    uint64_t columnCount = 0;
    // Each cell row's exact raw y (none where the segment is too short to pay for them).
    const PVrawRowsT* rows = nullptr;
    // The raw y of the tables' world y, [yLo, yHi], exactly (from the rows; empty without them).
    double yLo = INFINITY, yHi = -INFINITY;
    // The tables' first world y, whose cell is looked up with a world x for that x's cell alone.
    int32_t top = 0;
    explicit VecAxesT(const DoublesT& d)
        : x(d.ux), y(d.uy), xy(d.ux, d.uy), rawX(d.ux, 2147483648.0),
          rawY(d.uy, 2147483648.0) {}
#else
    explicit VecAxesT(const DoublesT&) {}
#endif
};

// The end of the stretch from `from` (before `n`) whose x passes `holds` (`holds2` two at a time) and whose
// y is a number; its raw y extremes are folded into lo and hi. Four points at a time; where one of the four
// leaves, those before it are folded in under a mask (no loop whose length varies from column to column:
// its end would be mispredicted once a column). Point by point over the last few points.
template <class HoldsF, class Holds2F>
inline int64_t columnEndWhere(const DoublesT& d, int64_t from, int64_t n, HoldsF holds,
                              [[maybe_unused]] Holds2F holds2, double& lo, double& hi) {
    int64_t j = from;
#if defined(__SSE2__)
    if (n - j >= 4) {
        // Two pairs of extremes, one for each pair of the four: each takes one operation a step, and its
        // chain waits on no other.
        __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi), vlo1 = vlo, vhi1 = vhi;
        bool ended = false;
        for (; j + 4 <= n; j += 4) {
            const __m128d y0 = _mm_loadu_pd(d.ys + j), y1 = _mm_loadu_pd(d.ys + j + 2);
            const __m128d in0 = holds2(_mm_loadu_pd(d.xs + j)), in1 = holds2(_mm_loadu_pd(d.xs + j + 2));
            // All four stay, tested at once (a lane of the y compare fails where either of its two is
            // not a number); where one leaves, which one is found apart.
            const __m128d all = _mm_and_pd(_mm_and_pd(in0, in1), _mm_cmpord_pd(y0, y1));
            if (_mm_movemask_pd(all) != 3) [[unlikely]] {
                const int m = _mm_movemask_pd(_mm_and_pd(in0, _mm_cmpord_pd(y0, y0))) |
                              _mm_movemask_pd(_mm_and_pd(in1, _mm_cmpord_pd(y1, y1))) << 2;
                // The first k of the four stay.
                const int k = __builtin_ctz(unsigned(~m) | 16u);
                // Those after them are made not a number (all bits set), which the minimum and maximum
                // pass over where it is their first operand.
                const __m128d kk = _mm_set1_pd(double(k));
                const __m128d v0 = _mm_or_pd(y0, _mm_cmpge_pd(_mm_set_pd(1, 0), kk)),
                              v1 = _mm_or_pd(y1, _mm_cmpge_pd(_mm_set_pd(3, 2), kk));
                vlo = _mm_min_pd(v0, vlo), vlo1 = _mm_min_pd(v1, vlo1);
                vhi = _mm_max_pd(v0, vhi), vhi1 = _mm_max_pd(v1, vhi1);
                j += k;
                ended = true;
                break;
            }
            vlo = _mm_min_pd(vlo, y0), vlo1 = _mm_min_pd(vlo1, y1);
            vhi = _mm_max_pd(vhi, y0), vhi1 = _mm_max_pd(vhi1, y1);
        }
        vlo = _mm_min_pd(vlo, vlo1), vhi = _mm_max_pd(vhi, vhi1);
        vlo = _mm_min_sd(vlo, _mm_unpackhi_pd(vlo, vlo));
        vhi = _mm_max_sd(vhi, _mm_unpackhi_pd(vhi, vhi));
        lo = _mm_cvtsd_f64(vlo), hi = _mm_cvtsd_f64(vhi);
        if (ended) return j;
    }
#endif
    for (; j < n; ++j) {
        const double v = d.ys[j];
        if (!holds(d.xs[j]) || v != v) break;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return j;
}

// The end of the stretch from `from` (before `n`) whose transformed x lies in [xFrom, xBelow) and whose y
// is a number, its raw y extremes folded into lo and hi.
inline int64_t columnEnd(const DoublesT& d, [[maybe_unused]] const VecAxesT& vec, int64_t from, int64_t n,
                         double xFrom, double xBelow, double& lo, double& hi) {
    auto holds = [&](double x) {
        const double t = d.ux(x);
        return t >= xFrom && t < xBelow;
    };
#if defined(__SSE2__)
    const __m128d a = _mm_set1_pd(xFrom), b = _mm_set1_pd(xBelow);
    return columnEndWhere(d, from, n, holds, [&](__m128d x) { return within(vec.x(x), a, b); }, lo, hi);
#else
    return columnEndWhere(d, from, n, holds, 0, lo, hi);
#endif
}

#if defined(__SSE2__)
// The same with the x compared raw, every x in [xl, xh] lying in the column: the point that ends the raw
// stretch, unless it lies in [nl, nh] (the next column's sure bounds, `next` then set), is checked through
// the transform against the world x of the column's cell x (that of point `from` - 1) and, in the column
// after all (within the margin), the transform takes the rest.
inline int64_t columnEndRaw(const DoublesT& d, const VecAxesT& vec, const PVcellTableT& table, int64_t from,
                            int64_t n, double xl, double xh, double nl, double nh, double& lo,
                            double& hi, bool& next) {
    const __m128d a = _mm_set1_pd(xl), b = _mm_set1_pd(xh);
    const int64_t j = columnEndWhere(
        d, from, n, [&](double x) { return x >= xl && x <= xh; },
        // x not below a (a number that is not fails the second compare): both compares then take x as
        // their first operand, one copy of it, not one of each bound.
        [&](__m128d x) { return _mm_and_pd(_mm_cmpnlt_pd(x, a), _mm_cmple_pd(x, b)); }, lo, hi);
    next = false;
    if (j < n) {
        const double x = d.xs[j];
        next = x >= nl && x <= nh;
        if (next) return j;
        int32_t xa = 0, xb = -1;
        table.XSpan(_mm_cvtsi128_si32(floorPair(vec.x(_mm_set_sd(d.xs[from - 1])))), xa, xb);
        const double t = d.ux(x), xFrom = double(xa), xBelow = double(xb) + 1.0;
        if (t >= xFrom && t < xBelow && d.ys[j] == d.ys[j]) [[unlikely]] {
            // Copies for the call: the caller's extremes stay in registers, not stored apart and loaded as a
            // pair (a load that waits for both stores to retire).
            double l = lo, h = hi;
            const int64_t e = columnEnd(d, vec, j, n, xFrom, xBelow, l, h);
            lo = l, hi = h;
            return e;
        }
    }
    return j;
}

// Each cell column's raw x bounds [lo, hi] (empty where the margin leaves none), by cell x: found once
// for a view and an axis, not on the way from one column's end to the next one's scan, where the bounds'
// few dozen dependent operations held up every column. None for a segment of fewer than eight points a
// cell column (in a table of millions of world x), where finding them would cost more than they save:
// every column then takes the transform.
// What a table of raw bounds was found for: a view's cells and region and an axis's transform. A key whose
// base is not a number matches nothing: its table is found again next time.
struct ViewAxisKeyT {
    PVcellMapperT map;
    PVrectT region{};
    PVunroundedT axis{NAN, NAN, NAN};
    bool Matches(const PVcellMapperT& m, const PVrectT& r, const PVunroundedT& u) const {
        return map == m && region == r && axis.base == u.base && axis.minimum == u.minimum && axis.scale == u.scale;
    }
};

struct RawColumnsT {
    ViewAxisKeyT key;
    int64_t first = 0;
    std::vector<double> bounds;
};
const RawColumnsT& rawColumns(const PVcellTableT& table, const PVcellMapperT& map, const PVrectT& region,
                              const DoublesT& d, const VecAxesT& vec, int64_t n) {
    static thread_local RawColumnsT last;
    static const RawColumnsT none;
    if (last.key.Matches(map, region, d.ux)) return last;
    last.key = {map, region, d.ux};
    last.bounds.clear();
    struct SpanT {
        int32_t cell, a, b;
    };
    std::vector<SpanT> spans;
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (int64_t x = region.left; x <= region.right;) {
        int32_t a = 0, b = -1;
        PVpointT c;
        if (!table.XSpan(int32_t(x), a, b) || !table.Lookup({a, region.top}, c)) break;
        spans.push_back({c.x, a, b});
        lowest = std::min(lowest, c.x), highest = std::max(highest, c.x);
        x = int64_t(b) + 1;
        if (int64_t(spans.size()) * 8 > n) {
            last.key.axis.base = NAN; // built again next time
            return none;
        }
    }
    if (spans.empty()) return last;
    last.first = lowest;
    last.bounds.assign(2 * size_t(int64_t(highest) - lowest + 1), 0);
    for (size_t k = 0; k < last.bounds.size(); k += 2) last.bounds[k] = INFINITY, last.bounds[k + 1] = -INFINITY;
    for (const SpanT& sp : spans) {
        double lo, hi;
        if (!vec.rawX.Inside(double(sp.a), double(sp.b) + 1.0, lo, hi)) continue;
        const size_t k = 2 * size_t(int64_t(sp.cell) - lowest);
        last.bounds[k] = lo, last.bounds[k + 1] = hi;
    }
    return last;
}
#endif

#if defined(__SSE2__)
// Each cell row's exact raw y, for a view and an axis. None for a segment of fewer than eight points a cell
// row, where the search for the rows' ends would cost more than it saves.
const PVrawRowsT* rawRows(const PVcellTableT& table, const PVcellMapperT& map, const PVrectT& region,
                          const DoublesT& d, int64_t n) {
    static thread_local ViewAxisKeyT key;
    static thread_local PVrawRowsT rows;
    if (!table.HasY(region.top) || !table.HasY(region.bottom)) return nullptr;
    if (std::llabs(int64_t(table.CellY(region.bottom)) - table.CellY(region.top)) * 8 > n) return nullptr;
    if (!key.Matches(map, region, d.uy)) {
        key = {map, region, d.uy};
        if (!rows.Build(table, region.top, region.bottom, d.uy)) key.axis.base = NAN; // tried again next time
    }
    return rows.Built() ? &rows : nullptr;
}
#endif

// The first index in [from, to) whose transformed y is at least `a` (below `b`); `to` when none is. The
// first point to reach a stretch's highest or lowest cell: every point lies on one side of that cell's
// far bound, so one compare a point finds it.
inline int64_t firstAtLeast(const DoublesT& d, [[maybe_unused]] const VecAxesT& vec, int64_t from, int64_t to,
                            double a) {
    int64_t j = from;
#if defined(__SSE2__)
    const __m128d va = _mm_set1_pd(a);
    for (; j + 4 <= to; j += 4) {
        const int m = _mm_movemask_pd(_mm_cmpge_pd(vec.y(_mm_loadu_pd(d.ys + j)), va)) |
                      _mm_movemask_pd(_mm_cmpge_pd(vec.y(_mm_loadu_pd(d.ys + j + 2)), va)) << 2;
        if (m) return j + __builtin_ctz(unsigned(m));
    }
#endif
    for (; j < to; ++j)
        if (d.uy(d.ys[j]) >= a) return j;
    return to;
}
inline int64_t firstBelow(const DoublesT& d, [[maybe_unused]] const VecAxesT& vec, int64_t from, int64_t to,
                          double b) {
    int64_t j = from;
#if defined(__SSE2__)
    const __m128d vb = _mm_set1_pd(b);
    for (; j + 4 <= to; j += 4) {
        const int m = _mm_movemask_pd(_mm_cmplt_pd(vec.y(_mm_loadu_pd(d.ys + j)), vb)) |
                      _mm_movemask_pd(_mm_cmplt_pd(vec.y(_mm_loadu_pd(d.ys + j + 2)), vb)) << 2;
        if (m) return j + __builtin_ctz(unsigned(m));
    }
#endif
    for (; j < to; ++j)
        if (d.uy(d.ys[j]) < b) return j;
    return to;
}

// The first index in [from, to) whose transformed y is at least `a`, and the first whose transformed y is
// below `b` (`to` where none is), in one pass that ends once both are found: a column's two new extremes
// cost one loop whose end is mispredicted, not two. A bound that is not looked for is given as an
// infinity, which the first point meets.
inline void firstReaching(const DoublesT& d, [[maybe_unused]] const VecAxesT& vec, int64_t from, int64_t to,
                          double a, double b, int64_t& atA, int64_t& atB) {
    int64_t j = from;
#if defined(__SSE2__)
    const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b);
    // Bit k: point from + k meets the bound.
    uint64_t ma = 0, mb = 0;
    for (; j + 4 <= to && j - from <= 60; j += 4) {
        const __m128d t0 = vec.y(_mm_loadu_pd(d.ys + j)), t1 = vec.y(_mm_loadu_pd(d.ys + j + 2));
        ma |= uint64_t(_mm_movemask_pd(_mm_cmpge_pd(t0, va)) | _mm_movemask_pd(_mm_cmpge_pd(t1, va)) << 2)
              << (j - from);
        mb |= uint64_t(_mm_movemask_pd(_mm_cmplt_pd(t0, vb)) | _mm_movemask_pd(_mm_cmplt_pd(t1, vb)) << 2)
              << (j - from);
        if (ma && mb) break;
    }
    atA = ma ? from + __builtin_ctzll(ma) : firstAtLeast(d, vec, j, to, a);
    atB = mb ? from + __builtin_ctzll(mb) : firstBelow(d, vec, j, to, b);
#else
    atA = firstAtLeast(d, vec, j, to, a);
    atB = firstBelow(d, vec, j, to, b);
#endif
}

// The smallest index k in [from, to] such that the transformed y of every point in [k, to) lies in [a, b).
inline int64_t trailingWithin(const DoublesT& d, [[maybe_unused]] const VecAxesT& vec, int64_t from,
                              int64_t to, double a, double b) {
    int64_t k = to;
    // Mostly, in a noisy column, the last point is alone in its cell: one compare tells.
    if (k - 2 >= from) {
        // One branch on both compares (on the first alone it would go either way in a noisy sweep).
#if defined(__SSE2__)
        const __m128d t = vec.y(_mm_load_sd(d.ys + k - 2));
        if (!(_mm_movemask_pd(within(t, _mm_set_sd(a), _mm_set_sd(b))) & 1)) return k - 1;
#else
        const double t = d.uy(d.ys[k - 2]);
        if (!(t >= a && t < b)) return k - 1;
#endif
    }
#if defined(__SSE2__)
    const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b);
    // The last eight points at once: the stretch mostly begins among them, and the answer then comes
    // without a loop whose length varies from column to column.
    if (k - 8 >= from) {
        const double* y = d.ys + k - 8;
        const int m = _mm_movemask_pd(within(vec.y(_mm_loadu_pd(y)), va, vb)) |
                      _mm_movemask_pd(within(vec.y(_mm_loadu_pd(y + 2)), va, vb)) << 2 |
                      _mm_movemask_pd(within(vec.y(_mm_loadu_pd(y + 4)), va, vb)) << 4 |
                      _mm_movemask_pd(within(vec.y(_mm_loadu_pd(y + 6)), va, vb)) << 6;
        if (m != 255) return k - 7 + (31 - __builtin_clz(unsigned(~m & 255)));
        k -= 8;
    }
    for (; k - 4 >= from; k -= 4) {
        // Bit i: point k - 4 + i lies within; the stretch starts after the last one that does not.
        const int m = _mm_movemask_pd(within(vec.y(_mm_loadu_pd(d.ys + k - 4)), va, vb)) |
                      _mm_movemask_pd(within(vec.y(_mm_loadu_pd(d.ys + k - 2)), va, vb)) << 2;
        if (m != 15) return k - 3 + (31 - __builtin_clz(unsigned(~m & 15)));
    }
#endif
    while (k > from) {
        const double t = d.uy(d.ys[k - 1]);
        if (!(t >= a && t < b)) break;
        --k;
    }
    return k;
}

// The first point of a stretch outside the tables' y (or not a finite number), and the raw y extremes
// before it.
int64_t firstOutside(const DoublesT& d, const PVcellTableT& table, int64_t from, int64_t to, double& lo,
                     double& hi) {
    lo = INFINITY, hi = -INFINITY;
    for (int64_t k = from; k < to; ++k) {
        const double v = d.ys[k];
        if (!DoublesT::Finite(v) || !table.HasY(d.ay(v))) return k;
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    return to;
}


} // namespace
