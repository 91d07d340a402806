// The batches of cell columns that lie inside the tables: the columns' ends in one pass, then each column's
// decisions (short columns from masks of their raw values, the rest by the plain steps). Only
// PVlinearDecimatorDoubles.cpp includes it, after PVlinearDecimatorDoublesScan.h: the helpers stay local to
// that file, so that they inline into its pass as before.
#pragma once

#include "render/PVcolumnLinesT.h"
#include "render/PVlinearDecimatorDoublesScan.h"

namespace {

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
