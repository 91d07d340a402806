// The rectangular plot without real traces: construction from the factory and by the new-plot box, the
// axis factory and the default axes, margins that come back to their defaults without moving the plot
// region, the minimum size, axis ranges without data, the drawn axes of a plot without traces, and the
// axis services.
#include "PlotTestSupport.h"

#include "model/PVgocFactoryC.h"
#include "plot/PVtickTextC.h"
#include "plot/RcsC.h"

#include <cmath>

namespace {

using plottest::TestTraceC;

class RectPlot : public plottest::PlotTest {
protected:
    PVpageOwnerC document;
    // Belongs to the page once SetUp has added it, so the tests do not delete it.
    RcsC* plot = nullptr;

    void SetUp() override {
        PlotTest::SetUp();
        // The sizes have to be in place before the plot is built, because the factory constructor
        // takes its box from them.
        SetGlobal("PlotWidth", PVvalT::InitInt(6000));
        SetGlobal("PlotHeight", PVvalT::InitInt(4000));
        PVgocFactoryC factory(document.Pages().at(0));
        plot = new RcsC(factory);
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
    }
    std::vector<StringC> AxisNames() const {
        std::vector<StringC> out;
        for (PVaxisC* a : plot->Axes())
            out.push_back(a->AxisName());
        return out;
    }
};

TEST_F(RectPlot, AFactoryPlotTakesItsSizeColourAndLegendFromTheDefaults) {
    // The fixture's plot was built before these entries existed, so new plots are made to read
    // them.
    plottest::standIn().values[{LcsC::kGoType, "Color"}] = PVvalT::InitInt(7);
    plottest::standIn().values[{LcsC::kGoType, "LegendOnOff"}] = PVvalT::InitInt(0);
    plottest::standIn().values[{LcsC::kGoTypeLegend, "LegendMaxNumberOfRows"}] = PVvalT::InitInt(40);
    PVgocFactoryC factory(document.Pages().at(0));
    RcsC made(factory);
    // Rectangles run top, left, bottom, right, so the height of 4000 comes before the width of
    // 6000.
    EXPECT_EQ(made.GetBbox(), PVrectT::Init(0, 0, 4000, 6000));
    EXPECT_EQ(made.Color(), 7);
    EXPECT_EQ(made.Fields().legendOn, 0);
    // The limit is one more than the configured number of rows: 40 gives 41.
    EXPECT_EQ(made.LegendRowLimit(), 41);
    EXPECT_EQ(made.GoTypeId(), 9);
    EXPECT_EQ(made.TypeName(), StringC("Plot"));
    EXPECT_TRUE(made.HasDataChanged());

    // A plot made from a rectangle keeps that rectangle but still takes its colour from the
    // defaults.
    RcsC dragged(PVrectT::Init(100, 200, 2100, 3200));
    EXPECT_EQ(dragged.GetBbox(), PVrectT::Init(100, 200, 2100, 3200));
    EXPECT_EQ(dragged.Color(), 7);
}

TEST_F(RectPlot, AFreePlotGetsFourAxesAndOnlyTheFirstOfASideDrawsAGrid) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    EXPECT_EQ(AxisNames(),
              (std::vector<StringC>{"X Axis", "Y Axis", "Right Y Axis", "Bottom X Axis"}));
    EXPECT_EQ(plot->FindAxisByName("X Axis")->GridOn(), 1);
    EXPECT_EQ(plot->FindAxisByName("Y Axis")->GridOn(), 1);
    EXPECT_EQ(plot->FindAxisByName("Right Y Axis")->GridOn(), 0);
    EXPECT_EQ(plot->FindAxisByName("Bottom X Axis")->GridOn(), 0);
    // The index counts from zero among the axes of one kind, so 1 means the second x axis.
    EXPECT_EQ(plot->FindAxis(LcsC::XaxisE, 1)->AxisName(), StringC("Bottom X Axis"));
    // Every axis has its two tick-label prototypes and answers to the plot.
    for (PVaxisC* axis : plot->Axes()) {
        int labels = 0;
        for (const auto& slot : *axis->Kids())
            if (dynamic_cast<PVtickTextC*>(slot->GetTarget())) ++labels;
        EXPECT_EQ(labels, 2) << axis->AxisName().str();
        EXPECT_EQ(axis->Plot(), plot);
        EXPECT_TRUE(axis->HasFlag(RcsC::kMadeByPlotFlags));
    }
    EXPECT_EQ(plot->CreateAxis(LcsC::LeftYaxisE, "Y Axis"), nullptr) << "a taken name makes no axis";
    // The refused request must not leave a half-made axis behind in the list.
    EXPECT_EQ(plot->Axes().size(), 4u);
    // Laying out again makes nothing new.
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    EXPECT_EQ(plot->Axes().size(), 4u);
}

