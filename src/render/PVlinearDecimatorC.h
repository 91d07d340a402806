// Decimation of a linear trace: reduces each point segment to the drawing records a view needs. Points
// that share a half-pixel cell are dropped, a cell column keeps at most its first, lowest, highest and
// last point, and runs of three or more overlapping columns become one envelope polygon. Symbols are
// placed at a minimum spacing in the same pass. This only decides; the replay draws (PVtraceReplay.h).
#pragma once

#include "model/PVrectT.h"
#include "render/PVcellMapperT.h"
#include "render/PVpointWindowT.h"
#include "render/PVtraceSegmentC.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>

class PVcolumnScanT;
class PVsourceScanT;

// What the segments of one filtering share: the trace's cell box, its last point and whether every
// segment so far stayed in one cell (a trace covering only a few pixels shows as one symbol).
struct PVtraceAccumulatorT {
    int32_t minX = INT32_MAX;
    int32_t minY = INT32_MAX;
    int32_t maxX = INT32_MIN;
    int32_t maxY = INT32_MIN;
    PVpointT last{};
    int32_t collapse = 7;
    int32_t singleCell = 1;
    int32_t empty = 1;

    void Add(const PVpointT& c) {
        minX = c.x < minX ? c.x : minX;
        maxX = c.x > maxX ? c.x : maxX;
        minY = c.y < minY ? c.y : minY;
        maxY = c.y > maxY ? c.y : maxY;
        empty = 0;
    }
    // The trace collapses to one single-point symbol at its last point.
    bool Collapses() const {
        return !empty && singleCell == 0 && int64_t(maxX) - minX < collapse && int64_t(maxY) - minY < collapse;
    }
};

// Whether the point at an index of the segment is present (both data sides); used by the variants with
// missing points only.
using PVpointPresentF = std::function<bool(int64_t index)>;

class PVlinearDecimatorC {
public:
    // `region` is the plot region (bounds inclusive); `symbolSpacing` is the pixel size times the trace's
    // symbol spacing, in world units.
    PVlinearDecimatorC(const PVcellMapperT& mapper, const PVrectT& region, int32_t symbolSpacing = 0)
        : map_(mapper), region_(Normalize(region)), spacing_(symbolSpacing) {}
    PVlinearDecimatorC(const PVlinearDecimatorC&) = delete;
    PVlinearDecimatorC& operator=(const PVlinearDecimatorC&) = delete;

    // The four variants of the per-segment pass; the segment's lists must be empty.
    void DecimateSegment(PVtraceSegmentC& segment, PVtraceAccumulatorT& acc);
    void DecimateSegmentWithGaps(PVtraceSegmentC& segment, const PVpointPresentF& present, PVtraceAccumulatorT& acc);
    void DecimateSegmentWithSymbols(PVtraceSegmentC& segment);
    void DecimateSegmentWithGapsAndSymbols(PVtraceSegmentC& segment, const PVpointPresentF& present);

    // Whether long segments look their cells up in tables (on by default; the records are the same).
    void UseCellTables(bool on) { tables_ = on; }
    // Points made at a time from a segment that keeps none (at least 2; the records are the same).
    void UseWindow(int64_t points) { windowPoints_ = points < 2 ? 2 : points; }
    // Points per cell column from which such a window makes only the points the pass reads (the records
    // are the same).
    void MakeLazilyFrom(int64_t columnPoints) { lazyColumnPoints_ = columnPoints; }

    // Points per cell column from which a segment that makes its points is decimated straight from its
    // data rather than from points made a window at a time (the records are the same).
    void ReadDataFrom(int64_t columnPoints) { dataColumnPoints_ = columnPoints; }
    // Whether such a segment with fewer points per cell column is decimated from its data in one pass
    // (on by default) rather than from points made a window at a time (the records are the same).
    void ReadDataBelow(bool on) { readDataBelow_ = on; }
    // Points a part from which a segment decimated straight from its data is cut into parts decimated side
    // by side (PVworkPartsT). The picture is the same within a pixel: a run of columns ends at each seam.
    void DataInPartsFrom(int64_t partPoints) { dataPartPoints_ = partPoints < 1 ? 1 : partPoints; }

    // Column tolerance: a fifth of the column's height, 1 for low columns, at most 10. In integers (a
    // dense sweep asks once a column): (2h + 5) / 10, 2 or less below a height of 13, 10 or more from 48.
    static int32_t Tolerance(int32_t low, int32_t high) {
        const int64_t h = int64_t(high) - low;
        if (h <= 12) return 1;
        return h >= 48 ? 10 : int32_t((2 * h + 5) / 10);
    }

