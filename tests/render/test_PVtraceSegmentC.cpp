// The segment buffer of one sweep: its construction, the column-record size rule and the de-duplicating
// appends of the drawing lists.
#include "TraceTestSupport.h"

#include "render/PVtracePointMaker.h"
#include "render/PVtraceSegmentC.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using tracetest::TraceTest;

// These tests check a sweep's segment buffer and the source that makes its points straight from
// doubles. The segment tests cover what construction sets, how much room the size hint reserves,
// which repeated points the lists drop and what a reset leaves behind. The point source tests set
// bulk results against a plain reference. Points made by Make are first compared with the axis
// transform applied value by value, then serve as the reference for the block summaries of a
// rising sweep.
class TraceSegment : public TraceTest {};

TEST_F(TraceSegment, EmptySegmentHasNoPointsAndUnassignedSequencing) {
    // Set before the segments are built, since the colour expected below is the default foreground
    // at construction.
    tracetest::defaults().winFG = 7;
    for (int64_t n : {int64_t(-1), int64_t(0)}) {
        PVtraceSegmentC s(n);
        EXPECT_EQ(s.Count(), 0);
        EXPECT_EQ(s.minX, -1);
        EXPECT_EQ(s.maxX, -1);
        EXPECT_EQ(s.bucket, -1);
        EXPECT_EQ(s.sequenceIndex, -1);
        EXPECT_EQ(s.colour, 7);
        EXPECT_TRUE(s.Columns().empty());
    }
}

TEST_F(TraceSegment, SizeHintGivesRoomForTheColumnRecordsAndZeroedPoints) {
    // The sizes sit on both sides of each step in the rule: 1024 points get a record each, 1025
    // fall to a quarter (1025 / 4 = 256), and 4097 get 4096, as do 100000.
    const struct {
        int64_t n;
        size_t records;
    } cases[] = {{1, 1}, {1024, 1024}, {1025, 256}, {4096, 1024}, {4097, 4096}, {100000, 4096}};
    for (const auto& c : cases) {
        PVtraceSegmentC s(c.n);
        // Room, not records: a decimation appends to an empty list.
        EXPECT_TRUE(s.Columns().empty()) << c.n;
        EXPECT_EQ(s.ColumnHint(c.n), c.records) << c.n;
        EXPECT_GE(s.Columns().capacity(), c.records) << c.n;
        // An assertion, because the next lines read the last point, which an empty buffer would
        // not have.
        ASSERT_EQ(s.Count(), c.n);
        EXPECT_EQ(s.Points().back().x, 0);
        EXPECT_EQ(s.Points().back().y, 0);
    }
}

TEST_F(TraceSegment, MoveAndLineAppendsDropARepeatedPoint) {
    PVtraceSegmentC s(10);
    const PVpointT p{10, 20};
    s.AppendLine(p, PVopLineE);
    s.AppendLine(p, PVopLineE);
    EXPECT_EQ(s.LineList()->size(), 1u);
    // The run is judged by position, not by opcode: a move to the place the last line reached is
    // dropped too.
    s.AppendLine(p, PVopMoveE);
    EXPECT_EQ(s.LineList()->size(), 1u);
    // A polygon vertex is kept even at the same place, and so is the move after it: 1 + 1 + 1 = 3
    // entries.
    s.AppendLine(p, PVopPolygonVertexE);
    s.AppendLine(p, PVopMoveE);
    EXPECT_EQ(s.LineList()->size(), 3u) << "a vertex breaks the run";
    // Symbols are not merged, so both stay, while the alternate list below drops its repeated
    // move.
    s.AppendSymbol(p, PVopSymbolE);
    s.AppendSymbol(p, PVopSymbolE);
    EXPECT_EQ(s.SymbolList()->size(), 2u);
    s.AppendAlternateSymbol(p, PVopMoveE);
    s.AppendAlternateSymbol(p, PVopMoveE);
    EXPECT_EQ(s.AlternateSymbolList()->size(), 1u);
}

TEST_F(TraceSegment, ResetEmptiesTheListsAndReservesByTheHint) {
    PVtraceSegmentListsT lists;
    PVtraceSegmentC s(2000);
    // The lists belong to the test and are declared before the segment, so they outlive it.
    s.UseLists(&lists);
    s.AppendLine({1, 2}, PVopMoveE);
    s.AppendColumn({});
    s.ResetOutputLists();
    EXPECT_TRUE(lists.lines.empty());
    EXPECT_TRUE(s.Columns().empty());
    // A quarter of the 2000 points given at construction: 2000 / 4 = 500.
    EXPECT_GE(lists.lines.capacity(), 500u);
    EXPECT_GE(lists.symbols.capacity(), 500u);
    EXPECT_GE(lists.strings.capacity(), 16u);
    EXPECT_GE(s.Columns().capacity(), 500u);
}

