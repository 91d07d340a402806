// Decimation of linear traces and the view cache: the cases that decide what a user sees of a sweep far
// denser than the pixels, one table.
#include "TraceTestSupport.h"

#include "model/PVeventC.h"
#include "model/PVworkPartsT.h"
#include "plotdev/GPlot.h"
#include "render/PVlinearDecimatorC.h"
#include "render/PVtracePointMaker.h"
#include "trace/PVtraceC.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

// Cells equal to world points: the doubled point at half scale.
PVcellMapperT unitCells() {
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 0.5;
    return m;
}

std::unique_ptr<PVtraceSegmentC> segmentOf(const std::vector<PVpointT>& pts) {
    auto s = std::make_unique<PVtraceSegmentC>(int64_t(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) s->Points()[i] = pts[i];
    return s;
}

int countOp(const PVopcodeListT* l, int32_t op) {
    int n = 0;
    if (l)
        for (const auto& r : *l) n += r.opcode == op;
    return n;
}

// Columns of y 0..50 at x = 0, 1, ..., n - 1 (cells equal points), then a closing point.
std::vector<PVpointT> columns(const std::vector<int32_t>& xs) {
    std::vector<PVpointT> p;
    for (int32_t x : xs) p.push_back({x, 0}), p.push_back({x, 50});
    p.push_back({xs.back() + 1, 25});
    return p;
}

const PVrectT kRegion = PVrectT::Init(-1000, -1000, 100000, 100000);

struct CaseT {
    const char* name;
    std::function<void()> check;
};

const CaseT kCases[] = {
    {"100000 noisy points over 200 pixels: at most 4 line records per cell column plus one, or envelopes",
     [] {
         PVcellMapperT m;
         m.hasDevice = true;
         m.sx = m.sy = 0.01; // world 0..19999 doubled spans 400 cells = 200 pixels
         std::mt19937 rng(5);
         for (int smooth = 0; smooth < 2; ++smooth) {
             std::vector<PVpointT> pts(100000);
             for (int i = 0; i < 100000; ++i)
                 pts[i] = {int32_t(int64_t(i) * 20000 / 100000),
                           smooth ? int32_t(5000 + 4000 * std::sin(i * 6.283 / 100000)) : int32_t(rng() % 10000)};
             auto seg = segmentOf(pts);
             PVlinearDecimatorC d(m, kRegion);
             PVtraceAccumulatorT acc;
             d.DecimateSegment(*seg, acc);
             std::map<int32_t, int> perColumn;
             for (const auto& r : *seg->LineList())
                 if (r.opcode == PVopLineE || r.opcode == PVopMoveE) ++perColumn[m.Cell({r.x, r.y}).x];
             for (const auto& [x, n] : perColumn) EXPECT_LE(n, 5) << "cell column " << x << (smooth ? " smooth" : " noisy");
             EXPECT_LE(seg->LineList()->size(), 5u * 401) << (smooth ? "smooth" : "noisy");
             if (!smooth) {
                 EXPECT_GE(countOp(seg->LineList(), PVopPolygonCloseE), 1) << "noise overlaps: envelopes";
             }
         }
     }},
    {"three overlapping columns make one polygon",
     [] {
         auto seg = segmentOf(columns({0, 1, 2}));
         PVtraceAccumulatorT acc;
         PVlinearDecimatorC(unitCells(), kRegion).DecimateSegment(*seg, acc);
         EXPECT_EQ(countOp(seg->LineList(), PVopPolygonCloseE), 1);
         EXPECT_EQ(countOp(seg->LineList(), PVopPolygonVertexE), 1 + 3 + 3);
     }},
    {"two overlapping columns stay two columns of line records",
     [] {
         auto seg = segmentOf(columns({0, 1}));
         PVtraceAccumulatorT acc;
         PVlinearDecimatorC(unitCells(), kRegion).DecimateSegment(*seg, acc);
         EXPECT_EQ(countOp(seg->LineList(), PVopPolygonCloseE), 0);
         EXPECT_EQ(countOp(seg->LineList(), PVopPolygonVertexE), 0);
     }},
    {"columns more than 2 cells apart end the run",
     [] {
         auto joined = segmentOf(columns({0, 1, 2, 3}));
         auto split = segmentOf(columns({0, 1, 4, 5}));
         PVtraceAccumulatorT acc;
         PVlinearDecimatorC d(unitCells(), kRegion);
         d.DecimateSegment(*joined, acc);
         d.DecimateSegment(*split, acc);
         EXPECT_EQ(countOp(joined->LineList(), PVopPolygonCloseE), 1);
         EXPECT_EQ(countOp(split->LineList(), PVopPolygonCloseE), 0) << "two runs of two columns";
     }},
    {"a column within one cell gives one line record",
     [] {
         auto seg = segmentOf({{0, 0}, {5, 5}, {5, 5}, {5, 5}, {9, 0}});
         PVtraceAccumulatorT acc;
         PVlinearDecimatorC(unitCells(), kRegion).DecimateSegment(*seg, acc);
         const PVopcodeListT want = {{0, 0, 1}, {5, 5, 2}, {9, 0, 2}};
         ASSERT_EQ(seg->LineList()->size(), want.size());
         for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ((*seg->LineList())[i].x, want[i].x);
     }},
    {"a one-point segment shows a single-point symbol inside the plot, nothing outside",
     [] {
         PVlinearDecimatorC d(unitCells(), PVrectT::Init(0, 0, 100, 100));
         PVtraceAccumulatorT acc;
         auto in = segmentOf({{50, 50}});
         auto out = segmentOf({{500, 50}});
         d.DecimateSegment(*in, acc);
         d.DecimateSegment(*out, acc);
         ASSERT_EQ(countOp(in->SymbolList(), PVopSinglePointSymbolE), 1);
         EXPECT_EQ(countOp(out->SymbolList(), PVopSinglePointSymbolE), 0);
     }},
    {"a trace inside a 6 x 6 cell box collapses to one symbol; 7 cells wide does not",
     [] {
         PVlinearDecimatorC d(unitCells(), kRegion);
         PVtraceAccumulatorT small, wide;
         auto a = segmentOf({{0, 0}, {3, 2}, {6, 6}, {2, 5}});
         auto b = segmentOf({{0, 0}, {3, 2}, {7, 6}, {2, 5}});
         d.DecimateSegment(*a, small);
         d.DecimateSegment(*b, wide);
         EXPECT_TRUE(small.Collapses());
         EXPECT_EQ(small.last.x, 2);
         EXPECT_FALSE(wide.Collapses());
     }},
    {"three leading missing points give three (x, 0, 6) records and a move",
     [] {
         auto seg = segmentOf({{1, 9}, {2, 9}, {3, 9}, {4, 4}, {5, 5}, {6, 6}});
         PVtraceAccumulatorT acc;
         PVlinearDecimatorC(unitCells(), kRegion)
             .DecimateSegmentWithGaps(*seg, [](int64_t i) { return i >= 3; }, acc);
         const auto& l = *seg->LineList();
         ASSERT_GE(l.size(), 4u);
         for (int i = 0; i < 3; ++i) {
             EXPECT_EQ(l[i].opcode, PVopMissingPointE);
             EXPECT_EQ(l[i].x, i + 1);
             EXPECT_EQ(l[i].y, 0);
         }
         EXPECT_EQ(l[3].opcode, PVopMoveE);
         EXPECT_EQ(l[3].x, 4);
     }},
    {"column tolerances: 30 high gives 6, 12 gives 1, 100 gives 10",
     [] {
         EXPECT_EQ(PVlinearDecimatorC::Tolerance(0, 30), 6);
         EXPECT_EQ(PVlinearDecimatorC::Tolerance(0, 12), 1);
         EXPECT_EQ(PVlinearDecimatorC::Tolerance(0, 100), 10);
     }},
    {"cache: a cached span of 1000 hits current spans 200 to 1000, misses 199 and 1001",
     [] {
         PVtraceC trace(nullptr);
         // Device pixels equal to extent units, y down: spans grow with the port in x and y.
         std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 200, 100),
                                                      gplot_close);
         gplot_set_world(dev.get(), 0, 100, 200, 0);
         auto holder = std::make_shared<PVdeviceRefT>();
         holder->device = dev.get();
         PVviewC view(PVrectT::Init(0, 0, 1000, 1000), PVrectT::Init(0, 0, 1000, 1000), 1.0, 1);
         view.SetDevice(holder);
         view.SetZoom(1000.0f / 12800);
         trace.NewViewCache(&view, 1, 7);
         ASSERT_EQ(trace.ViewCaches()[0]->deviceB.x - trace.ViewCaches()[0]->deviceA.x, 1000);
         for (int span : {1000, 500, 200, 199, 1001}) {
             view.SetZoom(float(span) / 12800);
             const bool hit = trace.FindCachedTraceData(&view, 7) != nullptr;
             EXPECT_EQ(hit, span >= 200 && span <= 1000) << "span " << span;
         }
         EXPECT_EQ(trace.FindCachedTraceData(&view, 8), nullptr) << "another window has its own entry";
     }},
    {"closing a window drops only its entry",
     [] {
         PVtraceC trace(nullptr);
         trace.NewViewCache(nullptr, 1, 7);
         trace.NewViewCache(nullptr, 1, 8);
         PVeventC close(nullptr, 4, "WindowClose:7");
         close.AddSubscriber(&trace);
         close.Fire(nullptr, "7", 0, 0, 0);
         ASSERT_EQ(trace.ViewCaches().size(), 1u);
         EXPECT_EQ(trace.ViewCaches()[0]->windowId, 8);
     }},
};

