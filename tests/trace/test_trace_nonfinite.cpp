// Values that are not finite numbers (0/0, a division by zero) in a trace of the example transient: the
// drawn line breaks where they are and nothing of them lands on the plot's border, in a rectangular plot
// and in a slider plot; autoscaling, the cursor's steps along x and the histogram's hit test pass over
// them.
#include "TransientPlotTest.h"

#include "data/PVdssObjC.h"
#include "model/PVgocFactoryC.h"
#include "plot/PVrectAxisC.h"
#include "plot/SliderPlotC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVshapeKinds.h"

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One trace of the transient (time 0 .. 5 ms) or of the table "positions" (v over x 0 .. 199, x NaN
// from 80 to 119): its equation, the x range it is shown over (wider than its data), and the x interval, open at
// both ends, where its values or positions are not finite.
struct NonFiniteCaseT {
    const char* name;
    const char* dataset;
    const char* equation;
    double xLow;
    double xHigh;
    double from;
    double to;
};

const NonFiniteCaseT kNonFiniteCases[] = {
    {"NaN in the middle", "rc_rectifier", "if time > 0.002 && time < 0.003 then v(out)/0*0 else v(out)", -0.001, 0.006, 0.002, 0.003},
    {"NaN at the start", "rc_rectifier", "if time < 0.001 then (v(out)-v(out))/(v(out)-v(out)) else v(out)", -0.001, 0.006, -kInf,
     0.001},
    {"NaN at the end", "rc_rectifier", "if time > 0.004 then v(out)/0*0 else v(out)", -0.001, 0.006, 0.004, kInf},
    {"all NaN", "rc_rectifier", "v(out)/0*0", -0.001, 0.006, -kInf, kInf},
    {"+infinity", "rc_rectifier", "if time > 0.002 && time < 0.003 then 1/(v(out)-v(out)) else v(out)", -0.001, 0.006, 0.002, 0.003},
    {"-infinity", "rc_rectifier", "if time > 0.002 && time < 0.003 then -1/(v(out)-v(out)) else v(out)", -0.001, 0.006, 0.002,
     0.003},
    {"NaN positions", "positions", "vs(v, x)", -10, 210, 79, 120},
};

class NonFiniteTrace : public tracetest::TransientPlotTest {
protected:
    void SetUp() override {
        TransientPlotTest::SetUp();
        SetGlobal("PageWidth", PVvalT::InitInt(8500));
        std::string table = "i,x,v\n";
        for (int i = 0; i < 200; ++i)
            table += std::to_string(i) + "," + (i >= 80 && i < 120 ? std::string("nan") : std::to_string(i)) + "," +
                     std::to_string(i % 7) + "\n";
        runs.Import("positions.csv", table, DioCsvK, "positions");
    }
    // A plot of the kind with one trace of the equation, in a box that fits the device.
    RcsC* PlotOf(const char* kind, const NonFiniteCaseT& c, PVrectTraceC*& trace) {
        PVgocFactoryC factory(document.Pages().at(0));
        auto* plot = dynamic_cast<RcsC*>(factory.create(kind, PVvalT::Null(), PVvalT::Null()));
        EXPECT_TRUE(plot) << kind;
        if (!plot) return nullptr;
        EXPECT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
        plot->SetBbox(PVrectT::Init(40, 40, 40 + (std::string(kind) == "SliderPlot" ? 120 : 400), 540));
        trace = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(Expression(c.equation, c.dataset), "X Axis", "Y Axis", 0));
        EXPECT_TRUE(trace);
        return plot;
    }
    static void Hold(PVaxisC* axis, double low, double high) {
        ASSERT_TRUE(axis);
        axis->Set("AutoscaleOnOff", PVvalT::InitInt(0));
        axis->Set("MinValue", PVvalT::InitReal(low));
        axis->Set("MaxValue", PVvalT::InitReal(high));
    }
    void LoadAndDraw(RcsC& plot) {
        plot.LoadData(view.get(), nullptr);
        ASSERT_EQ(plot.Draw(view.get(), nullptr), 1);
    }
};

