// The per-segment decimation pass and its column steps.
#include "render/PVlinearDecimatorC.h"

#include "model/PVworkPartsT.h"
#include "render/PVcolumnScanT.h"
#include "render/PVsourceScanT.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using enum PVlinearDecimatorC::ColumnSlotE;

bool sameCell(const PVpointT& a, const PVpointT& b) { return a.x == b.x && a.y == b.y; }

// AppendLine inline (a move or line record repeating the last move or line point is dropped): a dense
// sweep appends a few records for each of thousands of columns.
inline void appendLine(PVtraceSegmentC& seg, const PVpointT& p, int32_t opcode) {
    PVopcodeListT* l = seg.LineList();
    if (!l) return seg.AppendLine(p, opcode);
    if ((opcode == PVopMoveE || opcode == PVopLineE) && !l->empty()) {
        const PVopcodeRecT& b = l->back();
        if ((b.opcode == PVopMoveE || b.opcode == PVopLineE) && b.x == p.x && b.y == p.y) return;
    }
    l->push_back({p.x, p.y, opcode});
}

// A point the data marks missing shows a marker at its x; a gap point (no finite value) only breaks the
// line, as it has no place to mark.
void appendMissing(PVtraceSegmentC& seg, const PVpointT& p) {
    if (!pvs_is_gap_point(p)) seg.AppendLine({p.x, 0}, PVopMissingPointE);
}

bool singleCell(const PVcolumnRecT& c) {
    return sameCell(c[kFirstCell], c[kLastCell]) && sameCell(c[kFirstCell], c[kHighCell]) &&
           sameCell(c[kFirstCell], c[kLowCell]);
}

// Symbol placement at a minimum spacing f from two reference points.
struct SymbolPlacerT {
    int64_t f = 0;
    PVpointT s1{}, s2{};

    void Start(const PVpointT& p0) {
        s1 = s2 = {int32_t(p0.x + 2 * f), int32_t(p0.y + 2 * f)};
    }
    static bool Near(int64_t a, int64_t b, int64_t f) { return std::llabs(a - b) < f; }
    // The two-reference rule.
    void Offer(PVtraceSegmentC& seg, const PVpointT& q) {
        const bool nearY = Near(q.y, s1.y, f) || Near(q.y, s2.y, f);
        const bool nearX = Near(q.x, s1.x, f) || Near(q.x, s2.x, f);
        if (nearY && nearX) return;
        seg.AppendSymbol(q, PVopSymbolE);
        s1 = s2 = q;
    }
    // One reference alone (a column's highest point against S1, its lowest against S2).
    void OfferAgainst(PVtraceSegmentC& seg, const PVpointT& q, PVpointT& s) {
        if (Near(q.y, s.y, f) && Near(q.x, s.x, f)) return;
        seg.AppendSymbol(q, PVopSymbolE);
        s = q;
    }
};

// The box of a pass, kept in the pass and written back at every exit: the list appends would otherwise
// make the compiler store it to memory for every point.
struct BoxKeeperT {
    PVtraceAccumulatorT box;
    PVtraceAccumulatorT* acc;
    explicit BoxKeeperT(PVtraceAccumulatorT* a) : box(a ? *a : PVtraceAccumulatorT{}), acc(a) {}
    ~BoxKeeperT() {
        if (acc) {
            acc->minX = box.minX, acc->minY = box.minY, acc->maxX = box.maxX, acc->maxY = box.maxY;
            acc->empty = box.empty;
        }
    }
};

// A region whose coordinates and the next ones past them are 32-bit numbers.
bool insideInt32(const PVrectT& r) {
    return r.left > INT32_MIN && r.top > INT32_MIN && r.right < INT32_MAX && r.bottom < INT32_MAX;
}

} // namespace

void PVlinearDecimatorC::EmitColumnPoints(PVtraceSegmentC& seg, const PVcolumnRecT& c, const PVpointT& next,
                                          bool skipExtremes, bool noNext) {
    appendLine(seg, c[kFirstPt], PVopLineE);
    if (!skipExtremes) ColumnExtremes(c, [&](const PVpointT& p) { appendLine(seg, p, PVopLineE); });
    if (!noNext) appendLine(seg, next, PVopLineE);
}

