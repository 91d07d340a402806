// The searches of a trace over hand-placed world points in a 100 x 100 region: the nearest point with its
// exact-hit tie rule and clamping, the neighbour along x, stepping and the data index, the hit test of
// each trace type (the histogram's penalty, the bus's free x, the spectral tip) and the query answers.
#include "../data/TableLinkC.h"
#include "TraceTestSupport.h"

#include "data/PVexpressC.h"
#include "render/PVtracePointMaker.h"
#include "trace/PVrectTraceC.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using tracetest::TraceTest;
using PointsT = std::vector<PVpointT>;

constexpr int32_t kQuery = -1;

// A trace whose points are set by the test instead of made from data.
class PlacedTrace : public PVrectTraceC {
public:
    using PVrectTraceC::PVrectTraceC;
    void Place(const std::vector<PointsT>& sweeps, std::vector<int32_t> offsets = {}) {
        segments_.clear();
        for (const PointsT& pts : sweeps) {
            auto s = std::make_unique<PVtraceSegmentC>(int64_t(pts.size()));
            for (size_t k = 0; k < pts.size(); ++k)
                s->Points()[k] = pts[k];
            segments_.push_back(std::move(s));
        }
        sweepOffsets_ = offsets.empty() ? std::vector<int32_t>(sweeps.size(), 0) : offsets;
        pointsMade_ = 1;
    }
    // One sweep that keeps no points: they are made from the values (world = value) when read.
    void PlaceMade(const std::vector<double>& xs, const std::vector<double>& ys) {
        segments_.clear();
        auto source = std::make_unique<PVpointSourceT>();
        source->onX = xs.data(), source->onY = ys.data();
        source->mapX = source->mapY = {0, 0, 1};
        auto s = std::make_unique<PVtraceSegmentC>();
        // With the block summary point creation makes, which the searches pass over blocks by.
        const int64_t n = int64_t(xs.size());
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        pvs_points::summarizeSource(*source, n, lo, hi, s->BlocksToWrite(n));
        s->KeepNoPoints(n, std::move(source));
        s->BlocksWritten();
        segments_.push_back(std::move(s));
        sweepOffsets_ = {0};
        pointsMade_ = 1;
    }
    void SetType(int32_t type) { traceType_ = type; }
    PVtraceSegmentC& Segment(size_t i) { return *segments_[i]; }
};

// A sweep of n points, point k at f(k) = {x, y}: as values, for a sweep that makes its points from them,
// and as the points a sweep keeps.
struct SweepT {
    std::vector<double> xs, ys;
    PointsT pts;
};
template <class F>
SweepT makeSweep(int64_t n, F&& f) {
    SweepT s{std::vector<double>(size_t(n)), std::vector<double>(size_t(n)), PointsT(size_t(n))};
    for (int64_t k = 0; k < n; ++k) {
        const auto [x, y] = f(k);
        s.xs[size_t(k)] = x, s.ys[size_t(k)] = y;
        s.pts[size_t(k)] = {int32_t(x), int32_t(y)};
    }
    return s;
}

class TraceSearch : public TraceTest {
protected:
    TableLinkC link;
    std::unique_ptr<PlacedTrace> trace;

    void SetUp() override {
        TraceTest::SetUp();
        link.results["v"] = TableLinkC::Sweep({1, 2, 3, 4, 5});
        auto* e = new PVexpressC(&link, "e", "v", 0);
        ASSERT_EQ(e->Activate(), 1);
        trace = std::make_unique<PlacedTrace>(nullptr, "X Axis", "Y Axis", e);
        // Without a plot the trace's own box is the plot region.
        trace->SetBbox(PVrectT::Init(0, 0, 100, 100));
    }
    int32_t Query(int32_t type, const std::vector<PointsT>& sweeps, PVpointT q, int32_t tolerance) {
        trace->SetType(type);
        trace->Place(sweeps);
        return trace->HitTestPoints(q, nullptr, kQuery, tolerance);
    }
};

TEST_F(TraceSearch, TwoPointsOnTheSpotKeepThePreviousChoice) {
    // Points 1 and 2 lie exactly on the search position.
    trace->Place({{{10, 10}, {50, 50}, {50, 50}, {90, 10}}});
    const struct {
        int32_t previous, expected;
    } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        trace->SetNearest(0, c.previous);
        PVpointT found{};
        EXPECT_EQ(trace->FindNearestPoint(found, {50, 50}, 0, 0, 0, false), -3);
        EXPECT_EQ(trace->NearestIndex(), c.expected) << "previous " << c.previous;
        EXPECT_EQ(found.x, 50);
        EXPECT_EQ(found.y, 50);
    }
}

