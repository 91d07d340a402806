// The plot tools of the palette through the real controller: scrolling the data of the selected plots,
// each scroll one undo step.
#include "DragWorldTest.h"

#include "../data/TableLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"

#include <cmath>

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
    void AddPlot(const PVrectT& box) {
        PVgocFactoryC factory(&Page());
        auto* plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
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
};

constexpr int32_t kScrollLeftEnd = 141, kScrollLeft = 143, kScrollRightEnd = 144, kScrollRight = 146;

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

} // namespace