void PVlinearDecimatorC::EmitRunEnvelope(PVtraceSegmentC& seg) {
    const auto& run = seg.Columns();
    const PVpointT start = run.front()[kFirstPt];
    appendLine(seg, start, PVopLineE);
    appendLine(seg, start, PVopPolygonVertexE);
    // The vertices, two a column of a noisy sweep, straight into the list: no vertex is ever dropped.
    if (PVopcodeListT* l = seg.LineList()) {
        const size_t need = l->size() + 2 * run.size() + 2;
        if (l->capacity() < need) l->reserve(std::max(need, 2 * l->capacity()));
        for (const auto& c : run) l->push_back({c[kHighPt].x, c[kHighPt].y, PVopPolygonVertexE});
        for (auto it = run.rbegin(); it != run.rend(); ++it)
            l->push_back({(*it)[kLowPt].x, (*it)[kLowPt].y, PVopPolygonVertexE});
    } else {
        for (const auto& c : run) seg.AppendLine(c[kHighPt], PVopPolygonVertexE);
        for (auto it = run.rbegin(); it != run.rend(); ++it) seg.AppendLine((*it)[kLowPt], PVopPolygonVertexE);
    }
    appendLine(seg, start, PVopPolygonCloseE);
    appendLine(seg, run.back()[kLastPt], PVopMoveE);
}

void PVlinearDecimatorC::FlushColumnRun(PVtraceSegmentC& seg) {
    auto& run = seg.Columns();
    if (run.empty()) return;
    if (run.size() >= 3) {
        EmitRunEnvelope(seg);
    } else {
        for (const auto& c : run) EmitColumnPoints(seg, c, PVpointT{}, false, true);
    }
    run.clear();
}

void PVlinearDecimatorC::AddColumn(PVtraceSegmentC& seg, const PVcolumnRecT& c, RunT& run, const PVpointT& next,
                                   bool noNext) {
    if (singleCell(c)) {
        FlushColumnRun(seg);
        appendLine(seg, c[kFirstPt], PVopLineE);
        if (!noNext) appendLine(seg, next, PVopLineE);
        return;
    }
    if (JoinRun(seg, c, run)) return;
    FlushColumnRun(seg);
    EmitColumnPoints(seg, c, next, false, noNext);
}

