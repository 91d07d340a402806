// Point creation over imported datasets: one segment per sweep block, the visible range with its lead-in
// and lead-out points, the levels of each data type, the bus closing point and the vertical x axis.
#include "TraceDataT.h"
#include "TraceTestSupport.h"

#include "../data/TableLinkC.h"

#include "plot/PVxformLogPhysC.h"
#include "render/PVcomplexExtremesT.h"
#include "render/PVtracePointMaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Equations do not read multi-word integers, so a bus comes from a link standing for a simulator's
// server: the result "bus" holds one 32-bit word per point over the positions 0, 1, 2 ...
class BusLinkC : public TableLinkC {
public:
    explicit BusLinkC(std::vector<uint32_t> w) : words(std::move(w)) {
        ResultT r = Sweep(std::vector<double>(words.size()), 1, QYwideT);
        for (size_t i = 0; i < words.size(); ++i)
            r.inner[i] = double(i);
        r.depAttributes = {{"length", "32"}};
        results["bus"] = r;
    }
    int ReadDependentData(ExprHandleT h, int type, const IndexVectorT& index, int64_t start, int64_t count,
                          int n, int dep, void* out, std::vector<int32_t>& invalid, int32_t& colour,
                          int bytes) override {
        if (type != 6)
            return TableLinkC::ReadDependentData(h, type, index, start, count, n, dep, out, invalid, colour,
                                                 bytes);
        for (int64_t i = 0; i < count; ++i)
            std::memcpy(static_cast<uint8_t**>(out)[i], &words[size_t(start + i)], sizeof(uint32_t));
        return 1;
    }
    std::vector<uint32_t> words;
};

// Real levels of its own (the table's dependent values are their indices).
class LevelsLinkC : public TableLinkC {
public:
    LevelsLinkC(std::vector<double> positions, std::vector<double> l) : levels(std::move(l)) {
        results["v"] = Sweep(std::move(positions));
    }
    int ReadDependentData(ExprHandleT, int type, const IndexVectorT&, int64_t start, int64_t count, int, int,
                          void* out, std::vector<int32_t>&, int32_t&, int) override {
        if (type != 3) return 0;
        std::memcpy(out, levels.data() + start, size_t(count) * sizeof(double));
        return 1;
    }
    std::vector<double> levels;
};

using tracetest::LinearXformT;
using tracetest::TraceDataT;
using tracetest::TraceTest;

class TracePoints : public TraceTest {
protected:
    TraceDataT data;
    // x: world = 10 * value; y: world = 1000 - 100 * level.
    LinearXformT xf{0, 10, 0};
    LinearXformT yf{0, 100, 1000};
    std::vector<std::unique_ptr<PVtraceSegmentC>> segments;
    std::vector<int32_t> offsets;

    PVtraceAxesT<LinearXformT> Axes(int32_t all, double lo = 0, double hi = 0, int32_t orientation = 1) {
        PVtraceAxesT<LinearXformT> a;
        a.x = &xf, a.y = &yf, a.all = all, a.xmin = lo, a.xmax = hi, a.orientation = orientation;
        a.pageWidth = 8500;
        return a;
    }
    bool Make(PVexpressC& e, const PVtraceAxesT<LinearXformT>& axes, int32_t always = 0) {
        segments.clear();
        return pvs_make_trace_points(e, axes, always, segments, offsets);
    }
    std::vector<double> Levels(const PVtraceSegmentC& s) const {
        std::vector<double> out;
        for (const PVpointT& p : s.Points())
            out.push_back((1000 - p.y) / 100.0);
        return out;
    }
};

TEST_F(TracePoints, EquationOverSteppedRunGivesOneSegmentPerBlock) {
    data.ImportSteppedRaw("run", 3, 1000);
    PVexpressC e(&data.Link("run"), "e", "v(a)*2", 0);
    ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
    ASSERT_EQ(e.GetNumBlocks(), 3);
    ASSERT_TRUE(Make(e, Axes(1)));
    ASSERT_EQ(segments.size(), 3u);
    for (int b = 0; b < 3; ++b) {
        const PVtraceSegmentC& s = *segments[size_t(b)];
        ASSERT_EQ(s.Count(), 1000);
        EXPECT_EQ(s.Points()[10].x, 100);
        EXPECT_EQ(s.Points()[10].y, 1000 - 100 * 2 * (b + 1) * 10);
        EXPECT_EQ(s.minX, 0);
        EXPECT_EQ(s.maxX, 9990);
        EXPECT_EQ(s.leadIn + s.leadOut, 0);
        EXPECT_EQ(offsets[size_t(b)], 0);
    }
}

