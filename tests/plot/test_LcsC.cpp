// The plot base: margins from the drawing resolution, where kids land, copies with cloned inner pages,
// the look-ups of axes, traces and colours, the plot region, margin fitting and shared axis scales.
#include "PlotTestSupport.h"

#include "model/CallContextT.h"
#include "plot/LcsC.h"
#include "plot/PVplotTextC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

namespace {

using plottest::PlotTest;
using plottest::TestKidC;
using plottest::TestTraceC;

using Plot = plottest::PlotOnPage;

TEST_F(Plot, MarginsAreFractionsOfTheDrawingResolution) {
    struct RowT {
        int32_t resolution, left, right, top, bottom;
    };
    // Left and bottom are a half, right a tenth and top an eighth, with fractions cut off: 72
    // gives 36, 7, 9 and 36, and 1001 gives the same as 1000.
    const RowT rows[] = {
        {1000, 500, 100, 125, 500}, {1001, 500, 100, 125, 500}, {72, 36, 7, 9, 36}, {0, 0, 0, 0, 0}};
    for (const RowT& r : rows) {
        SetGlobal("DrawResolution", PVvalT::InitInt(r.resolution));
        // A new plot for each row, made after the global has changed, so it picks up that row's
        // resolution.
        LcsC p;
        EXPECT_EQ(p.Fields().leftMargin, r.left) << r.resolution;
        EXPECT_EQ(p.Fields().rightMargin, r.right) << r.resolution;
        EXPECT_EQ(p.Fields().topMargin, r.top) << r.resolution;
        EXPECT_EQ(p.Fields().bottomMargin, r.bottom) << r.resolution;
    }
}

TEST_F(Plot, ANewPlotStartsChangedWithItsKidMasks) {
    EXPECT_TRUE(plot->HasDataChanged());
    EXPECT_EQ(plot->Fields().changeBits, 1);
    EXPECT_EQ(plot->Fields().lastAxisNameUsed, StringC("Y Axis"));
    EXPECT_EQ(plot->Fields().legendOn, 1);
    EXPECT_EQ(plot->Fields().expandBox, 1);
    EXPECT_EQ(plot->GocState() & LcsC::kPlotStateBits, LcsC::kPlotStateBits);
    EXPECT_EQ(plot->GoTypeId(), LcsC::kGoType);

    uint32_t low = 0, high = 0;
    plot->GetKidMask(low, high);
    EXPECT_EQ(low & ((1u << 19) | (1u << 23)), (1u << 19) | (1u << 23));
    EXPECT_EQ(low & (1u << 14), 0u);
    // The qualified call skips the plot's own override. The container's mask is exactly bits 19
    // and 23, while the plot's answer above is only required to include them.
    plot->PVcontainerC::GetKidMask(low, high);
    EXPECT_EQ(low, (1u << 19) | (1u << 23));
    for (PVpageC* page : plot->InnerPageOwner()->Pages()) {
        page->GetKidMask(low, high);
        EXPECT_EQ(low & (1u << LcsC::kGoTypeGroup), 0u);
    }
}

TEST_F(Plot, AxesAndTracesLandOnTheInnerPageGroupsAndTheLogoOnThePlot) {
    PVrectAxisC* axis = Axis("X Axis", 1);
    auto* trace = Add(new TestTraceC());
    auto* title = Add(new TestKidC(LcsC::kGoTypePlotTitle));
    // Kids come back in the order they were added, whatever their types.
    EXPECT_EQ(Inner(), (std::vector<GraphObjC*>{axis, trace, title}));
    EXPECT_TRUE(Own().empty());
    EXPECT_EQ(plot->FindPlotTitle(), title);

    // A group on the plot needs the plot to admit groups; it never goes to the inner page.
    TestKidC stray(LcsC::kGoTypeGroup);
    // Kids that are expected to be refused live on the stack: the plot does not take them, so they
    // are destroyed at the end of the test.
    EXPECT_TRUE(plot->AddKid(&stray).IsEmpty());
    auto* group = new TestKidC(LcsC::kGoTypeGroup);
    ASSERT_FALSE(plot->InsertKid(group).IsEmpty());
    auto* second = new TestKidC(LcsC::kGoTypeGroup);
    // The same call refused a group a moment ago. It works now because InsertKid has taken one in
    // between, so the order of these steps matters.
    ASSERT_FALSE(plot->AddKid(second).IsEmpty());
    auto* logo = new TestKidC(LcsC::kGoTypePlotLogo);
    ASSERT_FALSE(plot->AddOwnKidAdmitted(logo).IsEmpty());
    EXPECT_EQ(Own(), (std::vector<PVbaseC*>{group, second, logo}));
    // Still the axis, trace and title: neither the groups nor the logo reached the inner page.
    EXPECT_EQ(Inner().size(), 3u);
    // The logo was admitted for its own addition only.
    TestKidC another(LcsC::kGoTypePlotLogo);
    EXPECT_TRUE(plot->AddKid(&another).IsEmpty());
}

TEST_F(Plot, TheTitleIsMadeOnceInThePlotsTitleStyle) {
    // Stored under the plot's GO type, not the title's, and before the title is made, since the
    // style is read from there.
    plottest::standIn().values[{LcsC::kGoType, "TitleFontSize"}] = PVvalT::InitInt(240);
    plottest::standIn().values[{LcsC::kGoType, "TitleColor"}] = PVvalT::InitInt(6);
    // Looking for the title does not create one; only GetOrCreatePlotTitle does, and its second
    // call returns the same object.
    EXPECT_EQ(plot->FindPlotTitle(), nullptr);
    GraphObjC* title = plot->GetOrCreatePlotTitle();
    ASSERT_NE(title, nullptr);
    auto* text = dynamic_cast<PVplotTextC*>(title);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(plot->GetOrCreatePlotTitle(), title);
    EXPECT_EQ(Inner(), std::vector<GraphObjC*>{title});
    EXPECT_EQ(text->GetFontSize(), 240);
    EXPECT_EQ(text->GetTextColor(), 6);
    EXPECT_EQ(text->Justification(), 1);
    EXPECT_TRUE(title->HasFlag(PVbaseC::FlagNotMovableE));
    EXPECT_TRUE(title->HasFlag(0x8000));
    // The inner page owner's mask was widened for the title only.
    uint32_t low = 0, high = 0;
    plot->GetKidMask(low, high);
    EXPECT_EQ(low & (1u << LcsC::kGoTypePlotTitle), 0u);
}

TEST_F(Plot, ATraceMarkerGoesToTheNearestTrace) {
    // With no trace on the plot there is nothing to hold a marker, so it is refused.
    TestKidC lost(LcsC::kGoTypeTraceMarker);
    EXPECT_TRUE(plot->AddKid(&lost).IsEmpty());

    auto* far = Add(new TestTraceC());
    auto* near = Add(new TestTraceC());
    auto* tie = Add(new TestTraceC());
    // A plain signed comparison would choose -50 as the smallest. The marker must go to a trace at
    // 10 instead, so a negative distance does not count as nearer.
    far->distance = -50;
    near->distance = 10;
    tie->distance = 10;
    auto* marker = new TestKidC(LcsC::kGoTypeTraceMarker);
    ASSERT_FALSE(plot->AddKid(marker).IsEmpty());
    // Two traces share the distance 10, and the one added first wins.
    EXPECT_EQ(marker->GetOwner(), near);
    EXPECT_EQ(Inner().size(), 3u);
}

TEST_F(Plot, ACopyOwnsClonedInnerPagesAndStartsChanged) {
    PVrectAxisC* axis = Axis("X Axis", 1);
    Add(new TestTraceC(7));
    plot->Fields().leftMargin = 777;
    plot->Fields().lastDatasetUsed = "ds";
    // The flag and the logo are set only so that the copy can be seen to drop them, while the
    // margin and dataset name must carry over.
    plot->SetFlagBits(GraphObjC::kFlagAutoPlotE, true);
    plot->SetPlotLogo(plot);
    // Clears the mark on the source, so the copy's changed state has to come from copying.
    plot->GraphObjC::SetDataChanged(0);

    LcsC copy(*plot);
    EXPECT_EQ(copy.Fields().leftMargin, 777);
    EXPECT_EQ(copy.Fields().lastDatasetUsed, StringC("ds"));
    EXPECT_TRUE(copy.HasDataChanged());
    EXPECT_EQ(copy.Fields().changeBits & 1, 1);
    EXPECT_FALSE(copy.HasFlag(GraphObjC::kFlagAutoPlotE));
    EXPECT_EQ(copy.PlotLogo(), nullptr);

    // The pages must be separate, or a change to the copy's axes would reach the source as well.
    ASSERT_NE(copy.ActiveInnerPage(), plot->ActiveInnerPage());
    GraphObjC* cloned = copy.FindAxisByName("X Axis");
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, axis);
    ASSERT_EQ(copy.Traces().size(), 1u);
    // Colour 7 shows that the trace in the copy was cloned from the source's trace.
    EXPECT_EQ(copy.Traces()[0]->Color(), 7);
    EXPECT_EQ(plot->FindAxisByName("X Axis"), axis);
}