bool onBorder(const PVrectT& r, const PVopcodeRecT& rec) {
    return rec.x == r.left || rec.x == r.right || rec.y == r.top || rec.y == r.bottom;
}

// Every plot kind draws each case with a gap: no drawn point on the border (the x range is held wider
// than the data, so only a misplaced value could reach it), none inside the interval, the line starting
// again with a move after it, and no missing-point marker, as there is no value to mark.
TEST_F(NonFiniteTrace, NonFiniteValuesLeaveAGapAndNothingOnTheBorder) {
    for (const char* kind : {"Plot", "SliderPlot"}) {
        for (const NonFiniteCaseT& c : kNonFiniteCases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.name);
            document.Pages().at(0)->DeleteAllKids();
            PVrectTraceC* trace = nullptr;
            RcsC* plot = PlotOf(kind, c, trace);
            ASSERT_TRUE(plot && trace);
            // The first drawing makes the axes.
            LoadAndDraw(*plot);
            Hold(plot->FindAxis(LcsC::XaxisE, 0), c.xLow, c.xHigh);
            if (std::string(kind) == "Plot") Hold(plot->FindAxis(LcsC::LeftYaxisE, 0), -10, 10);
            LoadAndDraw(*plot);
            const PVrectT region = plot->GetPlotRegion();
            const PVxformLogPhysC& x = plot->FindAxis(LcsC::XaxisE, 0)->Transform();
            const int64_t from = std::isinf(c.from) ? INT64_MIN : x.ToPhysical(c.from, 1);
            const int64_t to = std::isinf(c.to) ? INT64_MAX : x.ToPhysical(c.to, 1);
            int drawn = 0, moves = 0;
            for (const auto& seg : trace->Segments()) {
                ASSERT_TRUE(seg->LineList());
                const PVopcodeRecT* previous = nullptr;
                for (const PVopcodeRecT& rec : *seg->LineList()) {
                    EXPECT_NE(rec.opcode, PVopMissingPointE);
                    if (rec.opcode != PVopMoveE && rec.opcode != PVopLineE && rec.opcode != PVopPolygonVertexE &&
                        rec.opcode != PVopThickVertexE)
                        continue;
                    ++drawn;
                    moves += rec.opcode == PVopMoveE;
                    EXPECT_FALSE(onBorder(region, rec)) << rec.opcode << " at " << rec.x << "," << rec.y;
                    EXPECT_FALSE(rec.x > from && rec.x < to) << rec.opcode << " at " << rec.x << "," << rec.y;
                    if (previous && previous->x <= from && rec.x >= to) {
                        EXPECT_EQ(rec.opcode, PVopMoveE) << "the line jumps the gap to " << rec.x;
                    }
                    previous = &rec;
                }
                // The x extent (the trace's clip) leaves the gap points out.
                EXPECT_GE(seg->minX, region.left);
                EXPECT_LE(seg->maxX, region.right);
            }
            if (std::isinf(c.from) && std::isinf(c.to)) {
                EXPECT_EQ(drawn, 0);
            } else {
                EXPECT_GT(drawn, 10);
                if (!std::isinf(c.from) && !std::isinf(c.to)) {
                    EXPECT_GE(moves, 2) << "the line breaks";
                }
            }
        }
    }
}

// What the device was asked to draw: points, and the pairs of them joined by a line.
struct DrawnT {
    std::vector<PVpointT> points;
    std::vector<std::pair<PVpointT, PVpointT>> lines;
};