// Long sweeps get the block summary decimation passes over; a short one does not, and writing access
// to the points drops it.
TEST_F(TracePoints, LongSweepsCarryABlockSummaryThatWritingDrops) {
    data.ImportSteppedRaw("run", 1, 5000);
    PVexpressC e(&data.Link("run"), "e", "v(a)*2", 0);
    ASSERT_EQ(e.Activate(), 1);
    ASSERT_TRUE(Make(e, Axes(1)));
    PVtraceSegmentC& s = *segments[0];
    const PVpointBlockT* blocks = s.Blocks();
    ASSERT_NE(blocks, nullptr);
    const PVpointVectorT& p = s.ConstPoints();
    for (int64_t b = 0; b * 16 < s.Count(); ++b) { // the last block holds 8 points
        PVpointBlockT k{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        for (int64_t i = b * 16; i < std::min<int64_t>(s.Count(), b * 16 + 16); ++i) {
            k.minX = std::min(k.minX, p[size_t(i)].x), k.maxX = std::max(k.maxX, p[size_t(i)].x);
            k.minY = std::min(k.minY, p[size_t(i)].y), k.maxY = std::max(k.maxY, p[size_t(i)].y);
        }
        const PVpointBlockT& got = blocks[b];
        ASSERT_TRUE(got.minX == k.minX && got.maxX == k.maxX && got.minY == k.minY && got.maxY == k.maxY)
            << b;
    }
    s.Points()[0].y += 1;
    EXPECT_EQ(s.Blocks(), nullptr);

    data.ImportSteppedRaw("short", 1, 1000);
    PVexpressC e2(&data.Link("short"), "e", "v(a)", 0);
    ASSERT_EQ(e2.Activate(), 1);
    ASSERT_TRUE(Make(e2, Axes(1)));
    EXPECT_EQ(segments[0]->Blocks(), nullptr);
}

TEST_F(TracePoints, VisibleRangeAddsOneLeadPointEachSide) {
    data.ImportSteppedRaw("run", 1, 1000);
    PVexpressC e(&data.Link("run"), "e", "v(a)", 0);
    ASSERT_EQ(e.Activate(), 1);
    const struct {
        double lo, hi;
        int64_t count;
        int32_t first, leadIn, leadOut;
    } cases[] = {
        {100, 199, 102, 99, 1, 1},  // indices 99 to 200
        {0, 9, 11, 0, 0, 1},        // the first in-range point is the first point
        {990, 5000, 11, 989, 1, 0}, // the last in-range point is the last point
        {-5, -1, 1000, 0, 0, 0},    // nothing in range: the whole sweep
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Make(e, Axes(0, c.lo, c.hi)));
        const PVtraceSegmentC& s = *segments[0];
        EXPECT_EQ(s.Count(), c.count) << c.lo;
        EXPECT_EQ(s.firstIndex, c.first) << c.lo;
        EXPECT_EQ(offsets[0], c.first) << c.lo;
        EXPECT_EQ(s.leadIn, c.leadIn) << c.lo;
        EXPECT_EQ(s.leadOut, c.leadOut) << c.lo;
        EXPECT_EQ(s.Points().front().x, 10 * c.first) << c.lo;
    }
}

