#include "trace/PVcellRunDecimatorC.h"

#include "trace/PVstraightRunT.h"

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

PVcellRunDecimatorC::PVcellRunDecimatorC(const PVcellMapperT& mapper, const PVrectT& region, double straightTolerance)
    : map_(mapper),
      region_{region.top < region.bottom ? region.top : region.bottom,
              region.left < region.right ? region.left : region.right,
              region.top < region.bottom ? region.bottom : region.top,
              region.left < region.right ? region.right : region.left},
      straight_(straightTolerance) {}

void PVcellRunDecimatorC::DecimateSegment(PVtraceSegmentC& seg, const PVpointPresentF* present,
                                          PVtraceAccumulatorT& acc) {
    const PVpointT* pts = seg.ConstPoints().data();
    const int64_t n = seg.Count();
    if (n <= 0) return;
    if (!table_.Built()) table_.Build(map_, region_, n);
    auto isPresent = [&](int64_t i) { return !present || (*present)(i); };
    const double unit = map_.zoom;
    PVstraightRunT run(unit * (map_.hasDevice ? map_.sx : 1), unit * (map_.hasDevice ? map_.sy : 1), straight_);
    // Blocks of points that all lie in the current cell are passed over whole.
    const PVpointBlockT* blocks = seg.Blocks();
    constexpr int64_t kBlock = PVtraceSegmentC::kBlockPoints;
    PVpointT cell{}, runLast{};
    CellBoxT box;
    bool open = false;     // a line has started
    bool runMore = false;  // the current cell holds points after the first
    bool moved = false;    // this piece of line left its first cell
    PVpointT pieceStart{};
    int32_t single = 1;
    auto enter = [&](const PVpointT& p, const PVpointT& c) {
        cell = pixelOf(c);
        if (!(table_.PixelXSpan(p.x, box.xa, box.xb) && table_.PixelYSpan(p.y, box.ya, box.yb))) box = CellBoxT{};
        acc.Add(c);
    };
    // A piece that never left its first cell shows as one symbol, as the rectangular trace's does.
    auto closePiece = [&]() {
        if (!open) return;
        if (runMore) run.LineTo(seg, runLast);
        run.Finish(seg);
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
            run.Start(p);
            enter(p, table_.Cell(p));
            open = true;
            runMore = moved = false;
            pieceStart = runLast = p;
            continue;
        }
        if (box.Holds(p)) {
            runLast = p;
            runMore = true;
            // The points after it that stay in the box, a whole block at a time where the summary
            // shows one inside (a gap point never is).
            if (!present) {
                int64_t j = i + 1;
                while (j < n) {
                    if (blocks && j % kBlock == 0) {
                        const PVpointBlockT& b = blocks[j / kBlock];
                        if (b.minX >= box.xa && b.maxX <= box.xb && b.minY >= box.ya && b.maxY <= box.yb) {
                            j += kBlock;
                            continue;
                        }
                    }
                    if (!box.Holds(pts[j])) break;
                    ++j;
                }
                j = j < n ? j : n;
                runLast = pts[j - 1];
                i = j - 1;
            }
            continue;
        }
        const PVpointT c = table_.Cell(p);
        if (const PVpointT q = pixelOf(c); q.x == cell.x && q.y == cell.y) {
            runLast = p;
            runMore = true;
            continue;
        }
        // The line leaves the cell: where it last was in it, then where it is now.
        // The last point in the cell is passed over when it lies within a twentieth of a pixel of the
        // point that leaves it (a dense curve's neighbours): the stretch passes both alike.
        if (runMore && !run.Near(runLast, p, 0.05)) run.LineTo(seg, runLast);
        run.LineTo(seg, p);
        enter(p, c);
        runLast = p;
        runMore = false;
        moved = true;
    }
    closePiece();
    acc.last = runLast;
    if (acc.singleCell == 1) acc.singleCell = single;
}
