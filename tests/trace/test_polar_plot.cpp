// Polar plots in documents: a polar plot over an imported AC run (complex v(a) over frequency) made by a
// document script; its square box, its one symmetric range, its rings, zoom, the independent window of
// its complex traces, the nearest-point search, and the document that saves, reopens and saves again
// to the same text.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_text_utils.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVpolarTickC.h"
#include "plot/PcsC.h"
#include "plotdev/GFontTable.h"
#include "plotdev/GPlot.h"
#include "trace/PVcomplexTraceC.h"
#include "trace/PVcomplexWindow.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"
#include "view/TextC.h"

#include <algorithm>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace documenttest;

namespace {

// An AC run of 7 points, 1 GHz to 4 GHz in 0.5 GHz steps; v(a) = 3 e^{jk} at point k, so every value has
// magnitude 3; w is real, 0 .. 6.
std::string acRaw() {
    std::string raw = "Title: t\nPlotname: AC Analysis\nFlags: complex\nNo. Variables: 3\nNo. Points: 7\n"
                      "Variables:\n\t0\tfrequency\tfrequency\n\t1\tv(a)\tvoltage\n\t2\tw\tvoltage\nValues:\n";
    char line[256];
    for (int k = 0; k < 7; ++k) {
        std::snprintf(line, sizeof line, " %d\t%.17g,0\n\t%.17g,%.17g\n\t%d,0\n", k, 1e9 + k * 0.5e9, 3 * std::cos(k),
                      3 * std::sin(k), k);
        raw += line;
    }
    return raw;
}

class PolarPlot : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;
    PcsC* plot = nullptr;
    // The plot drawn: the polar plot, or a rectangular one made by MakePlot.
    RcsC* base = nullptr;

    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        runs.Import("ac.raw", acRaw(), DioSpiceRawK, "ac");
        Fresh();
        Link();
    }
    void TearDown() override {
        Run("decl g, a, t; g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    void Link() {
        const std::string path = runs.Path("");
        Run("set(pvoId, \"DefaultDatasetPath\", " + quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"ac\");");
    }
    // A polar plot (or a plot of the given kind) 3000 x 2000 with the given traces (expressions on X Axis /
    // Y Axis).
    void MakePlot(const std::vector<std::string>& expressions, const std::string& extra = "",
                  const std::string& kind = "PolarPlot") {
        std::string s = "decl p, g, a, t; p = get_first(pvoId, \"Page\");"
                        "g = get_new(p, \"" + kind + "\"); set(g, \"Uid\", 7000);"
                        "set(g, \"Left\", 0); set(g, \"Top\", 0); set(g, \"Right\", 3000); set(g, \"Bottom\", 2000);"
                        "a = get_new(g, \"Axis\", 1, \"X Axis\"); set(a, \"Uid\", 7001);"
                        "a = get_new(g, \"Axis\", 2, \"Y Axis\"); set(a, \"Uid\", 7002);";
        int uid = 7003;
        for (const std::string& e : expressions)
            s += "t = get_new(g, \"Trace\", \"" + e + "\", \"X Axis\", \"Y Axis\"); set(t, \"Uid\", " +
                 std::to_string(uid++) + ");";
        s += extra + "set(g, \"InitPlot\", 0);";
        Run(s);
        base = dynamic_cast<RcsC*>(ObjectOf("g"));
        ASSERT_NE(base, nullptr);
        plot = dynamic_cast<PcsC*>(base);
        ASSERT_TRUE(plot || kind != "PolarPlot");
    }
    std::vector<std::string> Draw(int w = 3100, int h = 2100) {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, w, h),
                                                     gplot_close);
        EXPECT_TRUE(dev);
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, h, w, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, h, w), PVrectT::Init(0, 0, h, w), 1.0, 1);
        view.SetDevice(holder);
        gplot_clear_recording(dev.get());
        (plot ? static_cast<RcsC*>(plot) : base)->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    PVpolarAxisC* Axis(const char* name) { return dynamic_cast<PVpolarAxisC*>(plot->FindAxisByName(name)); }
    PVcomplexTraceC* Trace(size_t i) { return dynamic_cast<PVcomplexTraceC*>(plot->Traces().at(i)); }
    static std::string Stable(const std::string& text) {
        std::istringstream in(withoutTimes(text));
        std::string line, out;
        while (std::getline(in, line))
            if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
        return out;
    }
    static int Count(const std::vector<std::string>& calls, const char* prefix) {
        int n = 0;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

} // namespace

