// The rectangular plot's own properties and commands over stand-in traces: the legend lists and their
// row limit, history depth and the "H" indicator, the reference-marker look-ups, zooming past bus
// traces, and the axis and trace requests from scripts.
#include "PlotTestSupport.h"

#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "view/TextC.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using plottest::TestTraceC;

// A trace with sub-traces that answers the legend's questions: row i of trace "a" has the sweep text
// "a<i>"; it takes a history depth, and may answer reference-marker questions.
class LegendTraceC : public TestTraceC {
public:
    LegendTraceC(const char* n, int32_t subTraces) : subTraces_(subTraces) { name = n; }
    int32_t traceType = 1;
    bool acceptsHistory = true;
    const char* referenceMarker = nullptr;
    int Get(const StringC& what, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (what == "NumSubTraces") return out.SetInt(subTraces_), 1;
        if (what == "LegendTraceName") return out = PVvalT::InitString(name), 1;
        if (what == "TraceType") return out.SetInt(traceType), 1;
        if (what == "FormattedSweepValues")
            return out = PVvalT::InitString(StringC(name.str() + std::to_string(arg.IsNull() ? -1 : arg.AsInt()))), 1;
        if (what == "ReferenceMarkerValue" && referenceMarker) return out = PVvalT::InitChars(referenceMarker), 1;
        return TestTraceC::Get(what, out, arg);
    }
    int Set(const StringC& what, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (what == "HistoryDepth") return acceptsHistory ? (historyDepth = value.AsInt(), 1) : 0;
        return TestTraceC::Set(what, value, arg, aux);
    }

private:
    int32_t subTraces_;
};

// An object that answers every reference-marker question with its own text.
class AppOwnerC : public PVbaseC {
public:
    int Get(const StringC& name, PVvalT& out, const PVvalT& = PVvalT::Null()) override {
        return out = PVvalT::InitString(StringC("owner " + name.str())), 1;
    }
};

class RectPlotProps : public plottest::PlotTest {
protected:
    PVpageOwnerC document;
    RcsC* plot = nullptr;

    void SetUp() override {
        PlotTest::SetUp();
        // The limit is one more than the legend's maximum number of rows.
        plottest::standIn().values[{RcsC::kGoTypeLegendKind, "LegendMaxNumberOfRows"}] = PVvalT::InitInt(3);
        PVgocFactoryC factory(document.Pages().at(0));
        plot = new RcsC(factory);
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
    }
    LegendTraceC* AddTrace(const char* name, int32_t subTraces) {
        auto* t = new LegendTraceC(name, subTraces);
        EXPECT_FALSE(plot->AddKid(t).IsEmpty());
        return t;
    }
    std::vector<std::string> List(const char* name) {
        PVvalT out;
        std::vector<std::string> texts;
        if (!plot->Get(name, out)) return {"<not answered>"};
        if (const PVvalT::ListT* list = out.GetList())
            for (const PVvalT* item : *list)
                texts.push_back(item->AsString().str());
        return texts;
    }
};

TEST_F(RectPlotProps, LegendRowsStopOnceTheCountExceedsTheLimit) {
    ASSERT_EQ(plot->LegendRowLimit(), 4);
    AddTrace("a", 3);
    AddTrace("b", 4);
    // 3 rows of the first trace, then 2 of the second: the count passes 4 on the fifth row.
    EXPECT_EQ(List("LegendTraceNames"), (std::vector<std::string>{"a", "a", "a", "b", "b"}));
    EXPECT_EQ(List("LegendTraceSubNames"), (std::vector<std::string>{"a0", "a1", "a2", "b0", "b1"}));
    // A trace of one sweep is never capped and is asked without a row.
    AddTrace("c", 1);
    EXPECT_EQ(List("LegendTraceSubNames"), (std::vector<std::string>{"a0", "a1", "a2", "b0", "b1", "c-1"}));
}

TEST_F(RectPlotProps, HiddenAndLegendlessTracesAddNoRows) {
    LegendTraceC* hidden = AddTrace("a", 1);
    LegendTraceC* noLegend = AddTrace("b", 1);
    hidden->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    noLegend->flags = 0x8000000;
    EXPECT_EQ(List("LegendTraceNames"), std::vector<std::string>{"<not answered>"});
    AddTrace("c", 1);
    EXPECT_EQ(List("LegendTraceNames"), std::vector<std::string>{"c"});
    EXPECT_EQ(List("LegendGetStrings"), (std::vector<std::string>{"LegendTraceNames", "LegendTraceIcons",
                                                                   "LegendTraceSubNames", "LegendTuneNames",
                                                                   "LegendTuneComments"}));
}