TEST_F(TraceSearch, NearestPointSearchesFromTheClampedOffsetPosition) {
    // The last point lies right of the region: it is found at the region's edge.
    trace->Place({{{10, 50}, {90, 50}, {150, 60}}});
    const struct {
        PVpointT reference;
        double dx, dy;
        int32_t index;
        PVpointT found;
    } cases[] = {
        {{-500, 50}, 0, 0, 0, {10, 50}},
        {{500, 50}, 0, 0, 2, {100, 60}},
        {{0, 50}, 89.9, 0, 1, {90, 50}},
        {{60, 50}, 0, 0, 1, {90, 50}},
    };
    for (const auto& c : cases) {
        trace->SetNearest(0, -1);
        PVpointT found{};
        EXPECT_EQ(trace->FindNearestPoint(found, c.reference, c.dx, c.dy, 0, false), -3);
        EXPECT_EQ(trace->NearestIndex(), c.index) << c.reference.x << " + " << c.dx;
        EXPECT_EQ(found.x, c.found.x);
        EXPECT_EQ(found.y, c.found.y);
    }
}

TEST_F(TraceSearch, HiddenSweepsAndLeadPointsAreLeftOut) {
    trace->Place({{{10, 10}, {20, 10}}, {{50, 50}, {60, 50}, {70, 50}}});
    trace->Segment(0).hidden = 1;
    trace->Segment(1).leadOut = 1;
    PVpointT found{};
    EXPECT_EQ(trace->FindNearestPoint(found, {12, 10}, 0, 0, 0, false), -3);
    EXPECT_EQ(trace->NearestSweep(), 1);
    EXPECT_EQ(trace->NearestIndex(), 0);
    EXPECT_EQ(trace->FindNearestPoint(found, {75, 50}, 0, 0, 0, false), -3);
    EXPECT_EQ(trace->NearestIndex(), 1) << "the lead-out point is no candidate";
    EXPECT_EQ(trace->FindNearestPoint(found, {12, 10}, 0, 0, 0, true), -3);
    EXPECT_EQ(trace->NearestSweep(), 0);
}

TEST_F(TraceSearch, EmptyFirstSweepAnswersTheRegionCentre) {
    trace->Place({{}});
    PVpointT found{};
    EXPECT_EQ(trace->FindNearestPoint(found, {10, 10}, 0, 0, 0, false), 0);
    EXPECT_EQ(found.x, 50);
    EXPECT_EQ(found.y, 50);
    PVtraceC bare(nullptr);
    EXPECT_EQ(bare.FindNearestPoint(found, {10, 10}, 0, 0, 0, false), 0) << "no expression";
}

TEST_F(TraceSearch, NeighbourAlongXStepsPastTheNearestPoint) {
    trace->Place({{{10, 50}, {20, 50}, {30, 50}, {40, 50}}});
    const struct {
        int32_t x, direction, expectedX;
    } cases[] = {
        {25, 1, 30}, {25, 0, 20}, {27, 1, 40}, {22, 0, 10}, {20, 1, 30}, {20, 0, 10}, {10, 0, 10}, {40, 1, 40},
    };
    for (const auto& c : cases) {
        PVpointT found{};
        EXPECT_NE(trace->FindNeighbourPointX(found, c.x, c.direction), 0) << c.x << " dir " << c.direction;
        EXPECT_EQ(found.x, c.expectedX) << c.x << " dir " << c.direction;
    }
}

TEST_F(TraceSearch, StepAndDataIndexUseTheSweepOffsets) {
    trace->Place({{{10, 10}, {20, 20}, {30, 30}}, {{40, 40}, {50, 50}, {60, 60}}}, {0, 3});
    PVpointT p{};
    int32_t sweep = -1, index = -1;
    EXPECT_EQ(trace->StepDataPoint(1, 4, p, 1, sweep, index), -3);
    EXPECT_EQ(sweep, 1);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(trace->StepDataPoint(1, 5, p, 1, sweep, index), -3);
    EXPECT_EQ(index, 5) << "the last point stays";
    EXPECT_EQ(trace->StepDataPoint(1, 3, p, -1, sweep, index), -3);
    EXPECT_EQ(index, 3) << "the first point stays";
    EXPECT_EQ(trace->StepDataPoint(2, 0, p, 1, sweep, index), 0) << "no such sweep";
    EXPECT_EQ(trace->StepDataPoint(0, 7, p, 1, sweep, index), 0) << "no such index";

    PVpointT q = PVpointT::Init(48, 52);
    int32_t at = -1;
    EXPECT_NE(trace->DataIndexFromGraph(q, at), 0);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(q.x, 50);
    EXPECT_EQ(q.y, 50);
}