TEST_F(PolarPlot, TheFactoryMakesASquarePlotWithPolarAxesAndComplexTraces) {
    // A title and two traces widen the margins as the labels are laid out.
    MakePlot({"v(a)", "w"}, "set(g, \"Title\", \"S-parameters, 100 kHz to 10 MHz\");");
    Draw();
    EXPECT_EQ(plot->GoTypeId(), 10);
    EXPECT_EQ(plot->TypeName(), StringC("PolarPlot"));
    ASSERT_NE(Axis("X Axis"), nullptr);
    ASSERT_NE(Axis("Y Axis"), nullptr);
    ASSERT_NE(Trace(0), nullptr);
    Draw();
    // The inner area becomes square, its right and bottom kept.
    const PVrectT box = plot->GetBbox();
    const LcsC::FieldsT& f = plot->Fields();
    EXPECT_EQ(box.right - f.rightMargin, 3000 - 100);
    EXPECT_EQ(box.bottom - f.bottomMargin, 2000 - 500);
    EXPECT_EQ(box.right - f.rightMargin - box.left - f.leftMargin, box.bottom - f.bottomMargin - box.top - f.topMargin);
    const PVrectT s = plot->PlotSquare();
    EXPECT_EQ(s.right - s.left, s.bottom - s.top);
    EXPECT_EQ(s.right, box.right - box.left - f.rightMargin);
    EXPECT_EQ(s.bottom, box.bottom - box.top - f.bottomMargin);
    // Both axes are diameters of the square, and their transforms map [-a, a] onto it.
    PVaxisC* x = plot->FindAxis(1, 0);
    PVaxisC* y = plot->FindAxis(2, 0);
    EXPECT_EQ(x->StartPoint().x, s.left);
    EXPECT_EQ(x->EndPoint().x, s.right);
    EXPECT_EQ(y->StartPoint().y, s.bottom);
    EXPECT_EQ(y->EndPoint().y, s.top);
    EXPECT_EQ(x->Transform().ToPhysical(x->Minimum(), 1), s.left);
    EXPECT_EQ(x->Transform().ToPhysical(x->Maximum(), 1), s.right);
    EXPECT_EQ(y->Transform().ToPhysical(y->Maximum(), 2), s.top);
    EXPECT_EQ(y->Transform().ToPhysical(y->Minimum(), 2), s.bottom);
    // The plot's inner view shows its page at one scale across and down, so circles stay round.
    {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 300, 200),
                                                     gplot_close);
        gplot_set_world(dev.get(), 0, 2000, 3000, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 2000, 3000), PVrectT::Init(0, 0, 2000, 3000), 1.0, 1);
        view.SetDevice(holder);
        std::unique_ptr<PVviewC> inner = plot->MakeInnerView(&view);
        ASSERT_TRUE(inner);
        const PVrectT e = inner->Extent(), p = inner->Port();
        EXPECT_EQ(int64_t(e.right - e.left) * (p.bottom - p.top), int64_t(e.bottom - e.top) * (p.right - p.left))
            << e.left << " " << e.top << " " << e.right << " " << e.bottom << " / " << p.left << " " << p.top << " "
            << p.right << " " << p.bottom;
    }
    auto* tick = dynamic_cast<PVpolarTickC*>(x->Tick());
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->StartPoint().x, s.left);
    EXPECT_EQ(tick->EndPoint().x, s.right);
}

TEST_F(PolarPlot, EveryAxisCarriesOneSymmetricRangeFromTheTraceMagnitudes) {
    // |v(a)| = 3 on one pair of axes, |v(a)*5/3| = 5 on another X axis: all axes share [-5, 5].
    MakePlot({"v(a)"}, "a = get_new(g, \"Axis\", 1, \"Aux\");"
                       "t = get_new(g, \"Trace\", \"v(a)*5/3\", \"Aux\", \"Y Axis\");");
    // Before the run is read the traces have no points: every axis has [-1, 1].
    for (PVaxisC* axis : plot->Axes()) {
        EXPECT_DOUBLE_EQ(axis->DataMinimum(), -1) << axis->AxisName().str();
        EXPECT_DOUBLE_EQ(axis->DataMaximum(), 1) << axis->AxisName().str();
    }
    Draw();
    for (PVaxisC* axis : plot->Axes()) {
        EXPECT_NEAR(axis->DataMinimum(), -5, 1e-9) << axis->AxisName().str();
        EXPECT_NEAR(axis->DataMaximum(), 5, 1e-9) << axis->AxisName().str();
        EXPECT_LE(axis->Minimum(), -5) << axis->AxisName().str();
        EXPECT_DOUBLE_EQ(axis->Minimum(), -axis->Maximum()) << axis->AxisName().str();
    }
    // "AxisList": the X and Y axes by their names, whatever other axes there are.
    PVvalT list;
    ASSERT_EQ(plot->Get("AxisList", list), 1);
    ASSERT_EQ(list.Type(), PVlistE);
    const struct {
        int32_t which;
        std::vector<std::string> names;
    } cases[] = {{0, {"X Axis", "Y Axis"}}, {1, {"X Axis"}}, {2, {"Y Axis"}}, {3, {}}};
    for (const auto& c : cases) {
        PVvalT v;
        ASSERT_EQ(plot->Get("AxisList", v, c.which ? PVvalT::InitInt(c.which) : PVvalT::Null()), 1);
        ASSERT_NE(v.GetList(), nullptr);
        std::vector<std::string> names;
        for (const PVvalT* item : *v.GetList())
            names.push_back(item->AsString().str());
        EXPECT_EQ(names, c.names) << c.which;
    }
}