    // The run of columns waiting in the segment's column records, with its limits.
    struct RunT {
        int32_t upper = 0;
        int32_t lower = 0;
    };
    // Finishes one column: alone, into the run, or with the run flushed first. `next` follows the column's
    // points unless `noNext`.
    static void AddColumn(PVtraceSegmentC& segment, const PVcolumnRecT& column, RunT& run, const PVpointT& next,
                          bool noNext);
    static void FlushColumnRun(PVtraceSegmentC& segment);
    // AddColumn's step for a column of more than one cell: into the run when there is none yet or the
    // column overlaps the run's limits, which it then sets from its own height. Whether it joined.
    [[gnu::always_inline]] static bool JoinRun(PVtraceSegmentC& segment, const PVcolumnRecT& column, RunT& run);
    // Column record slots: cells, then the points of the same four.
    enum ColumnSlotE : int { kFirstCell, kLastCell, kHighCell, kLowCell, kFirstPt, kLastPt, kHighPt, kLowPt };
    // A column's first point, which is also its last, highest and lowest so far.
    static void OpenColumn(PVcolumnRecT& c, const PVpointT& cell, const PVpointT& p) {
        c[kFirstCell] = c[kLastCell] = c[kHighCell] = c[kLowCell] = cell;
        c[kFirstPt] = c[kLastPt] = c[kHighPt] = c[kLowPt] = p;
    }
    // A later point of the open column: its last, and its highest or lowest where it reaches past them.
    static void ExtendColumn(PVcolumnRecT& c, const PVpointT& cell, const PVpointT& p) {
        c[kLastCell] = cell;
        c[kLastPt] = p;
        if (cell.y > c[kHighCell].y) c[kHighCell] = cell, c[kHighPt] = p;
        if (cell.y < c[kLowCell].y) c[kLowCell] = cell, c[kLowPt] = p;
    }
    // A point `P` reaching a new cell `c` after cell `p`: the box takes the cell; in the same cell column the
    // open column takes the point (or it opens one), otherwise the open column is added, `closed` seeing it
    // and the column records' size before the add, and the point opens the next; a point alone in its cell
    // column is a line. Every pass takes this step, so each decimates to the same records.
    template <class ClosedF>
    [[gnu::always_inline]] static void StepToCell(PVtraceSegmentC& seg, PVcolumnRecT& col, RunT& run, bool& open,
                                                  int32_t& single, PVtraceAccumulatorT& box, PVpointT& p,
                                                  PVpointT& last, const PVpointT& c, const PVpointT& P,
                                                  ClosedF&& closed) {
        last = P;
        box.Add(c);
        if (c.x == p.x) {
            if (open) {
                ExtendColumn(col, c, P);
            } else {
                OpenColumn(col, c, P);
                open = true;
            }
        } else if (!open) {
            FlushColumnRun(seg);
            seg.AppendLine(P, PVopLineE);
            single = 0;
        } else {
            const size_t before = seg.Columns().size();
            AddColumn(seg, col, run, P, false);
            closed(before);
            if (std::llabs(int64_t(c.x) - p.x) > 2) FlushColumnRun(seg);
            single = 0;
            OpenColumn(col, c, P);
        }
        p = c;
    }
    static void EmitRunEnvelope(PVtraceSegmentC& segment);
    static void EmitColumnPoints(PVtraceSegmentC& segment, const PVcolumnRecT& column, const PVpointT& next,
                                 bool skipExtremes, bool noNext);
    // A column's highest and lowest point as they differ from its first and last cell, then its last
    // point, each to `line` in order (the points EmitColumnPoints keeps between the first and the next).
    // Inlined where it is used: a few compares that choose among the calls of `line`.
    template <class LineF>
    [[gnu::always_inline]] static void ColumnExtremes(const PVcolumnRecT& c, LineF&& line) {
        const auto same = [](const PVpointT& a, const PVpointT& b) { return a.x == b.x && a.y == b.y; };
        const PVpointT &first = c[kFirstCell], &last = c[kLastCell], &high = c[kHighCell], &low = c[kLowCell];
        if (same(first, high)) {
            line(c[kLowPt]);
            if (!same(last, low)) line(c[kLastPt]);
        } else if (same(first, low)) {
            line(c[kHighPt]);
            if (!same(last, high)) line(c[kLastPt]);
        } else if (same(last, high)) {
            line(c[kLowPt]);
            line(c[kLastPt]);
        } else if (same(last, low)) {
            line(c[kHighPt]);
            line(c[kLastPt]);
        } else {
            line(c[kHighPt]);
            line(c[kLowPt]);
            line(c[kLastPt]);
        }
    }

private:
    template <bool Gaps, bool Symbols>
    void Pass(PVtraceSegmentC& segment, const PVpointPresentF* present, PVtraceAccumulatorT* acc);

    // The points after `i` that stay in the open column's cell column, taken at memory speed: the column
    // and the pass's state become what stepping through them would make them, and `i` the last of them.
    // False, with nothing changed, when a point leaves the cell tables (the caller steps through those).
    bool DenseColumn(const PVcolumnScanT& scan, const PVpointT* pts, int64_t n, int64_t& i, PVpointT& p,
                     PVpointT& last, PVcolumnRecT& col, PVtraceAccumulatorT& box) const;