// A long sweep that keeps no points answers the searches as over the same points kept without a block
// summary (every point read): the nearest point, the neighbour along x either way and the data index, for
// points on the curve, off it and outside the region; and keeps none of them (a drag, or a marker stepped
// by the keyboard, searches again at every step).
TEST_F(TraceSearch, SweepsThatKeepNoPointsAreSearchedAlike) {
    trace->SetBbox(PVrectT::Init(0, 0, 100000, 100000));
    const int64_t n = 50000;
    const auto [xs, ys, pts] = makeSweep(n, [](int64_t k) {
        return std::pair{double(2 * k), std::round(50000 + 40000 * std::sin(double(k) * 0.0007))};
    });
    // 32767 lies between the last point of a summary block and the first of the next.
    const PVpointT probes[] = {{0, 0},         {32770, 90000}, {32768, 50000}, {65000, 12000}, {99990, 99000},
                               {40001, 50000}, pts[20000],     {-5000, 120000}, {32767, 70000}};
    struct AnswerT {
        int nearest, neighbourRight, neighbourLeft, index;
        PVpointT a, b, c, d;
        int32_t nearestIndex, dataIndex;
        bool keptNoneAfterDrag;
    };
    auto ask = [&](const PVpointT& q) {
        AnswerT r{};
        trace->SetNearest(0, -1);
        r.nearest = trace->FindNearestPoint(r.a, q, 0, 0, 0, false);
        r.nearestIndex = trace->NearestIndex();
        // The two searches of a marker's drag step.
        r.d = q;
        r.index = trace->DataIndexFromGraph(r.d, r.dataIndex);
        r.keptNoneAfterDrag = trace->Segment(0).MakesPoints();
        r.neighbourRight = trace->FindNeighbourPointX(r.b, q.x, 1);
        r.neighbourLeft = trace->FindNeighbourPointX(r.c, q.x, 0);
        return r;
    };
    for (const PVpointT& q : probes) {
        trace->Place({pts});
        const AnswerT kept = ask(q);
        trace->PlaceMade(xs, ys);
        ASSERT_TRUE(trace->Segment(0).MakesPoints());
        const AnswerT made = ask(q);
        const std::string at = std::to_string(q.x) + "," + std::to_string(q.y);
        EXPECT_TRUE(made.keptNoneAfterDrag) << at << ": the searches of a marker's drag keep no points";
        EXPECT_TRUE(trace->Segment(0).MakesPoints()) << at << ": the neighbour searches keep no points";
        EXPECT_EQ(made.nearest, kept.nearest) << at;
        EXPECT_EQ(made.nearestIndex, kept.nearestIndex) << at;
        EXPECT_EQ(made.neighbourRight, kept.neighbourRight) << at;
        EXPECT_EQ(made.neighbourLeft, kept.neighbourLeft) << at;
        EXPECT_EQ(made.index, kept.index) << at;
        EXPECT_EQ(made.dataIndex, kept.dataIndex) << at;
        for (const auto& [m, k] : {std::pair{made.a, kept.a}, {made.b, kept.b}, {made.c, kept.c}, {made.d, kept.d}})
            EXPECT_TRUE(m.x == k.x && m.y == k.y) << at << ": " << m.x << "," << m.y << " for " << k.x << "," << k.y;
    }
}