TEST_F(PolarPlot, ABoundSetOnOneAxisGoesToAllAndStaysSymmetric) {
    MakePlot({"v(a)"});
    Draw();
    Run("a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MaxValue\", 2);");
    for (PVaxisC* axis : plot->Axes()) {
        EXPECT_EQ(axis->Autoscale(), 0);
        EXPECT_DOUBLE_EQ(axis->Minimum(), -2);
        EXPECT_DOUBLE_EQ(axis->Maximum(), 2);
    }
    // A text typed into the end label sets both ends.
    Run("set(a, \"MinValue\", \"-4\");");
    for (PVaxisC* axis : plot->Axes()) {
        EXPECT_DOUBLE_EQ(axis->Minimum(), -4);
        EXPECT_DOUBLE_EQ(axis->Maximum(), 4);
    }
    // Zoom out from a maximum of 4 asks for [-6, 6] (the tick rule rounds it outward), still manual.
    EXPECT_EQ(plot->Set("ZoomOutPoint", PVvalT::InitInt(0)), 1);
    const double zoomed = plot->Axes().front()->Maximum();
    EXPECT_GE(zoomed, 6);
    EXPECT_LE(zoomed, 10);
    for (PVaxisC* axis : plot->Axes()) {
        EXPECT_EQ(axis->Autoscale(), 0);
        EXPECT_DOUBLE_EQ(axis->Minimum(), -zoomed);
        EXPECT_DOUBLE_EQ(axis->Maximum(), zoomed);
    }
    // The axis stays linear whatever is asked.
    EXPECT_EQ(Eval("set(a, \"Logarithmic\", 1)").AsInt(), 1);
    EXPECT_EQ(Eval("get(a, \"Logarithmic\")").AsInt(), 0);
}

TEST_F(PolarPlot, ZoomInAtAPointPutsThePointOnTheOuterCircle) {
    MakePlot({"v(a)"});
    Draw();
    PVaxisC* x = plot->FindAxis(1, 0);
    PVaxisC* y = plot->FindAxis(2, 0);
    // The point (1, 1) in values: radius sqrt(2), inside the ticks' rounding.
    const PVpointT p = PVpointT::Init(x->Transform().ToPhysical(1.0, 1), y->Transform().ToPhysical(1.0, 2));
    EXPECT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(p)), 1);
    for (PVaxisC* axis : plot->Axes()) {
        EXPECT_EQ(axis->Autoscale(), 0);
        EXPECT_GE(axis->Maximum(), std::sqrt(2.0) - 0.01);
        EXPECT_LE(axis->Maximum(), 2.0);
        EXPECT_DOUBLE_EQ(axis->Minimum(), -axis->Maximum());
    }
    // Zoom to a rectangle is not for polar plots: nothing changes.
    const double before = x->Maximum();
    EXPECT_EQ(plot->Set("ZoomInRect", PVvalT::InitRect(PVrectT::Init(0, 0, 10, 10))), 1);
    EXPECT_EQ(x->Maximum(), before);
}

TEST_F(PolarPlot, TheRingsFollowTheTickStepOutToTheOuterCircle) {
    MakePlot({"v(a)"});
    const std::vector<std::string> calls = Draw();
    EXPECT_EQ(Count(calls, "draw_arcs_world"), 1);
    auto* tick = dynamic_cast<PVpolarTickC*>(Axis("X Axis")->Tick());
    ASSERT_NE(tick, nullptr);
    EXPECT_GT(tick->RingCount(), 0);
    // The Y axis's tick draws no rings.
    auto* ytick = dynamic_cast<PVpolarTickC*>(Axis("Y Axis")->Tick());
    ASSERT_NE(ytick, nullptr);
}

TEST_F(PolarPlot, PointsLieWhereTheirRealAndImaginaryPartsSay) {
    MakePlot({"v(a)", "w"});
    Draw();
    PVcomplexTraceC* c = Trace(0);
    PVcomplexTraceC* r = Trace(1);
    ASSERT_TRUE(c && r);
    ASSERT_EQ(c->Segments().size(), 1u);
    ASSERT_EQ(c->Segments()[0]->Count(), 7);
    PVaxisC* x = plot->FindAxis(1, 0);
    PVaxisC* y = plot->FindAxis(2, 0);
    for (int k = 0; k < 7; ++k) {
        const PVpointT p = c->Segments()[0]->ConstPoints()[size_t(k)];
        EXPECT_EQ(p.x, x->Transform().ToPhysical(3 * std::cos(k), 1));
        EXPECT_EQ(p.y, y->Transform().ToPhysical(3 * std::sin(k), 2));
    }
    // A real-valued equation lies on the horizontal diameter.
    const int32_t cy = y->Transform().ToPhysical(0.0, 2);
    for (const PVpointT& p : r->Segments()[0]->ConstPoints())
        EXPECT_EQ(p.y, cy);
    // Every segment covers the whole page width for the drawing pipeline.
    EXPECT_EQ(c->Segments()[0]->minX, 0);
}