TEST_F(Plot, AxesAreFoundByOrientationAndName) {
    PVrectAxisC* x = Axis("X Axis", 1);
    PVrectAxisC* y = Axis("Y Axis", 2);
    PVrectAxisC* y2 = Axis("Second Y", 2);
    EXPECT_EQ(plot->FindAxis(2, 0), y);
    // The second argument counts among axes of the same orientation, from zero and in the order
    // added: "Second Y" is the third axis but the second with orientation 2. An index past the end
    // or below zero gives null.
    EXPECT_EQ(plot->FindAxis(2, 1), y2);
    EXPECT_EQ(plot->FindAxis(2, 2), nullptr);
    EXPECT_EQ(plot->FindAxis(1, 0), x);
    EXPECT_EQ(plot->FindAxis(4, 0), nullptr);
    EXPECT_EQ(plot->FindAxis(1, -1), nullptr);
    EXPECT_EQ(plot->FindAxisByName("Second Y"), y2);
    EXPECT_EQ(plot->FindAxisByName("Right Y Axis"), nullptr);
    EXPECT_EQ(plot->GetAxisXform("Right Y Axis"), nullptr);
}

TEST_F(Plot, TracesAreFoundByIdInDrawingOrder) {
    auto* a = Add(new TestTraceC());
    auto* b = Add(new TestTraceC());
    EXPECT_EQ(plot->Traces(), (std::vector<GraphObjC*>{a, b}));
    EXPECT_EQ(plot->FindTraceById(b->Uid()), b);
    // Picks an id that neither trace has. If b is 7 and a is 8, then 8 is taken and 9 is tried;
    // otherwise b's id plus one is free.
    EXPECT_EQ(plot->FindTraceById(b->Uid() + 1 == a->Uid() ? b->Uid() + 2 : b->Uid() + 1), nullptr);
}

