// The plain pass over a segment that makes its points, read from its doubles in one pass: a cell
// column's points are passed over with a compare of each transformed x against the column's bounds and the
// raw y extremes kept, as a running M4 pass does; the column's few decisions (its extreme cells, the first
// point to reach each, its last cell's first point) are taken once where it ends, and only the points
// the records keep are made. Columns inside the cell tables go in batches: their ends first, then their
// decisions (batches below).
#include "trace/PVlinearDecimatorC.h"

#include "trace/PVcolumnLinesT.h"
#include "trace/PVrawBoundsT.h"
#include "trace/PVrawRowsT.h"
#include "trace/PVtracePointMaker.h"
#include "trace/PVunroundedT.h"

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

#if defined(__SSE2__)
// A batch of cell columns that lie inside the tables, taken in two passes: first the columns' ends and
// raw y extremes, one after the other (each column's end is found from the one before, as a running M4
// pass finds them), then each column's decisions. The second pass's steps hang on no column but their
// own, and its loops run over a column's length, the same from column to column; a mispredicted decision
// no longer throws away the scan of the columns after it.
struct BatchColumnT {
    int64_t s, e;     // its points [s, e)
    PVpointT first;   // its first point
    PVpointT cell;    // that point's cell
    double lo, hi;    // its lowest and highest raw y
};
// Columns a batch: a noisy sweep's decisions look up cells anywhere in the tables, and the more columns a
// batch holds, the more of those waits overlap (64 against 32: about 0.95 times the time at 10^5 points).
constexpr int kBatchColumns = 64;

// A kept point's x and y transformed as a pair.
inline PVpointT madePair(const DoublesT& d, const VecAxesT& vec, int64_t k) {
    PVpointT q;
    floorTwo(vec.xy(_mm_set_pd(d.ys[k], d.xs[k])), q.x, q.y);
    return q;
}

// The first pass from the column that starts at s with point P in cell C (inside the tables): the batch's
// columns into out, their count returned. It stops where the data ends, where a column holds a point outside
// the tables (before that column), where the point after a column lies outside the tables or in its cell
// column, and where the batch is full: then `full` is set, and `P`, `C` and `s` become the first point, cell
// and index of the column after it.
inline int batchEnds(const DoublesT& d, const VecAxesT& vec, const PVcellTableT& table, int64_t n, int64_t& s,
                     PVpointT& P, PVpointT& C, BatchColumnT* out, bool& full) {
    int m = 0;
    full = false;
    // The column's index in the raw bounds, and the side the sweep goes: the next column is mostly the
    // neighbour there, whose raw bounds tell the cell x of its first point without the point's world x (the
    // next scan then waits on no transform and no table).
    uint64_t k = uint64_t(int64_t(C.x) - vec.firstColumn);
    int32_t dir = 1, cx = C.x;
    // A column without raw bounds compares none raw ([inf, -inf]): its first point takes the transform.
    auto bounds = [&](uint64_t i, double& l, double& h) {
        l = i < vec.columnCount ? vec.columns[2 * i] : INFINITY;
        h = i < vec.columnCount ? vec.columns[2 * i + 1] : -INFINITY;
    };
    // The column's raw x bounds: the next column's of the one before where the sweep went on to it.
    double xl, xh;
    bounds(k, xl, xh);
    for (;;) {
        double lo = d.ys[s], hi = lo;
        double nl, nh;
        bounds(k + uint64_t(int64_t(dir)), nl, nh);
        bool next;
        const int64_t e = columnEndRaw(d, vec, table, s + 1, n, xl, xh, nl, nh, lo, hi, next);
        // Inside the tables' y by the raw y alone, mostly: their world y are found with the decisions, where
        // the next column's scan does not wait on them.
        if (!(lo >= vec.yLo && hi <= vec.yHi)) [[unlikely]] {
            int32_t wa, wb;
            floorTwo(vec.y(_mm_set_pd(hi, lo)), wa, wb);
            if (!table.HasY(wa) || !table.HasY(wb)) return m;
        }
        // The first point and cell of every column after the first are made with the decisions
        // (batchStarts), where the next column's scan does not wait on them.
        BatchColumnT& b = out[m];
        b.s = s, b.e = e, b.cell.x = cx, b.lo = lo, b.hi = hi;
        if (m == 0) b.first = P, b.cell.y = C.y;
        ++m;
        if (e == n) return m;
        // The point after the column inside the tables' y, by its raw y alone where it can tell.
        const double y = d.ys[e];
        if (!(y >= vec.yLo && y <= vec.yHi)) [[unlikely]] {
            int32_t wx, wy;
            floorTwo(vec.xy(_mm_set_pd(y, d.xs[e])), wx, wy);
            if (!table.HasY(wy)) return m;
        }
        if (next) {
            k += uint64_t(int64_t(dir));
            cx += dir;
            xl = nl, xh = nh;
        } else {
            int32_t wx, wy;
            floorTwo(vec.xy(_mm_set_pd(y, d.xs[e])), wx, wy);
            PVpointT c;
            if (!table.Lookup({wx, vec.top}, c) || c.x == cx) [[unlikely]] return m;
            dir = c.x < cx ? -1 : 1;
            cx = c.x;
            k = uint64_t(int64_t(cx) - vec.firstColumn);
            bounds(k, xl, xh);
        }
        s = e;
        if (m == kBatchColumns) {
            full = true;
            P = madePair(d, vec, s);
            C = {cx, table.CellY(P.y)};
            return m;
        }
    }
}