template <bool Gaps, bool Symbols>
void PVlinearDecimatorC::Pass(PVtraceSegmentC& seg, const PVpointPresentF* present, PVtraceAccumulatorT* acc) {
    const int64_t n = seg.Count();
    if (n <= 0) return;
    if constexpr (!Gaps && !Symbols) {
        // (These passes read two arrays of reals.)
        if (seg.MakesPoints() && seg.Source()->step == 1 && n >= 2) {
            if (!table_.Built()) table_.Build(map_, region_, tables_ ? n : 0);
            if (table_.Built() && insideInt32(region_)) {
                if (ColumnPoints(seg) >= dataColumnPoints_) {
                    if (!PassFromSourceInParts(seg, acc)) PassFromSource(seg, acc);
                    return;
                }
                if (readDataBelow_) return PassOverDoubles(seg, acc);
            }
        }
    }
    // A segment that keeps no points is read a window at a time by the plain pass (points below `end`
    // are readable, from the one before the window's first); the other passes keep its points.
    const bool windowed = !Gaps && !Symbols && seg.MakesPoints();
    const bool lazy = windowed && MakesLazily(seg);
    int64_t end = windowed ? std::min(n, windowPoints_) : n;
    const PVpointT* pts = lazy       ? window_.Open(seg, 0, end)
                          : windowed ? window_.OpenMade(seg, 0, end)
                                     : seg.ConstPoints().data();
    [[maybe_unused]] PVcolumnScanT scan(pts, seg.Blocks(), lazy ? &window_ : nullptr);
    if (lazy) window_.Make(0, std::min(n, int64_t(2)));
    seg.Columns().clear();
    if (!table_.Built()) table_.Build(map_, region_, tables_ ? n : 0);
    BoxKeeperT keep(acc);
    PVtraceAccumulatorT& box = keep.box;
    SymbolPlacerT sym;
    sym.f = spacing_;

    int64_t i = 0;
    if constexpr (Gaps) {
        for (; i < n && !(*present)(i); ++i) appendMissing(seg, pts[i]);
        if (i == n) return;
    }
    PVpointT last = pts[i];
    PVpointT p = table_.Cell(last);
    seg.AppendLine(last, PVopMoveE);
    box.Add(p);
    if (n == 1) {
        if (InRegion(last)) {
            seg.AppendSymbol(last, PVopSinglePointSymbolE);
            if (acc) acc->last = last;
        }
        return;
    }
    if constexpr (Symbols) {
        sym.Start(last);
        if (InRegion(last)) sym.Offer(seg, last);
    }
    PVcolumnRecT col;
    bool open = false;
    if (i + 1 < n && table_.Cell(pts[i + 1]).x == p.x) {
        OpenColumn(col, p, last);
        open = true;
    }
    RunT run;
    int32_t single = 1;
    bool endsMissing = false;
    for (++i; i < n; ++i) {
        if constexpr (!Gaps && !Symbols) {
            if (i >= end) {
                end = std::min(n, i - 1 + windowPoints_);
                pts = lazy ? window_.Open(seg, i - 1, end) : window_.OpenMade(seg, i - 1, end);
                scan = PVcolumnScanT(pts, seg.Blocks(), lazy ? &window_ : nullptr);
            }
            if (lazy) window_.Make(i - 1, i + 1);
        }
        const PVpointT P = pts[i];
        if constexpr (Gaps) {
            if (!(*present)(i)) {
                if (open) {
                    FlushColumnRun(seg);
                    const bool one = singleCell(col);
                    EmitColumnPoints(seg, col, PVpointT{}, one, true);
                    if (!one) single = 0;
                    open = false;
                }
                if (single == 1 && InRegion(last)) seg.AppendSymbol(last, PVopSinglePointSymbolE);
                for (; i < n && !(*present)(i); ++i) appendMissing(seg, pts[i]);
                if (i == n) {
                    endsMissing = true;
                    break;
                }
                last = pts[i];
                p = table_.Cell(last);
                seg.AppendLine(last, PVopMoveE);
                box.Add(p);
                single = 1;
                if constexpr (Symbols) {
                    if (InRegion(last)) sym.Offer(seg, last);
                }
                continue;
            }
        }
        // A repeated world point lands in the cell of the point before it: nothing to map or decide.
        if (P.x == pts[i - 1].x && P.y == pts[i - 1].y) continue;
        const PVpointT c = table_.Cell(P);
        if (c.x == p.x && c.y == p.y) continue;
        StepToCell(seg, col, run, open, single, box, p, last, c, P, [&](size_t before) {
            if constexpr (Symbols) {
                if (seg.Columns().size() > before) {
                    if (InRegion(col[kHighPt])) sym.OfferAgainst(seg, col[kHighPt], sym.s1);
                    if (InRegion(col[kLowPt])) sym.OfferAgainst(seg, col[kLowPt], sym.s2);
                }
            }
        });
        if constexpr (Symbols) {
            if (seg.Columns().empty() && InRegion(P)) sym.Offer(seg, P);
        }
        if constexpr (!Gaps && !Symbols) {
            // The points that follow in the open column's cell column, the bulk of a dense trace, take
            // the same steps as above without the branches that cannot apply to them.
            if (open && DenseColumn(scan, pts, end, i, p, last, col, box)) continue;
            if (open) {
                // Column fields in registers; all cells of the column share its x, so the box only
                // needs the column's highest and lowest cell afterwards.
                int64_t j = i + 1;
                int32_t py = p.y, high = col[kHighCell].y, low = col[kLowCell].y;
                PVpointT lastPt = last, highPt = col[kHighPt], lowPt = col[kLowPt], q;
                bool moved = false;
                for (; j < end && table_.Lookup(scan.At(j), q) && q.x == p.x; ++j) {
                    if (q.y == py) continue;
                    const PVpointT Q = pts[j];
                    py = q.y;
                    lastPt = Q;
                    moved = true;
                    if (q.y > high) high = q.y, highPt = Q;
                    if (q.y < low) low = q.y, lowPt = Q;
                }
                if (moved) {
                    col[kLastCell] = {p.x, py};
                    col[kLastPt] = lastPt;
                    col[kHighCell] = {p.x, high};
                    col[kHighPt] = highPt;
                    col[kLowCell] = {p.x, low};
                    col[kLowPt] = lowPt;
                    p.y = py;
                    last = lastPt;
                    box.Add(col[kHighCell]);
                    box.Add(col[kLowCell]);
                }
                i = j - 1;
            }
        }
    }
    if (endsMissing) return;
    if (open) {
        if (!sameCell(col[kFirstCell], col[kLastCell])) single = 0;
        const size_t before = seg.Columns().size();
        AddColumn(seg, col, run, PVpointT{}, true);
        if constexpr (Symbols) {
            if (seg.Columns().size() > before) {
                if (InRegion(col[kHighPt])) sym.OfferAgainst(seg, col[kHighPt], sym.s1);
                if (InRegion(col[kLowPt])) sym.OfferAgainst(seg, col[kLowPt], sym.s2);
            }
        }
    }
    FlushColumnRun(seg);
    if (single == 1 && InRegion(last)) seg.AppendSymbol(last, PVopSinglePointSymbolE);
    if constexpr (Symbols) {
        if (InRegion(last)) sym.Offer(seg, last);
    }
    if (acc) {
        acc->last = last;
        if (acc->singleCell == 1) acc->singleCell = single;
    }
}

