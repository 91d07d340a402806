// The plot base's loading and drawing: the device-size gate (also on a device whose y grows upward),
// the initialisation requests, re-evaluation answers, axis data ranges with their widening, automatic
// trace colours, the paste notice, moves and the highlight margin.
#include "../view/ViewTestSupport.h"
#include "PlotTestSupport.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "model/PVeventListT.h"
#include "model/PVrootLinkT.h"
#include "plot/PVaxisC.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using plottest::PlotOnPage;
using plottest::TestKidC;
using plottest::TestTraceC;

// A plot drawn in a view whose page units are the recording device's pixels.
class PlotOnDevice : public viewtest::ViewOnRecorder {
protected:
    plottest::DefaultsStandIn& defaults = plottest::standIn();
    viewdata::ScopeT data;
    LcsC plot;
    TestTraceC* trace = nullptr;

    void SetUp() override {
        ViewOnRecorder::SetUp();
        // Values are keyed by object type and name, with -1 where no type applies. The
        // MinDisplaySize of 20 is the limit that the box sizes in the tests below are chosen
        // around.
        defaults.values = {{{-1, "DrawResolution"}, PVvalT::InitInt(1000)},
                           {{LcsC::kGoType, "MinDisplaySize"}, PVvalT::InitInt(20)}};
        pvs_install_defaults(&defaults);
        trace = new TestTraceC();
        ASSERT_FALSE(plot.AddKid(trace).IsEmpty());
    }
    void TearDown() override {
        // The defaults are uninstalled before their values are emptied and before the base fixture
        // takes down the view and device.
        pvs_install_defaults(nullptr);
        defaults.values.clear();
        ViewOnRecorder::TearDown();
    }
};

TEST_F(PlotOnDevice, APlotLoadsOnlyWhenOneSideIsLargerThanTheMinimum) {
    // Both sides are 15, below the minimum of 20. The gate must come before any evaluation, which
    // is why the trace's counter stays at 0.
    plot.SetBbox(PVrectT::Init(0, 0, 15, 15));
    EXPECT_EQ(plot.LoadData(view.get(), nullptr), 0);
    EXPECT_TRUE(plot.HasDataChanged());
    EXPECT_EQ(trace->evaluated, 0);
    // Too small to draw its contents, it draws only its outline and stays changed.
    EXPECT_EQ(plot.Draw(view.get(), nullptr), 0);
    EXPECT_TRUE(plot.HasDataChanged());

    // Rectangles are given as y0, x0, y1, x1, so this box is 300 high and 10 wide. One side above
    // 20 is enough, even though the other is below it.
    plot.SetBbox(PVrectT::Init(0, 0, 300, 10));
    EXPECT_EQ(plot.LoadData(view.get(), nullptr), 1);
    EXPECT_FALSE(plot.HasDataChanged());
    // One successful load evaluates the trace, checks it for implicit data and loads it, once
    // each, and then clears both the trace's request and the plot's change bits.
    EXPECT_EQ(trace->evaluated, 1);
    EXPECT_EQ(trace->checkedImplicit, 1);
    EXPECT_EQ(trace->loaded, 1);
    EXPECT_EQ(trace->needsInitialize, 0);
    EXPECT_EQ(plot.Fields().changeBits, 0);
}

TEST_F(PlotOnDevice, ADeviceWhoseYGrowsUpwardStillLoadsAndDraws) {
    // With the y axis turned over, the box's lower and upper edges swap on the device, so a signed
    // height would come out negative. As the width is only 10, the plot passes the gate only if
    // the size of the height counts, not its sign.
    gplot_set_world(dev.get(), 0, 0, kW, kH);
    plot.SetBbox(PVrectT::Init(0, 0, 300, 10));
    EXPECT_EQ(plot.Draw(view.get(), nullptr), 1);
    EXPECT_FALSE(plot.HasDataChanged());
    // LoadData was not called here, so the load happened inside Draw.
    EXPECT_EQ(trace->loaded, 1);
}

