// Decimation by cells, for curves that turn any way across the plot: of each run of points in one pixel
// only the first and the last are kept, a point that is missing breaks the line and a piece that never
// leaves its cell shows as one symbol.
#include "render/PVcellRunDecimatorC.h"
#include "render/PVstraightRunT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Pixels ten world units wide each way (half cells of five: the doubled point at a tenth); a pixel cell
// holds x (and y) from -2.5 to 7.5, 7.5 to 17.5, and so on.
PVcellMapperT tenUnitCells() {
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 0.1;
    return m;
}

std::string ops(const PVopcodeListT* list) {
    std::string s;
    if (list)
        for (const PVopcodeRecT& r : *list)
            s += (r.opcode == PVopMoveE ? "M" : r.opcode == PVopLineE ? "L" : r.opcode == PVopSinglePointSymbolE ? "S" : "?") +
                 std::to_string(r.x) + "," + std::to_string(r.y) + " ";
    return s;
}

struct CellCaseT {
    const char* name;
    std::vector<PVpointT> points;
    std::vector<bool> present; // empty: all present
    const char* lines;
    const char* symbols;
};

const CellCaseT kCellCases[] = {
    {"a run keeps its first and last point, then the point that leaves it",
     {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {15, 0}, {16, 1}, {25, 0}},
     {},
     "M0,0 L3,1 L15,0 L16,1 L25,0 ",
     ""},
    {"a curve that comes back to a cell it left draws it again",
     {{0, 0}, {12, 0}, {12, 12}, {1, 12}, {1, 1}, {2, 2}},
     {},
     "M0,0 L12,0 L12,12 L1,12 L1,1 L2,2 ",
     ""},
    {"a missing point breaks the line; the next piece starts with a move",
     {{0, 0}, {15, 0}, {30, 0}, {45, 0}, {60, 0}},
     {true, true, false, true, true},
     "M0,0 L15,0 M45,0 L60,0 ",
     ""},
    {"a gap point breaks the line as a missing one does",
     {{0, 0}, {15, 0}, kPVgapPoint, {45, 0}, {60, 0}},
     {},
     "M0,0 L15,0 M45,0 L60,0 ",
     ""},
    {"a piece inside one cell is a symbol at its first point",
     {{0, 0}, {3, 3}, {4, 1}},
     {},
     "M0,0 L4,1 ",
     "S0,0 "},
    {"a lone point between missing ones is a symbol",
     {{0, 0}, {50, 50}, {90, 0}},
     {false, true, false},
     "M50,50 ",
     "S50,50 "},
    {"nothing present, nothing drawn", {{0, 0}, {50, 50}}, {false, false}, "", ""},
};