namespace {
constexpr int64_t kPrefetchBlock = PVtraceSegmentC::kBlockPoints;
// Columns up to this many points have a whole column further on fetched ahead (at 260 points a noisy
// sweep's pass takes 0.75 to 0.85 of the time with its data out of the caches; at 2,600, where the summary
// passes over most of the data, fetching it all takes 1.6 times as long).
constexpr int64_t kPrefetchWhole = 32 * PVtraceSegmentC::kBlockPoints;
// Columns spanning more cells than this keep the cell tables near (PVcellTableT::KeepYTablesNear).
constexpr int32_t kSpreadCells = 64;
} // namespace

int64_t PVlinearDecimatorC::ColumnPoints(const PVtraceSegmentC& seg) const {
    if (seg.maxX < seg.minX) return 0;
    const int64_t right = map_.DeviceX(2 * int64_t(seg.maxX)), left = map_.DeviceX(2 * int64_t(seg.minX));
    return seg.Count() / (std::llabs(right - left) + 1);
}

bool PVlinearDecimatorC::MakesLazily(const PVtraceSegmentC& seg) const {
    // With few blocks to a column, the blocks the pass reads lie close together, and making every point
    // costs less than waiting for each block's data.
    return seg.Blocks() && ColumnPoints(seg) >= lazyColumnPoints_;
}