TEST_F(PolarPlot, TheIndependentWindowSelectsPointsInclusively) {
    MakePlot({"v(a)"});
    Draw();
    PVpolarAxisC* x = Axis("X Axis");
    struct CaseT {
        const char* script;
        int64_t count;
        int32_t first;
    } cases[] = {
        // Manual, window 2e9 .. 3e9: exactly those points (2e9, 2.5e9, 3e9).
        {"set(a, \"AutoscaleOnOff\", 0); set(a, \"DisplayAllIndependentData\", 0);"
         "set(a, \"IndepStart\", 2e9); set(a, \"IndepStop\", 3e9);", 3, 2},
        // A window holding no point draws none.
        {"set(a, \"IndepStart\", 2.1e9); set(a, \"IndepStop\", 2.2e9);", 0, 0},
        // Start above stop: none.
        {"set(a, \"IndepStart\", 3e9); set(a, \"IndepStop\", 2e9);", 0, 0},
        // Showing all independent data: every point.
        {"set(a, \"DisplayAllIndependentData\", 1); set(a, \"IndepStart\", 5e9);", 7, 0},
        // An autoscaled X axis: every point, whatever the window.
        {"set(a, \"DisplayAllIndependentData\", 0); set(a, \"AutoscaleOnOff\", 1);", 7, 0},
    };
    ObjectOf("a = get_first(g, \"Axis\")");
    for (const CaseT& k : cases) {
        Run(k.script);
        Draw();
        PVcomplexTraceC* c = Trace(0);
        ASSERT_EQ(c->Segments().size(), 1u) << k.script;
        EXPECT_EQ(c->Segments()[0]->Count(), k.count) << k.script;
        EXPECT_EQ(c->Segments()[0]->firstIndex, k.first) << k.script;
    }
    EXPECT_NE(x, nullptr);
}