TEST_F(PlotOnDevice, AnInvisiblePlotNeitherLoadsNorDraws) {
    // The box is far above the minimum size, so the invisible flag alone stops loading and
    // drawing. The plot stays changed, which keeps the load pending.
    plot.SetBbox(PVrectT::Init(0, 0, 300, 300));
    plot.SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(plot.LoadData(view.get(), nullptr), 0);
    EXPECT_EQ(plot.Draw(view.get(), nullptr), 0);
    EXPECT_TRUE(plot.HasDataChanged());
}

TEST_F(PlotOnDevice, AnUnchangedPlotInitialisesOnlyWhenEveryPlotMust) {
    plot.SetBbox(PVrectT::Init(0, 0, 300, 300));
    plot.LoadData(view.get(), nullptr);
    // Any nonzero request will do; the point is to see it reset to 0.
    trace->needsInitialize = -1;
    ASSERT_FALSE(plot.HasDataChanged());

    // The plot is unchanged after its first load, so the answer is 0 and the implicit check does
    // not run again, but the trace's request is still cleared.
    EXPECT_EQ(plot.LoadData(view.get(), nullptr), 0);
    EXPECT_EQ(trace->checkedImplicit, 1);
    EXPECT_EQ(trace->needsInitialize, 0);

    // This default forces initialisation for a plot that has not changed: the same call now
    // answers 1 and the implicit check runs a second time.
    defaults.values[{-1, "NeedsInitializeString"}] = PVvalT::InitInt(1);
    EXPECT_EQ(plot.LoadData(view.get(), nullptr), 1);
    EXPECT_EQ(trace->checkedImplicit, 2);
    EXPECT_EQ(plot.Fields().changeBits, 0);
}

TEST_F(PlotOnDevice, ATraceThatChangedMarksThePlotALineMarkerOnlyWithOne) {
    class MarkerC : public TestKidC {
    public:
        int32_t answer = 0;
        MarkerC() : TestKidC(LcsC::kGoTypeLineMarker) {}
        // Only the evaluation request is answered from the field; other names go on to the base
        // class, so the marker behaves as a normal kid when it is added.
        int Set(const StringC& name, const PVvalT& v, const PVvalT& a, PVvalT* x) override {
            return name == "ExpressionEvaluate" ? answer : TestKidC::Set(name, v, a, x);
        }
    };
    auto* second = new TestTraceC();
    auto* marker = new MarkerC();
    ASSERT_FALSE(plot.AddKid(second).IsEmpty());
    ASSERT_FALSE(plot.AddKid(marker).IsEmpty());
    struct RowT {
        int32_t first, second, marker;
        bool marks;
    };
    // An answer of 2 marks the plot when it comes from a trace but not when it comes from a
    // marker, whose answer has to be 1. The changed trace is the second one, so the first trace's
    // 0 must not settle the result.
    for (const RowT& r :
         {RowT{0, 0, 0, false}, RowT{0, 2, 0, true}, RowT{0, 0, 2, false}, RowT{0, 0, 1, true}}) {
        // Calls the base version by name, past any override in the plot, to clear the mark left by
        // the previous row.
        plot.GraphObjC::SetDataChanged(0);
        trace->evaluateAnswer = r.first;
        second->evaluateAnswer = r.second;
        marker->answer = r.marker;
        const int before = trace->evaluated;
        plot.BroadcastExpressionEvaluate();
        EXPECT_EQ(plot.HasDataChanged(), r.marks) << r.second << " " << r.marker;
        // The first trace is evaluated once per broadcast, whatever the other kids answer.
        EXPECT_EQ(trace->evaluated, before + 1);
    }
}

