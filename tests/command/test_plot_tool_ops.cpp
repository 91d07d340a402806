// The plot tools of the palette through the real controller: scrolling the data of the selected plots,
// each scroll one undo step.
#include "DragWorldTest.h"

#include "../data/TableLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotCtrC.h"
#include "plot/RcsC.h"
#include "plot/SliderPlotC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "ui/InputWords.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

class PlotTools : public DragWorldTest {
protected:
    TableLinkC link;
    std::vector<RcsC*> plots;

    void SetUp() override {
        DragWorldTest::SetUp();
        pvs_register_plot_kinds();
        std::vector<double> x;
        for (int i = 0; i <= 30; ++i)
            x.push_back(i);
        link.results["v"] = TableLinkC::Sweep(x);
        AddPlot(PVrectT::Init(1000, 1000, 5000, 7000));
        AddPlot(PVrectT::Init(6000, 1000, 10000, 7000));
    }
    void AddPlot(const PVrectT& box, const char* kind = "Plot") {
        PVgocFactoryC factory(&Page());
        auto* plot = dynamic_cast<RcsC*>(factory.create(kind, PVvalT::Null(), PVvalT::Null()));
        ASSERT_TRUE(plot);
        ASSERT_FALSE(Page().AddKid(plot).IsEmpty());
        plot->Set("Bbox", PVvalT::InitRect(box));
        PVdssObjC* dss = Page().GetDatasetObject();
        ASSERT_TRUE(dss);
        auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), "v", 0);
        dss->AddExpression(e);
        ASSERT_EQ(e->Activate(), 1);
        ASSERT_TRUE(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
        plot->Draw(Entry().MainView(), nullptr);
        plots.push_back(plot);
    }
    PVaxisC* X(int i) { return plots.at(i)->FindAxisByName("X Axis"); }
    PVpointT Centre(const PVrectT& r) { return PVpointT::Init((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // A click in its middle; with shift it is added to what is selected.
    void Click(RcsC* plot, int32_t modifiers = 0) {
        const PVpointT at = Centre(plot->GetPageRegion());
        Mouse(MouseInC::LeftClickE, at.x, at.y, modifiers);
    }
    void Select(RcsC* plot) { Click(plot, MouseInC::ShiftE); }
    void ShowRange(int i, double lo, double hi) {
        ASSERT_TRUE(X(i)->Set("AutoscaleOnOff", PVvalT::InitInt(0)));
        // An end already there answers 0.
        X(i)->Set("MinValue", PVvalT::InitReal(lo));
        X(i)->Set("MaxValue", PVvalT::InitReal(hi));
        plots.at(i)->Draw(Entry().MainView(), nullptr);
        ASSERT_DOUBLE_EQ(X(i)->Minimum(), lo);
        ASSERT_DOUBLE_EQ(X(i)->Maximum(), hi);
    }

    // The shown x range holds [lo, hi] widened to the next ticks at most.
    void ExpectShows(int i, double lo, double hi) {
        const double step = X(i)->Step();
        EXPECT_LE(X(i)->Minimum(), lo + 1e-9);
        EXPECT_GT(X(i)->Minimum(), lo - step);
        EXPECT_GE(X(i)->Maximum(), hi - 1e-9);
        EXPECT_LT(X(i)->Maximum(), hi + step);
    }
};

constexpr int32_t kScrollLeftEnd = 141, kScrollLeft = 143, kScrollRightEnd = 144, kScrollRight = 146;
constexpr int32_t kPlotAutoscale = 147, kPlotZoomIn = 148, kPlotZoomOut = 149, kPlotZoomRect = 150;
constexpr int32_t kNotSelectable = 0x20000, kTemporarilySelectable = 0x40000;

TEST_F(PlotTools, ScrollRightEndPutsTheMaximumAtTheDataMaximumKeepingTheWidthInOneUndoStep) {
    ShowRange(0, 5, 10);
    Click(plots[0]);
    const size_t before = UndoNames().size();
    Action(kScrollRightEnd);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), 30);
    EXPECT_DOUBLE_EQ(X(0)->Maximum() - X(0)->Minimum(), 5);
    ASSERT_EQ(UndoNames().size(), before + 1);
    EXPECT_EQ(UndoNames().front(), "Scroll Data Right End");
    Entry().undoStack->Undo();
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 5);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), 10);
    Entry().undoStack->Redo();
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), 30);
}