// The first point and cell of each of a batch's columns after its first, from their first index and
// cell x (batchEnds leaves them).
inline void batchStarts(const DoublesT& d, const VecAxesT& vec, const PVcellTableT& table, BatchColumnT* cols,
                        int m) {
    for (int q = 1; q < m; ++q) {
        cols[q].first = madePair(d, vec, cols[q].s);
        cols[q].cell.y = table.CellY(cols[q].first.y);
    }
}

// Four lanes' bits in one move: the high halves of the two pairs' masks, in order.
inline uint64_t fourBits(__m128d a, __m128d b) {
    return uint64_t(_mm_movemask_ps(_mm_shuffle_ps(_mm_castpd_ps(a), _mm_castpd_ps(b), _MM_SHUFFLE(3, 1, 3, 1))));
}

// The low `count` bits (all 64 from 64 on).
inline uint64_t lowBits(int64_t count) { return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1; }

// The bits, from `from` on, of the values in [from, to) (at most 64, three more readable after `to`), each
// pair put through `value`, that pass `first`, and of those that pass `second`: the loop runs over the
// column whatever it finds (no end to mispredict).
template <class ValueF, class FirstF, class SecondF>
inline void twoMasks(const double* ys, int64_t from, int64_t to, ValueF value, FirstF first, SecondF second,
                     uint64_t& a, uint64_t& b) {
    uint64_t x = 0, y = 0;
    const double* at = ys + from;
    for (int64_t o = 0; o < to - from; o += 4) {
        const __m128d v0 = value(_mm_loadu_pd(at + o)), v1 = value(_mm_loadu_pd(at + o + 2));
        x |= fourBits(first(v0), first(v1)) << o;
        y |= fourBits(second(v0), second(v1)) << o;
    }
    a = x & lowBits(to - from), b = y & lowBits(to - from);
}
// The same for one test of the raw values.
template <class PassesF>
inline uint64_t oneMask(const double* ys, int64_t from, int64_t to, PassesF passes) {
    uint64_t x = 0;
    const double* at = ys + from;
    for (int64_t o = 0; o < to - from; o += 4)
        x |= fourBits(passes(_mm_loadu_pd(at + o)), passes(_mm_loadu_pd(at + o + 2))) << o;
    return x & lowBits(to - from);
}
inline __m128d rawValue(__m128d v) { return v; }

// The points in [from, to) (at most 64, with three more readable after `to`) whose transformed y is at
// least `a`, and those below `b`, as bits from `from` on.
inline void reachMasks(const DoublesT& d, const VecAxesT& vec, int64_t from, int64_t to, double a, double b,
                       uint64_t& ma, uint64_t& mb) {
    const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b);
    twoMasks(d.ys, from, to, vec.y, [&](__m128d t) { return _mm_cmpge_pd(t, va); },
             [&](__m128d t) { return _mm_cmplt_pd(t, vb); }, ma, mb);
}

// The bits of the raw values in [from, to) (at most 64, with three more readable after `to`) above `up`,
// and of those below `down`, from `from` on.
inline void rawMasks(const double* ys, int64_t from, int64_t to, double up, double down, uint64_t& mu,
                     uint64_t& md) {
    const __m128d vu = _mm_set1_pd(up), vd = _mm_set1_pd(down);
    twoMasks(ys, from, to, rawValue, [&](__m128d v) { return _mm_cmpgt_pd(v, vu); },
             [&](__m128d v) { return _mm_cmplt_pd(v, vd); }, mu, md);
}