TEST_F(PlotOnDevice, ReadingAnAxisWhileDrawingDoesNotReloadEveryDraw) {
    // A plot kind whose contents read the axis's unit scale, which asks for a new initialisation.
    class ReadingPlotC : public LcsC {
    public:
        int DrawContents(PVviewC*, CallContextT*) override {
            PVvalT scale;
            // Reading the value from within drawing is the case under test: the request it raises
            // arrives in the middle of a draw.
            if (PVaxisC* x = FindAxisByName("X Axis")) x->Get("AutoFormatUnits", scale);
            return 1;
        }
    };
    ReadingPlotC reading;
    auto* counted = new TestTraceC();
    ASSERT_FALSE(reading.AddKid(counted).IsEmpty());
    ASSERT_FALSE(reading.AddKid(plottest::makeAxis("X Axis", 1)).IsEmpty());
    reading.SetBbox(PVrectT::Init(0, 0, 300, 300));
    // Two draws must give one load. If the request raised while drawing marked the plot as
    // changed, the second draw would load again and the count would be 2.
    EXPECT_EQ(reading.Draw(view.get(), nullptr), 1);
    EXPECT_EQ(reading.Draw(view.get(), nullptr), 1);
    EXPECT_EQ(counted->loaded, 1);
    // The changed mark and the change bits are separate: the mark is clear, so nothing reloads,
    // while bit 2 stays set.
    EXPECT_FALSE(reading.HasDataChanged());
    // The reason is kept for the next initialisation.
    EXPECT_EQ(reading.Fields().changeBits & 2, 2);
}

// Fixture with one x axis and one trace on the plot, the least that is needed to watch a range
// reach the axis and the trace's points being dropped.
class AxisRanges : public PlotOnPage {
protected:
    PVrectAxisC* x = nullptr;
    TestTraceC* trace = nullptr;
    void SetUp() override {
        PlotOnPage::SetUp();
        x = Axis("X Axis", 1);
        trace = Add(new TestTraceC());
    }
};