TEST_F(RectPlotProps, HistoryDepthIsTheDeepestTraceAndARefusalIsReported) {
    PVvalT depth;
    ASSERT_TRUE(plot->Get("HistoryDepth", depth));
    EXPECT_EQ(depth.AsInt(), 0);
    EXPECT_EQ(plot->Set("HistoryDepth", PVvalT::InitInt(3)), 0) << "no trace took it";
    LegendTraceC* a = AddTrace("a", 1);
    LegendTraceC* b = AddTrace("b", 1);
    b->acceptsHistory = false;
    EXPECT_EQ(plot->Set("HistoryDepth", PVvalT::InitInt(3)), 1);
    b->historyDepth = 5;
    plot->Get("HistoryDepth", depth);
    EXPECT_EQ(depth.AsInt(), 5);
    EXPECT_EQ(a->historyDepth, 3);
}

TEST_F(RectPlotProps, OneHistoryIndicatorColouredByThePause) {
    auto colour = [this] {
        PVvalT c;
        plot->HistoryIndicator()->Get("TextColor", c);
        return c.AsInt();
    };
    EXPECT_EQ(plot->Set("HistoryModeIndicator", PVvalT::InitInt(1)), 1);
    TextC* first = plot->HistoryIndicator();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetString().str(), "H");
    EXPECT_EQ(colour(), 3);
    plot->Set("HistoryModeIndicator", PVvalT::InitInt(1));
    EXPECT_EQ(plot->HistoryIndicator(), first) << "a second request keeps the indicator";
    plot->Set("HistoryModePause", PVvalT::InitInt(1));
    EXPECT_EQ(colour(), 1);
    plot->Set("HistoryModePause", PVvalT::InitInt(0));
    EXPECT_EQ(colour(), 3);
    plot->Set("HistoryModeIndicator", PVvalT::InitInt(0));
    EXPECT_EQ(plot->HistoryIndicator(), nullptr);
    EXPECT_EQ(plot->Set("HistoryModeIndicatorPauseColor", PVvalT::InitInt(1)), 1) << "no indicator: nothing to do";
}

TEST_F(RectPlotProps, ReferenceMarkerComesFromATraceElseTheApplicationOwner) {
    PVvalT out;
    EXPECT_EQ(plot->Get("ReferenceMarker", out), 0) << "neither a trace nor an owner answers";
    AppOwnerC owner;
    plot->SetApplicationOwner(&owner);
    ASSERT_EQ(plot->Get("ReferenceMarker", out), 1);
    EXPECT_EQ(out.AsString().str(), "owner ReferenceMarker");
    ASSERT_EQ(plot->Get("ReferenceMarkerList", out), 1);
    EXPECT_EQ(out.AsString().str(), "owner ReferenceMarkerList");
    AddTrace("a", 1);
    AddTrace("b", 1)->referenceMarker = "m2";
    ASSERT_EQ(plot->Get("ReferenceMarker", out), 1);
    EXPECT_EQ(out.AsString().str(), "m2");
    plot->SetApplicationOwner(nullptr);
}

TEST_F(RectPlotProps, ZoomLeavesTheYAxesOfBusTracesAlone) {
    const struct {
        int32_t traceType;
        bool yZoomed;
    } cases[] = {{6, false}, {1, true}};
    for (const auto& c : cases) {
        for (GraphObjC* t : plot->Traces())
            t->Set("Delete", PVvalT::Null());
        AddTrace("t", 1)->traceType = c.traceType;
        plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
        for (PVaxisC* axis : plot->Axes()) {
            axis->SetRange(0, 30);
            axis->Transform().SetLogicalRange(0, 30);
        }
        const PVrectT region = plot->GetPlotRegion();
        ASSERT_EQ(plot->Set("ZoomInRect", PVvalT::InitRect(region)), 1);
        EXPECT_EQ(plot->FindAxisByName("X Axis")->Maximum() - plot->FindAxisByName("X Axis")->Minimum(), 30);
        ASSERT_EQ(plot->ZoomInPoint({(region.left + region.right) / 2, (region.top + region.bottom) / 2}), 1);
        PVaxisC* x = plot->FindAxisByName("X Axis");
        PVaxisC* y = plot->FindAxisByName("Y Axis");
        EXPECT_LT(x->Maximum() - x->Minimum(), 30) << c.traceType;
        EXPECT_EQ(y->Maximum() - y->Minimum() < 30, c.yZoomed) << c.traceType;
    }
}