// The first of the candidates (bits from `from` on) whose value passes `reaches`; `to` when none does.
// Every value that passes is a candidate; nearly always the first candidate passes.
template <class ReachesF>
inline int64_t firstPassing(const double* ys, uint64_t m, int64_t from, int64_t to, ReachesF reaches) {
    for (; m; m &= m - 1)
        if (reaches(ys[from + __builtin_ctzll(m)])) return from + __builtin_ctzll(m);
    return to;
}

// The first index in [from, to) whose raw value passes `reaches`, every such value lying above `t` (Up)
// or below it: the values compared raw, each one past `t` checked through the transform.
template <bool Up, class ReachesF>
inline int64_t firstPastRaw(const double* ys, int64_t from, int64_t to, double t, ReachesF reaches) {
    const __m128d vt = _mm_set1_pd(t);
    auto past = [&](__m128d v) { return Up ? _mm_cmpgt_pd(v, vt) : _mm_cmplt_pd(v, vt); };
    int64_t j = from;
    for (; j + 4 <= to; j += 4) {
        const uint64_t m = uint64_t(_mm_movemask_pd(past(_mm_loadu_pd(ys + j))) |
                                    _mm_movemask_pd(past(_mm_loadu_pd(ys + j + 2))) << 2);
        if (m) {
            const int64_t k = firstPassing(ys, m, j, to, reaches);
            if (k != to) return k;
        }
    }
    for (; j < to; ++j)
        if ((Up ? ys[j] > t : ys[j] < t) && reaches(ys[j])) return j;
    return to;
}

// The first index in [from, to) whose transformed y is at least `a` (below `b`), found on the raw values
// where the raw threshold `t` is sure (else through the transform).
inline int64_t firstAtLeastRaw(const DoublesT& d, const VecAxesT& vec, int64_t from, int64_t to, double a,
                               bool sure, double t) {
    if (!sure) return firstAtLeast(d, vec, from, to, a);
    auto reaches = [&](double v) { return d.uy(v) >= a; };
    return vec.rawY.Rising() ? firstPastRaw<true>(d.ys, from, to, t, reaches)
                             : firstPastRaw<false>(d.ys, from, to, t, reaches);
}
inline int64_t firstBelowRaw(const DoublesT& d, const VecAxesT& vec, int64_t from, int64_t to, double b,
                             bool sure, double t) {
    if (!sure) return firstBelow(d, vec, from, to, b);
    auto reaches = [&](double v) { return d.uy(v) < b; };
    return vec.rawY.Rising() ? firstPastRaw<false>(d.ys, from, to, t, reaches)
                             : firstPastRaw<true>(d.ys, from, to, t, reaches);
}

// trailingWithin with its stretch, past the last two points, taken on the raw values where y's raw bounds
// are sure: the value before the raw stretch is checked through the transform and, inside [a, b) after
// all (within the margin), the transform takes the rest.
inline int64_t trailingWithinRaw(const DoublesT& d, const VecAxesT& vec, int64_t from, int64_t to, double a,
                                 double b) {
    if (to - from < 12) return trailingWithin(d, vec, from, to, a, b);
    // Mostly, in a noisy column, the last point is alone in its cell: one transform tells, before the
    // bounds cost more (one branch on both compares, as in trailingWithin).
    const __m128d t = vec.y(_mm_load_sd(d.ys + to - 2));
    if (!(_mm_movemask_pd(within(t, _mm_set_sd(a), _mm_set_sd(b))) & 1)) return to - 1;
    double lo, hi;
    if (!vec.rawY.Inside(a, b, lo, hi)) return trailingWithin(d, vec, from, to, a, b);
    const __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
    auto in = [&](const double* y) {
        const __m128d v = _mm_loadu_pd(y);
        return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(v, vlo), _mm_cmple_pd(v, vhi)));
    };
    int64_t k = to;
    for (; k - 4 >= from; k -= 4) {
        const int m = in(d.ys + k - 4) | in(d.ys + k - 2) << 2;
        if (m != 15) {
            k = k - 3 + (31 - __builtin_clz(unsigned(~m & 15)));
            break;
        }
    }
    while (k > from && d.ys[k - 1] >= lo && d.ys[k - 1] <= hi) --k;
    if (k > from && d.uy(d.ys[k - 1]) >= a && d.uy(d.ys[k - 1]) < b) return trailingWithin(d, vec, from, k, a, b);
    return k;
}