DrawnT drawn(GPlot* dev) {
    DrawnT out;
    for (const std::string& l : gplot_get_recording(dev)) {
        if (l.rfind("draw_", 0) != 0) continue;
        std::istringstream in(l.substr(l.find(' ') + 1));
        std::vector<long long> v;
        for (long long n; in >> n;)
            v.push_back(n);
        if (v.empty()) continue;
        // draw_line_world x1 y1 x2 y2; the others a count, the points and maybe one more number.
        const size_t first = l.rfind("draw_line_world ", 0) == 0 ? 0 : 1;
        std::vector<PVpointT> points;
        for (size_t i = first; i + 1 < v.size(); i += 2)
            points.push_back({int32_t(v[i]), int32_t(v[i + 1])});
        out.points.insert(out.points.end(), points.begin(), points.end());
        // Polylines join every point to the next, segments and single lines only the pairs.
        const bool polyline = l.rfind("draw_lines_world ", 0) == 0 || l.rfind("draw_polyline", 0) == 0;
        const bool pairs = l.rfind("draw_segments_world ", 0) == 0 || first == 0;
        for (size_t i = 1; i < points.size(); ++i)
            if (polyline || (pairs && i % 2 == 1)) out.lines.emplace_back(points[i - 1], points[i]);
    }
    return out;
}

// The other trace types of a linear plot (histogram, digital, sampled) leave the same gap: nothing drawn
// inside it (but the half bars of a histogram), across it or on the border.
TEST_F(NonFiniteTrace, OtherTraceTypesLeaveTheGapToo) {
    for (int type : {3, 5, 7}) {
        for (const NonFiniteCaseT& c : kNonFiniteCases) {
            SCOPED_TRACE("type " + std::to_string(type) + ": " + c.name);
            document.Pages().at(0)->DeleteAllKids();
            PVrectTraceC* trace = nullptr;
            RcsC* plot = PlotOf("Plot", c, trace);
            ASSERT_TRUE(plot && trace);
            ASSERT_EQ(trace->Set("TraceType", PVvalT::InitInt(type)), 1);
            LoadAndDraw(*plot);
            Hold(plot->FindAxis(LcsC::XaxisE, 0), c.xLow, c.xHigh);
            Hold(plot->FindAxis(LcsC::LeftYaxisE, 0), -10, 10);
            LoadAndDraw(*plot);
            const PVrectT region = plot->GetPlotRegion();
            const PVxformLogPhysC& x = plot->FindAxis(LcsC::XaxisE, 0)->Transform();
            const int64_t from = std::isinf(c.from) ? INT64_MIN : x.ToPhysical(c.from, 1);
            const int64_t to = std::isinf(c.to) ? INT64_MAX : x.ToPhysical(c.to, 1);
            gplot_clear_recording(dev.get());
            ASSERT_EQ(trace->Draw(view.get(), nullptr), 1);
            const DrawnT d = drawn(dev.get());
            EXPECT_FALSE(d.points.empty() && !(std::isinf(c.from) && std::isinf(c.to)));
            for (const PVpointT& p : d.points) {
                EXPECT_FALSE(p.x <= region.left || p.x >= region.right || p.y <= region.top || p.y >= region.bottom)
                    << "at " << p.x << "," << p.y;
                // A histogram's bar reaches half a bar past its point, into the gap.
                if (type != 3) {
                    EXPECT_FALSE(p.x > from && p.x < to) << "at " << p.x << "," << p.y;
                }
            }
            for (const auto& [a, b] : d.lines)
                EXPECT_FALSE(std::min(a.x, b.x) <= from && std::max(a.x, b.x) >= to)
                    << "across the gap from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
        }
    }
}

// The cursor's nearest-point search never settles on a point without a value: searched from the plot's
// bottom-left corner, next to the NaN values at the start, it finds the first finite point.
TEST_F(NonFiniteTrace, NearestPointPassesOverNonFiniteValues) {
    const NonFiniteCaseT& c = kNonFiniteCases[1];
    ASSERT_TRUE(std::isinf(c.from));
    PVrectTraceC* trace = nullptr;
    RcsC* plot = PlotOf("Plot", c, trace);
    ASSERT_TRUE(plot && trace);
    LoadAndDraw(*plot);
    Hold(plot->FindAxis(LcsC::XaxisE, 0), c.xLow, c.xHigh);
    Hold(plot->FindAxis(LcsC::LeftYaxisE, 0), -10, 10);
    LoadAndDraw(*plot);
    const PVrectT region = plot->GetPlotRegion();
    PVpointT found;
    ASSERT_NE(trace->FindNearestPoint(found, {region.left, region.bottom}, 0, 0, 0, false), 0);
    EXPECT_GE(found.x, plot->FindAxis(LcsC::XaxisE, 0)->Transform().ToPhysical(c.to, 1));
    EXPECT_LT(found.y, region.bottom);
}