// A sweep that comes back to the same few places, so that many points lie at one spot or at one distance
// from a probe: with a block summary (points kept or made when read), the nearest point and the data index
// pass over far blocks from the start and must still answer as a reading of every point does, with its
// rules for ties and for the point found last time.
TEST_F(TraceSearch, RepeatedPointsAndTiesAreFoundAsEveryPointReadFindsThem) {
    trace->SetBbox(PVrectT::Init(0, 0, 100000, 100000));
    const int64_t n = 30000;
    const auto [xs, ys, pts] = makeSweep(n, [](int64_t k) {
        return std::pair{double(1000 * ((k * 7) % 97)), double(1000 * ((k * 11) % 89))};
    });
    // The last point at the spot of point k, as a drag's last answer.
    auto lastAt = [&](int64_t k) {
        int32_t last = -1;
        for (int64_t j = 0; j < n; ++j)
            if (pts[size_t(j)].x == pts[size_t(k)].x && pts[size_t(j)].y == pts[size_t(k)].y)
                last = int32_t(j);
        return last;
    };
    const struct {
        PVpointT probe;
        int32_t prev;
    } cases[] = {
        {{0, 0}, -1},          {{500, 500}, -1},     {pts[9000], -1},       {pts[9000], lastAt(9000)},
        {pts[21], lastAt(21)}, {{48500, 20500}, -1}, {{99999, 99999}, 400}, {{-300, 50000}, -1},
        {{47000, 88000}, 17}};
    struct AnswerT {
        int nearest, index, right, left;
        int32_t nearestIndex, dataIndex, rightIndex, leftIndex;
        PVpointT a, d, b, c;
    };
    auto ask = [&](const PVpointT& q, int32_t prev) {
        AnswerT r{};
        trace->SetNearest(0, prev);
        r.nearest = trace->FindNearestPoint(r.a, q, 0, 0, 0, false);
        r.nearestIndex = trace->NearestIndex();
        r.d = q;
        r.index = trace->DataIndexFromGraph(r.d, r.dataIndex);
        // The neighbours along x of a sweep that goes back and forth: the walk stops where x is first
        // met.
        r.right = trace->FindNeighbourPointX(r.b, q.x, 1);
        r.rightIndex = trace->NearestIndex();
        r.left = trace->FindNeighbourPointX(r.c, q.x, 0);
        r.leftIndex = trace->NearestIndex();
        return r;
    };
    for (const auto& c : cases) {
        const std::string at =
            std::to_string(c.probe.x) + "," + std::to_string(c.probe.y) + " after " + std::to_string(c.prev);
        trace->Place({pts});
        const AnswerT every = ask(c.probe, c.prev);
        trace->Segment(0).SummarizeBlocks();
        const AnswerT kept = ask(c.probe, c.prev);
        trace->PlaceMade(xs, ys);
        const AnswerT made = ask(c.probe, c.prev);
        for (const AnswerT& a : {kept, made}) {
            EXPECT_EQ(a.nearest, every.nearest) << at;
            EXPECT_EQ(a.nearestIndex, every.nearestIndex) << at;
            EXPECT_EQ(a.index, every.index) << at;
            EXPECT_EQ(a.dataIndex, every.dataIndex) << at;
            EXPECT_TRUE(a.a.x == every.a.x && a.a.y == every.a.y && a.d.x == every.d.x && a.d.y == every.d.y)
                << at;
            EXPECT_EQ(a.right, every.right) << at;
            EXPECT_EQ(a.rightIndex, every.rightIndex) << at;
            EXPECT_EQ(a.left, every.left) << at;
            EXPECT_EQ(a.leftIndex, every.leftIndex) << at;
            EXPECT_TRUE(a.b.x == every.b.x && a.b.y == every.b.y && a.c.x == every.c.x && a.c.y == every.c.y)
                << at;
        }
        EXPECT_TRUE(trace->Segment(0).MakesPoints()) << at << ": the searches kept no points";
    }
}

// A click on a line of a long sweep reads only the stretches whose blocks lie near it, and a sweep that
// keeps no points keeps none: the answer (distance, point, the point the click moves to) is the one a
// reading of every line gives, for a tight tolerance, a wide one and the whole region.
TEST_F(TraceSearch, ALineHitOnALongSweepAnswersAsEveryLineReadWouldAndKeepsNoPoints) {
    trace->SetBbox(PVrectT::Init(0, 0, 100000, 100000));
    trace->SetType(1);
    const int64_t n = 50000;
    const auto [xs, ys, pts] = makeSweep(n, [](int64_t k) {
        return std::pair{double(2 * k), std::round(50000 + 40000 * std::sin(double(k) * 0.0007) + (k % 7) * 300)};
    });
    const PVpointT probes[] = {
        {0, 0},         {32770, 90000}, {32768, 50000}, {65000, 12000},
        {99990, 99000}, {40001, 50000}, pts[20000],     {pts[31000].x + 1, pts[31000].y + 700}};
    struct AnswerT {
        int32_t answer, sweep, index;
        PVpointT moved;
    };
    auto hit = [&](PVpointT q, int32_t tolerance) {
        const int32_t answer = trace->HitTestPoints(q, nullptr, kQuery, tolerance);
        return AnswerT{answer, trace->NearestSweep(), trace->NearestIndex(), q};
    };
    for (const PVpointT& q : probes) {
        for (const int32_t tolerance : {5, 900, -1}) {
            const std::string at =
                std::to_string(q.x) + "," + std::to_string(q.y) + " within " + std::to_string(tolerance);
            trace->Place({pts});
            const AnswerT every = hit(q, tolerance);
            trace->Segment(0).SummarizeBlocks();
            const AnswerT kept = hit(q, tolerance);
            trace->PlaceMade(xs, ys);
            const AnswerT made = hit(q, tolerance);
            EXPECT_TRUE(trace->Segment(0).MakesPoints()) << at;
            for (const AnswerT& a : {kept, made}) {
                EXPECT_EQ(a.answer, every.answer) << at;
                if (every.answer == INT_MIN) continue;
                EXPECT_EQ(a.index, every.index) << at;
                EXPECT_TRUE(a.moved.x == every.moved.x && a.moved.y == every.moved.y) << at;
            }
        }
    }
}

