// Tick labels on the page: editable end labels with undo, layout beside the axis and turned x labels.
#include "AxisTestSupport.h"
#include "ViewTestSupport.h"

#include "model/XactionIDC.h"
#include "plot/PVtickTextC.h"

#include <gtest/gtest.h>

#include <numbers>

using axistest::FakePlot;

namespace {

// A manual x axis [0, 10] step 2 with its two editable end labels as kids.
struct AxisWithEndLabels {
    FakePlot plot;
    PVrectAxisC axis;
    // Nothing in this struct deletes the two labels; the constructor hands them to the axis
    // through AddKid.
    PVtickTextC* first = new PVtickTextC(PVtickTextC::kFirst);
    PVtickTextC* last = new PVtickTextC(PVtickTextC::kLast);

    // The axis is laid out with its range and step before the labels join it, so they meet a
    // finished axis of five intervals.
    AxisWithEndLabels() {
        axistest::placeAxis(axis, plot, 1, 0, 10);
        axis.Set("AutoscaleOnOff", PVvalT::InitInt(0));
        axis.SetRange(0, 10);
        axis.Tick()->SetStep(2);
        axis.LayoutTicks();
        axis.SetKidMaskWord(-1);
        axis.AddKid(first);
        axis.AddKid(last);
        plot.axisChanged = 0;
    }
};

// Putting 12 in place of the minimum of [0, 10] gives 12 to 10, which is turned round to [10, 12].
// The five intervals are kept, so the step becomes 2 / 5 = 0.4. The redo script repeats the typed
// text, not the resulting range.
TEST(PVtickTextC, TypingIntoTheFirstLabelSetsTheMinimumAsOneUndoStep) {
    AxisWithEndLabels a;
    PVvalT aux;
    EXPECT_EQ(a.first->Set("String", PVvalT::InitString("12"), PVvalT::Null(), &aux), 1);
    EXPECT_DOUBLE_EQ(a.axis.Minimum(), 10);
    EXPECT_DOUBLE_EQ(a.axis.Maximum(), 12);
    EXPECT_DOUBLE_EQ(a.axis.Step(), 0.4);
    EXPECT_EQ(a.axis.Autoscale(), 0);
    ASSERT_EQ(aux.Type(), PVxactionE);
    const XactionIDC record = aux.GetXaction();
    EXPECT_NE(record.RedoScript().AsString().str().find("\"12\""), std::string::npos);
    EXPECT_FALSE(record.UndoScript().AsString().IsEmpty());
    EXPECT_TRUE(record.Records().empty()) << "one record, nothing nested";
}

TEST(PVtickTextC, TypingIntoTheLastLabelWithAPrefix) {
    AxisWithEndLabels a;
    a.axis.SetRange(0, 2.5e9);
    a.axis.Tick()->SetStep(0.5e9);
    a.axis.LayoutTicks();
    // Building the labels is what decides the prefix, so it has to come before typing. With G in
    // force the typed 5 means 5e9, and the five intervals give a step of 1e9.
    a.axis.BuildLabels();
    ASSERT_EQ(a.axis.PrefixLetter(), 'G');
    a.last->Set("String", PVvalT::InitString("5"));
    EXPECT_DOUBLE_EQ(a.axis.Maximum(), 5e9);
    EXPECT_DOUBLE_EQ(a.axis.Step(), 1e9);
}

TEST(PVtickTextC, SnapshotAndAutoscale) {
    AxisWithEndLabels a;
    // The qualified call goes past the tick label's own Set, so the text is stored without being
    // taken as a new axis limit.
    a.first->TextC::Set("String", PVvalT::InitString("0"));
    PVvalT out;
    a.first->Get("SelfSnapshot", out, PVvalT::InitString("t"));
    EXPECT_EQ(out.AsString().str().substr(0, 78),
              "// Tick Label:\n\tset(t, \"String\", \"0\");\n\tset(t, \"AutoscaleOnOff\", FALSE);\n");
    EXPECT_EQ(a.first->Set("AutoscaleOnOff", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(a.axis.Autoscale(), 1);
    PVtickTextC loose(PVtickTextC::kFirst);
    // Without an axis above it the label has nothing to pass the switch to, and Set returns 0.
    EXPECT_EQ(loose.Set("AutoscaleOnOff", PVvalT::InitInt(1)), 0);
}

// A plot object (any graphic kind will do) that is a kid of a page, so handles to it can be made.
class PlotOnPage : public FakePlot {
public:
    PlotOnPage() {
        page.SetKidMaskWord(-1);
        page.AddKid(plot);
    }
    // The label's "Plot" property leads through the axis to this object, so it must return the kid
    // of the page and not the fake itself.
    PVbaseC* PlotObject() override { return plot; }
    GraphObjC page;
    GraphObjC* plot = new TextC;
};

TEST(PVtickTextC, PlotAnswersAHandleToTheAxisPlot) {
    PlotOnPage host;
    PVrectAxisC axis;
    axistest::placeAxis(axis, host, 1, 0, 1);
    auto* label = new PVtickTextC(PVtickTextC::kFirst);
    axis.SetKidMaskWord(-1);
    axis.AddKid(label);
    PVvalT out;
    ASSERT_EQ(label->Get("Plot", out), 1);
    EXPECT_EQ(out.GetIter().GetObject(), host.plot);
    PVtickTextC loose(PVtickTextC::kLast);
    EXPECT_EQ(loose.Get("Plot", out), 0);
}

class LabelLayout : public viewtest::ViewOnRecorder {
protected:
    // Constructed after the recorder base class and before the test body, so the resolution is in
    // force when a test lays out its axis.
    viewtest::DefaultsScope defaults{{{"DrawResolution", 1000}}};
};

TEST_F(LabelLayout, EndLabelsTakeTheirPlaceAndCrowdedXLabelsTurn) {
    AxisWithEndLabels a;
    a.axis.SetTickFontSize(100);
    a.axis.BuildLabels();
    ASSERT_EQ(a.axis.TickLabels().size(), 6u);
    const PVrectT box = a.axis.LayoutTickLabels(a.axis.GetBbox(), view.get());
    EXPECT_GE(box.bottom, a.axis.LabelExtent());
    // The end labels stand over the first and last tick, below the axis line.
    EXPECT_EQ(a.first->GetString().str(), a.axis.TickLabels().front()->GetString().str());
    EXPECT_EQ(a.last->GetString().str(), a.axis.TickLabels().back()->GetString().str());
    // World y grows downward, so a larger top means the label is below the axis line.
    EXPECT_GT(a.first->GetBbox().top, a.axis.StartPoint().y);
    EXPECT_EQ(a.axis.TickLabels()[0]->Angle(), 0.0);

    // Forty labels on the same 8000 units cannot stand side by side.
    a.axis.Tick()->SetStep(0.25);
    // The new step reaches the labels only through this layout followed by BuildLabels. The 40
    // intervals of 0.25 make 41 labels, just 200 units apart, while the font size is 400.
    a.axis.LayoutTicks();
    a.axis.SetTickFontSize(400);
    a.axis.BuildLabels();
    ASSERT_GT(a.axis.TickLabels().size(), 30u);
    // Checked before the layout, which turns the labels, to prove that they really do not fit
    // upright.
    ASSERT_FALSE(a.axis.TickLabelsFit(view.get()));
    a.axis.LayoutTickLabels(a.axis.GetBbox(), view.get());
    EXPECT_EQ(a.axis.TickLabels()[3]->Angle(), -std::numbers::pi / 2);
}

TEST_F(LabelLayout, NoTickLabelsDrawnWithTicksOff) {
    AxisWithEndLabels a;
    // The labels are built first, so an empty recording shows that the switch held back the
    // drawing and not that there was nothing to draw.
    a.axis.BuildLabels();
    a.axis.SetTicksOn(0);
    a.axis.DrawTickLabels(view.get());
    EXPECT_TRUE(calls("write_").empty());
    EXPECT_TRUE(calls("draw_text").empty());
}

} // namespace