bool PVlinearDecimatorC::DenseColumn(const PVcolumnScanT& scan, const PVpointT* pts, int64_t n, int64_t& i,
                                     PVpointT& p, PVpointT& last, PVcolumnRecT& col,
                                     PVtraceAccumulatorT& box) const {
    // The world x of the column's cell, and the points after i that stay in it with their y extremes.
    int32_t xa, xb;
    if (!table_.XSpan(pts[i].x, xa, xb)) return false;
    int32_t lowY = INT32_MAX, highY = INT32_MIN;
    const int64_t from = i + 1, j = scan.Column(from, n, xa, xb, lowY, highY);
    if (j == from) return true; // the column ends at i
    // Cells from the tables only; the slower steps map the points outside them.
    if (!table_.HasY(lowY) || !table_.HasY(highY)) return false;
    // The mapping is monotone, so the extreme cells are those of the extreme y, in one order or the other.
    const int32_t c0 = table_.CellY(lowY), c1 = table_.CellY(highY);
    const int32_t highCell = std::max(c0, c1), lowCell = std::min(c0, c1);
    // Of the points that move to another cell, the last one starts the trailing stretch of the last
    // point's cell; when that stretch reaches back to the column's cell at i, nothing moved.
    // The next column likely ends as far on, where its last blocks will be made: their data fetched now
    // arrives while this column is finished.
    scan.Prefetch(2 * j - from - 4 * kPrefetchBlock, 2 * j - from + 2 * kPrefetchBlock);
    const int32_t endY = scan.At(j - 1).y;
    const int32_t lastCell = table_.CellY(endY);
    int32_t ya = 0, yb = -1;
    table_.YSpan(endY, ya, yb);
    const int64_t k = scan.TrailingYWithin(from, j, ya, yb);
    i = j - 1;
    if (k == from && lastCell == p.y) return true;
    // A new extreme is taken by the first point that reaches its cell (it always moves there).
    if (highCell > col[kHighCell].y) {
        table_.YSpan(highCell == c1 ? highY : lowY, ya, yb);
        col[kHighCell] = {p.x, highCell};
        col[kHighPt] = scan.At(scan.FirstYWithin(from, j, ya, yb));
    }
    if (lowCell < col[kLowCell].y) {
        table_.YSpan(lowCell == c0 ? lowY : highY, ya, yb);
        col[kLowCell] = {p.x, lowCell};
        col[kLowPt] = scan.At(scan.FirstYWithin(from, j, ya, yb));
    }
    col[kLastCell] = {p.x, lastCell};
    col[kLastPt] = scan.At(k);
    p.y = lastCell;
    last = col[kLastPt];
    box.Add(col[kHighCell]);
    box.Add(col[kLowCell]);
    return true;
}

bool PVlinearDecimatorC::PassFromSourceInParts(PVtraceSegmentC& seg, PVtraceAccumulatorT* acc) {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    const int64_t n = seg.Count();
    const PVpointSourceT* source = seg.Source();
    const PVpointBlockT* blocks = seg.Blocks();
    const int parts = PVworkPartsT::Count(n, dataPartPoints_, 2);
    if (parts <= 1 || !source || !blocks || source->step != 1) return false;
    // A segment whose ends lie in one cell column might lie in one cell, which shows a symbol; one pass
    // decides that.
    if (table_.Cell(seg.PointAt(0)).x == table_.Cell(seg.PointAt(n - 1)).x) return false;
    struct PartT {
        PVtraceSegmentListsT lists;
        PVtraceSegmentC out;
        PVtraceAccumulatorT acc;
        bool done = false;
    };
    const std::unique_ptr<PartT[]> done(new PartT[size_t(parts)]);
    PVworkPartsT::Run(parts, [&](int k) {
        const int64_t from = PVworkPartsT::First(n, parts, k, kB),
                      to = PVworkPartsT::First(n, parts, k + 1, kB);
        PartT& part = done[size_t(k)];
        if (to - from < 2) return;
        PVpointSourceT stretch = *source;
        stretch.onX += from, stretch.onY += from;
        PVlinearDecimatorC cells(map_, region_, spacing_);
        cells.table_.Build(cells.map_, cells.region_, tables_ ? to - from : 0);
        if (!cells.table_.Built()) return;
        part.out.UseLists(&part.lists);
        part.acc = acc ? *acc : PVtraceAccumulatorT{};
        cells.PassFromSource(stretch, to - from, blocks + from / kB, part.out, &part.acc);
        part.done = true;
    });
    for (int k = 0; k < parts; ++k)
        if (!done[size_t(k)].done) return false;
    size_t lineRecords = 0;
    for (int k = 0; k < parts; ++k)
        lineRecords += done[size_t(k)].lists.lines.size();
    seg.ReserveMore(lineRecords, 0, 0);
    seg.Columns().clear();
    for (int k = 0; k < parts; ++k) {
        const PartT& part = done[size_t(k)];
        const PVopcodeListT& lines = part.lists.lines;
        // A part's first move goes on from where the part before ended: the line between the two points
        // is the sweep's own.
        if (!lines.empty()) {
            seg.AppendLine({lines.front().x, lines.front().y},
                           k == 0 ? lines.front().opcode : int32_t(PVopLineE));
            PVopcodeListT& into = *seg.LineList();
            into.insert(into.end(), lines.begin() + 1, lines.end());
        }
        if (acc) {
            const PVtraceAccumulatorT& a = part.acc;
            acc->minX = std::min(acc->minX, a.minX), acc->maxX = std::max(acc->maxX, a.maxX);
            acc->minY = std::min(acc->minY, a.minY), acc->maxY = std::max(acc->maxY, a.maxY);
            acc->empty &= a.empty;
            acc->last = a.last;
        }
    }
    // Its ends lie in two cell columns: the sweep never stays in one cell (no part's symbol stands).
    if (acc) acc->singleCell = 0;
    return true;
}