TEST_F(PlotTools, OneUndoRevertsTheScrollOfAllSelectedPlots) {
    ShowRange(0, 5, 10);
    ShowRange(1, 10, 20);
    Select(plots[0]);
    Select(plots[1]);
    Action(kScrollLeftEnd);
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 0);
    EXPECT_DOUBLE_EQ(X(1)->Minimum(), 0);
    Entry().undoStack->Undo();
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 5);
    EXPECT_DOUBLE_EQ(X(1)->Minimum(), 10);
    EXPECT_DOUBLE_EQ(X(1)->Maximum(), 20);
}

TEST_F(PlotTools, OnlyPlotsThatCanScrollThatWayAreScrolled) {
    // The first shows its data's right end already; an auto-scaled axis never scrolls.
    ShowRange(0, 20, 30);
    Select(plots[0]);
    Select(plots[1]);
    const double secondMin = X(1)->Minimum(), secondMax = X(1)->Maximum();
    Action(kScrollRight);
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 20);
    EXPECT_DOUBLE_EQ(X(1)->Minimum(), secondMin);
    EXPECT_DOUBLE_EQ(X(1)->Maximum(), secondMax);
    // A step left stops at the data minimum: half a step above it moves by that half step only.
    const double half = 0.5 * X(1)->Step();
    ShowRange(1, half, half + 10);
    Click(plots[1]);
    Action(kScrollLeft);
    EXPECT_NEAR(X(1)->Minimum(), 0, 1e-9);
    EXPECT_NEAR(X(1)->Maximum(), 10, 1e-9);
    PVvalT can;
    EXPECT_TRUE(plots[1]->Get("CanScrollLeft", can));
    EXPECT_EQ(can.AsInt(), 0);
}

// The zoom tools ask for a click on a plot; the click zooms about the clicked point, one undo step each.
TEST_F(PlotTools, ZoomingInTwiceAboutAPointLeavesFourNinthsOfTheWidth) {
    const PVpointT at = Centre(plots[0]->GetPageRegion());
    ASSERT_DOUBLE_EQ(X(0)->Maximum() - X(0)->Minimum(), 30);
    const size_t before = UndoNames().size();
    Action(kPlotZoomIn);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
    ExpectShows(0, 5, 25);
    const double lo = X(0)->Minimum(), hi = X(0)->Maximum();
    const double centre = (lo + hi) / 2, width = hi - lo;
    Action(kPlotZoomIn);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
    ExpectShows(0, centre - width / 3, centre + width / 3);
    // Two thirds of two thirds: 4/9 of the first width, each step then widened to its ticks.
    EXPECT_GE(X(0)->Maximum() - X(0)->Minimum(), 30 * 4.0 / 9 - 1e-9);
    ASSERT_EQ(UndoNames().size(), before + 2);
    EXPECT_EQ(UndoNames().front(), "Zoom In X 2");
    // Out again about the same point: the view before the second zoom in, exactly (the width grows by
    // half, the ticks' rounding undone).
    const double lo2 = X(0)->Minimum(), hi2 = X(0)->Maximum();
    Action(kPlotZoomOut);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
    EXPECT_EQ(X(0)->Minimum(), lo);
    EXPECT_EQ(X(0)->Maximum(), hi);
    EXPECT_EQ(UndoNames().front(), "Zoom Out X 2");
    Entry().undoStack->Undo();
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), lo2);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), hi2);
    EXPECT_DOUBLE_EQ(X(1)->Maximum() - X(1)->Minimum(), 30) << "the other plot is untouched";
}