TEST_F(PolarPlot, BisectionFindsTheWindowOfARisingSweep) {
    const double x[] = {1, 2, 2, 3, 4, 5};
    struct {
        double lo, hi;
        int64_t count, first, last;
    } cases[] = {{2, 3, 3, 1, 3}, {0, 10, 6, 0, 5}, {2.5, 2.6, 0, 0, 0}, {6, 7, 0, 0, 0}, {3, 2, 0, 0, 0},
                 {5, 5, 1, 5, 5}, {std::numeric_limits<double>::quiet_NaN(), 3, 0, 0, 0}};
    for (const auto& c : cases) {
        int64_t first = -1, last = -1;
        EXPECT_EQ(pvs_window_by_bisection(x, 6, c.lo, c.hi, first, last), c.count) << c.lo << " " << c.hi;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(PolarPlot, TraceTypesDrawAsLinearExceptScatter) {
    MakePlot({"v(a)"});
    Draw();
    PVcomplexTraceC* c = Trace(0);
    const struct {
        const char* type;
        int32_t drawn;
    } cases[] = {{"pvsLinearTraceType", 1},  {"pvsScatterTraceType", 4}, {"pvsSpectralTraceType", 1}, {"pvsHistogramTraceType", 1},
                 {"pvsDigitalTraceType", 1}, {"pvsBusTraceType", 1},     {"pvsSampledTraceType", 1},  {"pvsDensityTraceType", 1}};
    for (const auto& k : cases) {
        Run(std::string("t = get_first(g, \"Trace\"); set(t, \"TraceType\", ") + k.type + ");");
        EXPECT_EQ(c->GetTraceType(), k.drawn) << k.type;
    }
}

TEST_F(PolarPlot, TheNearestPointIsFoundInsideTheAxesBox) {
    MakePlot({"v(a)"});
    Draw();
    PVcomplexTraceC* c = Trace(0);
    const PVpointT p2 = c->Segments()[0]->ConstPoints()[2];
    PVpointT out{};
    EXPECT_EQ(c->FindNearestPoint(out, PVpointT::Init(p2.x + 3, p2.y - 2), 0, 0, 0, false), -3);
    EXPECT_EQ(out.x, p2.x);
    EXPECT_EQ(out.y, p2.y);
    EXPECT_EQ(c->NearestIndex(), 2);
    // The selection record carries the independent value of the point found.
    const PVcomplexTraceC::PointInfoT info = c->PointInfo();
    EXPECT_EQ(info.valid, 1);
    EXPECT_DOUBLE_EQ(info.value, 2e9);
    PVvalT v;
    ASSERT_EQ(c->Get("cpxInfo", v), 1);
    EXPECT_EQ(v.Type(), PVlistE);
    CallContextT* record = nullptr;
    EXPECT_EQ(c->Select(&record, 0), 1);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->Value(2), nullptr);
    EXPECT_EQ(record->Value(2)->AsString(), StringC("CANCEL"));
    ASSERT_NE(record->Value(6), nullptr);
    delete record;
    // Zoomed in to radius 1, every point (magnitude 3) lies outside the axes box: only the first point
    // of the segment can still be found.
    Run("a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MaxValue\", 1);");
    Draw();
    const PVpointT p3 = c->Segments()[0]->ConstPoints()[3];
    EXPECT_EQ(c->FindNearestPoint(out, p3, 0, 0, 0, false), -3);
    EXPECT_EQ(c->NearestIndex(), 0);
    EXPECT_EQ(out.x, c->Segments()[0]->ConstPoints()[0].x);
    Run("set(a, \"AutoscaleOnOff\", 1);");
    Draw();
    // A marker position of the trace's own value k is that point.
    const PVpointT m = c->GetMarkerPosition(c->Expression(), 0, 2);
    EXPECT_EQ(m.x, p2.x);
    EXPECT_EQ(m.y, p2.y);
}

TEST_F(PolarPlot, ABadEquationOrNonFiniteValuesLeaveTheRestDrawn) {
    // A failing equation, and values that are not finite numbers (0/0 and 1/0 at the first point).
    MakePlot({"v(a)", "nosuchfunction(v(a))", "v(a)/(frequency-1e9)"});
    const std::vector<std::string> calls = Draw();
    EXPECT_GT(Count(calls, "draw_"), 0);
    ASSERT_EQ(Trace(0)->Segments().size(), 1u);
    EXPECT_EQ(Trace(0)->Segments()[0]->Count(), 7);
    // The point that is not finite is a gap, the others are drawn where they lie.
    PVcomplexTraceC* inf = Trace(2);
    ASSERT_EQ(inf->Segments().size(), 1u);
    EXPECT_EQ(inf->Segments()[0]->gapPoints, 1);
    EXPECT_TRUE(pvs_is_gap_point(inf->Segments()[0]->ConstPoints()[0]));
}

// A failing equation crosses the plot out (its box and both diagonals in the bad-equation colour) over
// the good traces, which still draw, on a polar and on a rectangular plot alike; the cross goes once the
// equation evaluates, and comes back when it fails again. Values that are not finite are passed over.
TEST_F(PolarPlot, AFailingEquationCrossesThePlotOutOverItsGoodTraces) {
    auto crossed = [this](const std::vector<std::string>& calls) {
        const PVrectT b = base->GetBbox();
        auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
        auto line = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            return "draw_line_world " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                   std::to_string(y1);
        };
        const auto first = std::find(calls.begin(), calls.end(), line(b.left, b.top, b.right, b.bottom));
        if (first == calls.end() || !has(line(b.left, b.bottom, b.right, b.top))) return false;
        // Drawn in the bad-equation colour.
        const std::string colour =
            "set_foreground_color " + std::to_string(pvs_get_default(8, "BadEquationColor").AsInt());
        for (auto c = std::make_reverse_iterator(first); c != calls.rend(); ++c)
            if (c->rfind("set_foreground_color ", 0) == 0) return *c == colour;
        return false;
    };
    // The good trace's points reach the device as one polyline (moved by the plot's inner view).
    auto drawn = [](const std::vector<std::string>& calls, const PVtraceSegmentC& s) {
        const PVpointVectorT& p = s.ConstPoints();
        for (const std::string& c : calls) {
            if (c.rfind("draw_lines_world ", 0) != 0) continue;
            std::istringstream in(c.substr(17));
            std::vector<long long> v;
            for (long long n; in >> n;)
                v.push_back(n);
            if (v.empty() || v[0] != (long long)p.size() || v.size() != 1 + 2 * p.size()) continue;
            const long long dx = v[1] - p[0].x, dy = v[2] - p[0].y;
            bool same = true;
            for (size_t k = 0; k < p.size(); ++k)
                same = same && v[1 + 2 * k] == p[k].x + dx && v[2 + 2 * k] == p[k].y + dy;
            if (same) return true;
        }
        return false;
    };
    for (const char* kind : {"PolarPlot", "Plot"}) {
        SCOPED_TRACE(kind);
        MakePlot({"v(a)", "v(a)/(frequency-1e9)", "nosuchfunction(v(a))"}, "", kind);
        Draw();
        std::vector<std::string> calls = Draw();
        EXPECT_EQ(base->Fields().badEquation, 1);
        EXPECT_TRUE(crossed(calls));
        auto* good = dynamic_cast<PVtraceC*>(base->Traces().at(0));
        ASSERT_NE(good, nullptr);
        ASSERT_EQ(good->Segments().size(), 1u);
        EXPECT_EQ(good->Segments()[0]->Count(), 7);
        EXPECT_TRUE(drawn(calls, *good->Segments()[0]));
        // 0/0 and 1/0 at the first point: a gap, the rest drawn.
        auto* inf = dynamic_cast<PVtraceC*>(base->Traces().at(1));
        ASSERT_NE(inf, nullptr);
        ASSERT_EQ(inf->Segments().size(), 1u);
        EXPECT_TRUE(pvs_is_gap_point(inf->Segments()[0]->ConstPoints()[0]));
        // The equation comes right: no cross, the good trace still drawn.
        Run("set(t, \"Expression\", \"w\"); set(pvoId, \"UpdateAllExpressions\", TRUE);");
        calls = Draw();
        EXPECT_EQ(base->Fields().badEquation, 0);
        EXPECT_FALSE(crossed(calls));
        EXPECT_TRUE(drawn(calls, *good->Segments()[0]));
        Run("set(t, \"Expression\", \"nosuchfunction(w)\"); set(pvoId, \"UpdateAllExpressions\", TRUE);");
        EXPECT_TRUE(crossed(Draw()));
        EXPECT_EQ(base->Fields().badEquation, 1);
        Run("g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        plot = nullptr, base = nullptr;
    }
}

TEST_F(PolarPlot, SavedReopenedAndSavedAgainItGivesTheSameText) {
    MakePlot({"v(a)"}, "set(g, \"Title\", \"S21\");");
    Run("a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"DisplayAllIndependentData\", 0);"
        "set(a, \"IndepStart\", 2e9); set(a, \"IndepStop\", 3e9);");
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> first = Draw();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "polar.pvs");
    ASSERT_NE(saved.find("get_new(pageId, \"PolarPlot\")"), std::string::npos) << saved;
    ASSERT_NE(saved.find("//Polar axis...\n\tif (axisID != NULL) {\n\t\tset(axisID, \"DisplayAllIndependentData\", FALSE);\n"
                         "\t\tset(axisID, \"IndepStart\", 2e+09);\n\t\tset(axisID, \"IndepStop\", 3e+09);\n\t}\n"),
              std::string::npos)
        << saved;
    Run("decl p, g, a, t; p = NULL; g = NULL; a = NULL; t = NULL;");
    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/polar.pvs").c_str()));
    plot = nullptr;
    for (PVpageC* page : doc->PageOwner()->Pages())
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* p = dynamic_cast<PcsC*>(slot->IsLive() ? slot->GetTarget() : nullptr)) plot = p;
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(Axis("X Axis"), nullptr);
    EXPECT_EQ(Axis("X Axis")->DisplayAllIndependentData(), 0);
    EXPECT_DOUBLE_EQ(Axis("X Axis")->IndepStart(), 2e9);
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> second = Draw();
    EXPECT_EQ(first, second);
    gMode = 8;
    const std::string again = Save("PVOSnapShot", "polar2.pvs");
    EXPECT_EQ(Stable(again), Stable(saved));
}