void PVlinearDecimatorC::PassFromSource(const PVpointSourceT& source, int64_t n, const PVpointBlockT* blocks,
                                        PVtraceSegmentC& seg, PVtraceAccumulatorT* acc) {
    const PVsourceScanT scan(source, n, blocks);
    seg.Columns().clear();
    outsideEnd_ = 0;
    BoxKeeperT keep(acc);
    PVtraceAccumulatorT& box = keep.box;
    // The plain pass's steps (Pass), each point made where it is read; the dense columns between.
    PVpointT last = scan.At(0);
    PVpointT p = table_.Cell(last);
    seg.AppendLine(last, PVopMoveE);
    box.Add(p);
    PVcolumnRecT col;
    bool open = false;
    if (table_.Cell(scan.At(1)).x == p.x) {
        OpenColumn(col, p, last);
        open = true;
    }
    RunT run;
    int32_t single = 1;
    for (int64_t i = 1; i < n; ++i) {
        const PVpointT P = scan.At(i);
        const PVpointT c = table_.Cell(P);
        if (c.x == p.x && c.y == p.y) continue;
        StepToCell(seg, col, run, open, single, box, p, last, c, P, [](size_t) {});
        if (open) DenseSourceColumn(scan, n, i, p, last, col, box);
    }
    if (open) {
        if (!sameCell(col[kFirstCell], col[kLastCell])) single = 0;
        AddColumn(seg, col, run, PVpointT{}, true);
    }
    FlushColumnRun(seg);
    if (single == 1 && InRegion(last)) seg.AppendSymbol(last, PVopSinglePointSymbolE);
    if (acc) {
        acc->last = last;
        if (acc->singleCell == 1) acc->singleCell = single;
    }
}