// The pass's state, which the batches carry on: the open column, the run of columns waiting, the last cell
// and point, the box. (A batch starts at a step to another cell column, which ended the single cell.)
struct PassStateT {
    PVtraceSegmentC& seg;
    PVcolumnRecT& col;
    PVlinearDecimatorC::RunT& run;
    PVpointT& p;
    PVpointT& last;
    PVtraceAccumulatorT& box;
};

// The raw bounds [a, b) a point's world y must cross to reach the column's new extreme cells: rising, the
// highest cell is first reached at its first world y and the lowest below its last one; falling, the other
// way round. A bound not asked for, or a cell outside the table, stays open.
inline void newExtremeBounds(const PVcellTableT& table, bool rising, bool newHigh, int32_t highCell, bool newLow,
                             int32_t lowCell, double& a, double& b) {
    int32_t ya = 0, yb = -1;
    a = -INFINITY, b = INFINITY;
    if (newHigh && table.CellYSpan(highCell, ya, yb)) {
        if (rising) a = double(ya);
        else b = double(yb) + 1.0;
    }
    if (newLow && table.CellYSpan(lowCell, ya, yb)) {
        if (rising) b = double(yb) + 1.0;
        else a = double(ya);
    }
}

// The bits, from `from` on, of the raw values in [from, to) (at most 64, three more readable after `to`) in
// the rows `high` and `low`, the column's highest and lowest (so reaching a row's near end is lying in it);
// `Up` where higher cells hold higher raw values. The loop runs over the column whatever it finds.
template <bool Up>
inline void rowMasks(const double* ys, int64_t from, int64_t to, const double* high, const double* low,
                     uint64_t& mh, uint64_t& ml) {
    const __m128d h = _mm_set1_pd(Up ? high[0] : high[1]), l = _mm_set1_pd(Up ? low[1] : low[0]);
    // Each compare takes the value first (one copy of it, not one of each bound): not below a bound is at
    // least it, as the column's values are numbers.
    auto reachesHigh = [&](__m128d v) { return Up ? _mm_cmpnlt_pd(v, h) : _mm_cmple_pd(v, h); };
    auto reachesLow = [&](__m128d v) { return Up ? _mm_cmple_pd(v, l) : _mm_cmpnlt_pd(v, l); };
    twoMasks(ys, from, to, rawValue, reachesHigh, reachesLow, mh, ml);
}

// The bits, from `from` on, of the raw values in [from, to) (at most 64, three more readable after `to`) at
// least `t` (`AtLeast`) or at most `t`: one new extreme row of a column (a smooth sweep's, mostly).
template <bool AtLeast>
inline uint64_t reachMask(const double* ys, int64_t from, int64_t to, double t) {
    const __m128d vt = _mm_set1_pd(t);
    auto reaches = [&](__m128d v) { return AtLeast ? _mm_cmpnlt_pd(v, vt) : _mm_cmple_pd(v, vt); };
    return oneMask(ys, from, to, reaches);
}

// The first index of the stretch of raw values before `to` (after `from`, at most 64 before `to`) that lie in
// the row `row`. Mostly it starts among the last eight values, tested at once.
inline int64_t trailingInRow(const double* ys, int64_t from, int64_t to, const double* row) {
    const __m128d a = _mm_set1_pd(row[0]), b = _mm_set1_pd(row[1]);
    auto in = [&](__m128d v) { return _mm_and_pd(_mm_cmpnlt_pd(v, a), _mm_cmple_pd(v, b)); };
    if (to - from >= 8) {
        const double* y = ys + to - 8;
        const uint64_t m = fourBits(in(_mm_loadu_pd(y)), in(_mm_loadu_pd(y + 2))) |
                           fourBits(in(_mm_loadu_pd(y + 4)), in(_mm_loadu_pd(y + 6))) << 4;
        if (m != 255) return to - 7 + (63 - __builtin_clzll(~m & 255));
    }
    const uint64_t outside = ~oneMask(ys, from, to, in) & lowBits(to - from);
    return outside ? from + 64 - __builtin_clzll(outside) : from;
}

// Whether a batch column takes resolveShortColumn: at most 64 points after its first, three more readable
// after it, and the rows' raw y known.
inline bool shortColumn(const VecAxesT& vec, int64_t n, const BatchColumnT& b) {
    return uint64_t(b.e - b.s - 2) < 64 && b.e + 3 <= n && vec.rows;
}