TEST_F(RectPlot, APlotInAStackGetsOnlyTheFirstXAndYAxes) {
    PVpageOwnerC other;
    plottest::TestKidC stack(LcsC::kGoTypeStackedPlot);
    // Sets every bit of the mask before the plot is added as a kid.
    stack.SetKidMaskWord(-1);
    PVgocFactoryC factory(other.Pages().at(0));
    auto* inner = new RcsC(factory);
    ASSERT_FALSE(stack.AddKid(inner).IsEmpty());
    inner->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    EXPECT_EQ(inner->Axes().size(), 2u);
    EXPECT_TRUE(inner->FindAxisByName("X Axis"));
    EXPECT_TRUE(inner->FindAxisByName("Y Axis"));
    // `inner` was handed to the stack, so it is deleted here with the stack's kids and not
    // separately.
    stack.DeleteAllKids();
}

TEST_F(RectPlot, UnlockedMarginsComeBackWithoutMovingThePlotRegion) {
    plot->SetBbox(PVrectT::Init(0, 0, 5000, 8000));
    // A reference, so the checks below read what InitMargins has written.
    LcsC::FieldsT& f = plot->Fields();
    f.leftMargin = 900;
    f.rightMargin = 300;
    f.topMargin = 400;
    f.bottomMargin = 700;
    f.bottomMarginLock = 1;
    // The region is noted before the call: top 400, left 900, bottom 4300, right 7700. As margins
    // shrink, the outer box has to follow: its top becomes 400 - 125 = 275, its left 900 - 500 =
    // 400 and its right 7700 + 100 = 7800. The bottom stays at 5000 because its margin is locked.
    const PVrectT region = PVrectT::Init(0 + 400, 0 + 900, 5000 - 700, 8000 - 300);
    plot->InitMargins();
    EXPECT_EQ(f.leftMargin, 500);
    EXPECT_EQ(f.rightMargin, 100);
    EXPECT_EQ(f.topMargin, 125);
    EXPECT_EQ(f.bottomMargin, 700) << "a locked margin stays";
    const PVrectT box = plot->GetBbox();
    EXPECT_EQ(PVrectT::Init(box.top + f.topMargin, box.left + f.leftMargin, box.bottom - f.bottomMargin,
                            box.right - f.rightMargin),
              region);
}

TEST_F(RectPlot, ASmallBoxGrowsToHoldItsMarginsFirst) {
    plot->SetBbox(PVrectT::Init(100, 100, 200, 200));
    // The answer is 0 although the box has grown, so it cannot be read as "nothing changed". The
    // top left corner stays put; beyond the margins, 333 by 250 is left for the plot region.
    EXPECT_EQ(plot->EnforceMinimumSize(), 0);
    // 500 + 100 + 333 wide, 125 + 500 + 250 high.
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(100, 100, 100 + 875, 100 + 933));
}

TEST_F(RectPlot, APlotWithoutTracesDrawsOneXAndOneYAxisOverMinusOneToOne) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    plot->InitAxisRanges();
    for (PVaxisC* axis : plot->Axes()) {
        // Without data each axis gets the range -1 to 1, not an empty one.
        EXPECT_EQ(axis->DataMinimum(), -1);
        EXPECT_EQ(axis->DataMaximum(), 1);
    }
    int drawn = 0;
    for (PVaxisC* axis : plot->Axes())
        drawn += plot->AxisHasTrace(axis);
    // AxisHasTrace reports real use by a trace, so it denies even the axes that a bare plot shows.
    EXPECT_EQ(drawn, 0);
    // A trace on the right y axis makes that axis the one drawn; the left one is hidden.
    auto* trace = new TestTraceC();
    // Just the y axis is named; the last check shows that the trace uses "X Axis" without being
    // told.
    trace->yAxis = "Right Y Axis";
    ASSERT_FALSE(plot->AddKid(trace).IsEmpty());
    EXPECT_TRUE(plot->AxisHasTrace(plot->FindAxisByName("Right Y Axis")));
    EXPECT_FALSE(plot->AxisHasTrace(plot->FindAxisByName("Y Axis")));
    EXPECT_TRUE(plot->AxisHasTrace(plot->FindAxisByName("X Axis")));
}