    // The plain pass over a segment that makes its points, read straight from its data: the records of
    // the plain pass over the points it makes. Needs the cell tables, and a region inside the 32-bit range.
    void PassFromSource(PVtraceSegmentC& segment, PVtraceAccumulatorT* acc) {
        PassFromSource(*segment.Source(), segment.Count(), segment.Blocks(), segment, acc);
    }
    // The same over points [0, n) of `source` with their summary `blocks`, its records into `out`.
    void PassFromSource(const PVpointSourceT& source, int64_t n, const PVpointBlockT* blocks,
                        PVtraceSegmentC& out, PVtraceAccumulatorT* acc);
    // PassFromSource in parts side by side, each a run of whole summary blocks with a decimator of its own,
    // their lists joined in order. False, with nothing written, where the segment is not worth parts, or a
    // part could not be decimated so.
    bool PassFromSourceInParts(PVtraceSegmentC& segment, PVtraceAccumulatorT* acc);
    // The segment's points per part (two parts and more from twice that many, two a processor at most):
    // a part of a quarter of a million points takes about half a millisecond, against the few tens of
    // microseconds a part costs; the caller's own part then keeps it waiting less.
    static constexpr int64_t kDataPartPoints = int64_t(1) << 18;
    // The plain pass over such a segment below that many points per cell column: a cell column's points
    // passed over as a running M4 pass does, its decisions taken where it ends (PVlinearDecimatorDoubles).
    void PassOverDoubles(PVtraceSegmentC& segment, PVtraceAccumulatorT* acc);
    // DenseColumn's steps over the data. A point whose y leaves the tables ends the stretch taken.
    bool DenseSourceColumn(const PVsourceScanT& scan, int64_t n, int64_t& i, PVpointT& p, PVpointT& last,
                           PVcolumnRecT& col, PVtraceAccumulatorT& box);

    // Whether the pass makes a segment's points as it reads them rather than a window at a time: it keeps
    // none, has its block summary, and its cell columns hold at least this many points on average (a
    // sweep of 10^7 points across 1920 pixels holds 2,600, where this is about 1.7 times faster; one of
    // 10^6 holds 260, where making them all is about 1.5 times faster).
    static constexpr int64_t kLazyColumnPoints = 64 * PVtraceSegmentC::kBlockPoints;
    bool MakesLazily(const PVtraceSegmentC& seg) const;
    // Points per cell column over the segment's x extent.
    int64_t ColumnPoints(const PVtraceSegmentC& seg) const;
    // From this many points per cell column on, reading the doubles costs less than making the points
    // (10^6 points across 1920 pixels hold 260: about 1.2 to 1.45 times faster; 10^5 hold 26: 1.3 to 1.4
    // times slower, as the steps of each column outweigh the points' making there).
    static constexpr int64_t kDataColumnPoints = 128;

    static PVrectT Normalize(const PVrectT& r) {
        return {r.top < r.bottom ? r.top : r.bottom, r.left < r.right ? r.left : r.right,
                r.top < r.bottom ? r.bottom : r.top, r.left < r.right ? r.right : r.left};
    }
    bool InRegion(const PVpointT& p) const {
        return p.x >= region_.left && p.x <= region_.right && p.y >= region_.top && p.y <= region_.bottom;
    }

    PVcellMapperT map_;
    PVcellTableT table_; // refers to map_
    bool tables_ = true;
    // A segment that makes its points is read a window at a time: its points are made into this, those
    // the pass reads where its cell columns are long and the summary passes over them, else all.
    PVpointWindowT window_;
    int64_t windowPoints_ = 16384;
    int64_t lazyColumnPoints_ = kLazyColumnPoints;
    int64_t dataColumnPoints_ = kDataColumnPoints;
    bool readDataBelow_ = true;
    int64_t dataPartPoints_ = kDataPartPoints;
    PVrectT region_;
    int32_t spacing_;
    // Where the last column that held a point outside the tables ended: up to there, the stretches taken
    // end at each such point instead of at the column's end (each would otherwise read on to it).
    int64_t outsideEnd_ = 0;
    PVcellTableT::TableLinesT tableLines_; // where KeepYTablesNear goes on
};

inline bool PVlinearDecimatorC::JoinRun(PVtraceSegmentC& seg, const PVcolumnRecT& c, RunT& run) {
    const int32_t low = c[kLowCell].y, high = c[kHighCell].y;
    if (!seg.Columns().empty() && !(low < run.upper && run.lower < high)) return false;
    const int32_t t = Tolerance(low, high);
    seg.AppendColumn(c);
    run.upper = high - t;
    run.lower = low + t;
    return true;
}
