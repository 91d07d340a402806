// The plain pass over a segment that makes its points, read from its doubles in one pass: a cell
// column's points are passed over with a compare of each transformed x against the column's bounds and the
// raw y extremes kept, as a running M4 pass does; the column's few decisions (its extreme cells, the first
// point to reach each, its last cell's first point) are taken once where it ends, and only the points
// the records keep are made. Columns inside the cell tables go in batches: their ends first, then their
// decisions (PVlinearDecimatorDoublesBatch.h).
#include "render/PVlinearDecimatorC.h"

#include "render/PVlinearDecimatorDoublesBatch.h"
#include "render/PVlinearDecimatorDoublesScan.h"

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