// A short column's extreme cells and rows, its last cell and whether its last two points lie in different
// rows: looked up for a whole batch before any column's decisions, so that the lookups of one column do not
// wait on the decisions of the one before (each a chain of loads and compares that no single column fills
// the processor with). `isShort` says whether the column takes resolveShortColumn; the rest is set only then.
struct ShortCellsT {
    bool isShort, apart;
    int32_t high, low, last;
    const double *highRow, *lowRow;
};
inline ShortCellsT shortCells(const DoublesT& d, const VecAxesT& vec, const PVcellTableT& table, int64_t n,
                              const BatchColumnT& b) {
    ShortCellsT k;
    k.isShort = shortColumn(vec, n, b);
    if (!k.isShort) return k;
    int32_t wa, wb;
    floorTwo(vec.y(_mm_set_pd(b.hi, b.lo)), wa, wb);
    const int32_t c0 = table.CellY(wa), c1 = table.CellY(wb);
    k.high = std::max(c0, c1), k.low = std::min(c0, c1);
    // Mostly, in a noisy column, the last two lie too far apart to share a row, and the last stretch is the
    // last point alone without a look at its row, which lies beyond the nearest cache.
    int32_t wBefore, wLast;
    floorTwo(vec.y(_mm_loadu_pd(d.ys + b.e - 2)), wBefore, wLast);
    k.last = table.CellY(wLast);
    k.apart = b.e - b.s >= 3 && std::llabs(int64_t(wLast) - wBefore) >= vec.rows->Widest();
    k.highRow = vec.rows->Row(k.high), k.lowRow = vec.rows->Row(k.low);
    return k;
}

// The first index of the stretch before `to` whose bits (from `from` on) are set: the trailing stretch of a
// row whose mask tells lying in it.
inline int64_t trailingSet(uint64_t m, int64_t from, int64_t to) {
    const uint64_t outside = ~m & lowBits(to - from);
    return outside ? from + 64 - __builtin_clzll(outside) : from;
}

// Two kept points, i and j, made as pairs of x and of y, into two neighbouring slots of a column record.
inline void madeTwo(const DoublesT& d, const VecAxesT& vec, int64_t i, int64_t j, PVpointT* at) {
    const __m128i x = floorPair(vec.x(_mm_set_pd(d.xs[j], d.xs[i])));
    const __m128i y = floorPair(vec.y(_mm_set_pd(d.ys[j], d.ys[i])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi32(x, y));
}
// One kept point into its slot.
inline void madeOne(const DoublesT& d, const VecAxesT& vec, int64_t k, PVpointT* at) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), floorPair(vec.xy(_mm_set_pd(d.ys[k], d.xs[k]))));
}

// resolveColumn for a short column, from its cells: its extreme cells' first points and its last cell's
// first point come from one pass of compares. The column's cells lie between its lowest and highest, the
// first point's among them: where the last cell is an extreme one, its reach mask is the mask of lying in
// it, and the trailing stretch comes from the same bits; where the column keeps to one cell, no mask is
// made. The points kept are chosen by index (a cell not new keeps the first point) and made after.
inline void resolveShortColumn(const DoublesT& d, const VecAxesT& vec, const BatchColumnT& b,
                               const ShortCellsT& cells, PVcolumnRecT& col) {
    using C = PVlinearDecimatorC;
    const int64_t from = b.s + 1, to = b.e;
    const int32_t x = b.cell.x;
    const int32_t highCell = cells.high, lowCell = cells.low, lastCell = cells.last;
    const PVrawRowsT& rows = *vec.rows;
    const bool newHigh = highCell > b.cell.y, newLow = lowCell < b.cell.y;
    uint64_t mh = 0, ml = 0;
    int64_t k = from;
    if (highCell != lowCell) {
        const bool apart = cells.apart;
        const bool lastHigh = !apart && lastCell == highCell, lastLow = !apart && lastCell == lowCell;
        const bool wantHigh = newHigh || lastHigh, wantLow = newLow || lastLow;
        // Both rows where both are wanted (a noisy column), else the one that is (a smooth one's, which
        // runs one way for many columns at a time).
        const double *high = cells.highRow, *low = cells.lowRow;
        const bool up = rows.Up();
        if (wantHigh && wantLow) {
            if (up) rowMasks<true>(d.ys, from, to, high, low, mh, ml);
            else rowMasks<false>(d.ys, from, to, high, low, mh, ml);
        } else if (wantHigh) {
            mh = up ? reachMask<true>(d.ys, from, to, high[0]) : reachMask<false>(d.ys, from, to, high[1]);
        } else if (wantLow) {
            ml = up ? reachMask<false>(d.ys, from, to, low[1]) : reachMask<true>(d.ys, from, to, low[0]);
        }
        k = apart ? to - 1
            : lastHigh ? trailingSet(mh, from, to)
            : lastLow  ? trailingSet(ml, from, to)
                       : trailingInRow(d.ys, from, to, rows.Row(lastCell));
    }
    const bool moved = k != from || lastCell != b.cell.y;
    // A new row holds one of the column's points after its first.
    const int64_t atLast = moved ? k : b.s;
    const int64_t atHigh = newHigh ? from + __builtin_ctzll(mh | uint64_t(1) << 63) : b.s;
    const int64_t atLow = newLow ? from + __builtin_ctzll(ml | uint64_t(1) << 63) : b.s;
    col[C::kFirstCell] = b.cell, col[C::kFirstPt] = b.first;
    col[C::kLastCell] = {x, lastCell};
    col[C::kHighCell] = {x, highCell};
    col[C::kLowCell] = {x, lowCell};
    madeOne(d, vec, atLast, &col[C::kLastPt]);
    static_assert(C::kLowPt == C::kHighPt + 1);
    madeTwo(d, vec, atHigh, atLow, &col[C::kHighPt]);
}