TEST_F(TracePoints, ComplexPlotsAtItsMagnitudeAndStringsAtTheirIndex) {
    data.Import("z.csv", "f,z,name\n1,3+4j,a\n2,0+1j,b\n4,-6-8j,c\n", DioCsvK, "z");
    DatasetLibraryC& link = data.Link("z");
    PVexpressC z(&link, "z", "z", 0);
    ASSERT_EQ(z.Activate(), 1) << z.ErrorMessage().str();
    ASSERT_EQ(z.GetDataType(0), 4);
    ASSERT_TRUE(Make(z, Axes(1)));
    EXPECT_EQ(Levels(*segments[0]), (std::vector<double>{5, 1, 10}));
    PVexpressC name(&link, "n", "name", 0);
    ASSERT_EQ(name.Activate(), 1) << name.ErrorMessage().str();
    ASSERT_EQ(name.GetDataType(0), 5);
    ASSERT_TRUE(Make(name, Axes(1)));
    EXPECT_EQ(Levels(*segments[0]), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(segments[0]->Points()[2].x, 40);
}

TEST_F(TracePoints, BusLevelsFlipAtChangesAndCloseOnePositionLater) {
    BusLinkC link({0xA, 0xA, 0xB, 0xB, 0xA});
    PVexpressC e(&link, "b", "bus", 0);
    ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
    ASSERT_EQ(e.GetDataType(0), 6);
    ASSERT_TRUE(Make(e, Axes(1)));
    EXPECT_EQ(Levels(*segments[0]), (std::vector<double>{.25, .25, .75, .75, .25, .25}));
    EXPECT_EQ(segments[0]->Points().back().x, 50);
    EXPECT_EQ(segments[0]->maxX, 50);
    ASSERT_TRUE(Make(e, Axes(1), 1));
    EXPECT_EQ(Levels(*segments[0]), (std::vector<double>{.25, .75, .25, .75, .25, .25}));
}

TEST_F(TracePoints, VerticalXAxisSwapsTheCoordinates) {
    BusLinkC link({1, 2});
    PVexpressC e(&link, "b", "bus", 0);
    ASSERT_EQ(e.Activate(), 1);
    for (int32_t orientation : {2, 4}) {
        ASSERT_TRUE(Make(e, Axes(1, 0, 0, orientation)));
        const auto& p = segments[0]->Points();
        ASSERT_EQ(p.size(), 3u);
        // x from the y transform (kind 0), y from the x transform (kind 2).
        EXPECT_EQ(p[0].x, 25);
        EXPECT_EQ(p[1].x, 75);
        EXPECT_EQ(p[2].x, 75);
        EXPECT_EQ(p[2].y, 0 - 10 * 2);
    }
}

// Real sweeps on linear axes take a path of their own, two points at a time: every point must be the
// transform's own (saturation, half-up rounding of negative halves, gaps for values that are not finite
// numbers anywhere in a stretch, odd tails), and so must the x extent, on both orientations; a log axis
// and storage taken back from a pool give the same.
TEST(TracePointsReal, EveryPointIsTheTransformsOwn) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    const int64_t n = 9001; // three stretches, the last one odd
    std::vector<double> sweepX(static_cast<size_t>(n)), sweepY(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        sweepX[size_t(i)] = double(i) * 0.37 - 40.25;
        sweepY[size_t(i)] = std::sin(double(i) * 0.01) * 3.0 - 0.05 * double(i % 7);
    }
    // Halves that round up on either side of 0, values beyond the 32-bit page, and gaps in two stretches.
    sweepY[10] = -0.005, sweepY[11] = 0.005, sweepY[12] = 1e300, sweepY[13] = -1e300;
    sweepX[20] = -2.5e7, sweepX[21] = 5e307;
    sweepY[5000] = nan, sweepX[6001] = inf, sweepY[9000] = -inf;
    LevelsLinkC link(sweepX, sweepY);
    PVexpressC e(&link, "v", "v", 0);
    e.SetQuiet(true);
    ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
    for (const bool logY : {false, true})
        for (const int32_t orientation : {1, 2}) {
            PVxformLogPhysC xf, yf;
            xf.SetLogicalRange(-50, 100);
            xf.SetPhysicalRange(300, 9000);
            yf.SetLog(logY ? 1 : 0);
            yf.SetLogicalRange(logY ? -3 : -4, logY ? 4 : 8);
            yf.SetPhysicalRange(250, 6000);
            PVtraceAxesT<PVxformLogPhysC> axes;
            axes.x = &xf, axes.y = &yf, axes.all = 1, axes.orientation = orientation, axes.pageWidth = 8500;
            const bool vertical = orientation == 2;
            std::vector<std::unique_ptr<PVtraceSegmentC>> segments;
            std::vector<int32_t> offsets;
            PVpointStoragePoolT pool;
            for (int round = 0; round < 2; ++round) {
                pvs_recycle_segments(segments, pool);
                ASSERT_TRUE(pvs_make_trace_points(e, axes, 0, segments, offsets, &pool));
                ASSERT_EQ(segments.size(), 1u);
                const PVtraceSegmentC& s = *segments[0];
                ASSERT_EQ(s.Count(), n);
                int32_t lo = 8500, hi = -1;
                int64_t gaps = 0;
                for (int64_t i = 0; i < n; ++i) {
                    const double u = sweepX[size_t(i)], v = sweepY[size_t(i)];
                    PVpointT want = kPVgapPoint;
                    if (std::isfinite(u) && std::isfinite(v)) {
                        want = vertical ? PVpointT{yf.ToPhysical(v, 0), xf.ToPhysical(u, 2)}
                                        : PVpointT{xf.ToPhysical(u, 0), yf.ToPhysical(v, 2)};
                        lo = std::min(lo, want.x), hi = std::max(hi, want.x);
                    } else {
                        ++gaps;
                    }
                    const PVpointT got = s.Points()[size_t(i)];
                    ASSERT_TRUE(got.x == want.x && got.y == want.y)
                        << "point " << i << " log " << logY << " orientation " << orientation << " round "
                        << round << ": " << got.x << "," << got.y << " for " << want.x << "," << want.y;
                }
                EXPECT_EQ(s.minX, lo);
                EXPECT_EQ(s.maxX, hi);
                EXPECT_EQ(s.gapPoints, gaps);
                EXPECT_NE(s.Blocks(), nullptr);
                // The second round takes the first one's storage back, summary included.
                if (round == 1) { EXPECT_TRUE(pool.empty()); }
            }
        }
}