class Decimation : public tracetest::TraceTest, public ::testing::WithParamInterface<CaseT> {};

TEST_P(Decimation, Case) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Cases, Decimation, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    for (const char* c = info.param.name; *c && n.size() < 60; ++c) n += std::isalnum(uint8_t(*c)) ? *c : '_';
    return std::to_string(info.index) + "_" + n;
});

// A symbol trace places symbols at the spacing and never two within it.
TEST(DecimationSymbols, SpacingKeepsSymbolsApart) {
    std::vector<PVpointT> pts;
    for (int i = 0; i < 1000; ++i) pts.push_back({i, 0});
    auto seg = segmentOf(pts);
    PVlinearDecimatorC(unitCells(), kRegion, 50).DecimateSegmentWithSymbols(*seg);
    const auto& s = *seg->SymbolList();
    ASSERT_GE(s.size(), 10u);
    EXPECT_LE(s.size(), 21u);
    for (size_t i = 1; i < s.size(); ++i) EXPECT_GE(s[i].x - s[i - 1].x, 50) << i;
}

// A column's tolerance, a fifth of its height rounded, 1 for low columns and at most 10: around each step,
// at the caps, and for heights past the 32-bit range.
TEST(DecimationColumnTolerance, StepsAndCaps) {
    struct ToleranceT {
        int32_t low, high, tolerance;
    };
    const ToleranceT cases[] = {
        {0, 0, 1},          {0, 12, 1},          {0, 13, 3},          {7, 24, 3},           {-20, -2, 4},
        {0, 22, 4},         {0, 23, 5},          {100, 142, 8},       {0, 47, 9},           {0, 48, 10},
        {0, 53, 10},        {-1000, 1000, 10},   {5, 0, 1},           {INT32_MAX, INT32_MIN, 1},
        {INT32_MIN, 0, 10}, {INT32_MIN, INT32_MAX, 10}, {INT32_MAX - 12, INT32_MAX, 1}, {INT32_MIN, INT32_MIN + 17, 3},
    };
    for (const ToleranceT& c : cases)
        EXPECT_EQ(PVlinearDecimatorC::Tolerance(c.low, c.high), c.tolerance) << c.low << " to " << c.high;
}

} // namespace