// A batch column's decisions: the open column's record as the plain steps over its points leave it.
inline void resolveColumn(const DoublesT& d, const VecAxesT& vec, const PVcellTableT& table, int64_t n,
                          const BatchColumnT& b, const ShortCellsT& cells, PVcolumnRecT& col) {
    using C = PVlinearDecimatorC;
    auto made = [&](int64_t k) { return madePair(d, vec, k); };
    const int64_t from = b.s + 1, to = b.e;
    if (cells.isShort) return resolveShortColumn(d, vec, b, cells, col);
    C::OpenColumn(col, b.cell, b.first);
    if (to == from) return;
    const int32_t x = b.cell.x;
    int32_t wa, wb;
    floorTwo(vec.y(_mm_set_pd(b.hi, b.lo)), wa, wb);
    const int32_t c0 = table.CellY(std::min(wa, wb)), c1 = table.CellY(std::max(wa, wb));
    const int32_t highCell = std::max(c0, c1), lowCell = std::min(c0, c1);
    const int32_t lastCell = table.CellY(PVunroundedT::FloorInRange(d.uy(d.ys[to - 1])));
    int32_t ya = 0, yb = -1;
    table.CellYSpan(lastCell, ya, yb);
    const int64_t k = trailingWithinRaw(d, vec, from, to, double(ya), double(yb) + 1.0);
    const bool moved = k != from || lastCell != b.cell.y;
    col[C::kLastCell] = {x, lastCell};
    if (moved) col[C::kLastPt] = made(k);
    const bool rising = c1 >= c0;
    const bool newHigh = highCell > b.cell.y, newLow = lowCell < b.cell.y;
    if (!newHigh && !newLow) return;
    double a, bb;
    newExtremeBounds(table, rising, newHigh, highCell, newLow, lowCell, a, bb);
    int64_t atA = from, atB = from;
    // The searches compare the raw y with the raw thresholds of the bounds where these are sure.
    double ta, tb;
    const int sure = vec.rawY.Beyond(a, bb, ta, tb);
    if (newHigh && newLow && to - from <= 64 && to + 3 <= n) {
        // Both (a noisy column): over the whole column, without a loop end to mispredict.
        if (sure == 3) {
            uint64_t mu, md;
            const bool up = vec.rawY.Rising();
            rawMasks(d.ys, from, to, up ? ta : tb, up ? tb : ta, mu, md);
            atA = firstPassing(d.ys, up ? mu : md, from, to, [&](double v) { return d.uy(v) >= a; });
            atB = firstPassing(d.ys, up ? md : mu, from, to, [&](double v) { return d.uy(v) < bb; });
        } else {
            uint64_t ma, mb;
            reachMasks(d, vec, from, to, a, bb, ma, mb);
            atA = ma ? from + __builtin_ctzll(ma) : to;
            atB = mb ? from + __builtin_ctzll(mb) : to;
        }
    } else if (newHigh && newLow) {
        firstReaching(d, vec, from, to, a, bb, atA, atB);
    } else if (newHigh == rising) {
        atA = firstAtLeastRaw(d, vec, from, to, a, sure & 1, ta);
    } else {
        atB = firstBelowRaw(d, vec, from, to, bb, sure & 2, tb);
    }
    if (newHigh) col[C::kHighCell] = {x, highCell}, col[C::kHighPt] = made(rising ? atA : atB);
    if (newLow) col[C::kLowCell] = {x, lowCell}, col[C::kLowPt] = made(rising ? atB : atA);
}