// A long real sweep on linear axes keeps no points when asked: it makes exactly the points, extent and
// summary it would have kept, over the whole sweep or a visible range with its lead points, on both
// orientations, and a window of any stretch of them; it reads the data after the equation that held
// them is gone. A log axis and a value that is not a finite number keep the points instead.
TEST(TracePointsReal, ALongSweepIsSummarizedInPartsAsAllAtOnce) {
    // Millions of points: their summary is made in parts side by side (where the processors allow), each
    // from a block's first point; a count that is no multiple of a block leaves the last one short.
    const int64_t n = 2200007;
    std::vector<double> sweepX(static_cast<size_t>(n)), sweepY(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        sweepX[size_t(i)] = double(i) * 1e-4;
        sweepY[size_t(i)] = std::sin(double(i) * 3e-4) + 0.3 * std::sin(double(i) * 0.77);
    }
    PVxformLogPhysC xf, yf;
    xf.SetLogicalRange(0, 250);
    xf.SetPhysicalRange(300, 9000);
    yf.SetLogicalRange(-2, 2);
    yf.SetPhysicalRange(250, 6000);
    PVtraceAxesT<PVxformLogPhysC> axes;
    axes.x = &xf, axes.y = &yf, axes.all = 1, axes.orientation = 1, axes.pageWidth = 8500;
    std::vector<std::unique_ptr<PVtraceSegmentC>> kept, made;
    std::vector<int32_t> offsets;
    LevelsLinkC link(sweepX, sweepY);
    PVexpressC e(&link, "v", "v", 0);
    e.SetQuiet(true);
    ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
    ASSERT_TRUE(pvs_make_trace_points(e, axes, 0, kept, offsets));
    ASSERT_TRUE(pvs_make_trace_points(e, axes, 0, made, offsets, nullptr, true));
    const PVtraceSegmentC &k = *kept[0], &m = *made[0];
    ASSERT_TRUE(m.MakesPoints());
    EXPECT_TRUE(m.minX == k.minX && m.maxX == k.maxX);
    ASSERT_NE(m.Blocks(), nullptr);
    ASSERT_NE(k.Blocks(), nullptr);
    int64_t differ = 0;
    for (int64_t b = 0; b * 16 < n; ++b) {
        const PVpointBlockT &x = m.Blocks()[b], &y = k.Blocks()[b];
        differ += !(x.minX == y.minX && x.maxX == y.maxX && x.minY == y.minY && x.maxY == y.maxY);
    }
    EXPECT_EQ(differ, 0);
}