namespace {

// Cell tables, the dense-column steps and the block summary change nothing: a long segment gives the
// same records as with every point mapped, for noise, a smooth sweep, repeated points, points that leave
// the tables' window, x going back and forth or running backwards, long runs of one x, flat stretches and
// jumps to the 32-bit limits, at several cell sizes and with y upward.
TEST(DecimationCellTables, SameRecordsAsMappingEveryPoint) {
    struct MappingT {
        const char* name;
        double sx, sy, oy;
    };
    const MappingT mappings[] = {
        {"ten units per cell", 0.05, 0.05, 0},
        {"y upward", 0.05, -0.05, 100},
        {"a unit per cell", 0.5, 0.5, 0},
        {"three units per cell", 1.0 / 6, 1.0 / 6, 0},
        {"a thousand units per cell", 0.0005, 0.0005, 0},
    };
    const PVrectT window = PVrectT::Init(0, 0, 2000, 4000);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(0, 2000);
    struct SweepT {
        const char* name;
        std::function<PVpointT(int)> at;
    };
    const SweepT sweeps[] = {
        {"noise", [&](int i) { return PVpointT{i / 25, noise(rng)}; }},
        {"smooth", [](int i) { return PVpointT{i / 25, int32_t(1000 + 900 * std::sin(i * 0.0005))}; }},
        {"repeated points", [&](int i) { return PVpointT{i / 40, (i / 3) % 2 ? 400 : noise(rng) / 4}; }},
        {"leaving the window", [&](int i) { return PVpointT{i / 25, noise(rng) * 2 - 1000}; }},
        {"back and forth",
         [&](int i) { return PVpointT{std::max(0, i / 25 + noise(rng) % 61 - 30), noise(rng)}; }},
        {"flat stretches", [](int i) { return PVpointT{i / 25, 700 + 13 * ((i / 997) % 7) + (i % 1500 == 0)}; }},
        {"x reversed", [&](int i) { return PVpointT{(100000 - i) / 25, noise(rng)}; }},
        {"smooth, x reversed",
         [](int i) { return PVpointT{(100000 - i) / 25, int32_t(1000 + 900 * std::cos(i * 0.0007))}; }},
        {"long runs of one x", [&](int i) { return PVpointT{i / 700 * 13, noise(rng) / (1 + i % 3)}; }},
        {"off to the 32-bit limits",
         [&](int i) {
             const int r = noise(rng);
             if (r < 40) return PVpointT{i / 25, r % 2 ? INT32_MAX : INT32_MIN + 1};
             if (r < 60) return PVpointT{r % 2 ? INT32_MAX - r : INT32_MIN + 1 + r, r};
             return PVpointT{i / 25, r};
         }},
    };
    for (const MappingT& mapping : mappings) {
        PVcellMapperT m;
        m.hasDevice = true;
        m.sx = mapping.sx;
        m.sy = mapping.sy;
        m.oy = mapping.oy;
        for (const SweepT& s : sweeps) {
            const std::string what = std::string(mapping.name) + ", " + s.name;
            std::vector<PVpointT> pts(100000);
            for (int i = 0; i < int(pts.size()); ++i) pts[size_t(i)] = s.at(i);
            auto mapped = segmentOf(pts);
            PVtraceAccumulatorT b;
            PVlinearDecimatorC plain(m, window);
            plain.UseCellTables(false);
            plain.DecimateSegment(*mapped, b);
            const PVopcodeListT& y = *mapped->LineList();
            EXPECT_GT(y.size(), 3u) << what;
            // A segment that makes these points from data read a window at a time: the same records at
            // every window length, down to two points (the one before the window and the next).
            {
                std::vector<double> xs(pts.size()), ys(pts.size());
                for (size_t i = 0; i < pts.size(); ++i) xs[i] = pts[i].x, ys[i] = pts[i].y;
                const int64_t n = int64_t(pts.size());
                // The points as the source makes them: the 32-bit limits saturate on the way.
                // Without the summary the window makes every point, with it only those the pass reads.
                auto sourceSegment = [&](bool summary = true) {
                    auto src = std::make_unique<PVpointSourceT>();
                    src->onX = xs.data(), src->onY = ys.data();
                    src->mapX = src->mapY = {0, 0, 1};
                    auto seg = std::make_unique<PVtraceSegmentC>();
                    // The x extent too, from which the pass decides to make points lazily or not.
                    seg->minX = INT32_MAX, seg->maxX = INT32_MIN;
                    EXPECT_TRUE(pvs_points::summarizeSource(*src, n, seg->minX, seg->maxX, seg->BlocksToWrite(n)));
                    seg->KeepNoPoints(n, std::move(src));
                    if (summary) seg->BlocksWritten();
                    return seg;
                };
                auto whole = sourceSegment();
                ASSERT_FALSE(whole->ConstPoints().empty());
                PVtraceAccumulatorT wa;
                PVlinearDecimatorC(m, window).DecimateSegment(*whole, wa);
                const PVopcodeListT& y = *whole->LineList();
                // Lazily made windows (only the blocks the pass reads), at every column length here, and
                // windows made whole.
                // Read straight from the data too, with and without the summary, and in one pass over the
                // data below the points per column from which it is read so.
                struct WindowT {
                    int64_t points;
                    bool summary;
                    bool lazy;
                    bool data = false;
                    bool dataBelow = false;
                };
                for (const WindowT w : {WindowT{2, true, true}, {3, true, true}, {17, true, true}, {1000, true, true},
                                        {16384, true, true}, {1 << 20, true, true}, {3, true, false},
                                        {16384, true, false}, {3, false, true}, {16384, false, true},
                                        {16384, true, true, true}, {16384, false, true, true},
                                        {16384, true, true, false, true}, {16384, false, true, false, true}}) {
                    auto windowed = sourceSegment(w.summary);
                    ASSERT_EQ(windowed->Blocks() != nullptr, w.summary);
                    PVtraceAccumulatorT a;
                    PVlinearDecimatorC d(m, window);
                    d.UseWindow(w.points);
                    d.MakeLazilyFrom(w.lazy ? 0 : INT64_MAX);
                    d.ReadDataFrom(w.data ? 0 : INT64_MAX);
                    d.ReadDataBelow(w.dataBelow);
                    d.DecimateSegment(*windowed, a);
                    const std::string how = what + ", window " + std::to_string(w.points) +
                                            (w.summary ? "" : ", no summary") + (w.lazy ? "" : ", made whole") +
                                            (w.data ? ", from the data" : "") + (w.dataBelow ? ", one pass" : "");
                    EXPECT_TRUE(windowed->MakesPoints()) << how;
                    const PVopcodeListT& x = *windowed->LineList();
                    ASSERT_EQ(x.size(), y.size()) << how;
                    for (size_t i = 0; i < x.size(); ++i)
                        ASSERT_TRUE(x[i].x == y[i].x && x[i].y == y[i].y && x[i].opcode == y[i].opcode)
                            << how << " record " << i;
                    EXPECT_TRUE(a.minX == wa.minX && a.maxX == wa.maxX && a.minY == wa.minY && a.maxY == wa.maxY)
                        << how;
                    EXPECT_TRUE(a.last.x == wa.last.x && a.last.y == wa.last.y) << how;
                }
            }
            // With the tables alone, and with the block summary point creation makes for long segments.
            for (const bool summary : {false, true}) {
                auto withTables = segmentOf(pts);
                if (summary) withTables->SummarizeBlocks();
                ASSERT_EQ(withTables->Blocks() != nullptr, summary);
                PVtraceAccumulatorT a;
                PVlinearDecimatorC(m, window).DecimateSegment(*withTables, a);
                const std::string how = what + (summary ? ", summary" : "");
                const PVopcodeListT& x = *withTables->LineList();
                ASSERT_EQ(x.size(), y.size()) << how;
                for (size_t i = 0; i < x.size(); ++i)
                    ASSERT_TRUE(x[i].x == y[i].x && x[i].y == y[i].y && x[i].opcode == y[i].opcode)
                        << how << " record " << i;
                EXPECT_TRUE(a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY) << how;
                EXPECT_TRUE(a.last.x == b.last.x && a.last.y == b.last.y) << how;
            }
        }
    }
}

// A segment that makes its points from the doubles through the two axes, with the summary of the points as
// the data makes them now (gap points included), written or not.
std::unique_ptr<PVtraceSegmentC> dataSegment(const std::vector<double>& xs, const std::vector<double>& ys,
                                             const PVpointSourceT::AxisT& ax, const PVpointSourceT::AxisT& ay,
                                             bool summary) {
    const int64_t n = int64_t(xs.size());
    auto src = std::make_unique<PVpointSourceT>();
    src->onX = xs.data(), src->onY = ys.data();
    src->mapX = ax, src->mapY = ay;
    auto seg = std::make_unique<PVtraceSegmentC>();
    std::vector<PVpointT> pts(static_cast<size_t>(n));
    src->Make(0, n, pts.data());
    pvs_summarize_points(pts.data(), n, seg->BlocksToWrite(n));
    seg->KeepNoPoints(n, std::move(src));
    if (summary) seg->BlocksWritten();
    return seg;
}

// A segment that makes its points from data is decimated from the doubles: the records, the cell box and
// the last point are those of the same points kept, for axes that scale by fractions (y downward), values
// that land on the rounding's edges, points beyond the window on either axis, values that are no longer
// finite numbers (data changed under the segment), with and without the block summary, at a few points,
// at the lengths around the summary's threshold and for a long sweep.
TEST(DecimationFromData, SameRecordsAsTheMadePointsKept) {
    constexpr int kW = 1920, kH = 1080, kUnits = 10;
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 1.0 / kUnits;
    // x in [0, 1] across the page, y in [-1.2, 1.2] up it; the page's world in tenths of pixels. And the
    // two the other way round (x from the right, y downward), as a vertical plot's axes run.
    struct AxesT {
        PVpointSourceT::AxisT x, y;
    };
    const AxesT axes[] = {
        {{0, 0, double(kW * kUnits)}, {1.2 / 2.4 * kH * kUnits, 0, -double(kH * kUnits) / 2.4}},
        {{double(kW * kUnits), 0, -double(kW * kUnits)}, {1.2 / 2.4 * kH * kUnits, 0, double(kH * kUnits) / 2.4}},
    };
    const PVrectT page = PVrectT::Init(0, 0, kH * kUnits, kW * kUnits);
    const PVrectT inner = PVrectT::Init(kH * kUnits / 4, kW * kUnits / 4, kH * kUnits * 3 / 4, kW * kUnits * 3 / 4);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    struct SweepT {
        const char* name;
        std::function<void(int64_t i, int64_t n, double& x, double& y)> at;
    };
    const SweepT sweeps[] = {
        {"smooth", [](int64_t i, int64_t n, double& x, double& y) {
             x = double(i) / double(n), y = std::sin(x * 6.283185307 * 5);
         }},
        {"noise", [&](int64_t i, int64_t n, double& x, double& y) { x = double(i) / double(n), y = u(rng); }},
        {"x reversed", [&](int64_t i, int64_t n, double& x, double& y) {
             x = 1 - double(i) / double(n), y = std::cos(x * 40) + 0.01 * u(rng);
         }},
        // x turning back at each edge: the column after a column lies on either side by turns.
        {"x back and forth", [&](int64_t i, int64_t n, double& x, double& y) {
             const int64_t half = std::max<int64_t>(n / 4, 1), j = i % (2 * half);
             x = double(j < half ? j : 2 * half - 1 - j) / double(half), y = std::sin(x * 20) + 0.1 * u(rng);
         }},
        {"repeated x", [&](int64_t i, int64_t n, double& x, double& y) {
             x = double(i / 200 * 200) / double(n), y = (i / 7) % 3 ? 0.25 : u(rng);
         }},
        // Columns of thousands of points, where the summary's blocks are passed over.
        {"long columns", [&](int64_t i, int64_t n, double& x, double& y) {
             x = double(i / 3000 * 3000) / double(n), y = (i / 5000) % 2 ? u(rng) : std::sin(double(i) * 1e-3);
         }},
        // Long columns creeping up or down within a cell or two: every block reaches past the ones before,
        // mostly inside the cell the first of them reached, where that first point is found.
        {"creeping columns", [&](int64_t i, int64_t n, double& x, double& y) {
             x = double(i / 3000 * 3000) / double(n);
             y = 0.3 + ((i / 3000) % 2 ? 1 : -1) * 2e-7 * double(i % 3000) + (i % 3001 == 700 ? 1e-3 : 0);
         }},
        // Long columns rising a cell or so a point: each column's top cell is first reached by its last
        // points, in the data's last block for the last column.
        {"ramps", [&](int64_t i, int64_t n, double& x, double& y) {
             x = double(i / 3000 * 3000) / double(n), y = -1 + 2 * double(i % 3000) / 3000;
         }},
        // Noisy columns of 60 to 68 points: both extremes searched over a column at once up to 64 points,
        // past that from where the search stopped.
        {"columns around 64 points", [&](int64_t i, int64_t n, double& x, double& y) {
             const int64_t length = 60 + (i / 5000) % 9;
             x = double(i - i % length) / double(n), y = u(rng);
         }},
        // Noisy columns of 300 to 340 points, a score of whole blocks each, their edges at every offset
        // within a block. Each column's highest and lowest point is set at a place that moves from column
        // to column: among its leading points, its whole blocks and its trailing points.
        {"columns of 300 to 340 points", [&](int64_t i, int64_t n, double& x, double& y) {
             const int64_t length = 300 + (i / 7000) % 41, column = i / length, at = i % length;
             x = double(i - at) / double(n), y = 0.9 * u(rng);
             if (at == column * 7 % length) y = 0.95;
             if (at == (column * 11 + 3) % length) y = -0.95;
         }},
        // Columns of 20 to 40 points that dip and come back to the row they started in, rise and come
        // back, keep to one row, or leave it at their last point only: a column's last row is one of its
        // extreme rows, new to it or its first point's, or the only one.
        {"dips and returns", [](int64_t i, int64_t n, double& x, double& y) {
             const int64_t group = i / 20, at = i % 20;
             const double base = 0.5 * std::sin(double(group) * 0.1), shape = 1 - std::abs(double(at) - 10) / 10;
             x = double(i - at) / double(n);
             switch (group % 4) {
             case 0: y = base - 0.004 * shape; break;
             case 1: y = base + 0.004 * shape; break;
             case 2: y = base; break;
             default: y = base + (at == 19 ? 0.003 : 0); break;
             }
         }},
        // World coordinates k + 0.5 exactly and just below: the rounding's edges, where a transformed
        // bound and the rounded point must agree.
        {"rounding edges", [&](int64_t i, int64_t n, double& x, double& y) {
             const double w = std::floor(double(i) * kW * kUnits / double(n)) + 0.5 - (i % 2) * 1e-9;
             x = w / (kW * kUnits);
             const double wy = std::floor((u(rng) + 1) * kH * kUnits / 2) + 0.5 - (i % 3 == 0) * 1e-9;
             y = (1.2 / 2.4 * kH * kUnits - wy) / (double(kH * kUnits) / 2.4);
         }},
        {"leaving the page", [&](int64_t i, int64_t n, double& x, double& y) {
             x = double(i) / double(n), y = 3 * u(rng);
         }},
        {"not finite", [&](int64_t i, int64_t n, double& x, double& y) {
             x = double(i) / double(n), y = std::sin(x * 30);
             const double r = u(rng);
             if (r > 0.999) y = std::nan("");
             else if (r > 0.998) y = r > 0.9985 ? INFINITY : -INFINITY;
             else if (r < -0.9995) x = std::nan("");
         }},
    };
    // Down to a few points, where the scans' last four lanes are the array's last four values; and long
    // columns whose last block is short (100,007 points: the ramps' last column reaches its top cell there).
    for (const int64_t n : {int64_t(2), int64_t(3), int64_t(5), int64_t(18), int64_t(4095), int64_t(4096),
                            int64_t(100000), int64_t(100007), int64_t(400000)}) {
        for (const SweepT& s : sweeps) {
          for (const AxesT& axis : axes) {
            const PVpointSourceT::AxisT ax = axis.x, ay = axis.y;
            std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
            for (int64_t i = 0; i < n; ++i) s.at(i, n, xs[size_t(i)], ys[size_t(i)]);
            auto segment = [&](bool summary) { return dataSegment(xs, ys, ax, ay, summary); };
            for (const bool whole : {true, false}) {
                const PVrectT region = whole ? page : inner;
                auto kept = segment(true);
                ASSERT_FALSE(kept->ConstPoints().empty());
                PVtraceAccumulatorT b;
                PVlinearDecimatorC(m, region).DecimateSegment(*kept, b);
                const PVopcodeListT& y = *kept->LineList();
                // Read from the data, from points made a window at a time, and from the data in one pass
                // (below the points per column from which the data is read with the summary).
                for (const int how : {0, 1, 2, 3}) {
                    const bool summary = how != 1, data = how < 2, onePass = how == 3;
                    const std::string what = std::string(s.name) + ", " + std::to_string(n) + " points" +
                                             (&axis == &axes[0] ? "" : ", axes reversed") +
                                             (whole ? "" : ", inner window") + (summary ? "" : ", no summary") +
                                             (data ? "" : onePass ? ", one pass" : ", windows");
                    auto made = segment(summary);
                    PVtraceAccumulatorT a;
                    PVlinearDecimatorC d(m, region);
                    d.ReadDataFrom(data ? 0 : INT64_MAX);
                    d.ReadDataBelow(onePass);
                    d.DecimateSegment(*made, a);
                    ASSERT_TRUE(made->MakesPoints()) << what;
                    const PVopcodeListT& x = *made->LineList();
                    ASSERT_EQ(x.size(), y.size()) << what;
                    for (size_t i = 0; i < x.size(); ++i)
                        ASSERT_TRUE(x[i].x == y[i].x && x[i].y == y[i].y && x[i].opcode == y[i].opcode)
                            << what << " record " << i;
                    EXPECT_TRUE(a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY)
                        << what;
                    EXPECT_TRUE(a.last.x == b.last.x && a.last.y == b.last.y && a.singleCell == b.singleCell) << what;
                }
            }
          }
        }
    }
}

} // namespace