// A log axis zooms about the clicked point in decades: in, a third of its decades either side; out, three
// quarters; so it never reaches zero or below, which the old linear arithmetic did.
TEST_F(RectPlotProps, ZoomAboutAPointOnALogAxisWorksInDecades) {
    AddTrace("t", 1);
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    PVaxisC* x = plot->FindAxisByName("X Axis");
    const struct {
        bool in;
        double low, high; // the decades shown after the zoom about 1E6 of a 1E3..1E8 axis
    } cases[] = {{true, 6 - 5.0 / 3, 6 + 5.0 / 3}, {false, 6 - 3.75, 6 + 3.75}};
    for (const auto& c : cases) {
        x->SetLog(1);
        x->SetRange(1e3, 1e8);
        x->Transform().SetLogicalRange(1e3, 1e8 - 1e3);
        x->Transform().SetPhysicalRange(0, 5000);
        const PVpointT at{x->Transform().ToPhysical(1e6, 1), 3000};
        ASSERT_EQ(c.in ? plot->ZoomInPoint(at) : plot->ZoomOutPoint(at), 1);
        ASSERT_GT(x->Minimum(), 0) << c.in;
        // The axis then ends on nice values just outside those decades.
        EXPECT_LE(std::log10(x->Minimum()), c.low + 1e-9) << c.in;
        EXPECT_GT(std::log10(x->Minimum()), c.low - 0.35) << c.in;
        EXPECT_GE(std::log10(x->Maximum()), c.high - 1e-9) << c.in;
        EXPECT_LT(std::log10(x->Maximum()), c.high + 0.35) << c.in;
    }
}

// Zooming changes the axes the plot shows: those its traces use, or, on a direction without traces, the
// first axis. The other axes keep their ranges, or a saved document would hold them zoomed.
TEST_F(RectPlotProps, ZoomLeavesAxesThePlotDoesNotShowAlone) {
    const struct {
        const char* what;
        const char* traceX;
        const char* traceY;
        std::vector<const char*> zoomed;
    } cases[] = {
        {"a trace on the first axes", "X Axis", "Y Axis", {"X Axis", "Y Axis"}},
        {"a trace on the other axes", "Bottom X Axis", "Right Y Axis", {"Bottom X Axis", "Right Y Axis"}},
        {"no trace: the first axes shown bare", nullptr, nullptr, {"X Axis"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PVgocFactoryC factory(document.Pages().at(0));
        plot = new RcsC(factory);
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
        if (c.traceX) {
            LegendTraceC* t = AddTrace("t", 1);
            t->xAxis = c.traceX;
            t->yAxis = c.traceY;
        }
        plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
        ASSERT_EQ(plot->Axes().size(), 4u);
        const PVrectT region = plot->GetPlotRegion();
        const PVrectT quarter = PVrectT::Init(region.top, region.left, (region.top + region.bottom) / 2,
                                              (region.left + region.right) / 2);
        const std::function<void()> zooms[] = {
            [&] { ASSERT_EQ(plot->Set("ZoomInRect", PVvalT::InitRect(quarter)), 1); },
            [&] { ASSERT_EQ(plot->ZoomInPoint({region.left, region.bottom}), 1); },
            [&] { ASSERT_EQ(plot->ZoomOutPoint({region.right, region.top}), 1); },
        };
        for (const auto& zoom : zooms) {
            for (PVaxisC* axis : plot->Axes()) {
                axis->SetRange(0, 30);
                axis->Transform().SetLogicalRange(0, 30);
            }
            zoom();
            for (PVaxisC* axis : plot->Axes()) {
                const std::string name = axis->AxisName().str();
                const bool zoomed = std::find(c.zoomed.begin(), c.zoomed.end(), name) != c.zoomed.end();
                const bool kept = axis->Minimum() == 0 && axis->Maximum() == 30;
                EXPECT_NE(kept, zoomed) << name << " " << axis->Minimum() << " to " << axis->Maximum();
            }
        }
    }
}

TEST_F(RectPlotProps, AddAxisTakesAKindAndANameOnly) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    const size_t axes = plot->Axes().size();
    auto list = [](PVvalT a, PVvalT b) {
        PVvalT::ListT items{&a, &b};
        return PVvalT::InitList(items);
    };
    EXPECT_EQ(plot->Set("AddAxis", list(PVvalT::InitInt(2), PVvalT::InitChars("Y2"))), 1);
    EXPECT_EQ(plot->Axes().size(), axes + 1);
    EXPECT_EQ(plot->Set("AddAxis", list(PVvalT::InitChars("2"), PVvalT::InitChars("Y3"))), 0);
    EXPECT_EQ(plot->Set("AddAxis", list(PVvalT::InitInt(3), PVvalT::InitChars("Y3"))), 0);
    EXPECT_EQ(plot->Set("AddAxis", PVvalT::InitInt(2)), 0);
    // A taken name adds nothing, and the caller hears of it.
    EXPECT_EQ(plot->Set("AddAxis", list(PVvalT::InitInt(2), PVvalT::InitChars("Y2"))), 0);
    EXPECT_EQ(plot->Axes().size(), axes + 1);
    EXPECT_EQ(plot->Set("AddTrace", list(PVvalT::InitInt(2), PVvalT::InitChars("Y2"))), 0);
}

} // namespace