// Batches from the column just opened at s (point P in cell C, inside the tables) for as long as the
// columns lie inside the tables. Answers the index the plain steps go on after: the open column then holds
// every point up to it, unless `stretch` says that the column opened at s holds a point outside the tables
// and none was taken (its stretch is the plain steps' to take).
inline int64_t batches(const DoublesT& d, const VecAxesT& vec, const PVcellTableT& table, int64_t n, int64_t s,
                       PVpointT P, PVpointT C, PassStateT& st, bool& stretch) {
    using Dec = PVlinearDecimatorC;
    BatchColumnT cols[kBatchColumns];
    ShortCellsT cells[kBatchColumns];
    PVcolumnLinesT lines(st.seg, st.run);
    for (;;) {
        bool full;
        const int m = batchEnds(d, vec, table, n, s, P, C, cols, full);
        stretch = m == 0;
        if (stretch) return s;
        batchStarts(d, vec, table, cols, m);
        for (int q = 0; q < m; ++q)
            cells[q] = shortCells(d, vec, table, n, cols[q]);
        // Every column but the batch's last is closed by the next one's first point; the last by the point
        // after the batch where the batch is full. Otherwise it stays open, and the plain steps take the
        // point after it.
        {
            // The box in registers for the batch.
            PVtraceAccumulatorT box = st.box;
            for (int q = 0; q < m; ++q) {
                const BatchColumnT& b = cols[q];
                resolveColumn(d, vec, table, n, b, cells[q], st.col);
                // The column's cells share its x and lie between its lowest and highest cell (its first
                // among them): the box takes those two ends.
                box.minX = std::min(box.minX, b.cell.x), box.maxX = std::max(box.maxX, b.cell.x);
                box.minY = std::min(box.minY, st.col[Dec::kLowCell].y);
                box.maxY = std::max(box.maxY, st.col[Dec::kHighCell].y);
                box.empty = 0;
                if (q + 1 == m && !full) break;
                const PVpointT& nextP = q + 1 < m ? cols[q + 1].first : P;
                const PVpointT& nextC = q + 1 < m ? cols[q + 1].cell : C;
                lines.Add(st.col, nextP);
                if (std::llabs(int64_t(nextC.x) - b.cell.x) > 2) lines.Flush();
            }
            st.box = box;
        }
        if (full) {
            Dec::OpenColumn(st.col, C, P);
            st.box.Add(C);
            st.p = C;
            st.last = P;
            continue;
        }
        st.p = st.col[Dec::kLastCell];
        st.last = st.col[Dec::kLastPt];
        return cols[m - 1].e - 1;
    }
}
#endif

} // namespace