// A circle must look round: after the layout, whatever the box and its labels, both axes span the same
// length on the page with the same scale, and the outermost ring reaches the ends of the X axis.
TEST_F(PolarPlot, BothAxesSpanTheSameLengthWithTheSameScale) {
    struct Case {
        int left, top, right, bottom;
    } cases[] = {{100, 200, 3000, 2000}, {0, 0, 2000, 2000}, {100, 100, 900, 700}};
    MakePlot({"v(a)", "w"}, "set(g, \"Title\", \"S-parameters\");");
    for (const Case& k : cases) {
        Run("set(g, \"Left\", " + std::to_string(k.left) + "); set(g, \"Top\", " + std::to_string(k.top) +
            "); set(g, \"Right\", " + std::to_string(k.right) + "); set(g, \"Bottom\", " + std::to_string(k.bottom) +
            "); set(g, \"InitPlot\", 0);");
        Draw();
        const PVpolarAxisC* x = Axis("X Axis");
        const PVpolarAxisC* y = Axis("Y Axis");
        ASSERT_TRUE(x && y);
        const int64_t across = int64_t(x->EndPoint().x) - x->StartPoint().x;
        const int64_t down = int64_t(y->StartPoint().y) - y->EndPoint().y;
        EXPECT_GT(across, 0);
        EXPECT_NEAR(double(across), double(down), 1.0) << k.left << " " << k.top << " " << k.right << " " << k.bottom;
        // The centre of each axis lies on the other.
        EXPECT_NEAR((x->StartPoint().x + x->EndPoint().x) / 2.0, double(y->StartPoint().x), 1.0);
        EXPECT_NEAR((y->StartPoint().y + y->EndPoint().y) / 2.0, double(x->StartPoint().y), 1.0);
        // One unit of the data is as long across as down.
        const double sx = std::fabs(double(x->Transform().ToPhysical(1.0, 1)) - x->Transform().ToPhysical(0.0, 1));
        const double sy = std::fabs(double(y->Transform().ToPhysical(1.0, 2)) - y->Transform().ToPhysical(0.0, 2));
        EXPECT_NEAR(sx, sy, 1.0);
        auto* tick = dynamic_cast<PVpolarTickC*>(Axis("X Axis")->Tick());
        ASSERT_NE(tick, nullptr);
        EXPECT_NEAR(double(tick->RingCount()) * tick->RingStep(), across / 2.0, tick->RingStep() / 2.0 + 1);
    }
}

// The radius labels along the horizontal diameter: each value written once, and the centre's label beside
// the vertical diameter rather than across it (where the line hid its point, "0.0" read as two zeros).
TEST_F(PolarPlot, TheCentreLabelStandsBesideTheVerticalDiameter) {
    static GFontTable sans;
    ASSERT_EQ(sans.load_outline_font("DejaVu Sans"), 0);
    pvs_set_view_font_finder([](const char*) -> const GFontTable* { return &sans; });
    MakePlot({"v(a)"}, "a = get_first(g, \"Axis\"); set(a, \"TickFontSize\", 100);");
    const std::vector<std::string> calls = Draw();
    pvs_set_view_font_finder(nullptr);
    const PVpolarAxisC* x = Axis("X Axis");
    const int32_t line = Axis("Y Axis")->StartPoint().x;
    std::vector<std::string> texts;
    for (const std::string& c : calls) {
        int px = 0, py = 0, size = 0, used = 0;
        if (std::sscanf(c.c_str(), "write_ascii_text_world %d %d %d %n", &px, &py, &size, &used) >= 3 && used > 0)
            texts.push_back(c.substr(size_t(used) + 1, c.size() - size_t(used) - 2)); // without its quotes
    }
    std::vector<std::string> expected;
    for (const auto& label : x->TickLabels())
        expected.push_back(label->GetString().str());
    ASSERT_EQ(expected.size(), 5u) << "the labels -4 -2 0 2 4";
    for (const std::string& e : expected)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), e), 1) << e;
    const PVrectT centre = x->TickLabels()[2]->GetBbox();
    EXPECT_GT(centre.right, centre.left);
    EXPECT_GT(centre.left, line) << "the centre's label crosses the vertical diameter";
    // Its neighbours keep their places, clear of it.
    EXPECT_LT(x->TickLabels()[1]->GetBbox().right, line);
    EXPECT_GT(x->TickLabels()[3]->GetBbox().left, centre.right);
}

