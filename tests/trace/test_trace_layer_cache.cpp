// The kept layer of a trace's view cache entry on a screen: a drawing that repeats the last one is kept,
// later redraws in the same view put its pixels back, and whatever changes what would be drawn draws the
// lists again.
#include "../plot/PlotTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "model/PVeventC.h"
#include "model/PVeventListT.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "trace/PVrectTraceC.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QImage>
#include <QPainter>

#include <ostream>
#include <string>

namespace {

constexpr int32_t kWindow = 3;

class TraceLayerCache : public plottest::PlotOnPage {
public:
    tracetest::TraceDataT runs;
    PVrectTraceC* trace = nullptr;
    PVrectAxisC* xAxis = nullptr;
    PVrectAxisC* yAxis = nullptr;
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 400, 300), gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    std::unique_ptr<PVviewC> view;

    void SetUp() override {
        PlotOnPage::SetUp();
        PVrectAxisC* x = xAxis = Axis("X Axis", 1);
        PVrectAxisC* y = yAxis = Axis("Y Axis", 2);
        x->Transform().SetLogicalRange(0, 1000);
        x->Transform().SetPhysicalRange(0, 4000);
        y->Transform().SetLogicalRange(0, 4000);
        y->Transform().SetPhysicalRange(0, 4000);
        ASSERT_NO_FATAL_FAILURE(AddTrace("run", 1000, "v(a)*2"));
        gplot_set_world(dev.get(), 0, 3000, 4000, 0);
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 3000, 4000), PVrectT::Init(0, 0, 3000, 4000), 1.0, 1);
        view->SetDevice(holder);
        view->SetWindowId(kWindow);
    }
    // A trace of an expression over a run of `points` points, made and kept as `trace`.
    void AddTrace(const char* run, int points, const char* expression) {
        runs.ImportSteppedRaw(run, 1, points);
        auto* e = new PVexpressC(&runs.Link(run), document.GetDatasetObject()->MakeUniqueExpressionName("t"),
                                 expression, 0);
        document.GetDatasetObject()->AddExpression(e);
        ASSERT_EQ(e->Activate(), 1);
        trace = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", e));
        trace->CreatePoints();
    }
    void TearDown() override {
        view.reset();
        document.Pages().at(0)->DeleteAllKids();
        PlotOnPage::TearDown();
    }
    QImage& Image() { return *static_cast<QImage*>(gwinqt_getPainter(dev.get())->device()); }
    // One frame: the device cleared, the trace drawn, the batch flushed; answers the pixels.
    QImage Frame() {
        gplot_unset_clip_world(dev.get());
        gplot_set_background_color(dev.get(), 8);
        gplot_clear_clip_world(dev.get());
        if (!trace->PointsMade()) trace->CreatePoints(); // as the plot's loading would
        trace->Draw(view.get(), nullptr);
        PVviewC::FlushPrimitiveBatch();
        return Image().copy();
    }
    // The same frame stroked from the lists: a recorded screen keeps no layers.
    QImage Stroked() {
        gplot_set_recording(dev.get(), true);
        QImage out = Frame();
        gplot_set_recording(dev.get(), false);
        gplot_clear_recording(dev.get());
        return out;
    }
    const PVtraceViewCacheT* Entry() const {
        return trace->ViewCaches().size() == 1 ? trace->ViewCaches()[0].get() : nullptr;
    }
    const GPlotLayerT* Layer() const { return Entry() ? Entry()->layer.get() : nullptr; }
    static int64_t Inked(const QImage& img) {
        int64_t n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xffffff) != (img.pixel(0, 0) & 0xffffff);
        return n;
    }
};

TEST_F(TraceLayerCache, ARepeatedDrawingIsKeptAndPutBackPixelForPixel) {
    const QImage miss = Frame();
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Layer(), nullptr) << "a first drawing is not kept";
    EXPECT_GT(Inked(miss), 100);
    EXPECT_EQ(Frame(), miss);
    const GPlotLayerT* kept = Layer();
    ASSERT_NE(kept, nullptr) << "its repeat on a screen is";
    const QImage hit = Frame();
    EXPECT_EQ(Layer(), kept) << "the third draw put the kept layer back";
    EXPECT_EQ(hit, miss);
    EXPECT_EQ(Stroked(), miss) << "and stroking the lists again gives the same pixels";
}

// The block summary point creation makes for a long sweep outlives drawing and point searches, which
// only read the points: otherwise every redraw would decimate point by point.
TEST_F(TraceLayerCache, ALongSweepKeepsItsBlockSummaryThroughDrawingAndSearches) {
    xAxis->Transform().SetLogicalRange(0, 5000);
    yAxis->Transform().SetLogicalRange(0, 5000);
    ASSERT_NO_FATAL_FAILURE(AddTrace("long", 5000, "v(a)"));
    ASSERT_EQ(trace->Segments().size(), 1u);
    const PVtraceSegmentC& s = *trace->Segments()[0];
    ASSERT_NE(s.Blocks(), nullptr);
    EXPECT_GT(Inked(Frame()), 100);
    PVpointT found;
    EXPECT_EQ(trace->FindNearestPoint(found, {2000, 1500}, 1, 1, 0, false), -3);
    EXPECT_NE(trace->FindNeighbourPointX(found, 2000, 1), 0);
    Frame();
    EXPECT_NE(s.Blocks(), nullptr);
}

