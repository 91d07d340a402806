// The selection highlight of a trace in a plot on the recording device: a thicker XOR drawing of the
// trace that a second drawing removes, leaving the view's mode and the trace's thickness as they were.
#include "../data/TableLinkC.h"
#include "../plot/PlotTestSupport.h"
#include "../view/ViewTestSupport.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"

namespace {

// Checks on real pixels that the highlight is its own eraser. The device, the world and the view
// all use this 400 by 300 size, so one world unit is one pixel. SetUp builds a plot through the
// factory, gives it a trace of ten points and draws it once; the tests then compare copies of the
// device image from before and after a highlight. XOR makes the second pass restore the first: a
// pixel value of 5 combined with 3 gives 6, and 6 combined with 3 gives 5 again.
constexpr int kHiliteW = 400;
constexpr int kHiliteH = 300;

class TraceHighlite : public plottest::PlotTest {
protected:
    viewtest::DefaultsScope viewDefaults{{{"DrawResolution", 100}}};
    // Expressions are given the address of link, which is declared before the document and
    // therefore destroyed after it.
    TableLinkC link;
    PVpageOwnerC document;
    std::unique_ptr<GPlot, viewtest::DevCloser> dev;
    std::unique_ptr<PVviewC> view;
    RcsC* plot = nullptr;
    PVrectTraceC* trace = nullptr;

    void SetUp() override {
        PlotTest::SetUp();
        SetGlobal("DrawResolution", PVvalT::InitInt(100));
        SetGlobal("PlotWidth", PVvalT::InitInt(kHiliteW));
        SetGlobal("PlotHeight", PVvalT::InitInt(kHiliteH));
        SetGlobal("HighliteLineWidth", PVvalT::InitInt(1));
        pvs_register_plot_kinds();
        dev.reset(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, kHiliteW, kHiliteH));
        gplot_set_world(dev.get(), 0, kHiliteH, kHiliteW, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, kHiliteH, kHiliteW), PVrectT::Init(0, 0, kHiliteH, kHiliteW), 1.0, 1);
        view->SetDevice(holder);

        PVgocFactoryC factory(document.Pages().at(0));
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        ASSERT_TRUE(plot);
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
        link.results["v"] = TableLinkC::Sweep({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        PVdssObjC* dss = document.GetDatasetObject();
        auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), "v", 0);
        dss->AddExpression(e);
        ASSERT_EQ(e->Activate(), 1);
        trace = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
        ASSERT_TRUE(trace);
        // No points are created by hand here: drawing the plot makes them, and the check that
        // follows keeps the tests from comparing images of an empty trace.
        plot->Draw(view.get(), nullptr);
        ASSERT_GT(trace->PointsMade(), 0);
    }
    void TearDown() override {
        document.Pages().at(0)->DeleteAllKids();
        // The batch is a single shared instance, so what one test leaves in it would reach the
        // next. It is emptied, with its current pointer and nesting count, before the view and the
        // device go.
        PVdrawBatchT& b = PVdrawBatchT::Instance();
        b.ClearAll();
        b.current = nullptr;
        b.nesting = 0;
        view.reset();
        dev.reset();
        PlotTest::TearDown();
    }
    // A deep copy, because later drawing goes into the device's own image. The static cast relies
    // on the painter's device being a QImage.
    QImage Image() const { return static_cast<QImage*>(gwinqt_getPainter(dev.get())->device())->copy(); }
};

TEST_F(TraceHighlite, ASecondXorDrawingRemovesTheHighlight) {
    const QImage before = Image();
    const int32_t mode = view->DrawMode();
    const int32_t thickness = trace->LineThickness();
    EXPECT_EQ(trace->Highlite(view.get(), PVvalT()), 1);
    // Without this difference the last comparison would hold even if neither call drew anything.
    EXPECT_NE(Image(), before);
    EXPECT_EQ(view->DrawMode(), mode);
    EXPECT_EQ(trace->LineThickness(), thickness);
    EXPECT_EQ(trace->Unhighlite(view.get(), PVvalT()), 1);
    EXPECT_EQ(Image(), before);
}

TEST_F(TraceHighlite, AHiddenTraceIsNotHighlighted) {
    const QImage before = Image();
    trace->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    // A hidden trace answers 1 as well, so only the image tells that nothing was drawn.
    EXPECT_EQ(trace->Highlite(view.get(), PVvalT()), 1);
    EXPECT_EQ(Image(), before);
}

} // namespace