namespace {

// A long sweep read from its data in parts side by side: the box, the last point and whether it stayed in
// one cell are those of one pass, and the lines keep the same vertices but for a few at each seam (a run
// of columns ends there, its envelope with it); a sweep whose ends share a cell column is decimated in one
// pass. (The picture is checked by TracePixelFidelity.)
TEST(DecimationFromData, InPartsSideBySideAsInOnePassButAtTheSeams) {
    constexpr int kW = 1920, kH = 1080, kUnits = 10;
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 1.0 / kUnits;
    const PVpointSourceT::AxisT ax{0, 0, double(kW * kUnits)},
        ay{kH * kUnits / 2.0, 0, -double(kH * kUnits) / 2.4};
    const PVrectT page = PVrectT::Init(0, 0, kH * kUnits, kW * kUnits);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    const int64_t n = 400000;
    struct SweepT {
        const char* name;
        std::function<void(int64_t i, double& x, double& y)> at;
        bool parts;
    };
    const SweepT sweeps[] = {
        {"smooth",
         [](int64_t i, double& x, double& y) { x = double(i) / n, y = std::sin(x * 6.283185307 * 5); }, true},
        {"noise", [&](int64_t i, double& x, double& y) { x = double(i) / n, y = u(rng); }, true},
        {"a carrier",
         [&](int64_t i, double& x, double& y) {
             x = double(i) / n, y = std::sin(x * 6.283185307 * 300) + 0.2 * u(rng);
         },
         true},
        {"x back and forth",
         [&](int64_t i, double& x, double& y) {
             const int64_t j = i % (n / 2);
             x = double(j < n / 4 ? j : n / 2 - 1 - j) / double(n / 4), y = std::sin(x * 20) + 0.1 * u(rng);
         },
         false},
        {"not finite",
         [&](int64_t i, double& x, double& y) {
             x = double(i) / n, y = std::sin(x * 30);
             if (u(rng) > 0.999) y = std::nan("");
         },
         true},
    };
    for (const SweepT& s : sweeps) {
        SCOPED_TRACE(s.name);
        std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            s.at(i, xs[size_t(i)], ys[size_t(i)]);
        auto decimate = [&](int64_t partPoints, PVtraceAccumulatorT& acc) {
            auto seg = dataSegment(xs, ys, ax, ay, true);
            seg->ResetOutputLists();
            PVlinearDecimatorC d(m, page);
            d.ReadDataFrom(0);
            d.DataInPartsFrom(partPoints);
            d.DecimateSegment(*seg, acc);
            return seg;
        };
        PVtraceAccumulatorT one, parted;
        const auto a = decimate(INT64_MAX, one), b = decimate(n / 8, parted);
        EXPECT_TRUE(one.minX == parted.minX && one.maxX == parted.maxX && one.minY == parted.minY &&
                    one.maxY == parted.maxY);
        EXPECT_TRUE(one.last.x == parted.last.x && one.last.y == parted.last.y);
        EXPECT_EQ(one.singleCell, parted.singleCell);
        EXPECT_EQ(b->LineList()->front().opcode, int32_t(PVopMoveE));
        auto vertices = [](const PVopcodeListT& l) {
            std::vector<std::pair<int32_t, int32_t>> v;
            for (const PVopcodeRecT& r : l)
                v.emplace_back(r.x, r.y);
            std::sort(v.begin(), v.end());
            return v;
        };
        const auto va = vertices(*a->LineList()), vb = vertices(*b->LineList());
        std::vector<std::pair<int32_t, int32_t>> onlyA, onlyB;
        std::set_difference(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(onlyA));
        std::set_difference(vb.begin(), vb.end(), va.begin(), va.end(), std::back_inserter(onlyB));
        const size_t seams = s.parts ? size_t(PVworkPartsT::Count(n, n / 8, 2) - 1) : 0;
        EXPECT_LE(onlyA.size(), 8 * seams) << va.size() << " vertices in one pass";
        EXPECT_LE(onlyB.size(), 8 * seams) << vb.size() << " vertices in parts";
        if (!s.parts) {
            EXPECT_TRUE(va == vb) << "a sweep whose ends share a cell column: one pass";
        }
    }
}

} // namespace