// Zooming in and out about one point comes back to the view it started from, exactly: the nice ticks of
// each zoom would otherwise move the view a little each time, until it has walked off the data. The
// zoom out may be clicked where the zoom in was, or where the clicked value lies now; a zoom out
// elsewhere is an ordinary zoom out about that point.
TEST_F(RectPlotProps, ZoomInThenOutAboutOnePointGivesBackTheViewExactly) {
    AddTrace("t", 1);
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    PVaxisC* x = plot->FindAxisByName("X Axis");
    PVaxisC* y = plot->FindAxisByName("Y Axis");
    const PVrectT region = plot->GetPlotRegion();
    struct Range {
        double lo, hi;
        int32_t autoscale;
        bool operator==(const Range&) const = default;
    };
    auto ranges = [&] { return std::vector<Range>{{x->Minimum(), x->Maximum(), x->Autoscale()},
                                                  {y->Minimum(), y->Maximum(), y->Autoscale()}}; };
    const struct {
        const char* what;
        bool logX;
        double x0, x1;
        // The zoom in's point as a share of the region's width and height.
        double at;
        bool outWhereTheValueMoved;
    } cases[] = {
        {"linear, out where clicked", false, -3.7, 11.3, 0.23, false},
        {"linear, out on the clicked value", false, -3.7, 11.3, 0.81, true},
        {"odd range near a pixel edge", false, 0.1, 0.1000007, 0.5, false},
        {"log x, out where clicked", true, 2e3, 7e8, 0.37, false},
        {"log x, out on the clicked value", true, 2e3, 7e8, 0.9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x->SetLog(c.logX ? 1 : 0);
        x->SetRange(c.x0, c.x1);
        x->Transform().SetLogicalRange(c.x0, c.x1 - c.x0);
        y->SetRange(-1, 1);
        y->Transform().SetLogicalRange(-1, 2);
        const std::vector<Range> start = ranges();
        const PVpointT at{region.left + int32_t((region.right - region.left) * c.at),
                          region.top + int32_t((region.bottom - region.top) * (1 - c.at))};
        for (int round = 0; round < 5; ++round) {
            const double vx = x->Transform().ToLogical(at.x, 0), vy = y->Transform().ToLogical(at.y, 2);
            ASSERT_EQ(plot->ZoomInPoint(at), 1);
            ASSERT_NE(ranges(), start) << "the zoom in changed nothing";
            const PVpointT moved{x->Transform().ToPhysical(vx, 1), y->Transform().ToPhysical(vy, 2)};
            ASSERT_EQ(plot->ZoomOutPoint(c.outWhereTheValueMoved ? moved : at), 1);
            ASSERT_EQ(ranges(), start) << "round " << round;
        }
        // In twice, out twice.
        plot->ZoomInPoint(at);
        const std::vector<Range> once = ranges();
        plot->ZoomInPoint(at);
        plot->ZoomOutPoint(at);
        EXPECT_EQ(ranges(), once);
        plot->ZoomOutPoint(at);
        EXPECT_EQ(ranges(), start);
    }
    // Out about another point: the span grows by half about that point, the memory is gone.
    x->SetLog(0);
    x->SetRange(0, 30);
    x->Transform().SetLogicalRange(0, 30);
    const PVpointT at{region.left + (region.right - region.left) / 4, region.top + (region.bottom - region.top) / 2};
    plot->ZoomInPoint(at);
    const double span = x->Maximum() - x->Minimum();
    plot->ZoomOutPoint({region.right - 10, at.y});
    EXPECT_GE(x->Maximum() - x->Minimum(), 1.5 * span - 1e-9);
    EXPECT_GT(x->Maximum(), 30);
}