TEST(CellRunDecimator, KeepsWhereTheLineEntersAndLeavesEachCell) {
    for (const CellCaseT& c : kCellCases) {
        PVtraceSegmentC seg(int64_t(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
            seg.Points()[i] = c.points[i];
        if (c.present.empty())
            for (const PVpointT& p : c.points)
                seg.gapPoints += pvs_is_gap_point(p);
        seg.ResetOutputLists();
        const std::vector<bool> present = c.present;
        const PVpointPresentF test = [&](int64_t i) { return present[size_t(i)]; };
        PVtraceAccumulatorT acc;
        // Every kept vertex, straight stretches not merged: the cases show the cells' own decisions.
        PVcellRunDecimatorC(tenUnitCells(), PVrectT::Init(-1000, -1000, 1000, 1000), 0)
            .DecimateSegment(seg, present.empty() ? nullptr : &test, acc);
        EXPECT_EQ(ops(seg.LineList()), c.lines) << c.name;
        EXPECT_EQ(ops(seg.SymbolList()), c.symbols) << c.name;
    }
}

// A long curve whose points crowd dozens into a pixel in places and pass one or two in others, as a
// spiral's do: with enough points the decimator passes over a pixel's points by its box and finds the
// next pixel from its tables; it must keep exactly what mapping every point keeps.
std::unique_ptr<PVtraceSegmentC> denseAndSparseCurve() {
    auto seg = std::make_unique<PVtraceSegmentC>(40000);
    double t = 0;
    for (int i = 0; i < 40000; ++i) {
        // The step swings from a fiftieth of a pixel to over a pixel and back.
        t += 0.0002 + 0.004 * (1 + std::sin(i / 900.0));
        seg->Points()[size_t(i)] = {int(std::lround(900 * std::cos(t) * (0.3 + 0.7 * std::cos(3.1 * t)))),
                                    int(std::lround(900 * std::sin(t) * (0.3 + 0.7 * std::cos(3.1 * t))))};
    }
    seg->ResetOutputLists();
    return seg;
}

TEST(CellRunDecimator, DenseAndSparseRunsKeepWhatMappingEveryPointKeeps) {
    const PVcellMapperT map = tenUnitCells();
    const PVrectT region = PVrectT::Init(-1000, -1000, 1000, 1000);
    const std::unique_ptr<PVtraceSegmentC> curve = denseAndSparseCurve();
    PVtraceSegmentC& seg = *curve;
    PVtraceAccumulatorT acc;
    PVcellRunDecimatorC(map, region, 0).DecimateSegment(seg, nullptr, acc);
    // Every point mapped: the first and last point of each run of points in one pixel.
    std::string want;
    const PVpointT* p = seg.ConstPoints().data();
    auto pixel = [&](const PVpointT& q) { return PVpointT{map.Cell(q).x >> 1, map.Cell(q).y >> 1}; };
    PVpointT last = p[0], cell = pixel(p[0]), written = p[0];
    bool more = false;
    want = "M" + std::to_string(p[0].x) + "," + std::to_string(p[0].y) + " ";
    auto line = [&](const PVpointT& q) {
        if (q.x == written.x && q.y == written.y) return;
        want += "L" + std::to_string(q.x) + "," + std::to_string(q.y) + " ";
        written = q;
    };
    for (int i = 1; i < 40000; ++i) {
        const PVpointT c = pixel(p[i]);
        if (c.x == cell.x && c.y == cell.y) {
            last = p[i];
            more = true;
            continue;
        }
        if (more) line(last);
        line(p[i]);
        cell = c;
        last = p[i];
        more = false;
    }
    if (more) line(last);
    EXPECT_EQ(ops(seg.LineList()), want);
}

// The pieces of a list's lines inside a rectangle (ends rounded to a millionth), sorted: what a
// clip to it leaves to draw.
std::vector<std::array<double, 4>> clippedPieces(const PVopcodeListT& list, const PVrectT& r) {
    std::vector<std::array<double, 4>> out;
    PVpointT at{};
    for (const PVopcodeRecT& rec : list) {
        const PVpointT to{rec.x, rec.y};
        if (rec.opcode == PVopLineE) {
            // Liang-Barsky over [left, right] x [top, bottom].
            const double x0 = at.x, y0 = at.y, dx = double(to.x) - at.x, dy = double(to.y) - at.y;
            double t0 = 0, t1 = 1;
            bool keep = true;
            for (const auto& [pq, qq] : {std::pair{-dx, x0 - r.left}, std::pair{dx, r.right - x0},
                                         std::pair{-dy, y0 - r.top}, std::pair{dy, r.bottom - y0}}) {
                if (pq == 0) {
                    if (qq < 0) keep = false;
                    continue;
                }
                const double t = qq / pq;
                if (pq < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
            }
            if (keep && t0 <= t1) {
                auto round6 = [](double v) { return std::round(v * 1e6) / 1e6; };
                out.push_back({round6(x0 + t0 * dx), round6(y0 + t0 * dy), round6(x0 + t1 * dx), round6(y0 + t1 * dy)});
            }
        }
        at = to;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A zoomed view of a long curve: blocks of points wholly beyond a box around the plot are passed over,
// and what is left to draw inside the plot is the same, smooth or noisy; the box of cells still holds
// every point's. A curve that jumps, block by block, from beyond the box's left side to beyond its top
// cuts across the plot's corner at every jump, though every block lies beyond the box: those lines are
// drawn too.
TEST(CellRunDecimator, BlocksBeyondTheBoxAroundAZoomedPlotArePassedOverAndThePlotDrawsTheSame) {
    const PVcellMapperT map = tenUnitCells();
    const PVrectT region = PVrectT::Init(100, 250, 500, 650);
    const PVrectT box = PVrectT::Init(50, 200, 550, 700);
    auto spiral = [](double noise) {
        return [noise](int64_t i, uint32_t& state) {
            state = state * 1664525u + 1013904223u;
            const double jitter = noise * (double(state >> 8) / double(1u << 24) - 0.5);
            const double t = double(i) * 0.0006, radius = 200 + 700 * double(i) / 60000.0;
            return PVpointT{int(std::lround(radius * std::cos(t) + jitter)),
                            int(std::lround(radius * std::sin(t) - jitter))};
        };
    };
    auto jumps = [](int64_t i, uint32_t&) {
        // Even blocks left of the box, odd ones above it.
        const int wiggle = int(i % 5) - 2;
        return (i / PVtraceSegmentC::kBlockPoints) % 2 == 0 ? PVpointT{100 + wiggle, 450 - wiggle}
                                                            : PVpointT{450 + wiggle, -wiggle};
    };
    const struct {
        const char* name;
        std::function<PVpointT(int64_t, uint32_t&)> point;
        int64_t count;
        bool mostPassed; // most blocks are passed over, and their lines with them
    } cases[] = {
        {"smooth", spiral(0), 60000, true},
        {"noisy", spiral(80), 60000, true},
        {"jumping between two sides", jumps, 4096, false},
    };
    for (const auto& c : cases) {
        auto make = [&] {
            auto seg = std::make_unique<PVtraceSegmentC>(c.count);
            uint32_t state = 12345;
            for (int64_t i = 0; i < c.count; ++i)
                seg->Points()[size_t(i)] = c.point(i, state);
            seg->SummarizeBlocks();
            seg->ResetOutputLists();
            return seg;
        };
        auto whole = make(), passed = make();
        PVtraceAccumulatorT accWhole, accPassed;
        PVcellRunDecimatorC(map, region, 0).DecimateSegment(*whole, nullptr, accWhole);
        PVcellRunDecimatorC cells(map, region, 0);
        cells.PassOverBlocksBeyond(box);
        cells.DecimateSegment(*passed, nullptr, accPassed);
        SCOPED_TRACE(c.name);
        if (c.mostPassed) {
            EXPECT_LT(passed->LineList()->size() * 2, whole->LineList()->size())
                << "most blocks lie beyond the box";
        }
        const auto a = clippedPieces(*whole->LineList(), region), b = clippedPieces(*passed->LineList(), region);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << a.size() << " pieces drawn from every point, " << b.size() << " passing over";
        EXPECT_EQ(ops(whole->SymbolList()), ops(passed->SymbolList()));
        EXPECT_TRUE(accPassed.minX <= accWhole.minX && accPassed.maxX >= accWhole.maxX &&
                    accPassed.minY <= accWhole.minY && accPassed.maxY >= accWhole.maxY);
    }
}

TEST(CellRunDecimator, RunsDecimatedSideBySideShowTheSymbolsAndLinesOnePassShows) {
    // 4000 points in four runs: a piece that stays in one cell across the seams is still one symbol
    // where it starts, and none where it leaves its cell in a later run; lines drawn are the same.
    auto still = [](int from, int to, PVpointT at) {
        std::vector<PVpointT> v;
        for (int i = from; i < to; ++i)
            v.push_back({at.x + i % 3, at.y + i % 2});
        return v;
    };
    auto join = [](std::vector<std::vector<PVpointT>> parts) {
        std::vector<PVpointT> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    std::vector<PVpointT> walk;
    for (int i = 0; i < 4000; ++i)
        walk.push_back({int(400 * std::cos(i * 0.01)), int(400 * std::sin(i * 0.013))});
    const struct {
        const char* name;
        std::vector<PVpointT> points;
    } cases[] = {
        {"every point in one cell", still(0, 4000, {100, 100})},
        {"three runs in one cell, then away", join({still(0, 3000, {100, 100}), {{900, 900}}, still(3001, 4000, {900, 900})})},
        {"one cell over a seam, then away", join({walk, still(0, 2000, {100, 100}), {{-500, 300}}})},
        {"a curve", walk},
        {"a curve broken by gaps into still pieces",
         join({still(0, 900, {100, 100}), {kPVgapPoint}, still(901, 2500, {300, 300}), {kPVgapPoint}, walk})},
    };
    const PVcellMapperT map = tenUnitCells();
    const PVrectT region = PVrectT::Init(-1000, -1000, 1000, 1000);
    for (const auto& c : cases) {
        auto decimate = [&](int parts, PVtraceAccumulatorT& acc) {
            auto seg = std::make_unique<PVtraceSegmentC>(int64_t(c.points.size()));
            std::copy(c.points.begin(), c.points.end(), seg->Points().begin());
            for (const PVpointT& p : c.points)
                seg->gapPoints += pvs_is_gap_point(p);
            seg->ResetOutputLists();
            if (parts == 0) PVcellRunDecimatorC(map, region, 0).DecimateSegment(*seg, nullptr, acc);
            else PVcellRunDecimatorC(map, region, 0).DecimateSegmentInParts(*seg, acc, parts);
            return seg;
        };
        PVtraceAccumulatorT accOne;
        const auto one = decimate(0, accOne);
        for (const int parts : {2, 4, 7}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(parts) + " runs");
            PVtraceAccumulatorT acc;
            const auto joined = decimate(parts, acc);
            EXPECT_EQ(ops(joined->SymbolList()), ops(one->SymbolList()));
            // The lines keep the same vertices, give or take a vertex at each seam.
            auto vertices = [](const PVopcodeListT& l) {
                std::vector<std::pair<int32_t, int32_t>> v;
                for (const PVopcodeRecT& r : l)
                    v.emplace_back(r.x, r.y);
                std::sort(v.begin(), v.end());
                return v;
            };
            const auto a = vertices(*one->LineList()), b = vertices(*joined->LineList());
            std::vector<std::pair<int32_t, int32_t>> onlyA, onlyB;
            std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
            std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
            EXPECT_LE(onlyA.size(), size_t(parts - 1));
            EXPECT_LE(onlyB.size(), size_t(2 * (parts - 1)));
            EXPECT_EQ(acc.singleCell, accOne.singleCell);
            EXPECT_EQ(acc.Collapses(), accOne.Collapses());
            EXPECT_EQ(acc.last, accOne.last);
            EXPECT_TRUE(acc.minX == accOne.minX && acc.maxX == accOne.maxX && acc.minY == accOne.minY &&
                        acc.maxY == accOne.maxY);
        }
    }
}

// A long complex curve keeps no points: each run of the decimation makes its own from the data. It must
// draw what the same points kept draw in as many runs: lines, symbols, the ink of the maps and the box,
// in a whole view and in a zoomed one whose blocks beyond it are passed over; and it keeps no points.
TEST(CellRunDecimator, ACurveThatMakesItsPointsDrawsWhatItsKeptPointsDraw) {
    const PVcellMapperT map = tenUnitCells();
    const PVrectT region = PVrectT::Init(-1000, -1000, 1000, 1000);
    struct CaseT {
        const char* name;
        int n;
        int parts;
        double noise; // of the band, in world units
        double scale; // world units of a value of 1
        bool zoomed;  // blocks far beyond the region are passed over
        bool inked;   // each run has a map in tiles
        double noiseFrom = 0; // the share of the points before the noise starts
    } cases[] = {
        {"a noisy spiral band in runs, inked", 300000, 4, 60, 900, false, true},
        {"the same zoomed in", 300000, 5, 60, 3000, true, true},
        {"a smooth spiral in one run", 5000, 1, 0, 900, false, false},
        {"a smooth spiral zoomed in, in runs", 200000, 3, 0, 4000, true, false},
        // Runs of a fifth of a turn: many lie wholly beyond one side of the view.
        {"the noisy band zoomed in, in short runs", 300000, 32, 60, 3000, true, true},
        // Most blocks of points lie in one pixel: their points between the first and the last are not
        // made at all.
        {"a dense smooth spiral in runs, inked", 400000, 4, 0, 300, false, true},
        {"a dense smooth spiral zoomed in, in runs", 400000, 6, 0, 1500, true, false},
        // A run that starts smooth and turns into a noise starts inking midway, and reads every point
        // from there on.
        {"a dense spiral that turns noisy, inked", 120000, 1, 60, 300, false, true, 0.4},
        {"the same in runs", 400000, 4, 60, 300, false, true, 0.1},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values;
        std::mt19937 rng(5);
        std::normal_distribution<double> jitter(0, c.noise / c.scale);
        for (int k = 0; k < c.n; ++k) {
            const double t = 6 * 2 * M_PI * k / c.n,
                         r = 0.2 + 0.75 * k / c.n + (c.noise > 0 && k >= c.noiseFrom * c.n ? jitter(rng) : 0);
            values.push_back(r * std::cos(t)), values.push_back(r * std::sin(t));
        }
        auto source = std::make_unique<PVpointSourceT>();
        source->onX = values.data(), source->onY = values.data() + 1, source->step = 2;
        source->mapX = {0, 0, c.scale}, source->mapY = {0, 0, -c.scale};
        auto decimate = [&](bool made, PVtraceAccumulatorT& acc) {
            auto seg = std::make_unique<PVtraceSegmentC>(int64_t(c.n));
            EXPECT_TRUE(source->Make(0, c.n, seg->Points().data()));
            seg->SummarizeBlocks();
            if (made) seg->KeepNoPoints(c.n, std::make_unique<PVpointSourceT>(*source));
            seg->ResetOutputLists();
            PVcellRunDecimatorC cells(map, region);
            if (c.zoomed) cells.PassOverBlocksBeyond(PVrectT::Init(-1200, -1200, 1200, 1200));
            cells.DecimateSegmentInParts(*seg, acc, c.parts, [&]() -> std::optional<PVinkCoverageT> {
                if (!c.inked) return std::nullopt;
                return std::optional<PVinkCoverageT>(std::in_place, map, region, 10, PVinkCoverageT::kTiles);
            });
            EXPECT_EQ(seg->MakesPoints(), made) << "the decimation keeps no points";
            return seg;
        };
        PVtraceAccumulatorT accKept, accMade;
        const auto kept = decimate(false, accKept), made = decimate(true, accMade);
        EXPECT_GT(kept->LineList()->size() + kept->InkRuns()->size(), 50u);
        if (c.inked && c.noise > 0) {
            EXPECT_FALSE(kept->InkRuns()->empty()) << "the runs went through their maps";
        }
        EXPECT_EQ(ops(made->LineList()), ops(kept->LineList()));
        EXPECT_EQ(ops(made->SymbolList()), ops(kept->SymbolList()));
        ASSERT_EQ(made->InkRuns()->size(), kept->InkRuns()->size());
        EXPECT_TRUE(std::equal(
            made->InkRuns()->begin(), made->InkRuns()->end(), kept->InkRuns()->begin(),
            [](const GPixelRunT& a, const GPixelRunT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }));
        EXPECT_TRUE(accMade.minX == accKept.minX && accMade.maxX == accKept.maxX &&
                    accMade.minY == accKept.minY && accMade.maxY == accKept.maxY &&
                    accMade.last == accKept.last);
    }
}

} // namespace

namespace {

struct StraightCaseT {
    const char* name;
    std::vector<PVpointT> points; // the first starts the line
    double tolerance;             // pixels of ten world units
    const char* lines;
};

const StraightCaseT kStraightCases[] = {
    {"vertices along a line are merged into one stretch", {{0, 0}, {100, 1}, {200, -1}, {300, 0}}, 0.25, "L300,0 "},
    {"a corner is kept", {{0, 0}, {100, 0}, {200, 0}, {200, 100}, {200, 200}}, 0.25, "L200,0 L200,200 "},
    {"a vertex off the line by more than the tolerance is kept", {{0, 0}, {100, 4}, {200, 0}}, 0.25, "L100,4 L200,0 "},
    {"a line that turns back keeps where it turned", {{0, 0}, {300, 0}, {100, 0}}, 0.25, "L300,0 L100,0 "},
    {"a slow curve is merged while every vertex stays near the chord",
     {{0, 0}, {100, 0}, {200, 1}, {300, 3}, {400, 6}, {500, 10}, {600, 15}},
     0.25,
     "L400,6 L600,15 "},
    {"no tolerance keeps every vertex", {{0, 0}, {100, 0}, {200, 0}}, 0, "L100,0 L200,0 "},
};

TEST(StraightRun, MergesVerticesWithinTheToleranceOfOneStretch) {
    for (const StraightCaseT& c : kStraightCases) {
        PVtraceSegmentC seg;
        seg.ResetOutputLists();
        std::vector<PVpointT> kept;
        PVstraightRunT run(0.1, 0.1, c.tolerance, kept);
        run.Start(c.points.front());
        for (size_t i = 1; i < c.points.size(); ++i)
            run.LineTo(c.points[i]);
        run.Finish(seg);
        EXPECT_EQ(ops(seg.LineList()), c.lines) << c.name;
    }
}

// The largest distance (pixels of ten world units) from a vertex of `points` to the merged line through
// `merged` (its first point, then the records): what merging may move the curve by.
double largestMove(const std::vector<PVpointT>& points, const PVopcodeListT& records) {
    std::vector<PVpointT> merged{points.front()};
    for (const PVopcodeRecT& r : records)
        merged.push_back({r.x, r.y});
    double worst = 0;
    for (const PVpointT& p : points) {
        double nearest = 1e300;
        for (size_t k = 0; k + 1 < merged.size(); ++k) {
            const double ax = merged[k].x, ay = merged[k].y, vx = merged[k + 1].x - ax, vy = merged[k + 1].y - ay;
            const double wx = p.x - ax, wy = p.y - ay, l2 = vx * vx + vy * vy;
            const double t = l2 > 0 ? std::clamp((wx * vx + wy * vy) / l2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, std::hypot(wx - t * vx, wy - t * vy) / 10);
        }
        worst = std::max(worst, nearest);
    }
    return worst;
}

// Long curves: how many stretches they merge into, and no vertex further from them than the tolerance.
struct LongCaseT {
    const char* name;
    std::vector<PVpointT> points;
    size_t fewest, most; // records the merged line may take
};

std::vector<LongCaseT> longCases() {
    std::vector<LongCaseT> cases;
    // A bow 5000 pixels long whose middle lies `sag` world units off its chord.
    auto bow = [](int sag) {
        std::vector<PVpointT> pts;
        for (int i = 0; i <= 5000; ++i) {
            const double t = i / 5000.0;
            pts.push_back({10 * i, int(std::lround(4 * sag * t * (1 - t)))});
        }
        return pts;
    };
    cases.push_back({"a run that bends by less than the tolerance over thousands of vertices is one stretch", bow(2), 1, 1});
    cases.push_back({"a run that bends by more is cut where it leaves the tolerance, not at every vertex", bow(12), 2, 8});
    // Out along a line and back along it a fifth of a pixel aside, past the start.
    std::vector<PVpointT> back;
    for (int i = 0; i <= 3000; ++i)
        back.push_back({10 * i, 0});
    for (int i = 3000; i >= -1000; --i)
        back.push_back({10 * i, 2});
    cases.push_back({"a curve that doubles back on itself keeps where it turned", back, 2, 3});
    // A tight spiral: every turn crosses the line of the one before.
    std::vector<PVpointT> spiral;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0, a = 2 * 3.14159265358979 * 8 * t;
        spiral.push_back({int(std::lround(3000 * t * std::cos(a))), int(std::lround(3000 * t * std::sin(a)))});
    }
    cases.push_back({"a spiral keeps a record per bend of the tolerance's width", spiral, 100, 2000});
    return cases;
}

TEST(StraightRun, LongCurvesMergeWithinTheTolerance) {
    for (const LongCaseT& c : longCases()) {
        PVtraceSegmentC seg;
        seg.ResetOutputLists();
        std::vector<PVpointT> kept;
        PVstraightRunT run(0.1, 0.1, 0.25, kept);
        run.Start(c.points.front());
        for (size_t i = 1; i < c.points.size(); ++i)
            run.LineTo(c.points[i]);
        run.Finish(seg);
        const PVopcodeListT& out = *seg.LineList();
        EXPECT_GE(out.size(), c.fewest) << c.name;
        EXPECT_LE(out.size(), c.most) << c.name;
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(out.back().x, c.points.back().x) << c.name; // the line still ends where it did
        EXPECT_EQ(out.back().y, c.points.back().y) << c.name;
        EXPECT_LE(largestMove(c.points, out), 0.25 + 1e-9) << c.name;
    }
}

// The nearness test in whole world units takes exactly the distances whose pixels, as the scale
// gives them, lie within the limit: on both sides of its bound, on each axis, at scales that do not
// divide the limit evenly, and never without a tolerance.
TEST(StraightRun, NearnessInWorldUnitsTakesTheDistancesWithinThePixels) {
    struct CaseT {
        double kx, ky, tolerance, pixels;
    };
    const CaseT cases[] = {
        {0.1, 0.1, 0.15, 0.05},      // ten units a pixel: only the same point
        {0.01, 0.03, 0.15, 0.05},    // five and one unit either way
        {1.0 / 3, 0.0999, 0.15, 0.5}, // bounds where the product rounds
        {7.3e-5, 2.5, 0.15, 0.05},
        {0, 0.1, 0.15, 0.05},        // a scale of nothing: every distance on that axis
        {0.1, 0.1, 0, 0.05},         // every vertex kept: never near
    };
    for (const CaseT& c : cases) {
        std::vector<PVpointT> kept;
        const PVstraightRunT run(c.kx, c.ky, c.tolerance, kept);
        const PVstraightRunT::NearT within = run.NearWithin(c.pixels);
        auto expected = [&](int64_t dx, int64_t dy) {
            return c.tolerance > 0 && std::fabs(double(dx)) * c.kx <= c.pixels && std::fabs(double(dy)) * c.ky <= c.pixels;
        };
        const PVpointT o{1000, -2000};
        for (const int64_t bound : {within.x, within.y, int64_t(0), int64_t(5), int64_t(1000000)})
            for (int64_t d = bound - 2; d <= bound + 2; ++d) {
                if (d < 0 || d > 100000000) continue;
                for (const int sign : {1, -1}) {
                    const int32_t v = int32_t(sign * d);
                    EXPECT_EQ(PVstraightRunT::Near(within, o, {o.x + v, o.y}), expected(v, 0)) << c.kx << " dx " << v;
                    EXPECT_EQ(PVstraightRunT::Near(within, o, {o.x, o.y + v}), expected(0, v)) << c.ky << " dy " << v;
                }
            }
    }
}

// Vertices kept as they are (Keep) beside ones the stretches test (LineTo), finished into a list whose
// move stands at the first point.
struct KeepCaseT {
    const char* name;
    std::vector<PVpointT> points; // the first starts the line
    std::vector<bool> kept;       // per point after the first: kept untested
    const char* lines;
};

const KeepCaseT kKeepCases[] = {
    {"vertices kept as they are stay, even along one line",
     {{0, 0}, {100, 0}, {200, 0}, {300, 0}},
     {true, true, true},
     "M0,0 L100,0 L200,0 L300,0 "},
    {"a vertex waiting to end a stretch is kept before the one kept",
     {{0, 0}, {100, 0}, {200, 0}, {200, 100}},
     {false, false, true},
     "M0,0 L200,0 L200,100 "},
    {"a stretch after a kept vertex starts from it",
     {{0, 0}, {100, 50}, {200, 50}, {300, 51}},
     {true, false, false},
     "M0,0 L100,50 L300,51 "},
    {"a kept vertex where the pen stands makes no record",
     {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {200, 50}},
     {true, true, true, false},
     "M0,0 L100,0 L200,50 "},
};

TEST(StraightRun, KeptVerticesJoinTheLineWithoutRepeatingARecord) {
    for (const KeepCaseT& c : kKeepCases) {
        PVtraceSegmentC seg;
        seg.ResetOutputLists();
        seg.AppendLine(c.points.front(), PVopMoveE);
        std::vector<PVpointT> kept;
        PVstraightRunT run(0.1, 0.1, 0.25, kept);
        run.Start(c.points.front());
        for (size_t i = 1; i < c.points.size(); ++i) {
            if (c.kept[i - 1])
                run.Keep(c.points[i]);
            else
                run.LineTo(c.points[i]);
        }
        run.Finish(seg);
        EXPECT_EQ(ops(seg.LineList()), c.lines) << c.name;
    }
}

TEST(StraightRun, NoiseKeepsEveryVertexAndALineAfterItStillMerges) {
    // Points thrown about a square of 200 pixels, then a line across two hundred pixels from the last
    // of them: the noise passes each vertex on as it is, and the line still becomes one stretch.
    std::vector<PVpointT> pts;
    uint32_t r = 12345;
    auto next = [&]() {
        r = r * 1664525u + 1013904223u;
        return int32_t(r >> 16) % 2000;
    };
    for (int i = 0; i < 300; ++i)
        pts.push_back({next(), next()});
    const PVpointT from = pts.back();
    for (int k = 1; k <= 2000; ++k)
        pts.push_back({from.x + k, from.y + k / 2});
    PVtraceSegmentC seg(int64_t(pts.size()));
    std::copy(pts.begin(), pts.end(), seg.Points().begin());
    seg.ResetOutputLists();
    PVtraceAccumulatorT acc;
    PVcellRunDecimatorC(tenUnitCells(), PVrectT::Init(-1000, -1000, 4000, 4000)).DecimateSegment(seg, nullptr, acc);
    std::string want;
    for (size_t i = 0; i < 300; ++i)
        want += (i ? "L" : "M") + std::to_string(pts[i].x) + "," + std::to_string(pts[i].y) + " ";
    want += "L" + std::to_string(pts.back().x) + "," + std::to_string(pts.back().y) + " ";
    EXPECT_EQ(ops(seg.LineList()), want);
}

TEST(StraightRun, TheDecimatorMergesTheCellsOfAStraightLine) {
    // A line across forty cells: by default one record after the move, not one per cell.
    PVtraceSegmentC seg(401);
    for (int i = 0; i <= 400; ++i)
        seg.Points()[size_t(i)] = {i, i / 2};
    seg.ResetOutputLists();
    PVtraceAccumulatorT acc;
    PVcellRunDecimatorC(tenUnitCells(), PVrectT::Init(-1000, -1000, 1000, 1000)).DecimateSegment(seg, nullptr, acc);
    EXPECT_EQ(ops(seg.LineList()), "M0,0 L400,200 ");
}

TEST(StraightRun, TheDecimatedCurvePassesNearWhereItEntersAndLeavesEachCell) {
    // The first and last point of each run in one pixel lie within the stretches' tolerance of the
    // merged line, or within a tenth of a pixel more where a cell's last point lay on the chord from
    // the vertex before to the next cell's first.
    const PVcellMapperT map = tenUnitCells();
    struct CurveT {
        const char* name;
        std::unique_ptr<PVtraceSegmentC> seg;
        bool merges; // far fewer records than cells
    };
    std::vector<CurveT> curves;
    curves.push_back({"dense and sparse runs", denseAndSparseCurve(), true});
    // Each pixel entered on one line and left a third of a pixel off it: far off the chord.
    auto zigzag = std::make_unique<PVtraceSegmentC>(81);
    for (int i = 0; i <= 80; ++i)
        zigzag->Points()[size_t(i)] = i % 2 ? PVpointT{5 * i + 1, 3} : PVpointT{5 * i, 0};
    zigzag->ResetOutputLists();
    curves.push_back({"a wiggle inside every pixel", std::move(zigzag), false});
    for (CurveT& c : curves) {
        PVtraceSegmentC& seg = *c.seg;
        PVtraceAccumulatorT acc;
        PVcellRunDecimatorC(map, PVrectT::Init(-1000, -1000, 1000, 1000)).DecimateSegment(seg, nullptr, acc);
        const PVpointT* p = seg.ConstPoints().data();
        auto pixel = [&](const PVpointT& q) { return PVpointT{map.Cell(q).x >> 1, map.Cell(q).y >> 1}; };
        std::vector<PVpointT> ends{p[0]};
        for (int64_t i = 1; i < seg.Count(); ++i) {
            const PVpointT a = pixel(p[i - 1]), b = pixel(p[i]);
            if (a.x == b.x && a.y == b.y) continue;
            ends.push_back(p[i - 1]);
            ends.push_back(p[i]);
        }
        ends.push_back(p[seg.Count() - 1]);
        const PVopcodeListT& out = *seg.LineList();
        if (c.merges) { EXPECT_LT(out.size(), ends.size() / 4) << c.name; }
        EXPECT_LE(largestMove(ends, out), PVcellRunDecimatorC::kStraightTolerance + 0.1 + 1e-9) << c.name;
    }
}

} // namespace