// A change between two draws, whether the window's entry (its decimated lists) survives it (1), is
// dropped (0) or either (-1), and whether the trace then looks different.
struct ChangeT {
    const char* name;
    void (*apply)(TraceLayerCache&);
    int sameEntry;
    bool looksDifferent;
};
std::ostream& operator<<(std::ostream& o, const ChangeT& c) { return o << c.name; }

const ChangeT kChanges[] = {
    {"WiderPen", [](TraceLayerCache& f) { f.trace->Set("LineThick", PVvalT::InitInt(30)); }, -1, true},
    {"OtherColour", [](TraceLayerCache& f) { f.trace->Set("Color", PVvalT::InitInt(4)); }, -1, true},
    // The colour alone, with no plot reload: only the layer's key tells the drawing changed.
    {"ColourWithListsKept", [](TraceLayerCache& f) { f.trace->GraphObjC::Set("Color", PVvalT::InitInt(4)); }, 1, true},
    {"OtherLineType", [](TraceLayerCache& f) { f.trace->Set("LineType", PVvalT::InitInt(2)); }, -1, true},
    {"DeviceResized", [](TraceLayerCache& f) { f.dev->resize(300, 200); }, 1, true},
    {"Scrolled", [](TraceLayerCache& f) { f.view->Set("PortXformAnchor", PVvalT::InitPoint({-200, 0})); }, 1, true},
    {"ZoomedOut", [](TraceLayerCache& f) { f.view->ScaleZoom(0.5f); }, 1, true},
    {"DataMadeAgain", [](TraceLayerCache& f) { f.trace->CreatePoints(); }, 0, false},
    {"WindowClosed",
     [](TraceLayerCache& f) {
         PVeventC close(nullptr, PVeventWindowCloseE, StringC("WindowClose"));
         close.AddSubscriber(f.trace);
         close.Fire(nullptr, StringC(std::to_string(kWindow).c_str()), 0, 0, 0);
         EXPECT_TRUE(f.trace->ViewCaches().empty()) << "closing the window drops its entry";
     },
     0, false},
};

class TraceLayerChange : public TraceLayerCache, public ::testing::WithParamInterface<ChangeT> {};

TEST_P(TraceLayerChange, DrawsTheListsAgainAndKeepsTheNewLayerOnItsRepeat) {
    const ChangeT& c = GetParam();
    const QImage before = Frame();
    Frame();
    const PVtraceViewCacheT* entry = Entry();
    const std::shared_ptr<const GPlotLayerT> kept = entry ? entry->layer : nullptr;
    ASSERT_TRUE(kept);
    c.apply(*this);
    if (c.sameEntry >= 0) {
        EXPECT_EQ(trace->ViewCaches().empty(), c.sameEntry == 0);
    }
    const QImage after = Frame();
    ASSERT_NE(Entry(), nullptr);
    if (c.sameEntry == 1) {
        EXPECT_EQ(Entry(), entry);
    }
    EXPECT_EQ(Layer(), nullptr) << "the old layer is gone and the changed drawing not yet kept";
    EXPECT_GT(Inked(after), 20);
    EXPECT_EQ(after != before, c.looksDifferent);
    // Its repeat is kept, then put back as it was drawn; and it is what stroking the lists gives.
    EXPECT_EQ(Frame(), after);
    const GPlotLayerT* renewed = Layer();
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed, kept.get());
    EXPECT_EQ(Frame(), after);
    EXPECT_EQ(Layer(), renewed);
    EXPECT_EQ(Stroked(), after);
}

INSTANTIATE_TEST_SUITE_P(Changes, TraceLayerChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeT>& i) { return std::string(i.param.name); });

TEST_F(TraceLayerCache, PrintingGetsTheStrokesAndKeepsNothing) {
    Frame();
    Frame();
    const GPlotLayerT* kept = Layer();
    ASSERT_NE(kept, nullptr);
    // A recording device (as any file or printer device) gets the drawing calls themselves.
    std::unique_ptr<GPlot, int (*)(GPlot*)> rec{gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300), gplot_close};
    gplot_set_world(rec.get(), 0, 3000, 4000, 0);
    auto recHolder = std::make_shared<PVdeviceRefT>();
    recHolder->device = rec.get();
    PVviewC printView(PVrectT::Init(0, 0, 3000, 4000), PVrectT::Init(0, 0, 3000, 4000), 1.0, 1);
    printView.SetDevice(recHolder);
    printView.SetWindowId(kWindow);
    trace->Draw(&printView, nullptr);
    PVviewC::FlushPrimitiveBatch();
    int lines = 0;
    for (const std::string& l : gplot_get_recording(rec.get())) lines += l.rfind("draw_", 0) == 0;
    EXPECT_GT(lines, 0);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Entry()->layer, nullptr) << "the printer's drawing left no layer";
}

} // namespace