bool PVlinearDecimatorC::DenseSourceColumn(const PVsourceScanT& scan, int64_t n, int64_t& i, PVpointT& p,
                                           PVpointT& last, PVcolumnRecT& col, PVtraceAccumulatorT& box) {
    int32_t xa, xb;
    if (!table_.XSpan(last.x, xa, xb)) return false;
    const int64_t from = i + 1;
    const int64_t end = from < outsideEnd_ ? scan.FirstYOutside(from, outsideEnd_, region_.top, region_.bottom) : n;
    int32_t lowY = INT32_MAX, highY = INT32_MIN;
    int64_t j = scan.Column(from, end, xa, xb, lowY, highY);
    if (j == from) return true; // the column ends at i
    if (!table_.HasY(lowY) || !table_.HasY(highY)) {
        // Cells from the tables only: the stretch before the first point outside them.
        outsideEnd_ = j;
        const int64_t k = scan.FirstYOutside(from, j, region_.top, region_.bottom);
        if (k == from) return false;
        lowY = INT32_MAX, highY = INT32_MIN;
        j = scan.Column(from, k, xa, xb, lowY, highY);
    }
    // As in DenseColumn: the extreme cells are those of the extreme y; the last point starts the trailing
    // stretch of the last point's cell; a new extreme is taken by the first point that reaches its cell.
    const int32_t c0 = table_.CellY(lowY), c1 = table_.CellY(highY);
    const int32_t highCell = std::max(c0, c1), lowCell = std::min(c0, c1);
    // A column passed over by blocks: the next ones likely end as far on each. The data of the third one
    // on is fetched now, one column's work being too short to cover the wait for the next one's: all of it
    // where columns are short (the scans for a noisy column's extremes read its blocks anywhere, and a
    // whole stream keeps the processor's own fetching going), else the blocks where it will end.
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    const int64_t length = j - from;
    const bool fetchedWhole = length <= kPrefetchWhole;
    if (length > 4 * kB) {
        const int64_t end = 4 * j - 3 * from;
        scan.Prefetch(fetchedWhole ? end - length : end - 4 * kB, end + 2 * kB, n);
    }
    i = j - 1;
    // A column that spans many cells (noise) looks up cells anywhere in the tables; the cells a smooth
    // sweep's columns look up lie together, and stay in the caches anyway.
    if (highCell - lowCell > kSpreadCells) table_.KeepYTablesNear(tableLines_);
    // The points that take a new extreme are found first: their x, which the scans passed over, is
    // fetched while the last cell's stretch is found (unless the whole column was fetched ahead).
    int64_t highAt = -1, lowAt = -1;
    const bool newHigh = highCell > col[kHighCell].y, newLow = lowCell < col[kLowCell].y;
    if (newHigh || newLow) {
        // Where cells rise with world y, the highest cell is first reached at its lowest world y and the
        // lowest cell at its highest; the other way round where they fall. Its span holds the stretch's
        // highest or lowest world y: no point lies beyond it. Both searches at once.
        const bool up = highCell == c1;
        int32_t hya = 0, hyb = -1, lya = 0, lyb = -1;
        if (newHigh) table_.CellYSpan(highCell, hya, hyb);
        if (newLow) table_.CellYSpan(lowCell, lya, lyb);
        const int32_t wTop = up ? hya : lya, wBottom = up ? lyb : hyb;
        const bool top = up ? newHigh : newLow, bottom = up ? newLow : newHigh;
        int64_t atTop = -1, atBottom = -1;
        scan.ColumnReaching(top, wTop, bottom, wBottom, atTop, atBottom);
        highAt = newHigh ? (up ? atTop : atBottom) : -1;
        lowAt = newLow ? (up ? atBottom : atTop) : -1;
    }
    if (!fetchedWhole) {
        if (highAt >= 0) scan.Prefetch(highAt, highAt + 1, n);
        if (lowAt >= 0) scan.Prefetch(lowAt, lowAt + 1, n);
    }
    const int32_t endY = scan.YAt(j - 1);
    const int32_t lastCell = table_.CellY(endY);
    // The last two points farther apart than the widest cell (mostly, in noise): the last is alone in
    // its cell, known without the cell's span, whose look-up waited on the one of its cell.
    int64_t k = j - 1;
    if (j - from < 2 || std::llabs(int64_t(scan.YAt(j - 2)) - endY) < table_.WidestCellY()) {
        int32_t ya = 0, yb = -1;
        table_.CellYSpan(lastCell, ya, yb);
        k = scan.TrailingYWithin(from, j, ya, yb);
    }
    // Every point stayed in the cell at i (no extreme is new then either).
    if (k == from && lastCell == p.y) return true;
    // The points kept lie in the column's stretch, inside the tables.
    if (highAt >= 0) col[kHighCell] = {p.x, highCell}, col[kHighPt] = scan.InRange(highAt);
    if (lowAt >= 0) col[kLowCell] = {p.x, lowCell}, col[kLowPt] = scan.InRange(lowAt);
    col[kLastCell] = {p.x, lastCell};
    col[kLastPt] = scan.InRange(k);
    p.y = lastCell;
    last = col[kLastPt];
    box.Add(col[kHighCell]);
    box.Add(col[kLowCell]);
    return true;
}

void PVlinearDecimatorC::DecimateSegment(PVtraceSegmentC& seg, PVtraceAccumulatorT& acc) {
    Pass<false, false>(seg, nullptr, &acc);
}

void PVlinearDecimatorC::DecimateSegmentWithGaps(PVtraceSegmentC& seg, const PVpointPresentF& present,
                                                 PVtraceAccumulatorT& acc) {
    Pass<true, false>(seg, &present, &acc);
}

void PVlinearDecimatorC::DecimateSegmentWithSymbols(PVtraceSegmentC& seg) { Pass<false, true>(seg, nullptr, nullptr); }

void PVlinearDecimatorC::DecimateSegmentWithGapsAndSymbols(PVtraceSegmentC& seg, const PVpointPresentF& present) {
    Pass<true, true>(seg, &present, nullptr);
}