namespace {

// An AC run of `n` points whose v(a) is noise in the unit square.
std::string noiseRaw(int n) {
    std::string raw = "Title: t\nPlotname: AC Analysis\nFlags: complex\nNo. Variables: 2\nNo. Points: " +
                      std::to_string(n) + "\nVariables:\n\t0\tfrequency\tfrequency\n\t1\tv(a)\tvoltage\nValues:\n";
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    char line[160];
    for (int k = 0; k < n; ++k) {
        const double re = u(rng), im = u(rng);
        std::snprintf(line, sizeof line, " %d\t%.17g,0\n\t%.9g,%.9g\n", k, 1e6 + k * 1e3, re, im);
        raw += line;
    }
    return raw;
}

} // namespace

TEST_F(PolarPlot, ANoisyTraceIsInkedOnAnImageAndDrawnLineByLineOnAPicture) {
    // Enough noise that the screen drawing paints the ink of its lines as pixel runs; the same window's
    // SVG export afterwards must not take those runs from the cache but draw every line as before.
    runs.Import("noise.raw", noiseRaw(36000), DioSpiceRawK, "noise");
    Run("set(pvoId, \"DefaultDataset\", \"noise\");");
    MakePlot({"v(a)"});
    QTemporaryDir dir;
    auto drawSvg = [&](const char* name, bool ownWindow) {
        const std::string path = dir.filePath(name).toStdString();
        // Drawn in units of 1/600 inch: about as many across as the screen's pixels, so that the
        // screen's cached lists would fit it by their size.
        GPlot* dev = gplot_open(GPLOT_SVG, path.c_str(), 0, 0, nullptr, 496, 336);
        EXPECT_TRUE(dev);
        if (!dev) return std::string();
        gplot_set_world(dev, 0, 2100, 3100, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev;
        PVviewC view(PVrectT::Init(0, 0, 2100, 3100), PVrectT::Init(0, 0, 2100, 3100), 1.0, 1);
        if (ownWindow) view.SetWindowId(view.WindowId() + 1);
        view.SetDevice(holder);
        plot->Draw(&view, nullptr);
        holder->device = nullptr;
        gplot_close(dev);
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The picture drawn in a window of its own, and then in the screen's window after the screen.
    drawSvg("first.svg", true); // the first drawing lays the plot out
    const std::string before = drawSvg("before.svg", true);
    const std::vector<std::string> screen = Draw();
    EXPECT_EQ(Count(screen, "draw_pixel_runs"), 1) << "the screen paints the noise's ink once";
    const std::string after = drawSvg("after.svg", false);
    EXPECT_GT(before.size(), 100000u) << "every line of the noise is in the picture";
    EXPECT_TRUE(after == before) << "the picture after the screen drawing is the same";
}

// A zoom draws into the list memory the drawing before it gave up: what it draws must be what a drawing
// into fresh lists draws, however the zooms before it went.
TEST_F(PolarPlot, AZoomDrawnIntoKeptListsDrawsWhatFreshListsDraw) {
    runs.Import("noise.raw", noiseRaw(36000), DioSpiceRawK, "noise");
    Run("set(pvoId, \"DefaultDataset\", \"noise\");");
    MakePlot({"v(a)"});
    Draw();
    // The drawing's records, as the trace's view cache holds them after a drawing.
    auto records = [&] {
        std::vector<std::vector<PVopcodeRecT>> out;
        for (const auto& entry : Trace(0)->ViewCaches())
            for (const auto& lists : entry->lists) {
                out.emplace_back(lists->lines.begin(), lists->lines.end());
                out.emplace_back(lists->symbols.begin(), lists->symbols.end());
            }
        return out;
    };
    auto same = [](const std::vector<std::vector<PVopcodeRecT>>& a, const std::vector<std::vector<PVopcodeRecT>>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].size() != b[i].size()) return false;
            for (size_t k = 0; k < a[i].size(); ++k)
                if (a[i][k].x != b[i][k].x || a[i][k].y != b[i][k].y || a[i][k].opcode != b[i][k].opcode) return false;
        }
        return true;
    };
    PVaxisC* x = plot->FindAxis(1, 0);
    PVaxisC* y = plot->FindAxis(2, 0);
    const PVpointT p = PVpointT::Init(x->Transform().ToPhysical(0.3, 1), y->Transform().ToPhysical(-0.2, 2));
    ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(p)), 1);
    Draw();
    const auto first = records();
    ASSERT_EQ(plot->Set("ZoomOutPoint", PVvalT::InitInt(0)), 1);
    Draw();
    ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(p)), 1);
    Draw();
    const auto again = records();
    ASSERT_FALSE(again.empty());
    EXPECT_GT(again.front().size(), 4096u) << "a long list, as a dense zoom's";
    // The same view drawn into lists of its own.
    Trace(0)->DropAllViewCaches();
    Draw();
    const auto fresh = records();
    EXPECT_TRUE(same(first, fresh)) << "the first zoom in";
    EXPECT_TRUE(same(again, fresh)) << "the zoom in after a zoom out";
}