// A segment that keeps no points makes each from its two reals (two arrays, or a complex value's parts in
// one) as the axis transform does, whatever the stretch (the wide paths take four at a time, the rest one
// by one): halves rounded up on both sides of zero, saturation at both 32-bit limits, and a value that is
// not a finite number a gap point, which the answer tells.
TEST(PointSource, MakesThePointsTheTransformGives) {
    std::vector<double> xs, ys;
    for (int k = -40; k <= 40; ++k) xs.push_back(k * 0.5), ys.push_back(k * 0.25 - 0.125);
    // Just inside and outside the 32-bit range: unscaled, 2147483647.49 rounds down to the upper
    // limit, while 2147483647.5 would round up past it and must saturate. Y gets the negated
    // value, so both axes see both signs.
    for (double v : {2147483646.5, 2147483647.49, 2147483647.5, 3e9, 1e300, -2147483647.5, -2147483648.5, -3e9,
                     -1e300, 1e-300, -0.5, -1.5})
        xs.push_back(v), ys.push_back(-v);
    // Counts the leading good values, 81 + 12 = 93; a bad X, a bad Y and one more good point
    // follow, making 96.
    const size_t finite = xs.size();
    xs.push_back(std::numeric_limits<double>::quiet_NaN()), ys.push_back(1);
    xs.push_back(2), ys.push_back(std::numeric_limits<double>::infinity());
    xs.push_back(3), ys.push_back(4);
    struct AxesT {
        const char* name;
        PVpointSourceT::AxisT x, y;
    };
    const AxesT axesCases[] = {{"as they are", {0, 0, 1}, {0, 0, 1}},
                               {"shifted and scaled, y reversed", {100.5, -3, 10}, {5400, 0.75, -4500}}};
    std::vector<double> complexes;
    for (size_t k = 0; k < xs.size(); ++k)
        complexes.push_back(xs[k]), complexes.push_back(ys[k]);
    for (const AxesT& a : axesCases)
        for (const bool interleaved : {false, true}) {
            SCOPED_TRACE(interleaved ? "complex values" : "two arrays");
            PVpointSourceT src;
            // In the interleaved layout X and Y share one array, Y starting one double later, and
            // a step of 2 skips the other part.
            src.onX = interleaved ? complexes.data() : xs.data(),
            src.onY = interleaved ? complexes.data() + 1 : ys.data();
            src.step = interleaved ? 2 : 1;
            src.mapX = a.x, src.mapY = a.y;
            const pvs_points::LinearAxis ax{a.x.base, a.x.minimum, a.x.scale},
                ay{a.y.base, a.y.minimum, a.y.scale};
            const int64_t n = int64_t(xs.size());
            // The ranges mix whole groups of four, such as 0..4, with leftovers, such as the five
            // points of 1..6, and with starts that are not multiples of four. The last begins on
            // the infinite Y at index 94.
            for (const auto& [from, to] : std::vector<std::pair<int64_t, int64_t>>{
                     {0, 1}, {0, 4}, {1, 6}, {3, 80}, {0, int64_t(finite)}, {7, n}, {0, n}, {n - 2, n}}) {
                std::vector<PVpointT> out(size_t(to - from));
                // Comparing only the end is enough because no range here starts after the last bad
                // value, so one that ends past the good values holds at least one bad one.
                EXPECT_EQ(src.Make(from, to, out.data()), to <= int64_t(finite)) << from << ".." << to;
                for (int64_t k = from; k < to; ++k) {
                    const double u = xs[size_t(k)], v = ys[size_t(k)];
                    // One bad coordinate turns the whole point into a gap, even if the other is
                    // finite.
                    const PVpointT want =
                        std::isfinite(u) && std::isfinite(v) ? PVpointT{ax(u), ay(v)} : kPVgapPoint;
                    const PVpointT got = out[size_t(k - from)];
                    ASSERT_TRUE(got.x == want.x && got.y == want.y)
                        << a.name << ", points " << from << ".." << to << ": point " << k << " (" << u << ", "
                        << v << ") made (" << got.x << ", " << got.y << "), want (" << want.x << ", "
                        << want.y << ")";
                }
            }
        }
}

