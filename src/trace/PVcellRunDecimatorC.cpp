#include "trace/PVcellRunDecimatorC.h"

#include "trace/PVstraightRunT.h"

#include <bit>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether points lie in the box (not empty), by one unsigned compare per axis, four at a time where
// the processor has the vector instructions every x86-64 has.
struct BoxTestT {
    uint32_t xa, ya, w, h;
#if defined(__SSE2__)
    __m128i low, limit, sign;
#endif
    explicit BoxTestT(const CellBoxT& b)
        : xa(uint32_t(b.xa)), ya(uint32_t(b.ya)), w(uint32_t(b.xb) - uint32_t(b.xa)), h(uint32_t(b.yb) - uint32_t(b.ya)) {
#if defined(__SSE2__)
        // Lanes x, y, x, y: two points a register. Unsigned compares as signed ones with the sign flipped.
        low = _mm_set_epi32(int(ya), int(xa), int(ya), int(xa));
        limit = _mm_set_epi32(int(h ^ 0x80000000u), int(w ^ 0x80000000u), int(h ^ 0x80000000u), int(w ^ 0x80000000u));
        sign = _mm_set1_epi32(INT32_MIN);
#endif
    }
    bool operator()(const PVpointT& p) const { return (uint32_t(p.x) - xa <= w) & (uint32_t(p.y) - ya <= h); }
    // Bit k set where p[k] (k < 4) lies outside.
    unsigned Outside4(const PVpointT* p) const {
#if defined(__SSE2__)
        auto pair = [&](const PVpointT* q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const int m = _mm_movemask_ps(
                _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_xor_si128(_mm_sub_epi32(v, low), sign), limit)));
            return unsigned((m | m >> 1) & 1) | unsigned((m >> 2 | m >> 3) & 1) << 1;
        };
        return pair(p) | pair(p + 2) << 2;
#else
        return unsigned(!(*this)(p[0])) | unsigned(!(*this)(p[1])) << 1 | unsigned(!(*this)(p[2])) << 2 |
               unsigned(!(*this)(p[3])) << 3;
#endif
    }
};

// The first of pts[i, n) outside `box` (which is not empty), four or eight points at a time without a
// branch per point: a sparse curve leaves a pixel after one to three points, in no order a branch
// could foresee, and a dense one stays dozens of points in one pixel.
int64_t firstOutside(const PVpointT* pts, int64_t i, int64_t n, const CellBoxT& box) {
    const BoxTestT test(box);
    if (i + 4 <= n) {
        if (const unsigned out = test.Outside4(pts + i)) return i + std::countr_zero(out);
        i += 4;
        for (; i + 8 <= n; i += 8)
            if (const unsigned out = test.Outside4(pts + i) | test.Outside4(pts + i + 4) << 4)
                return i + std::countr_zero(out);
    }
    while (i < n && test(pts[i]))
        ++i;
    return i;
}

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
    if (!spans_.Built()) spans_.Build(map_, region_, n);
    auto isPresent = [&](int64_t i) { return !present || (*present)(i); };
    const double unit = map_.zoom;
    PVstraightRunT run(unit * (map_.hasDevice ? map_.sx : 1), unit * (map_.hasDevice ? map_.sy : 1), straight_);
    PVpointT cell{}, runLast{};
    CellBoxT box;
    bool open = false;     // a line has started
    bool runMore = false;  // the current cell holds points after the first
    bool moved = false;    // this piece of line left its first cell
    PVpointT pieceStart{};
    int32_t single = 1;
    // `known`: the box was found with the cell.
    auto enter = [&](const PVpointT& c, bool known = false) {
        cell = pixelOf(c);
        if (!known && !(spans_.XSpan(cell.x, box.xa, box.xb) && spans_.YSpan(cell.y, box.ya, box.yb)))
            box = CellBoxT{};
        acc.Add(c);
    };
    // The points after pts[i] that stay in the box (a gap point never does) join its run at once.
    auto stayInBox = [&](int64_t& i) {
        if (present || box.xa > box.xb) return;
        const int64_t j = firstOutside(pts, i + 1, n, box);
        if (j == i + 1) return;
        runLast = pts[j - 1];
        runMore = true;
        i = j - 1;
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
            enter(map_.Cell(p));
            open = true;
            runMore = moved = false;
            pieceStart = runLast = p;
            stayInBox(i);
            continue;
        }
        if (box.Holds(p)) {
            runLast = p;
            runMore = true;
            stayInBox(i);
            continue;
        }
        // The cell and its box from the tables where the point went to a pixel next door, else mapped.
        PVpointT c;
        CellBoxT next;
        const bool known = spans_.HalfX(p.x, cell.x, c.x, next.xa, next.xb) &&
                           spans_.HalfY(p.y, cell.y, c.y, next.ya, next.yb);
        if (!known) c = map_.Cell(p);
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
        if (known) box = next;
        enter(c, known);
        runLast = p;
        runMore = false;
        moved = true;
        stayInBox(i);
    }
    closePiece();
    acc.last = runLast;
    if (acc.singleCell == 1) acc.singleCell = single;
}