TEST_F(Plot, TraceColoursWrapAroundThePaletteAndAnEmptyOneKeepsTheColour) {
    std::vector<TestTraceC*> traces;
    // Colours 90 to 93 lie outside the palette, so a kept colour cannot be mistaken for an
    // assigned one.
    for (int i = 0; i < 4; ++i)
        traces.push_back(Add(new TestTraceC(90 + i)));
    SetGlobal("TraceColors", ColourList({4, 5, 6}));
    EXPECT_EQ(plot->NextTraceColor(traces[0]), 4);
    EXPECT_EQ(plot->NextTraceColor(traces[2]), 6);
    // The trace's position is taken modulo the palette size: 3 % 3 is 0, the first colour. The
    // outside trace below counts as position 4, and 4 % 3 is 1, which gives 5.
    EXPECT_EQ(plot->NextTraceColor(traces[3]), 4);
    // A trace that is not the plot's counts after all of them.
    TestTraceC outside;
    EXPECT_EQ(plot->NextTraceColor(&outside), 5);

    SetGlobal("TraceColors", ColourList({}));
    EXPECT_EQ(plot->NextTraceColor(traces[3]), 93);
    // A value that is not a list is treated like an empty one, and the trace keeps its own 91.
    SetGlobal("TraceColors", PVvalT::InitInt(3));
    EXPECT_EQ(plot->NextTraceColor(traces[1]), 91);
}

TEST_F(Plot, ThePlotRegionSpansTheFirstAxes) {
    EXPECT_EQ(plot->GetPlotRegion(), PVrectT::Init(0, 0, 0, 0));
    Axis("Y Axis", 2, {100, 900}, {100, 50});
    // Without an x axis the region stays empty.
    EXPECT_EQ(plot->GetPlotRegion(), PVrectT::Init(0, 0, 0, 0));
    LcsC lone;
    ASSERT_FALSE(lone.AddKid(plottest::makeAxis("X Axis", 1, {120, 800}, {700, 800})).IsEmpty());
    // Rectangles are given as top, left, bottom, right. A lone x axis gives a region of no height,
    // at 800 from 120 to 700, whereas a lone y axis gives none at all.
    EXPECT_EQ(lone.GetPlotRegion(), PVrectT::Init(800, 120, 800, 700));

    Axis("X Axis", 1, {120, 800}, {700, 800});
    // The y axis runs from 900 up to 50 at 100 across, and the x axis from 120 to 700 at 800 down.
    // The region encloses both and is in order, although the y axis starts at its larger value.
    EXPECT_EQ(plot->GetPlotRegion(), PVrectT::Init(50, 100, 900, 700));
}