TEST_F(RectPlot, ADegenerateRangeIsWidenedAroundItsValue) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    plot->SetAxisDataRange("X Axis", 5, 5);
    PVaxisC* x = plot->FindAxisByName("X Axis");
    // The range grows on both sides by 5 * 1e-14. The tolerance is smaller than the gap between
    // neighbouring doubles near 5, so this is in effect a test for equality.
    EXPECT_NEAR(x->DataMinimum(), 5 - 5e-14, 1e-20);
    EXPECT_NEAR(x->DataMaximum(), 5 + 5e-14, 1e-20);
}

TEST_F(RectPlot, AxisServicesConvertAndFindTheZeroLine) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    PVaxisC* y = plot->FindAxisByName("Y Axis");
    // World y grows downwards, so the axis starts at the bottom, 3500, and ends at the top, 125.
    y->SetEndPoints(PVpointT::Init(500, 3500), PVpointT::Init(500, 125));
    y->SetRange(-1, 3);
    struct RowT {
        double minimum, maximum;
        int32_t flag, expected;
    } rows[] = {
        {-1, 3, 0, 3500},                              // flag 0: the start
        {0, 3, 1, 3500},                               // nothing below zero: the start
        {-3, -1, 1, 125},                              // nothing above zero: the end
        {-1, 3, 1, 3500 - int32_t(0.25 * (3500 - 125))} // a quarter of the way up
    };
    // With -1 to 3, zero lies (0 + 1) / 4 = 0.25 along the axis. A quarter of 3375 is 843.75, cut
    // to 843, which gives 3500 - 843 = 2657. Where zero lies outside the range, the nearer end is
    // the baseline.
    for (const RowT& r : rows) {
        y->SetRange(r.minimum, r.maximum);
        EXPECT_EQ(plot->GetAxisBaseline("Y Axis", r.flag), r.expected) << r.minimum << " " << r.flag;
    }
    EXPECT_EQ(plot->GetAxisKind("Right Y Axis"), LcsC::RightYaxisE);
    // Unknown names are not errors: the kind is 0, and the conversion below hands the value back
    // unchanged.
    EXPECT_EQ(plot->GetAxisKind("No Axis"), 0);
    EXPECT_EQ(plot->AxisValueToWorld("No Axis", 2.5), 2.5);
    plot->FindAxisByName("Bottom X Axis")->SetLineThickness(7);
    // One thickened axis is enough, since the largest thickness among the axes is answered.
    EXPECT_EQ(plot->GetMaxAxisLineThick(), 7);
}

TEST_F(RectPlot, ANewPlotPutsItsPlotRegionOnTheDraggedBox) {
    plot->SetBbox(PVrectT::Init(0, 0, 4000, 6000));
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    // Fixes the margins the rest relies on: top 125, left 500, bottom 500, right 100.
    ASSERT_EQ(plot->GetPlotRegion(), PVrectT::Init(125, 500, 3500, 5900));
    const PVrectT dragged = PVrectT::Init(1000, 2000, 3000, 5000);

    // Keeping the size moves the plot so the region's corner lies on the box's corner.
    plot->PlaceNewPlot(nullptr, dragged, true);
    // The region's corner was at (125, 500), so the box starts at 1000 - 125 = 875 and 2000 - 500
    // = 1500 and keeps its 4000 by 6000. The region thus runs past the dragged box instead of
    // fitting it.
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(875, 1500, 4875, 7500));

    // The first placement moved the plot, so the second starts again from the original box.
    plot->SetBbox(PVrectT::Init(0, 0, 4000, 6000));
    // Without keeping the size, the region takes the dragged rectangle itself and the box is that
    // rectangle plus its margins.
    plot->PlaceNewPlot(nullptr, dragged, false);
    const PVrectT box = plot->GetBbox();
    const LcsC::FieldsT& f = plot->Fields();
    EXPECT_EQ(PVrectT::Init(box.top + f.topMargin, box.left + f.leftMargin, box.bottom - f.bottomMargin,
                            box.right - f.rightMargin),
              dragged)
        << "the margins with the labels lie outside the dragged box";
}

TEST_F(RectPlot, ACopyIsARectangularPlotWithItsOwnAxes) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 4000, 6000));
    PVgocC* out = nullptr;
    ASSERT_EQ(plot->Copy(out, nullptr), 1);
    // The copy belongs to no page, so the test has to own it; `rect` is just a typed view of the
    // same object.
    std::unique_ptr<PVgocC> copy(out);
    auto* rect = dynamic_cast<RcsC*>(copy.get());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->GoTypeId(), 9);
    EXPECT_EQ(rect->Axes().size(), 4u);
    // The copied axes must point to the copy. Had they kept the original as their plot, they would
    // answer to the wrong one.
    EXPECT_EQ(rect->FindAxisByName("X Axis")->Plot(), rect);
    EXPECT_EQ(rect->HistoryIndicator(), nullptr);
}

} // namespace