// A table of ten points (x 0 .. 9, value 5) with values missing in the middle, at the start or at the end.
struct GapStepCaseT {
    const char* name;
    const char* column;
    std::set<int> gaps;
};

const GapStepCaseT kGapStepCases[] = {
    {"gap in the middle", "a", {4, 5}},
    {"gap at the start", "b", {0}},
    {"gap at the end", "c", {8, 9}},
};

class GapPointTrace : public NonFiniteTrace {
protected:
    void SetUp() override {
        NonFiniteTrace::SetUp();
        std::string table = "i,x,a,b,c\n";
        for (int i = 0; i < 10; ++i) {
            auto value = [&](const GapStepCaseT& c) { return c.gaps.count(i) ? std::string("nan") : std::string("5"); };
            table += std::to_string(i) + "," + std::to_string(i) + "," + value(kGapStepCases[0]) + "," +
                     value(kGapStepCases[1]) + "," + value(kGapStepCases[2]) + "\n";
        }
        runs.Import("gaps.csv", table, DioCsvK, "gaps");
    }
    // The plot of the case's column over x, shown from -1 to 10 on both axes; its trace's points.
    RcsC* PlotOf(const GapStepCaseT& g, PVrectTraceC*& trace, int type = 0) {
        equation = std::string("vs(") + g.column + ", x)";
        const NonFiniteCaseT c{g.name, "gaps", equation.c_str(), -1, 10, 0, 0};
        RcsC* plot = NonFiniteTrace::PlotOf("Plot", c, trace);
        if (!plot || !trace) return nullptr;
        if (type != 0) {
            EXPECT_EQ(trace->Set("TraceType", PVvalT::InitInt(type)), 1);
        }
        LoadAndDraw(*plot);
        Hold(plot->FindAxis(LcsC::XaxisE, 0), -1, 10);
        Hold(plot->FindAxis(LcsC::LeftYaxisE, 0), -1, 10);
        LoadAndDraw(*plot);
        return plot;
    }
    std::string equation;
};

// The point a step lands on: the next one with a value that way, or the one it started from.
int steppedTo(const GapStepCaseT& g, int from, int direction) {
    for (int k = from + direction; k >= 0 && k < 10; k += direction)
        if (!g.gaps.count(k)) return k;
    return from;
}

// Stepping the cursor along x, by data point and from a point's x, passes over the gap points to the
// next point with a value, and stays on the last such point at either end.
TEST_F(GapPointTrace, SteppingAlongXPassesOverGapPoints) {
    for (const GapStepCaseT& g : kGapStepCases) {
        SCOPED_TRACE(g.name);
        document.Pages().at(0)->DeleteAllKids();
        PVrectTraceC* trace = nullptr;
        ASSERT_TRUE(PlotOf(g, trace));
        ASSERT_EQ(trace->Segments().size(), 1u);
        const PVtraceSegmentC& s = *trace->Segments()[0];
        ASSERT_EQ(s.Count(), 10);
        ASSERT_EQ(s.gapPoints, int64_t(g.gaps.size()));
        const auto& pts = s.Points();
        for (int k = 0; k < 10; ++k) {
            if (g.gaps.count(k)) continue;
            for (int direction : {1, -1}) {
                SCOPED_TRACE("from " + std::to_string(k) + " by " + std::to_string(direction));
                const int expected = steppedTo(g, k, direction);
                PVpointT point{};
                int32_t sweep = -1, index = -1;
                ASSERT_NE(trace->StepDataPoint(0, k, point, direction, sweep, index), 0);
                EXPECT_EQ(index, expected);
                EXPECT_EQ(point, pts[size_t(expected)]);
                PVpointT out{};
                ASSERT_EQ(trace->FindNeighbourPointX(out, pts[size_t(k)].x, direction), 1);
                EXPECT_EQ(out.x, pts[size_t(expected)].x);
                if (expected != k) {
                    EXPECT_EQ(out.y, pts[size_t(expected)].y);
                }
            }
        }
    }
}