TEST_F(AxisRanges, DataRangesAreWidenedToUsableOnes) {
    struct RowT {
        double a, b, lo, hi;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Reversed ends are put in order. Equal ends are widened in proportion, 5 * 1e-14 = 5e-14 to
    // each side, but that gives nothing at 0, so a fixed 1e-300 is used there. Ends that are not
    // finite become the full range of a double. At DBL_MAX only the lower end moves, since
    // widening the upper one would overflow to infinity.
    const RowT rows[] = {
        {1, 3, 1, 3},
        {3, 1, 1, 3},
        {5, 5, 5 - 5e-14, 5 + 5e-14},
        {0, 0, -1e-300, 1e-300},
        {nan, nan, -DBL_MAX, DBL_MAX},
        {inf, -inf, -DBL_MAX, DBL_MAX},
        {DBL_MAX, DBL_MAX, DBL_MAX * (1 - 1e-14), DBL_MAX},
    };
    for (const RowT& r : rows) {
        plot->SetAxisDataRange("X Axis", r.a, r.b);
        EXPECT_DOUBLE_EQ(x->DataMinimum(), r.lo) << r.a << " " << r.b;
        EXPECT_DOUBLE_EQ(x->DataMaximum(), r.hi) << r.a << " " << r.b;
        EXPECT_TRUE(std::isfinite(x->DataMinimum()) && std::isfinite(x->DataMaximum()));
        // The axis still scales itself, so its visible range follows the data range exactly.
        EXPECT_DOUBLE_EQ(x->Minimum(), r.lo);
        EXPECT_DOUBLE_EQ(x->Maximum(), r.hi);
    }
}

TEST_F(AxisRanges, TheSameRangeAgainKeepsThePointsAndANewOneRaisesPlotResized) {
    class ListenerC : public TestKidC {
    public:
        int heard = 0;
        ListenerC() : TestKidC(4) {}
        int Set(const StringC& name, const PVvalT& v, const PVvalT& a, PVvalT* x) override {
            // The comma expression counts the event and answers 0.
            return name == "EventIn" ? (++heard, 0) : TestKidC::Set(name, v, a, x);
        }
    };
    // Static because the lambda below captures nothing. It is assigned on a line of its own, since
    // a static initialiser would run just once and leave a deleted list behind if the test were
    // repeated.
    static PVeventListT* events = nullptr;
    events = pvs_new_event_list();
    PVrootLinkT link;
    link.events = [] { return events; };
    PVrootLinkT::Install(link);
    ListenerC listener;
    // The listener asks for the event by the plot's id, so events raised for other objects do not
    // reach it.
    ASSERT_TRUE(registerObjectEvent(events, &listener, 2, "PlotResized", plot->Uid()));

    plot->SetAxisDataRange("X Axis", 2, 4);
    EXPECT_EQ(trace->dropped, 1);
    EXPECT_EQ(listener.heard, 1);
    // Once put in order this is 2 to 4 again, so the points are kept and no event is raised. The
    // comparison has to come after the ordering.
    plot->SetAxisDataRange("X Axis", 4, 2);
    EXPECT_EQ(trace->dropped, 1);
    EXPECT_EQ(listener.heard, 1);
    // Tuning moves ranges without telling the markers.
    plot->SetTuneMode(1);
    // The range is new, so the points are dropped a second time, but in tune mode the listener
    // hears nothing.
    plot->SetAxisDataRange("X Axis", 0, 4);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(trace->dropped, 2);
    // A name that is no axis of the plot changes nothing.
    plot->SetAxisDataRange("No Axis", 0, 9);
    EXPECT_EQ(trace->dropped, 2);

    // Order matters: the listener is a local and is taken off the list while both exist, then the
    // link stops handing out the list, and only then is the list deleted.
    unregisterObjectEvent(events, &listener, 2, "PlotResized", plot->Uid());
    PVrootLinkT::Install({});
    pvs_delete_event_list(events);
}

TEST_F(AxisRanges, AManualAxisKeepsItsRangeWhenItsDataMove) {
    // With autoscaling off, the data limits are stored but the visible range and the transform
    // stay at -2 to 8.
    x->SetAutoscale(0);
    x->SetRange(-2, 8);
    plot->SetAxisDataRange("X Axis", 100, 200);
    EXPECT_EQ(x->Minimum(), -2);
    EXPECT_EQ(x->Maximum(), 8);
    EXPECT_EQ(x->DataMinimum(), 100);
    EXPECT_DOUBLE_EQ(x->Transform().LinearMinimum(), -2);
    EXPECT_DOUBLE_EQ(x->Transform().LinearMaximum(), 8);
}

TEST_F(AxisRanges, KindRangesCoverTheAxesThatValidTracesUse) {
    PVrectAxisC* y = Axis("Y Axis", 2);
    // No trace uses this axis, so asking for its kind gives the fallback range of -1 to 1.
    Axis("Right Y Axis", 4);
    plot->SetAxisKindDataRange(2, 3, 7);
    EXPECT_EQ(y->DataMinimum(), 3);
    // Both start at 0, so the fallback of -1 and 1 can only have been written by the call.
    double lo = 0, hi = 0;
    plot->GetAxisKindDataRange(2, lo, hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 7);
    plot->GetAxisKindDataRange(4, lo, hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 1);
    // The axis still holds 3 to 7, but its only trace no longer has a valid expression. The axis
    // is left out and the answer is the fallback again.
    trace->validExpression = false;
    plot->GetAxisKindDataRange(2, lo, hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 1);
}

TEST_F(PlotOnPage, UnlockedTracesTakeTheLeastUsedPaletteColours) {
    constexpr int32_t red = 2, green = 3, blue = 4;
    SetGlobal("TraceColors", ColourList({red, green, blue}));
    plottest::standIn().values[{LcsC::kGoTypeTrace, "NumTraceColors"}] = PVvalT::InitInt(3);
    // The starting colours 50 and 51 lie outside the palette, so any assignment is visible. The
    // locked trace already uses green, so the first trace gets red, the earliest unused colour,
    // and the third gets blue, the one still unused.
    auto* first = Add(new TestTraceC(50));
    auto* lockedGreen = Add(new TestTraceC(green));
    lockedGreen->locked = 1;
    auto* third = Add(new TestTraceC(51));
    plot->AssignTraceColors();
    EXPECT_EQ(first->Color(), red);
    EXPECT_EQ(lockedGreen->Color(), green);
    EXPECT_EQ(third->Color(), blue);
    EXPECT_EQ(first->renamed, 1);

    // No palette: every trace keeps its colour.
    SetGlobal("TraceColors", ColourList({}));
    // Two ways to have no palette: an empty colour list with a count of 3, and a list with one
    // colour but a count of 0. Both must leave 60 alone.
    first->SetColor(60);
    plot->AssignTraceColors();
    EXPECT_EQ(first->Color(), 60);
    plottest::standIn().values[{LcsC::kGoTypeTrace, "NumTraceColors"}] = PVvalT::InitInt(0);
    SetGlobal("TraceColors", ColourList({red}));
    plot->AssignTraceColors();
    EXPECT_EQ(first->Color(), 60);
}

TEST_F(PlotOnPage, APastedPlotClaimsItsKidsAndEvaluatesAgain) {
    PVrectAxisC* x = Axis("X Axis", 1);
    auto* trace = Add(new TestTraceC());
    // The axis is detached and the marks are cleared, so what is checked afterwards can only come
    // from handling the paste.
    x->SetPlot(nullptr);
    plot->GraphObjC::SetDataChanged(0);
    plot->Fields().changeBits = 0;
    CallContextT k;
    k.operation = PVpagedGoC::kOpPaste;
    EXPECT_EQ(plot->HandleEvent(&k), 1);
    // The notice must leave the operation in the context as it found it.
    EXPECT_EQ(k.operation, PVpagedGoC::kOpPaste);
    EXPECT_EQ(x->Plot(), plot);
    EXPECT_EQ(trace->plot, plot);
    EXPECT_EQ(trace->evaluated, 1);
    EXPECT_TRUE(plot->HasDataChanged());
    EXPECT_EQ(plot->Fields().changeBits, 2);
}

TEST_F(PlotOnPage, AWholeMoveTakesTheOwnKidsAlongAResizeMarksThePlotChanged) {
    plot->SetBbox(PVrectT::Init(0, 0, 100, 100));
    auto* group = new TestKidC(LcsC::kGoTypeGroup);
    group->SetBbox(PVrectT::Init(10, 10, 20, 20));
    ASSERT_FALSE(plot->InsertKid(group).IsEmpty());
    plot->GraphObjC::SetDataChanged(0);

    CallContextT k;
    k.hitCode = PVgocC::kHitInside;
    // Points are x first and rectangles y first, so a move by x 5, y 7 takes the group from 10, 10
    // to 17, 15. A hit inside means a whole move: the kid goes along, and the plot's data need no
    // reload.
    plot->Move(PVpointT::Init(5, 7), &k);
    EXPECT_EQ(group->GetBbox(), PVrectT::Init(17, 15, 27, 25));
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(7, 5, 107, 105));
    EXPECT_FALSE(plot->HasDataChanged());

    // A corner hit moves only that corner, from 107, 105 to 157, 155. The group stays where it
    // was, and the plot is marked changed because its size is new.
    k.hitCode = BoxC::HitBottomRightE;
    plot->Move(PVpointT::Init(50, 50), &k);
    EXPECT_EQ(group->GetBbox(), PVrectT::Init(17, 15, 27, 25));
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(7, 5, 157, 155));
    EXPECT_TRUE(plot->HasDataChanged());
}