TEST_F(PlotTools, AZoomRectangleDraggedBackwardsZoomsLikeOneDraggedForwards) {
    const PVrectT r = plots[0]->GetPageRegion();
    const PVpointT topLeft{r.left + (r.right - r.left) / 4, r.top + (r.bottom - r.top) / 4};
    const PVpointT bottomRight{r.right - (r.right - r.left) / 4, r.bottom - (r.bottom - r.top) / 4};
    Action(kPlotZoomRect);
    DragFromTo(topLeft, bottomRight);
    const double lo = X(0)->Minimum(), hi = X(0)->Maximum();
    EXPECT_LT(hi - lo, 30);
    EXPECT_EQ(UndoNames().front(), "Plot Zoom");
    Entry().undoStack->Undo();
    ASSERT_DOUBLE_EQ(X(0)->Maximum() - X(0)->Minimum(), 30);
    Action(kPlotZoomRect);
    DragFromTo(bottomRight, topLeft);
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), lo);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), hi);
}

// The zoom tools on each kind of plot this build makes, placed below the two rectangular plots: the page
// point or rectangle is converted into the plot's own units, and only the plot's x range is zoomed where
// the kind holds its y axis.
struct ZoomKindCase {
    const char* kind;
    bool holdsY;
};

class PlotKindZoom : public PlotTools, public testing::WithParamInterface<ZoomKindCase> {
protected:
    void SetUp() override {
        PlotTools::SetUp();
        AddPlot(PVrectT::Init(11000, 1000, 15000, 7000), GetParam().kind);
    }
    RcsC* Plot() { return plots.at(2); }
    PVaxisC* Y() { return Plot()->FindAxisByName("Y Axis"); }
    void ExpectYZoomedAsTheKindDoes(double lo, double hi) {
        if (GetParam().holdsY) {
            EXPECT_DOUBLE_EQ(Y()->Minimum(), -SliderPlotC::kHeldRange);
            EXPECT_DOUBLE_EQ(Y()->Maximum(), SliderPlotC::kHeldRange);
        } else {
            EXPECT_LT(Y()->Maximum() - Y()->Minimum(), hi - lo);
        }
    }
};

TEST_P(PlotKindZoom, ZoomingInTwiceAboutTheCentreLeavesFourNinthsOfTheWidth) {
    ASSERT_DOUBLE_EQ(X(2)->Maximum() - X(2)->Minimum(), 30);
    const double yLo = Y()->Minimum(), yHi = Y()->Maximum();
    const PVpointT at = Centre(Plot()->GetPageRegion());
    Action(kPlotZoomIn);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
    const double lo = X(2)->Minimum(), hi = X(2)->Maximum();
    EXPECT_LT(hi - lo, 30);
    ExpectShows(2, (lo + hi) / 2 - 10, (lo + hi) / 2 + 10);
    Action(kPlotZoomIn);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
    EXPECT_GE(X(2)->Maximum() - X(2)->Minimum(), 30 * 4.0 / 9 - 1e-9);
    EXPECT_LT(X(2)->Maximum() - X(2)->Minimum(), hi - lo);
    // The clicked centre stays in view, within the rounding of the ticks.
    EXPECT_LE(X(2)->Minimum(), 15 + X(2)->Step());
    EXPECT_GE(X(2)->Maximum(), 15 - X(2)->Step());
    ExpectYZoomedAsTheKindDoes(yLo, yHi);
    EXPECT_EQ(UndoNames().front(), "Zoom In X 2");
    EXPECT_DOUBLE_EQ(X(0)->Maximum() - X(0)->Minimum(), 30) << "the other plots are untouched";
}