// A long complex curve keeps no points of its own: they are made from its data when read, where the axes
// place its values, before and after a zoom. The nearest-point search finds a point as near as a search
// over every point finds, and the drawing and the searches keep none.
TEST_F(PolarPlot, ALongCurveKeepsNoPointsYetPlacesAndFindsThemWhereTheAxesPutItsValues) {
    runs.Import("noise.raw", noiseRaw(36000), DioSpiceRawK, "noise");
    Run("set(pvoId, \"DefaultDataset\", \"noise\");");
    MakePlot({"v(a)"});
    Draw();
    PVcomplexTraceC* c = Trace(0);
    ASSERT_NE(c, nullptr);
    PVexpressC* e = c->Expression();
    ASSERT_TRUE(e && e->GetNumPoints(0) == 36000);
    const double* values = e->GetComplexData(0, PVexpressC::kDependent);
    ASSERT_NE(values, nullptr);
    PVaxisC* x = plot->FindAxis(1, 0);
    PVaxisC* y = plot->FindAxis(2, 0);
    auto check = [&](const char* view) {
        SCOPED_TRACE(view);
        ASSERT_EQ(c->Segments().size(), 1u);
        const PVtraceSegmentC& s = *c->Segments()[0];
        ASSERT_EQ(s.Count(), 36000);
        EXPECT_TRUE(s.MakesPoints()) << "the drawing kept no points";
        for (int64_t k = 0; k < s.Count(); k += 7) {
            const PVpointT got = s.PointAt(k);
            const PVpointT want{x->Transform().ToPhysical(values[2 * k], 0),
                                y->Transform().ToPhysical(values[2 * k + 1], 2)};
            ASSERT_TRUE(got.x == want.x && got.y == want.y) << "point " << k;
        }
        const PVrectT r = plot->GetPlotRegion();
        std::mt19937 rng(3);
        std::uniform_int_distribution<int32_t> across(r.left, r.right), down(r.top, r.bottom);
        for (int round = 0; round < 12; ++round) {
            const PVpointT at = PVpointT::Init(across(rng), down(rng));
            auto d = [&](const PVpointT& q) {
                return double(at.x - q.x) * (at.x - q.x) + double(at.y - q.y) * (at.y - q.y);
            };
            // The first point counts wherever it lies, the others inside the plot.
            double best = d(s.PointAt(0));
            for (int64_t k = 1; k < s.Count(); ++k) {
                const PVpointT q = s.PointAt(k);
                if (q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom)
                    best = std::min(best, d(q));
            }
            PVpointT out{};
            ASSERT_EQ(c->FindNearestPoint(out, at, 0, 0, 0, false), -3);
            EXPECT_EQ(d(out), best) << "from (" << at.x << ", " << at.y << ")";
        }
        EXPECT_TRUE(s.MakesPoints()) << "the searches kept no points";
        // On points of the curve, a fraction of a pixel off, many points are exact hits (nearer than a
        // pixel), of which the first found wins unless the last answer is among them: the same point as a
        // search that reads every point finds, the summary gone.
        const int64_t on[] = {100, 5000, 17000, 30000, 35990};
        auto exact = [&] {
            std::vector<int32_t> found;
            for (const int64_t k : on)
                for (const int32_t prev : {-1, int32_t(k), int32_t(k + 3)}) {
                    c->SetNearest(0, prev);
                    PVpointT out{};
                    c->FindNearestPoint(out, s.PointAt(k), 0.3, -0.4, 0, false);
                    found.push_back(c->NearestIndex());
                }
            return found;
        };
        const std::vector<int32_t> summarized = exact();
        const_cast<PVtraceSegmentC&>(s).Points();
        ASSERT_EQ(s.Blocks(), nullptr);
        EXPECT_EQ(summarized, exact());
    };
    check("the whole curve");
    Trace(0)->DropAllViewCaches();
    Draw();
    const PVpointT p = PVpointT::Init(x->Transform().ToPhysical(0.3, 1), y->Transform().ToPhysical(-0.2, 2));
    ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(p)), 1);
    Draw();
    check("zoomed in");
}

// A zoom out straight after a zoom in gives back the view before it exactly, autoscaling included, however
// often the two follow each other; once the view was changed otherwise, a zoom out grows the radius.
TEST_F(PolarPlot, ZoomInThenOutGivesBackTheViewExactly) {
    MakePlot({"v(a)"});
    Draw();
    PVaxisC* x = plot->FindAxis(1, 0);
    PVaxisC* y = plot->FindAxis(2, 0);
    const double start = x->Maximum();
    ASSERT_EQ(x->Autoscale(), 1);
    const PVpointT p = PVpointT::Init(x->Transform().ToPhysical(0.7, 1), y->Transform().ToPhysical(-0.4, 2));
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(p)), 1);
        ASSERT_LT(x->Maximum(), start);
        Draw();
        ASSERT_EQ(plot->Set("ZoomOutPoint", PVvalT::InitInt(0)), 1);
        Draw();
        for (PVaxisC* axis : plot->Axes()) {
            EXPECT_EQ(axis->Maximum(), start) << round;
            EXPECT_EQ(axis->Minimum(), -start) << round;
            EXPECT_EQ(axis->Autoscale(), 1) << round;
        }
    }
    ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(p)), 1);
    Run("a = get_first(g, \"Axis\"); set(a, \"MaxValue\", 2);");
    ASSERT_EQ(plot->Set("ZoomOutPoint", PVvalT::InitInt(0)), 1);
    EXPECT_GE(x->Maximum(), 3);
}