// A histogram whose first point has no value keeps bars of the points' spacing: the empty slot of the
// gap point is no hit, a bar is.
TEST_F(GapPointTrace, HistogramBarsKeepTheirWidthAfterAGapPoint) {
    const GapStepCaseT& g = kGapStepCases[1];
    PVrectTraceC* trace = nullptr;
    RcsC* plot = PlotOf(g, trace, 3);
    ASSERT_TRUE(plot && trace);
    const auto& pts = trace->Segments().at(0)->Points();
    ASSERT_EQ(pts.size(), 10u);
    const int32_t spacing = pts[2].x - pts[1].x;
    ASSERT_GT(spacing, 4);
    // Just below the bars' tops.
    const int32_t y = pts[2].y + 2;
    EXPECT_EQ(trace->HitTestPt({pts[1].x - spacing, y}, view.get(), 0), 0) << "the gap point's slot";
    EXPECT_EQ(trace->HitTestPt({pts[1].x - spacing / 4, y}, view.get(), 0), -3) << "the first bar";
    EXPECT_EQ(trace->HitTestPt({pts[5].x + spacing / 4, y}, view.get(), 0), -3) << "a bar in the middle";
    EXPECT_EQ(trace->HitTestPt({pts[9].x + spacing, y}, view.get(), 0), 0) << "past the last bar";
}

// Autoscaling takes the range of the finite values only: the expression's extremes are those of its
// finite values, and the autoscaled y axis of a rectangular plot stays near them.
TEST_F(NonFiniteTrace, AutoscalePassesOverNonFiniteValues) {
    for (const NonFiniteCaseT& c : kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        document.Pages().at(0)->DeleteAllKids();
        PVrectTraceC* trace = nullptr;
        RcsC* plot = PlotOf("Plot", c, trace);
        ASSERT_TRUE(plot && trace);
        PVexpressC* e = trace->AxisExpression();
        ASSERT_TRUE(e);
        for (int side : {PVexpressC::kDependent, PVexpressC::kIndependent}) {
            double low = kInf, high = -kInf;
            for (int b = 0; b < e->GetNumBlocks(); ++b) {
                const double* v = e->GetRealData(b, side);
                ASSERT_TRUE(v) << "side " << side << " type " << e->GetDataType(side);
                for (int64_t i = 0; i < e->GetNumPoints(b); ++i)
                    if (std::isfinite(v[i])) low = std::min(low, v[i]), high = std::max(high, v[i]);
            }
            const double max = side == PVexpressC::kDependent ? e->GetDepMax() : e->GetIndepMax();
            const double min = side == PVexpressC::kDependent ? e->GetDepMin() : e->GetIndepMin();
            if (low > high) {
                EXPECT_TRUE(std::isfinite(max) && std::isfinite(min)) << side;
            } else {
                EXPECT_EQ(max, high) << side;
                EXPECT_EQ(min, low) << side;
            }
        }
        LoadAndDraw(*plot);
        PVaxisC* y = plot->FindAxis(LcsC::LeftYaxisE, 0);
        ASSERT_TRUE(y);
        PVvalT lo, hi;
        y->Get("MinValue", lo);
        y->Get("MaxValue", hi);
        EXPECT_TRUE(std::isfinite(lo.AsReal()) && std::isfinite(hi.AsReal()));
        EXPECT_GE(lo.AsReal(), -10);
        EXPECT_LE(hi.AsReal(), 10);
        EXPECT_LT(lo.AsReal(), hi.AsReal());
    }
}

} // namespace