TEST_P(PlotKindZoom, AZoomRectangleDraggedBackwardsIsTheOneDraggedForwards) {
    const double yLo = Y()->Minimum(), yHi = Y()->Maximum();
    const PVrectT r = Plot()->GetPageRegion();
    const PVpointT topLeft{r.left + (r.right - r.left) / 4, r.top + (r.bottom - r.top) / 4};
    const PVpointT bottomRight{r.right - (r.right - r.left) / 4, r.bottom - (r.bottom - r.top) / 4};
    const struct {
        const char* name;
        PVpointT from, to;
    } drags[] = {{"forwards", topLeft, bottomRight},
                 {"backwards", bottomRight, topLeft},
                 {"from bottom left", PVpointT{topLeft.x, bottomRight.y}, PVpointT{bottomRight.x, topLeft.y}},
                 {"from top right", PVpointT{bottomRight.x, topLeft.y}, PVpointT{topLeft.x, bottomRight.y}}};
    std::optional<std::pair<double, double>> first;
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        Action(kPlotZoomRect);
        DragFromTo(d.from, d.to);
        const std::pair<double, double> shown{X(2)->Minimum(), X(2)->Maximum()};
        EXPECT_LT(shown.second - shown.first, 30);
        if (!first) first = shown;
        EXPECT_DOUBLE_EQ(shown.first, first->first);
        EXPECT_DOUBLE_EQ(shown.second, first->second);
        ExpectYZoomedAsTheKindDoes(yLo, yHi);
        EXPECT_EQ(UndoNames().front(), "Plot Zoom");
        Entry().undoStack->Undo();
        ASSERT_DOUBLE_EQ(X(2)->Maximum() - X(2)->Minimum(), 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlotKindZoom,
                         testing::Values(ZoomKindCase{"Plot", false}, ZoomKindCase{"SliderPlot", true}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(PlotTools, AutoScaleWithoutASelectionMakesPlotsSelectableUntilEscape) {
    plots[0]->SetFlagBits(kNotSelectable, true);
    Action(kPlotAutoscale);
    EXPECT_FALSE(plots[0]->HasFlag(kNotSelectable));
    EXPECT_TRUE(plots[0]->HasFlag(kTemporarilySelectable));
    // A plot that is selectable by itself keeps its flags.
    EXPECT_FALSE(plots[1]->HasFlag(kNotSelectable | kTemporarilySelectable));
    Key(KeyInC::EscapeE);
    EXPECT_TRUE(plots[0]->HasFlag(kNotSelectable));
    EXPECT_FALSE(plots[0]->HasFlag(kTemporarilySelectable));
    EXPECT_FALSE(plots[1]->HasFlag(kNotSelectable | kTemporarilySelectable));
}

TEST_F(PlotTools, AutoScaleOfAClickedPlotShowsItsDataAgainInOneUndoStep) {
    ShowRange(0, 5, 10);
    plots[0]->SetFlagBits(kNotSelectable, true);
    Action(kPlotAutoscale);
    Click(plots[0]);
    plots[0]->Draw(Entry().MainView(), nullptr);
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 0);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), 30);
    EXPECT_EQ(UndoNames().front(), "Auto-scale");
    EXPECT_TRUE(plots[0]->HasFlag(kNotSelectable)) << "the plot is not selectable again";
    Entry().undoStack->Undo();
    plots[0]->Draw(Entry().MainView(), nullptr);
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 5);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), 10);
}

// The data tools answer through the script library: questions get the test's answer, messages are kept.
class DataTools : public PlotTools {
protected:
    std::optional<QString> answer;
    std::vector<std::string> messages;
    void SetUp() override {
        PlotTools::SetUp();
        ui::SetInputAnswerer([this](const ui::InputQuestionT& q) -> std::optional<QString> {
            if (q.isMessage) {
                messages.push_back((q.title + ": " + q.prompt).toStdString());
                return std::nullopt;
            }
            return answer;
        });
    }
    void TearDown() override {
        ui::SetInputAnswerer(nullptr);
        PlotTools::TearDown();
    }
};

constexpr int32_t kScrollDataDialog = 55, kInstrumentServer = 138, kDataFileTool = 139;

TEST_F(DataTools, TheScrollDataDialogSetsTheStepOfTheSelectedPlots) {
    ShowRange(0, 5, 10);
    Click(plots[0]);
    answer = QString("0.5");
    Action(kScrollDataDialog);
    EXPECT_DOUBLE_EQ(X(0)->Step(), 0.5);
    EXPECT_TRUE(messages.empty()) << messages.front();
    Action(kScrollRight);
    EXPECT_DOUBLE_EQ(X(0)->Minimum(), 5.5);
    EXPECT_DOUBLE_EQ(X(0)->Maximum(), 10.5);
    // A step that is no positive number is refused with a message and changes nothing.
    answer = QString("-2");
    Action(kScrollDataDialog);
    EXPECT_DOUBLE_EQ(X(0)->Step(), 0.5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.back().find("greater than zero"), std::string::npos) << messages.back();
}