TEST_F(TraceSearch, QueryHitTestAnswersTheDistanceByTraceType) {
    const struct {
        const char* what;
        int32_t type;
        std::vector<PointsT> sweeps;
        PVpointT q;
        int32_t tolerance;
        int32_t answer;
        int32_t sweep;
    } cases[] = {
        // Histogram bars reach down to the region bottom (100) without a plot's axis.
        {"histogram near the top", 3, {{{20, 30}, {60, 30}}}, {20, 35}, 5, 25, 0},
        {"histogram far below the top", 3, {{{20, 30}, {60, 30}}}, {20, 90}, 5, 3600 + 1000, 0},
        // The bar of sweep 0 is nearer but hit far below its top: the bar hit near its top wins.
        {"histogram penalty decides", 3, {{{20, 45}, {60, 45}}, {{50, 60}, {100, 60}}}, {26, 62}, 5, 580, 1},
        {"histogram outside every bar", 3, {{{20, 30}, {60, 30}}}, {20, 20}, 5, INT_MIN, 0},
        // A bus is hit anywhere within its height, however small the tolerance.
        {"bus far from a point in x", 6, {{{10, 40}, {90, 60}}}, {30, 50}, 1, 20, 0},
        {"bus above its height", 6, {{{10, 40}, {90, 60}}}, {30, 70}, 100, INT_MIN, 0},
        {"linear vertical pair", 1, {{{50, 10}, {50, 90}}}, {53, 50}, 5, 9, 0},
        {"linear on the line", 1, {{{0, 0}, {100, 100}}}, {40, 40}, 5, 0, 0},
        {"linear nothing near", 1, {{{0, 0}, {10, 0}}}, {90, 90}, 5, INT_MIN, 0},
        {"scatter within the box", 4, {{{30, 30}, {70, 70}}}, {72, 73}, 5, 13, 0},
        {"spectral near the tip", 2, {{{40, 30}}}, {42, 32}, 5, 2, 0},
        {"spectral on the stem only", 2, {{{40, 30}}}, {42, 80}, 5, 2 + 1000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Query(c.type, c.sweeps, c.q, c.tolerance), c.answer) << c.what;
        if (c.answer >= 0) {
            EXPECT_EQ(trace->NearestSweep(), c.sweep) << c.what;
        }
    }
}

TEST_F(TraceSearch, QueryToleranceDefaultsToTheRegionSize) {
    // -1 means: anywhere within the larger side of the region.
    EXPECT_EQ(Query(4, {{{10, 10}}}, {90, 90}, -1), 80 * 80 * 2);
    EXPECT_EQ(Query(4, {{{10, 10}}}, {90, 90}, 5), INT_MIN);
}

TEST_F(TraceSearch, TracesThatCannotBeHitAnswerFiveBelowZeroToAQuery) {
    trace->SetType(1);
    trace->Place({{{0, 0}, {100, 100}}});
    PVpointT q = PVpointT::Init(50, 50);
    EXPECT_EQ(trace->HitTestPoints(q, nullptr, 148, 5), 0) << "a plot tool";
    trace->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(trace->HitTestPoints(q, nullptr, kQuery, 5), -5);
    EXPECT_EQ(trace->HitTestPoints(q, nullptr, 0, 5), 0);
    trace->SetFlagBits(PVbaseC::FlagInvisibleE, false);
    trace->SetDeactivated(1);
    EXPECT_EQ(trace->HitTestPoints(q, nullptr, kQuery, 5), -5);
}