TEST(TracePointsReal, SweepsThatKeepNoPointsMakeTheSamePoints) {
    const int64_t n = 9001;
    std::vector<double> sweepX(static_cast<size_t>(n)), sweepY(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        sweepX[size_t(i)] = double(i) * 0.37 - 40.25;
        sweepY[size_t(i)] = std::sin(double(i) * 0.01) * 3.0 - 0.05 * double(i % 7);
    }
    sweepY[10] = -0.005, sweepY[11] = 0.005, sweepY[12] = 1e300, sweepY[13] = -1e300;
    struct CaseT {
        const char* name;
        bool logY;
        int32_t orientation;
        int32_t all;
        double nanAt; // index of a NaN level, or -1
        bool makes;   // the segment keeps no points
    };
    const CaseT cases[] = {
        {"whole sweep", false, 1, 1, -1, true},
        {"vertical x axis", false, 2, 1, -1, true},
        {"visible range with lead points", false, 1, 0, -1, true},
        {"log y axis", true, 1, 1, -1, false},
        {"a level that is not a number", false, 1, 1, 4000, false},
    };
    for (const CaseT& c : cases) {
        std::vector<double> levels = sweepY;
        if (c.nanAt >= 0) levels[size_t(c.nanAt)] = std::numeric_limits<double>::quiet_NaN();
        PVxformLogPhysC xf, yf;
        xf.SetLogicalRange(-50, 100);
        xf.SetPhysicalRange(300, 9000);
        yf.SetLog(c.logY ? 1 : 0);
        yf.SetLogicalRange(c.logY ? -3 : -4, c.logY ? 4 : 8);
        yf.SetPhysicalRange(250, 6000);
        PVtraceAxesT<PVxformLogPhysC> axes;
        axes.x = &xf, axes.y = &yf, axes.all = c.all, axes.orientation = c.orientation, axes.pageWidth = 8500;
        axes.xmin = 100, axes.xmax = 2000;
        std::vector<std::unique_ptr<PVtraceSegmentC>> kept, made;
        std::vector<int32_t> offsets;
        {
            LevelsLinkC link(sweepX, levels);
            PVexpressC e(&link, "v", "v", 0);
            e.SetQuiet(true);
            ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
            ASSERT_TRUE(pvs_make_trace_points(e, axes, 0, kept, offsets));
            ASSERT_TRUE(pvs_make_trace_points(e, axes, 0, made, offsets, nullptr, true));
        }
        ASSERT_EQ(kept.size(), 1u);
        ASSERT_EQ(made.size(), 1u);
        const PVtraceSegmentC &k = *kept[0], &m = *made[0];
        EXPECT_FALSE(k.MakesPoints()) << c.name;
        ASSERT_EQ(m.MakesPoints(), c.makes) << c.name;
        ASSERT_EQ(m.Count(), k.Count()) << c.name;
        EXPECT_EQ(m.Count(), c.all ? n : 5137) << c.name;
        EXPECT_TRUE(m.minX == k.minX && m.maxX == k.maxX && m.gapPoints == k.gapPoints) << c.name;
        EXPECT_TRUE(m.leadIn == k.leadIn && m.leadOut == k.leadOut && m.firstIndex == k.firstIndex) << c.name;
        ASSERT_NE(m.Blocks(), nullptr) << c.name;
        ASSERT_NE(k.Blocks(), nullptr) << c.name;
        const int64_t count = k.Count();
        const PVpointVectorT& want = k.ConstPoints();
        for (int64_t b = 0; b * 16 < count; ++b) {
            const PVpointBlockT &x = m.Blocks()[b], &y = k.Blocks()[b];
            ASSERT_TRUE(x.minX == y.minX && x.maxX == y.maxX && x.minY == y.minY && x.maxY == y.maxY)
                << c.name << " block " << b;
        }
        // Windows of odd lengths at odd places, then the whole sweep kept at the first full read.
        PVpointVectorT scratch;
        for (const auto& [from, to] : std::vector<std::pair<int64_t, int64_t>>{
                 {0, 1}, {1, 4096}, {4095, 4099}, {777, 3333}, {count - 3, count}, {0, count}}) {
            const PVpointT* w = m.Window(from, to, scratch);
            for (int64_t i = from; i < to; ++i)
                ASSERT_TRUE(w[i].x == want[size_t(i)].x && w[i].y == want[size_t(i)].y)
                    << c.name << " window " << from << ".." << to << " point " << i;
        }
        const PVpointVectorT& got = m.ConstPoints();
        EXPECT_FALSE(m.MakesPoints()) << c.name;
        ASSERT_EQ(int64_t(got.size()), count) << c.name;
        for (int64_t i = 0; i < count; ++i)
            ASSERT_TRUE(got[size_t(i)].x == want[size_t(i)].x && got[size_t(i)].y == want[size_t(i)].y)
                << c.name << " point " << i;
        EXPECT_NE(m.Blocks(), nullptr) << c.name;
    }
}