class FitMargins : public Plot {
protected:
    std::unique_ptr<PVviewC> view;
    void SetUp() override {
        // Has to come first, as it creates the plot used on the next line.
        Plot::SetUp();
        plot->SetBbox(PVrectT::Init(0, 0, 1000, 2000));
        // The view is given the same rectangle twice, equal to the plot's box, so an overhang in
        // these tests adds to a margin one for one.
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 1000, 2000), PVrectT::Init(0, 0, 1000, 2000),
                                         1.0, 1);
    }
};

TEST_F(FitMargins, AKidOutOnTheLeftWidensTheLeftMarginAndTheBox) {
    // A left edge of 10 is still inside the box, so nothing changes and the answer is 0.
    EXPECT_EQ(plot->FitMargins(PVrectT::Init(100, 10, 200, 300), view.get(), nullptr), 0);
    EXPECT_EQ(plot->Fields().leftMargin, 500);

    EXPECT_EQ(plot->FitMargins(PVrectT::Init(100, -40, 200, 300), view.get(), nullptr), 1);
    // The kid sticks out by 40, so 500 becomes 540 and the box moves its left edge to -40.
    EXPECT_EQ(plot->Fields().leftMargin, 540);
    EXPECT_EQ(plot->Fields().rightMargin, 100);
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(0, -40, 1000, 2000));
}

TEST_F(FitMargins, EverySideGrowsByItsOverhang) {
    // Out by 30 at the top, 20 at the bottom and 5 on the right: 125 becomes 155, 500 becomes 520
    // and 100 becomes 105. The left edge at 10 is inside, so that margin keeps its 500.
    EXPECT_EQ(plot->FitMargins(PVrectT::Init(-30, 10, 1020, 2005), view.get(), nullptr), 1);
    EXPECT_EQ(plot->Fields().topMargin, 155);
    EXPECT_EQ(plot->Fields().bottomMargin, 520);
    EXPECT_EQ(plot->Fields().rightMargin, 105);
    EXPECT_EQ(plot->Fields().leftMargin, 500);
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(-30, 0, 1020, 2005));
}

TEST_F(FitMargins, LockedMarginsStayAndABoxThatMayNotGrowStays) {
    LcsC::FieldsT& f = plot->Fields();
    f.leftMarginLock = f.rightMarginLock = f.topMarginLock = f.bottomMarginLock = 1;
    // With all four sides locked the box stays too, even though expandBox is still on.
    EXPECT_EQ(plot->FitMargins(PVrectT::Init(-30, -40, 1020, 2005), view.get(), nullptr), 0);
    EXPECT_EQ(f.leftMargin, 500);
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(0, 0, 1000, 2000));

    f.leftMarginLock = 0;
    // Margin and box are separate: with expandBox off the margin still grows by 40 and the answer
    // is 1, but the box keeps its size.
    f.expandBox = 0;
    EXPECT_EQ(plot->FitMargins(PVrectT::Init(10, -40, 20, 30), view.get(), nullptr), 1);
    EXPECT_EQ(f.leftMargin, 540);
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(0, 0, 1000, 2000));
}

TEST_F(FitMargins, AKidFarOutSaturatesInsteadOfWrapping) {
    EXPECT_EQ(plot->FitMargins(PVrectT::Init(0, INT32_MIN, 10, 10), view.get(), nullptr), 1);
    // The overhang of INT32_MIN is 2147483648, one more than an int32_t can hold, even before the
    // old margin is added.
    EXPECT_EQ(plot->Fields().leftMargin, INT32_MAX);
    EXPECT_EQ(plot->GetBbox().left, INT32_MIN);
}

TEST_F(Plot, AChangedAxisMarksThePlotAndDropsThePointsOfItsTraces) {
    PVrectAxisC* x = Axis("X Axis", 1);
    Axis("Y Axis", 2);
    auto* bound = Add(new TestTraceC());
    auto* other = Add(new TestTraceC());
    // Both names are changed, so this trace shares no axis with the other one and must keep its
    // points.
    other->xAxis = "Bottom X Axis";
    other->yAxis = "Right Y Axis";
    // A new plot starts out changed, so the mark and the bits are cleared to show that AxisChanged
    // sets them.
    plot->GraphObjC::SetDataChanged(0);
    plot->Fields().changeBits = 0;

    plot->AxisChanged(x);
    EXPECT_TRUE(plot->HasDataChanged());
    EXPECT_EQ(plot->Fields().changeBits, 1);
    EXPECT_EQ(bound->dropped, 1);
    EXPECT_EQ(other->dropped, 0);

    // A plot on nothing has nobody to tell and stays as it is.
    LcsC loose;
    loose.GraphObjC::SetDataChanged(0);
    loose.AxisChanged(x);
    EXPECT_FALSE(loose.HasDataChanged());
}