void PVlinearDecimatorC::PassOverDoubles(PVtraceSegmentC& seg, PVtraceAccumulatorT* acc) {
    const int64_t n = seg.Count();
    const DoublesT d(*seg.Source());
#if defined(__SSE2__)
    VecAxesT vec(d);
    const RawColumnsT& raw = rawColumns(table_, map_, region_, d, vec, n);
    vec.columns = raw.bounds.data(), vec.firstColumn = raw.first, vec.columnCount = raw.bounds.size() / 2;
    vec.rows = rawRows(table_, map_, region_, d, n);
    if (vec.rows) {
        const double* a = vec.rows->Row(table_.CellY(region_.top));
        const double* b = vec.rows->Row(table_.CellY(region_.bottom));
        vec.yLo = std::min(a[0], b[0]), vec.yHi = std::max(a[1], b[1]);
    }
    vec.top = region_.top;
#else
    const VecAxesT vec(d);
#endif
    seg.Columns().clear();
    // The box in registers, written back at the end (the list appends would make it go to memory).
    PVtraceAccumulatorT box = acc ? *acc : PVtraceAccumulatorT{};
    PVpointT last = d.At(0);
    PVpointT p = table_.Cell(last);
    seg.AppendLine(last, PVopMoveE);
    box.Add(p);
    PVcolumnRecT col;
    bool open = false;
    if (table_.Cell(d.At(1)).x == p.x) {
        OpenColumn(col, p, last);
        open = true;
    }
    RunT run;
    int32_t single = 1;
#if defined(__SSE2__)
    PassStateT state{seg, col, run, p, last, box};
#endif
    // Up to here a column held a point outside the tables: its points take the plain steps.
    int64_t slowUntil = 0;
    for (int64_t i = 1; i < n; ++i) {
        const PVpointT P = d.At(i);
        const PVpointT c = table_.Cell(P);
        if (c.x == p.x && c.y == p.y) continue;
        const int32_t before = p.x;
        StepToCell(seg, col, run, open, single, box, p, last, c, P, [](size_t) {});
        if (!open || i + 1 < slowUntil) continue;
#if defined(__SSE2__)
        // A column opened inside the tables: it and the columns after it in batches, as far as they stay
        // inside the tables.
        PVpointT inside;
        if (c.x != before && table_.Lookup(P, inside)) {
            bool stretch = false;
            i = batches(d, vec, table_, n, i, P, c, state, stretch);
            if (!stretch) continue;
        }
#endif
        // The points that follow in the open column's cell column, in one stretch.
        int32_t xa, xb;
        if (!table_.XSpan(last.x, xa, xb)) continue;
        const int64_t from = i + 1;
        double lo = INFINITY, hi = -INFINITY;
        int64_t j = columnEnd(d, vec, from, n, double(xa), double(xb) + 1.0, lo, hi);
        if (j == from) continue;
        // The world y of the raw extremes (the lower one is the higher world y on an axis that runs down).
        int32_t wa = d.ay(lo), wb = d.ay(hi);
        if (!table_.HasY(wa) || !table_.HasY(wb)) {
            // Cells from the tables only: the stretch before the first point outside them.
            slowUntil = j;
            j = firstOutside(d, table_, from, j, lo, hi);
            if (j == from) continue;
            wa = d.ay(lo), wb = d.ay(hi);
        }
        i = j - 1;
        // The mapping is monotone: the extreme cells are those of the extreme y, in one order or the other.
        const int32_t c0 = table_.CellY(std::min(wa, wb)), c1 = table_.CellY(std::max(wa, wb));
        const int32_t highCell = std::max(c0, c1), lowCell = std::min(c0, c1);
        // The last point's cell and the trailing stretch of points in it.
        const int32_t lastCell = table_.CellY(d.ay(d.ys[j - 1]));
        int32_t ya = 0, yb = -1;
        table_.CellYSpan(lastCell, ya, yb);
        const int64_t k = trailingWithin(d, vec, from, j, double(ya), double(yb) + 1.0);
        // Unless every point stayed in the cell of the one before the stretch, the last cell's first point
        // is the stretch's (chosen without a branch: which it is varies from column to column).
        const bool moved = k != from || lastCell != p.y;
        const PVpointT lastPt = d.InRange(k);
        // A new extreme is taken by the first point that reaches its cell. Where cells rise with world y,
        // the highest cell is reached from below, at its first world y, and the lowest from above. Only
        // the points the records keep are made (they lie in the tables).
        const bool rising = c1 >= c0;
        const bool newHigh = highCell > col[kHighCell].y, newLow = lowCell < col[kLowCell].y;
        if (newHigh || newLow) {
            double a, b;
            newExtremeBounds(table_, rising, newHigh, highCell, newLow, lowCell, a, b);
            int64_t atA, atB;
            firstReaching(d, vec, from, j, a, b, atA, atB);
            if (newHigh) col[kHighCell] = {p.x, highCell}, col[kHighPt] = d.InRange(rising ? atA : atB);
            if (newLow) col[kLowCell] = {p.x, lowCell}, col[kLowPt] = d.InRange(rising ? atB : atA);
        }
        col[kLastCell] = {p.x, lastCell};
        last = moved ? lastPt : last;
        col[kLastPt] = last;
        p.y = lastCell;
        box.Add(col[kHighCell]);
        box.Add(col[kLowCell]);
    }
    if (open) {
        if (!(col[kFirstCell].x == col[kLastCell].x && col[kFirstCell].y == col[kLastCell].y)) single = 0;
        AddColumn(seg, col, run, PVpointT{}, true);
    }
    FlushColumnRun(seg);
    if (single == 1 && InRegion(last)) seg.AppendSymbol(last, PVopSinglePointSymbolE);
    if (acc) {
        acc->minX = box.minX, acc->minY = box.minY, acc->maxX = box.maxX, acc->maxY = box.maxY;
        acc->empty = box.empty;
        acc->last = last;
        if (acc->singleCell == 1) acc->singleCell = single;
    }
}