TEST_F(DataTools, TheScrollDataDialogSaysWhatIsMissing) {
    answer = QString("1");
    Action(kScrollDataDialog);
    ASSERT_EQ(messages.size(), 1u) << "nothing selected";
    EXPECT_NE(messages.back().find("Select the plots"), std::string::npos) << messages.back();
    // An auto-scaled plot keeps the step of its ticks.
    const double step = X(1)->Step();
    Click(plots[1]);
    Action(kScrollDataDialog);
    EXPECT_DOUBLE_EQ(X(1)->Step(), step);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages.back().find("auto-scale off"), std::string::npos) << messages.back();
}

TEST_F(DataTools, ToolsThisInstallationLacksSaySo) {
    const struct {
        int32_t code;
        const char* says;
    } cases[] = {{kInstrumentServer, "instrument server is not installed"},
                 {kDataFileTool, "data-file tool is not installed"}};
    for (const auto& c : cases) {
        messages.clear();
        Action(c.code);
        ASSERT_EQ(messages.size(), 1u) << c.code;
        EXPECT_NE(messages.front().find(c.says), std::string::npos) << messages.front();
    }
}

// The dataset pull-down names the chosen dataset with its action.
TEST_F(DataTools, ChoosingTheDefaultDatasetAgainLeavesTheDocumentUnmodified) {
    PVdssObjC* dataset = doc->PageOwner()->GetDatasetObject();
    ASSERT_TRUE(dataset);
    auto choose = [this](const char* name) {
        ActionInC action(135, pvs_win_inst(win->WinInst()), ZslWinInstC(), StringC(name));
        sys->DispatchActionEvent(action);
    };
    const StringC current = dataset->DefaultDataset();
    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    choose(current.c_str());
    EXPECT_EQ(dataset->DefaultDataset(), current);
    EXPECT_FALSE(doc->State() & PVobjC::ModifiedE);
    choose("other");
    EXPECT_EQ(dataset->DefaultDataset(), StringC("other"));
    EXPECT_TRUE(doc->State() & PVobjC::ModifiedE);
}

// A stacked plot shows one x range over plots of their own y ranges: a zoom rectangle drawn on it is
// refused with a message, leaves nothing to undo and the document unmodified.
TEST_F(DataTools, AZoomRectangleOnAStackedPlotSaysItIsNotSupported) {
    PVgocFactoryC factory(&Page());
    auto* stack = dynamic_cast<PVplotCtrC*>(factory.create("StackedPlot", PVvalT::Null(), PVvalT::Null()));
    ASSERT_TRUE(stack);
    ASSERT_FALSE(Page().AddKid(stack).IsEmpty());
    stack->Set("Bbox", PVvalT::InitRect(PVrectT::Init(11000, 1000, 15000, 7000)));
    IterIdC it;
    ASSERT_TRUE(stack->GetNew("Plot", it, PVvalT::Null(), PVvalT::Null()));
    stack->Draw(Entry().MainView(), nullptr);
    const size_t before = UndoNames().size();
    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    const PVrectT r = stack->GetBbox();
    Action(kPlotZoomRect);
    DragFromTo(PVpointT{r.left + 500, r.top + 500}, PVpointT{r.right - 500, r.bottom - 500});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("not supported on a stacked plot"), std::string::npos) << messages.front();
    EXPECT_EQ(UndoNames().size(), before);
    EXPECT_FALSE(doc->State() & PVobjC::ModifiedE);
}

// The probed trace goes to the first selected plot only; without a probing parent the user hears why
// nothing was added.
TEST_F(DataTools, AddingTheProbedTraceAsksOnceForTheFirstSelectedPlot) {
    constexpr int32_t kSelectPlotAndAddTrace = 167;
    Click(plots[0]);
    Select(plots[1]);
    Action(kSelectPlotAndAddTrace);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("No circuit is being probed"), std::string::npos) << messages.front();
}

} // namespace