namespace {

// Values far from the axis's origin, a small noise on a large offset: the data's resolution nears the
// doubles' own, and the raw bounds the pass compares against leave a margin that spans whole cells where
// the offset is large beside the noise. Each cell column keeps its exact extremes: the records, box and
// last point read from the doubles are those of the same points kept.
TEST(DecimationFromData, ValuesFarFromTheAxisOrigin) {
    constexpr int kW = 1920, kH = 1080, kUnits = 10;
    constexpr int64_t kN = 100000;
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 1.0 / kUnits;
    const PVrectT page = PVrectT::Init(0, 0, kH * kUnits, kW * kUnits);
    struct FarT {
        const char* name;
        double x0, xStep; // x = x0 + i * xStep
        double y0, noise; // y = y0 + noise * u, u in [-1, 1]
    };
    const FarT cases[] = {
        {"near the origin", 0, 1e-5, 0, 1},
        {"y at 1e9, noise 1e-3", 0, 1e-5, 1e9, 1e-3},
        {"y at -1e9, noise 1e-3", 0, 1e-5, -1e9, 1e-3},
        {"y at 1e9, noise 1e-6 (a few units of the last place)", 0, 1e-5, 1e9, 1e-6},
        {"x at 1e9", 1e9, 1e-4, 0, 1},
        {"both at 1e9", 1e9, 1e-4, 1e9, 1e-3},
        {"y at 1e15, noise 1", 0, 1e-5, 1e15, 1},
        // x in steps of a tenth of its doubles' spacing (16): a cell column spans about three values, less
        // than the margin, so no column is decided on the raw x.
        {"x at 1e17, repeated", 1e17, 1.6, 0, 1},
    };
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-1, 1);
    for (const FarT& c : cases) {
        std::vector<double> xs(kN), ys(kN);
        for (int64_t i = 0; i < kN; ++i) xs[size_t(i)] = c.x0 + double(i) * c.xStep, ys[size_t(i)] = c.y0 + c.noise * u(rng);
        // x's span across the page, y's noise over 0.4 to 0.6 of its height, downward and upward.
        for (const double ySign : {-1.0, 1.0}) {
            const std::string what = std::string(c.name) + (ySign < 0 ? ", y downward" : ", y upward");
            const PVpointSourceT::AxisT ax{0, c.x0, kW * kUnits / (double(kN) * c.xStep)};
            const PVpointSourceT::AxisT ay{kH * kUnits / 2.0, c.y0, ySign * kH * kUnits * 0.1 / c.noise};
            auto segment = [&] { return dataSegment(xs, ys, ax, ay, true); };
            auto kept = segment();
            ASSERT_FALSE(kept->ConstPoints().empty());
            PVtraceAccumulatorT b;
            PVlinearDecimatorC(m, page).DecimateSegment(*kept, b);
            auto made = segment();
            PVtraceAccumulatorT a;
            PVlinearDecimatorC d(m, page);
            d.ReadDataFrom(INT64_MAX);
            d.ReadDataBelow(true);
            d.DecimateSegment(*made, a);
            ASSERT_TRUE(made->MakesPoints()) << what;
            const PVopcodeListT &x = *made->LineList(), &y = *kept->LineList();
            EXPECT_GT(y.size(), size_t(kW)) << what;
            ASSERT_EQ(x.size(), y.size()) << what;
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_TRUE(x[i].x == y[i].x && x[i].y == y[i].y && x[i].opcode == y[i].opcode) << what << " record " << i;
            EXPECT_TRUE(a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY) << what;
            EXPECT_TRUE(a.last.x == b.last.x && a.last.y == b.last.y) << what;
        }
    }
}

} // namespace
