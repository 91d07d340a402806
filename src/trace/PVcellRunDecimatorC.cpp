#include "trace/PVcellRunDecimatorC.h"

#include <climits>

namespace {

// The world box of the current cell, when the tables know it: a point inside it needs no mapping.
// Two half cells make a pixel cell: the line keeps where it enters and leaves each pixel.
int32_t pixelOf1(int32_t h) {
    return h >> 1;
}

PVpointT pixelOf(const PVpointT& c) {
    return {pixelOf1(c.x), pixelOf1(c.y)};
}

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
    // The world span, along one axis, of the pixel cell holding world coordinate v (half cell h): the
    // spans of its two half cells joined.
    auto span = [&](int32_t v, int32_t h, bool across, int32_t& a, int32_t& b) {
        auto half = [&](int32_t w, int32_t& lo, int32_t& hi) { return across ? table_.XSpan(w, lo, hi) : table_.YSpan(w, lo, hi); };
        auto cellAt = [&](int32_t w) { return across ? table_.Cell({w, 0}).x : table_.Cell({0, w}).y; };
        if (!half(v, a, b)) return false;
        int32_t lo = 0, hi = 0;
        const bool first = (h & 1) == 0;
        const int32_t w = first ? (b < INT32_MAX ? b + 1 : b) : (a > INT32_MIN ? a - 1 : a);
        if (w == (first ? b : a) || !half(w, lo, hi) || pixelOf1(cellAt(w)) != pixelOf1(h)) return true;
        (first ? b : a) = first ? hi : lo;
        return true;
    };

    PVpointT cell{}, runLast{};
    CellBoxT box;
    bool open = false;     // a line has started
    bool runMore = false;  // the current cell holds points after the first
    bool moved = false;    // this piece of line left its first cell
    PVpointT pieceStart{};
    int32_t single = 1;
    auto enter = [&](const PVpointT& p, const PVpointT& c) {
        cell = pixelOf(c);
        if (!(span(p.x, c.x, true, box.xa, box.xb) && span(p.y, c.y, false, box.ya, box.yb))) box = CellBoxT{};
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
        if (const PVpointT q = pixelOf(c); q.x == cell.x && q.y == cell.y) {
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