TEST_F(TracePoints, UnknownOrientationLeavesNoUnwrittenSlots) {
    data.ImportSteppedRaw("run", 2, 10);
    PVexpressC e(&data.Link("run"), "e", "v(a)", 0);
    ASSERT_EQ(e.Activate(), 1);
    ASSERT_TRUE(Make(e, Axes(1, 0, 0, 3)));
    ASSERT_EQ(segments.size(), 2u);
    for (const auto& s : segments) {
        EXPECT_EQ(s->Count(), 0);
        EXPECT_EQ(s->minX, -1);
    }
}

// A zoom makes a long complex curve's summary from its values' extremes through the new transforms: it
// must be the summary of the points the transforms make, whichever way an axis runs and where the
// rounding saturates.
TEST(TracePointsComplex, TheSummaryFromTheExtremesIsThatOfThePointsMade) {
    struct CaseT {
        const char* name;
        int64_t n;
        pvs_points::LinearAxis ax, ay;
    } cases[] = {
        {"both axes rising, a last block in part", 100003, {400, -1.5, 3000}, {200, -1.5, 2500}},
        {"the vertical axis falling, as a page's does", 70000, {400, -1.5, 3000}, {9000, -1.5, -2500}},
        {"zoomed so far that the rounding saturates", 50000, {0, 0.1, 3e9}, {0, 0.2, -3e9}},
    };
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 0.05);
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        auto values = std::make_shared<std::vector<double>>();
        for (int64_t k = 0; k < c.n; ++k) {
            const double t = 12 * M_PI * double(k) / double(c.n), r = 0.2 + 0.7 * double(k) / double(c.n);
            values->push_back(r * std::cos(t) + noise(rng)), values->push_back(r * std::sin(t) + noise(rng));
        }
        PVpointSourceT source;
        source.onX = values->data(), source.onY = values->data() + 1, source.step = 2;
        source.mapX = {c.ax.base, c.ax.minimum, c.ax.scale}, source.mapY = {c.ay.base, c.ay.minimum, c.ay.scale};
        std::vector<PVpointT> points(size_t(c.n));
        ASSERT_TRUE(source.Make(0, c.n, points.data()));
        const int64_t blocks = (c.n + PVtraceSegmentC::kBlockPoints - 1) / PVtraceSegmentC::kBlockPoints;
        std::vector<PVpointBlockT> made(static_cast<size_t>(blocks)), fromExtremes(static_cast<size_t>(blocks));
        pvs_summarize_points(points.data(), c.n, made.data());
        PVcomplexExtremesT extremes;
        const std::shared_ptr<const void> keeper = values;
        ASSERT_TRUE(extremes.Make(keeper, values->data(), c.n));
        extremes.Summarize(c.ax, c.ay, fromExtremes.data());
        EXPECT_EQ(0, std::memcmp(made.data(), fromExtremes.data(), made.size() * sizeof(PVpointBlockT)));
        EXPECT_TRUE(extremes.Holds(keeper, values->data(), c.n));
        EXPECT_FALSE(extremes.Holds(keeper, values->data() + 2, c.n - 1)) << "another run of the values";
        EXPECT_FALSE(extremes.Holds(std::make_shared<int>(0), values->data(), c.n)) << "values another keeps";
    }
}

TEST(TracePointsComplex, ValuesThatAreNotFiniteKeepNoExtremes) {
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto values = std::make_shared<std::vector<double>>(2 * 5000, 0.25);
        (*values)[2 * 4321 + 1] = odd;
        PVcomplexExtremesT extremes;
        const std::shared_ptr<const void> keeper = values;
        EXPECT_FALSE(extremes.Make(keeper, values->data(), 5000));
        EXPECT_FALSE(extremes.Finite());
        EXPECT_TRUE(extremes.Holds(keeper, values->data(), 5000)) << "not worked out again at every zoom";
    }
}

} // namespace
