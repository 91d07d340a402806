// A trace drawn by its plot: the linear path from points to the view, the view cache between draws, the
// ClipTracesOnOff setting, and an invisible trace.
#include "../plot/PlotTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "plotdev/GPlot.h"
#include "trace/PVrectTraceC.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

namespace {

// Sends one trace of 1000 points through the linear path and looks at its line records, its view
// cache entries and the device's recorded calls. The x axis maps 0..1000 to 0..10000 while the
// view is 4000 wide, so the sweep runs far past what is shown and clipping has something to cut.
// SetUp makes the points and joins the view to the device; a test then either filters through
// RecordsOutside or draws. Settings, flags and cache entries stay on the shared trace between the
// steps of a test.
class TraceDrawing : public plottest::PlotOnPage {
protected:
    tracetest::TraceDataT runs;
    PVrectTraceC* trace = nullptr;
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300), gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    std::unique_ptr<PVviewC> view;

    void SetUp() override {
        PlotOnPage::SetUp();
        PVrectAxisC* x = Axis("X Axis", 1);
        PVrectAxisC* y = Axis("Y Axis", 2);
        x->Transform().SetLogicalRange(0, 1000);
        x->Transform().SetPhysicalRange(0, 10000);
        y->Transform().SetLogicalRange(0, 4000);
        y->Transform().SetPhysicalRange(0, 4000);
        runs.ImportSteppedRaw("run", 1, 1000);
        auto* e = new PVexpressC(&runs.Link("run"), document.GetDatasetObject()->MakeUniqueExpressionName("t"),
                                 "v(a)*2", 0);
        document.GetDatasetObject()->AddExpression(e);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with
        // view still null.
        ASSERT_EQ(e->Activate(), 1);
        trace = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", e));
        trace->CreatePoints();
        gplot_set_world(dev.get(), 0, 3000, 4000, 0);
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 3000, 4000), PVrectT::Init(0, 0, 3000, 4000), 1.0, 1);
        view->SetDevice(holder);
        view->SetWindowId(3);
    }
    void TearDown() override {
        view.reset();
        // The trace goes while runs still exists, since its expression reads through one of the
        // links and the base class's document outlives this fixture's members.
        document.Pages().at(0)->DeleteAllKids();
        PlotOnPage::TearDown();
    }
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : gplot_get_recording(dev.get()))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Line records outside the plot region, after filtering for the view.
    int RecordsOutside() {
        // Filtering fills the segments' line lists for this view. A segment may have no list,
        // hence the null test in the loop, and only records with opcode 1 or 2 are counted,
        // whatever coordinates the others hold.
        trace->FilterLinearData(view.get(), nullptr);
        const PVrectT r = plot->GetPlotRegion();
        int n = 0;
        for (const auto& s : trace->Segments())
            if (s->LineList())
                for (const auto& rec : *s->LineList())
                    n += (rec.opcode == 1 || rec.opcode == 2) && !r.ContainsPoint({rec.x, rec.y});
        return n;
    }
};

TEST_F(TraceDrawing, ClipTracesOnOffDecidesWhetherTheTraceStopsAtThePlot) {
    ASSERT_EQ(trace->PointsMade(), 1);
    ASSERT_FALSE(trace->Segments().empty());
    trace->Set("ClipTracesOnOff", PVvalT::InitInt(0));
    const int unclipped = RecordsOutside();
    trace->Set("ClipTracesOnOff", PVvalT::InitInt(1));
    // Drops the lists filtered without clipping, so that the next count comes from a new filtering
    // and not from a cache entry.
    trace->DropAllViewCaches();
    EXPECT_EQ(RecordsOutside(), 0) << "plot region " << plot->GetPlotRegion().left << ".." << plot->GetPlotRegion().right;
    // No records outside prove the clipping only if the same sweep has some outside with the
    // setting off.
    EXPECT_GT(unclipped, 0) << "the sweep runs past the plot region";
}

TEST_F(TraceDrawing, DrawFiltersOnceAndRedrawsFromTheCache) {
    EXPECT_EQ(trace->Draw(view.get(), nullptr), 1);
    ASSERT_EQ(trace->ViewCaches().size(), 1u);
    const PVtraceViewCacheT* entry = trace->ViewCaches()[0].get();
    EXPECT_FALSE(calls("draw_").empty());
    // Cleared so that the draw_ lines found below can come from the second draw only.
    gplot_clear_recording(dev.get());
    trace->Draw(view.get(), nullptr);
    EXPECT_EQ(trace->ViewCaches()[0].get(), entry) << "a redraw in the same window hits the cache";
    EXPECT_FALSE(calls("draw_").empty()) << "and still draws";
}

TEST_F(TraceDrawing, InvisibleTraceDrawsNothingAndLeavesThePen) {
    trace->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    // A width that is easy to recognise: if the hidden trace set up its pen before looking at the
    // flag, 77 would be gone.
    view->SetLineWidth(77);
    gplot_clear_recording(dev.get());
    trace->DrawByType(view.get(), nullptr);
    EXPECT_TRUE(calls("draw_").empty());
    EXPECT_EQ(view->LineWidth(), 77);
    EXPECT_TRUE(trace->ViewCaches().empty());
}

} // namespace