TEST_F(Plot, AxesOfTheReferencesOrientationTakeItsManualScale) {
    PVrectAxisC* x = Axis("X Axis", 1);
    PVrectAxisC* x2 = Axis("Bottom X Axis", 1);
    PVrectAxisC* y = Axis("Y Axis", 2);
    auto* trace = Add(new TestTraceC());
    // Binds the trace to the second x axis, so its points are dropped only if the scale reaches
    // more than the first axis of that orientation.
    trace->xAxis = "Bottom X Axis";

    PVrectAxisC reference;
    reference.SetOrientation(1);
    reference.SetRange(10, 1000);
    reference.SetDataRange(1, 2000);
    reference.SetLog(1);
    reference.Tick()->SetStep(0.5);
    reference.Tick()->SetMinorSpacing(0.1);
    reference.Tick()->SetMinorCount(9);
    plot->GraphObjC::SetDataChanged(0);

    plot->CopyAxisScale(&reference);
    for (PVrectAxisC* a : {x, x2}) {
        // Autoscaling is switched off along with the copy, so the copied limits stand although the
        // data range of 1 to 2000 is wider.
        EXPECT_EQ(a->Autoscale(), 0);
        EXPECT_EQ(a->Minimum(), 10);
        EXPECT_EQ(a->Maximum(), 1000);
        EXPECT_EQ(a->DataMinimum(), 1);
        EXPECT_EQ(a->DataMaximum(), 2000);
        EXPECT_EQ(a->Logarithmic(), 1);
        EXPECT_EQ(a->Transform().IsLog(), 1);
        EXPECT_EQ(a->Tick()->Mode(), PVtickC::kManual);
        EXPECT_EQ(a->Tick()->Step(), 0.5);
        EXPECT_EQ(a->Tick()->MinorSpacing(), 0.1);
        EXPECT_EQ(a->Tick()->MinorCount(), 9);
        // The linear limits remain 10 and 1000 on a logarithmic axis; they are not the exponents 1
        // and 3.
        EXPECT_DOUBLE_EQ(a->Transform().LinearMinimum(), 10);
        EXPECT_DOUBLE_EQ(a->Transform().LinearMaximum(), 1000);
    }
    // This axis has orientation 2 and the reference has 1, so it keeps its own scale.
    EXPECT_EQ(y->Autoscale(), 1);
    EXPECT_EQ(y->Logarithmic(), 0);
    // Two axes changed, but the trace uses just one of them and drops its points once.
    EXPECT_EQ(trace->dropped, 1);
    EXPECT_TRUE(plot->HasDataChanged());
}

TEST_F(Plot, EveryAxisLaysOutItsTicks) {
    PVrectAxisC* x = Axis("X Axis", 1);
    x->SetDataRange(0, 7.3);
    x->SetGeometry(PVrectT::Init(0, 0, 6000, 12000), 1000, 1000, 1000, 1000);
    plot->LayoutAllTicks();
    EXPECT_DOUBLE_EQ(x->Minimum(), 0);
    // Laying out the ticks also widens the range: data ending at 7.3 gives an axis ending at 7.5.
    EXPECT_DOUBLE_EQ(x->Maximum(), 7.5);
    // The plot base does not make traces or axes itself, so both calls answer null.
    EXPECT_EQ(plot->CreateTrace(nullptr, "X Axis", "Y Axis", 1), nullptr);
    EXPECT_EQ(plot->CreateAxis(1, "X Axis"), nullptr);
}

TEST_F(Plot, AxesAnswerToThePlotThatHoldsThemAndTheirTransformIsFoundByName) {
    PVrectAxisC* x = Axis("X Axis", 1);
    EXPECT_EQ(x->Plot(), plot);
    // Compares addresses: the look-up returns the axis's own transform, not a copy of it.
    EXPECT_EQ(plot->GetAxisXform("X Axis"), &x->Transform());
    LcsC copy(*plot);
    PVaxisC* cloned = copy.FindAxisByName("X Axis");
    ASSERT_NE(cloned, nullptr);
    // The cloned axis has to point to the copy. If it still named the source, its changes would
    // mark the wrong plot.
    EXPECT_EQ(cloned->Plot(), &copy);
    // An axis change reaches its plot through the axis.
    plot->GraphObjC::SetDataChanged(0);
    EXPECT_EQ(x->Set("AutoscaleOnOff", PVvalT::InitInt(0)), 1);
    EXPECT_TRUE(plot->HasDataChanged());
}

} // namespace