TEST_F(PlotOnPage, TheHighlightMarginGrowsWithThePixelSize) {
    struct RowT {
        int32_t width, pixel, thickness, margin;
    };
    // In each row the margin is larger than the pixel size: 6 against 2, 51 against 50, 401
    // against 300.
    for (const RowT& r : {RowT{5, 2, 3, 6}, RowT{5, 50, 3, 51}, RowT{5, 300, 3, 401}}) {
        SetGlobal("HighliteLineWidth", PVvalT::InitInt(r.width));
        PVviewC view;
        view.Set("PixelSize", PVvalT::InitInt(r.pixel));
        plot->SetLineWidth(r.thickness);
        plot->SetBbox(PVrectT::Init(0, 0, 10, 10));
        plot->ComputeHighlightMargin(&view);
        EXPECT_EQ(plot->Fields().highlightMargin, r.margin) << r.pixel;
        // The margin is added on all four sides, so a margin of 6 turns the box 0 to 10 into -6 to
        // 16.
        EXPECT_EQ(plot->GetOuterBbox(), PVrectT::Init(-r.margin, -r.margin, 10 + r.margin, 10 + r.margin));
    }
}

} // namespace

namespace {

// A plot kind that places its logo at a fixed point.
class LogoPlotC : public LcsC {
public:
    bool GetPlotLogoPosition(PVviewC*, int32_t& x, int32_t& y) override {
        x = 700;
        y = 20;
        return true;
    }
};

// A plain function to install as the logo maker. It gives up the new object, and the plot that
// asked for it becomes its owner.
GraphObjC* makeLogo() {
    return new TestKidC(LcsC::kGoTypePlotLogo);
}

TEST_F(PlotOnPage, TheLogoIsMadeOnceHiddenOnRequestAndComesBackUndeleted) {
    plottest::standIn().values[{LcsC::kGoTypePlotLogo, "PlotLogoWidth"}] = PVvalT::InitInt(90);
    plottest::standIn().values[{LcsC::kGoTypePlotLogo, "PlotLogoHeight"}] = PVvalT::InitInt(30);
    LogoPlotC logoPlot;
    // Without a maker installed nothing is created, even though this plot has a position to offer.
    // The null view is harmless because the position override does not use it.
    logoPlot.PlacePlotLogo(nullptr, nullptr);
    EXPECT_EQ(logoPlot.PlotLogo(), nullptr);

    LcsC::InstallLogoMaker(makeLogo);
    logoPlot.PlacePlotLogo(nullptr, nullptr);
    GraphObjC* logo = logoPlot.PlotLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetOwner(), &logoPlot);
    // The position is x 700, y 20 and the defaults give width 90 and height 30; with y first that
    // makes 20, 700 to 50, 790.
    EXPECT_EQ(logo->GetBbox(), PVrectT::Init(20, 700, 50, 790));
    EXPECT_FALSE(logo->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_EQ(logoPlot.GetTotalBbox(), logoPlot.GetBbox().Union(logo->GetBbox()));

    // Hiding sets the invisible flag and keeps the object, so showing it again needs no new one.
    logoPlot.Fields().plotLogoHidden = 1;
    logoPlot.PlacePlotLogo(nullptr, nullptr);
    EXPECT_TRUE(logo->HasFlag(PVbaseC::FlagInvisibleE));

    logoPlot.Fields().plotLogoHidden = 0;
    // A logo marked deleted is brought back, not replaced: the pointer is the same and both flags
    // are cleared.
    logo->SetFlagBits(PVbaseC::FlagDeletedE, true);
    logoPlot.PlacePlotLogo(nullptr, nullptr);
    EXPECT_EQ(logoPlot.PlotLogo(), logo);
    EXPECT_FALSE(logo->HasFlag(PVbaseC::FlagDeletedE));
    EXPECT_FALSE(logo->HasFlag(PVbaseC::FlagInvisibleE));

    // Dragging the plot drags the visible logo's box and the view boxes' along.
    auto* viewBox = new TestKidC(LcsC::kGoTypeViewBox);
    viewBox->SetBbox(PVrectT::Init(5, 6, 7, 8));
    ASSERT_FALSE(logoPlot.InsertKid(viewBox).IsEmpty());
    DragC drag;
    logoPlot.AddDragImage(&drag);
    logoPlot.AddViewBoxDragImages(&drag);
    ASSERT_EQ(drag.Images().size(), 2u);
    const auto& first = dynamic_cast<const DragImage2ptC&>(*drag.Images()[0]);
    // The drag image holds points with x first, so the box 20, 700, 50, 790 becomes 700, 20 and
    // 790, 50. The view box's corner 5, 6 turns into 6, 5 the same way.
    EXPECT_EQ(first.cur0, PVpointT::Init(700, 20));
    EXPECT_EQ(first.cur1, PVpointT::Init(790, 50));
    const auto& second = dynamic_cast<const DragImage2ptC&>(*drag.Images()[1]);
    EXPECT_EQ(second.cur0, PVpointT::Init(6, 5));
    // An invisible logo must contribute no image; the flag is then put back.
    logo->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    DragC none;
    logoPlot.AddDragImage(&none);
    EXPECT_TRUE(none.Images().empty());
    logo->SetFlagBits(PVbaseC::FlagInvisibleE, false);

    // A slider plot never gets one.
    LogoPlotC slider;
    // The maker is still installed and the plot offers a position, so the type id alone keeps the
    // logo away.
    slider.SetGoTypeId(36);
    slider.PlacePlotLogo(nullptr, nullptr);
    EXPECT_EQ(slider.PlotLogo(), nullptr);
    // The maker is shared by all plots, so it is removed to keep later tests from getting logos.
    LcsC::InstallLogoMaker(nullptr);
}

} // namespace