TEST_F(TraceSearch, ClickHitMovesThePointOntoTheData) {
    SetDefault(-1, "HighliteLineWidth", 2);
    trace->SetType(1);
    trace->Place({{{10, 10}, {90, 10}}});
    // The tolerance is 2 x 4: a click 8 away hits, 9 away misses.
    EXPECT_EQ(trace->HitTestPt({30, 18}, nullptr, 0), -3);
    EXPECT_EQ(trace->HitTestPt({30, 19}, nullptr, 0), 0);
    PVpointT q = PVpointT::Init(80, 14);
    EXPECT_EQ(trace->HitTestPoints(q, nullptr, 0, 0), -3);
    EXPECT_EQ(q.x, 90);
    EXPECT_EQ(trace->NearestIndex(), 1);
    EXPECT_DOUBLE_EQ(trace->GetHitDistance(1e9), 16);
}

TEST_F(TraceSearch, NextIndependentValueSettlesOnTheClosestValue) {
    trace->SetNearest(0, 0);
    StringC text("3");
    EXPECT_EQ(trace->FindNextIndepValue(text, 0), 1);
    EXPECT_EQ(trace->NearestIndex(), 2);
    text = "4.2";
    trace->FindNextIndepValue(text, 0);
    EXPECT_EQ(trace->NearestIndex(), 3);
    EXPECT_EQ(std::stod(text.str()), 4.0) << "the text becomes the closest value: " << text.str();
}

TEST_F(TraceSearch, SameIndependentDataNeedsAnExpression) {
    PVtraceC bare(nullptr);
    EXPECT_EQ(PVtraceC::HasSameIndepData(&bare, &bare), 0);
    EXPECT_EQ(PVtraceC::HasSameIndepData(trace.get(), trace.get()), 1);
    EXPECT_EQ(PVtraceC::HasSameIndepData(trace.get(), &bare), 0);
    EXPECT_EQ(trace->CountPoints(0), 5) << "without a plot every point counts";
}

// The searches as scripts ask for them by name: the argument forms and the answers, and refused
// arguments.
TEST_F(TraceSearch, SearchesAnswerByName) {
    trace->Place({{{10, 10}, {20, 20}, {30, 30}}, {{40, 40}, {50, 50}, {60, 60}}}, {0, 3});
    auto list = [](std::vector<PVvalT> items) {
        PVvalT::ListT pointers;
        for (PVvalT& v : items)
            pointers.push_back(&v);
        return PVvalT::InitList(pointers);
    };
    const PVvalT pt = PVvalT::InitPoint(PVpointT::Init(48, 52));
    const struct {
        const char* name;
        PVvalT arg;
        int answer;
        // The value after the call: an int, a point, or (sweep, index, point x) for a list.
        std::vector<int32_t> value;
    } cases[] = {
        {"DataIndexFromGraph", pt, 1, {4}},
        {"DataIndexFromGraph", PVvalT::InitInt(3), 1, {-7}},
        {"NextPoint",
         list({pt, PVvalT::InitPoint(PVpointT::Init(48, 52)), PVvalT::InitReal(0), PVvalT::InitReal(0)}),
         1,
         {50, 50}},
        {"NextPoint", list({pt}), 0, {-7}},
        {"NextDataPoint", list({PVvalT::InitInt(1), PVvalT::InitInt(4), PVvalT::InitInt(1)}), 1, {1, 5, 60}},
        {"NextDataPoint", list({PVvalT::InitInt(1), PVvalT::InitInt(3), PVvalT::InitInt(-1)}), 1, {1, 3, 40}},
        {"NextDataPoint", list({PVvalT::InitInt(2), PVvalT::InitInt(0), PVvalT::InitInt(1)}), 0, {-7}},
        {"NextDataPoint", list({PVvalT::InitInt(1)}), 0, {-7}},
    };
    for (const auto& c : cases) {
        PVvalT out = PVvalT::InitInt(-7);
        EXPECT_EQ(trace->Get(c.name, out, c.arg), c.answer) << c.name;
        std::vector<int32_t> got;
        if (out.Type() == PVptE) {
            got = {out.GetPoint().x, out.GetPoint().y};
        } else if (const PVvalT::ListT* items = out.GetList(); items && items->size() == 3) {
            got = {(*items)[0]->AsInt(), (*items)[1]->AsInt(), (*items)[2]->GetPoint().x};
        } else {
            got = {out.AsInt()};
        }
        EXPECT_EQ(got, c.value) << c.name;
    }
}

} // namespace