// A sweep rising across the page is summarized from its Y values and the ends of each block: the summary
// and the X extent are those of the points made one by one, whatever the axes' directions and scales, and
// a value that is not a finite number refuses (the caller then makes the points).
TEST(PointSource, ASweepRisingAcrossIsSummarizedAsItsPointsAre) {
    std::vector<double> xs, ys;
    for (int k = 0; k < 5000; ++k) {
        xs.push_back(-2.5 + k * 0.001);
        // Every 97th value is a deep spike that decides its block's extreme. As 97 = 6 * 16 + 1,
        // each spike falls one place later in its block (0, 97 and 194 at places 0, 1 and 2), so
        // every place in a block is tried.
        ys.push_back(std::sin(k * 0.37) * 3 + ((k * 7919) % 13) * 0.01 - (k % 97 == 0 ? 1e12 : 0));
    }
    struct AxesT {
        const char* name;
        PVpointSourceT::AxisT x, y;
    };
    const AxesT axesCases[] = {{"as they are", {0, 0, 1}, {0, 0, 1}},
                               {"scaled, y reversed", {100.5, -3, 1000}, {5400, 0.75, -4500}},
                               {"x reversed, saturating y", {9000, -2.5, -3000}, {0, 0, 1e12}}};
    for (const AxesT& a : axesCases) {
        PVpointSourceT src;
        src.onX = xs.data(), src.onY = ys.data();
        src.mapX = a.x, src.mapY = a.y;
        // This speaks of the source's X values, not the mapped ones: it also holds for the
        // reversed axis, where a block's first point has the largest X.
        src.xRises = true;
        // Each start is a multiple of 16, as the summary requires; the ends may cut a block short.
        for (const auto& [from, to] : std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {0, 16}, {16, 45}, {0, 4096},
                                                                               {4096, 5000}, {32, 4999}}) {
            std::vector<PVpointT> pts(size_t(to - from));
            src.Make(from, to, pts.data());
            // One block per 16 points, rounded up: 16..45 has 29 points, and (29 + 15) / 16 gives
            // 2 blocks, the second of 13 points.
            std::vector<PVpointBlockT> want(size_t((to - from + 15) / 16)), got(want.size());
            pvs_summarize_points(pts.data(), to - from, want.data());
            // The extent is widened, not overwritten. With the unscaled axes X lies between -2 and
            // 2, so the 7 passed in must survive as the upper end.
            int32_t lo = 7, hi = 7;
            ASSERT_TRUE(src.SummarizeRising(from, to, got.data(), lo, hi)) << a.name;
            int32_t wantLo = 7, wantHi = 7;
            for (const PVpointT& p : pts) wantLo = std::min(wantLo, p.x), wantHi = std::max(wantHi, p.x);
            EXPECT_EQ(lo, wantLo) << a.name << ", points " << from << ".." << to;
            EXPECT_EQ(hi, wantHi) << a.name << ", points " << from << ".." << to;
            for (size_t b = 0; b < want.size(); ++b) {
                const PVpointBlockT &w = want[b], &g = got[b];
                ASSERT_TRUE(w.minX == g.minX && w.maxX == g.maxX && w.minY == g.minY && w.maxY == g.maxY)
                    << a.name << ", points " << from << ".." << to << ", block " << b << ": (" << g.minX << ".."
                    << g.maxX << ", " << g.minY << ".." << g.maxY << "), want (" << w.minX << ".." << w.maxX << ", "
                    << w.minY << ".." << w.maxY << ")";
            }
        }
    }
    PVpointSourceT src;
    src.onX = xs.data(), src.onY = ys.data();
    src.mapX = axesCases[1].x, src.mapY = axesCases[1].y;
    std::vector<PVpointBlockT> out(400);
    int32_t lo = 0, hi = 0;
    // The flag has not been set on this new source, so it must refuse even though the data do
    // rise.
    EXPECT_FALSE(src.SummarizeRising(0, 64, out.data(), lo, hi)) << "a source not known to rise";
    src.xRises = true;
    EXPECT_FALSE(src.SummarizeRising(8, 64, out.data(), lo, hi)) << "a start inside a block";
    std::vector<double> complexes;
    for (size_t k = 0; k < xs.size(); ++k)
        complexes.push_back(xs[k]), complexes.push_back(ys[k]);
    // Copied after the flag was set, so the layout alone is left as the reason to refuse.
    PVpointSourceT interleaved = src;
    interleaved.onX = complexes.data(), interleaved.onY = complexes.data() + 1, interleaved.step = 2;
    EXPECT_FALSE(interleaved.SummarizeRising(0, 64, out.data(), lo, hi)) << "complex values";
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // An early value, one in the middle and the very last, which lies in a final block of only
        // 8 points (5000 = 312 * 16 + 8).
        for (size_t at : {size_t(3), size_t(2000), size_t(4999)}) {
            std::vector<double> y = ys;
            y[at] = bad;
            src.onY = y.data();
            EXPECT_FALSE(src.SummarizeRising(0, 5000, out.data(), lo, hi)) << bad << " at " << at;
            // A refusal leaves the caller's extent untouched, even when the bad value comes after
            // thousands of good ones.
            EXPECT_TRUE(lo == 0 && hi == 0);
        }
        std::vector<double> x = xs;
        x.back() = bad;
        // Y must point back at the good data: the altered copy it last used went away with the
        // inner loop. The bad X is the last value, and so the end of a block, where X is read.
        src.onX = x.data(), src.onY = ys.data();
        EXPECT_FALSE(src.SummarizeRising(16, 5000, out.data(), lo, hi)) << "an X of " << bad;
        // The altered X array goes away at the end of this turn, and the next turn reads X again.
        src.onX = xs.data();
    }
}

} // namespace
