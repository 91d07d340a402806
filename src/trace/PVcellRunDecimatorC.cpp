#include "trace/PVcellRunDecimatorC.h"

#include <climits>

namespace {

// The world box of the current cell, when the tables know it: a point inside it needs no mapping.
struct CellBoxT {
    int32_t xa = 1, xb = 0, ya = 1, yb = 0;
    bool Holds(const PVpointT& p) const { return p.x >= xa && p.x <= xb && p.y >= ya && p.y <= yb; }
};

} // namespace

PVcellRunDecimatorC::PVcellRunDecimatorC(const PVcellMapperT& mapper, const PVrectT& region)
    : map_(mapper),
      region_{region.top < region.bottom ? region.top : region.bottom,
              region.left < region.right ? region.left : region.right,
              region.top < region.bottom ? region.bottom : region.top,
              region.left < region.right ? region.right : region.left} {}

void PVcellRunDecimatorC::DecimateSegment(PVtraceSegmentC& seg, const PVpointPresentF* present,
                                          PVtraceAccumulatorT& acc) {
    const PVpointT* pts = seg.ConstPoints().data();
    const int64_t n = seg.Count();
    if (n <= 0) return;
    if (!table_.Built()) table_.Build(map_, region_, n);
    auto isPresent = [&](int64_t i) { return !present || (*present)(i); };

    PVpointT cell{}, runLast{};
    CellBoxT box;
    bool open = false;     // a line has started
    bool runMore = false;  // the current cell holds points after the first
    bool moved = false;    // this piece of line left its first cell
    PVpointT pieceStart{};
    int32_t single = 1;
    auto enter = [&](const PVpointT& p, const PVpointT& c) {
        cell = c;
        if (!(table_.XSpan(p.x, box.xa, box.xb) && table_.YSpan(p.y, box.ya, box.yb))) box = CellBoxT{};
        acc.Add(c);
    };
    // A piece that never left its first cell shows as one symbol, as the rectangular trace's does.
    auto closePiece = [&]() {
        if (!open) return;
        if (runMore) seg.AppendLine(runLast, PVopLineE);
        if (!moved && InRegion(pieceStart)) seg.AppendSymbol(pieceStart, PVopSinglePointSymbolE);
        if (moved) single = 0;
        open = false;
    };
    for (int64_t i = 0; i < n; ++i) {
        const PVpointT p = pts[i];
        if (!isPresent(i) || pvs_is_gap_point(p)) {
            closePiece();
            continue;
        }
        if (!open) {
            seg.AppendLine(p, PVopMoveE);
            enter(p, table_.Cell(p));
            open = true;
            runMore = moved = false;
            pieceStart = runLast = p;
            continue;
        }
        if (box.Holds(p)) {
            runLast = p;
            runMore = true;
            continue;
        }
        const PVpointT c = table_.Cell(p);
        if (c.x == cell.x && c.y == cell.y) {
            runLast = p;
            runMore = true;
            continue;
        }
        // The line leaves the cell: where it last was in it, then where it is now.
        if (runMore) seg.AppendLine(runLast, PVopLineE);
        seg.AppendLine(p, PVopLineE);
        enter(p, c);
        runLast = p;
        runMore = false;
        moved = true;
    }
    closePiece();
    acc.last = runLast;
    if (acc.singleCell == 1) acc.singleCell = single;
}
