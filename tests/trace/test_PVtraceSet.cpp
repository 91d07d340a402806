// The trace setter's commands outside a plot: the history depth, the window-close event of a view cache,
// the kid labels, the auto-plot mark and the implicit function.
#include "../data/TableLinkC.h"
#include "TraceTestSupport.h"

#include "data/PVexpressC.h"
#include "model/PVeventC.h"
#include "plotdev/GPlot.h"
#include "render/PVtraceViewCacheT.h"
#include "view/PVviewC.h"

#include <QTemporaryDir>
#include "trace/PVrectTraceC.h"

namespace {

using tracetest::TraceTest;

class TraceSet : public TraceTest {
protected:
    TableLinkC link;
    PVrectTraceC* trace = nullptr;
    std::unique_ptr<PVrectTraceC> owned;

    void SetUp() override {
        TraceTest::SetUp();
        link.results["v"] = TableLinkC::Sweep({1, 2, 3});
        auto* e = new PVexpressC(&link, "v", "v", 0);
        e->Activate();
        owned = std::make_unique<PVrectTraceC>(nullptr, "X Axis", "Y Axis", e);
        trace = owned.get();
    }
    void TearDown() override {
        owned.reset();
        TraceTest::TearDown();
    }
};

TEST_F(TraceSet, HistoryDepthIsStoredAndLoweringDropsThePoints) {
    PVrectTraceC bare(nullptr, "X Axis", "Y Axis", nullptr);
    EXPECT_EQ(bare.Set("HistoryDepth", PVvalT::InitInt(2)), 0);
    EXPECT_EQ(trace->Set("HistoryDepth", PVvalT::InitInt(3)), 1);
    EXPECT_EQ(trace->Expression()->HistoryDepth(), 3);
    trace->NewViewCache(nullptr, 0, 1);
    EXPECT_EQ(trace->Set("HistoryDepth", PVvalT::InitInt(3)), 1);
    EXPECT_EQ(trace->ViewCaches().size(), 1u) << "the same depth changes nothing";
    EXPECT_EQ(trace->Set("HistoryDepth", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(trace->Expression()->HistoryDepth(), 1);
    EXPECT_TRUE(trace->ViewCaches().empty()) << "a lower depth trims and drops the points";
}

TEST_F(TraceSet, WindowCloseDropsThatWindowsCache) {
    trace->NewViewCache(nullptr, 0, 11);
    trace->NewViewCache(nullptr, 0, 12);
    trace->NewViewCache(nullptr, 0, 12);
    EXPECT_EQ(trace->ViewCaches().size(), 2u) << "a new entry replaces the window's old one";
    PVeventC moved(nullptr, 1, "PlotMoved:1");
    moved.AddSubscriber(trace);
    moved.Fire(nullptr, "11", 0, 0, 0);
    EXPECT_EQ(trace->ViewCaches().size(), 2u) << "another event kind leaves the caches";
    PVeventC close(nullptr, 4, "WindowClose:11");
    close.AddSubscriber(trace);
    close.Fire(nullptr, "11", 0, 0, 0);
    ASSERT_EQ(trace->ViewCaches().size(), 1u);
    EXPECT_EQ(trace->ViewCaches()[0]->windowId, 12);
}

// Lines dropped because they inked nothing new on a screen image are missing from any other device: a
// picture export drawn through the same window's view must not replay them.
TEST_F(TraceSet, AThinnedCacheServesOnlyHairlinesOnAnImage) {
    QTemporaryDir dir;
    const std::string svgPath = dir.filePath("page.svg").toStdString();
    std::unique_ptr<GPlot, int (*)(GPlot*)> screen{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 400, 300), gplot_close};
    std::unique_ptr<GPlot, int (*)(GPlot*)> svg{gplot_open(GPLOT_SVG, svgPath.c_str(), 0, 0, nullptr, 400, 300), gplot_close};
    ASSERT_TRUE(screen && svg);
    const PVrectT port = PVrectT::Init(0, 0, 3000, 4000);
    auto viewOn = [&](GPlot* device) {
        gplot_set_world(device, 0, 3000, 4000, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = device;
        auto view = std::make_unique<PVviewC>(port, port, 1.0, 1);
        view->SetDevice(holder);
        view->SetLineWidth(0);
        return view;
    };
    const auto onScreen = viewOn(screen.get()), onPicture = viewOn(svg.get()), wide = viewOn(screen.get());
    wide->SetLineWidth(40); // four pixels on this device
    auto smaller = viewOn(screen.get());
    smaller->SetZoom(0.5f); // spans half as long: an unthinned entry would still serve it
    PVtraceViewCacheT* entry = trace->NewViewCache(onScreen.get(), 1, 7);
    entry->inkFiltered = true;
    entry->inkMap = PVcellMapperT::FromView(*onScreen);
    EXPECT_NE(trace->FindCachedTraceData(onScreen.get(), 7), nullptr);
    EXPECT_EQ(trace->FindCachedTraceData(wide.get(), 7), nullptr) << "a wide pen inks more than the hairline did";
    EXPECT_EQ(trace->FindCachedTraceData(onPicture.get(), 7), nullptr);
    EXPECT_EQ(trace->FindCachedTraceData(smaller.get(), 7), nullptr) << "its ink is pixels of another mapping";
    trace->NewViewCache(onScreen.get(), 1, 7);
    EXPECT_NE(trace->FindCachedTraceData(wide.get(), 7), nullptr) << "an unthinned entry serves any pen";
    EXPECT_NE(trace->FindCachedTraceData(smaller.get(), 7), nullptr) << "and a view somewhat smaller";
}

// A selected trace's highlight is drawn in XOR with a wider pen. Where the window's lists were filtered
// by their ink at the same mapping, they serve it (its figure made from the ink); elsewhere the lists it
// makes are its own, and the window's entry stays for the next plain drawing (made again, a noisy trace's
// would be millions of records, or its decimation done again).
TEST_F(TraceSet, AHighlitesListsAreTheWindowsInkFilteredOnesOrItsOwn) {
    std::unique_ptr<GPlot, int (*)(GPlot*)> screen{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 400, 300),
                                                   gplot_close};
    ASSERT_TRUE(screen);
    gplot_set_world(screen.get(), 0, 3000, 4000, 0);
    const PVrectT port = PVrectT::Init(0, 0, 3000, 4000);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = screen.get();
    PVviewC plain(port, port, 1.0, 1), highlight(port, port, 1.0, 1), zoomed(port, port, 1.0, 1);
    for (PVviewC* v : {&plain, &highlight, &zoomed})
        v->SetDevice(holder);
    plain.SetLineWidth(0);
    highlight.SetLineWidth(30);
    zoomed.SetLineWidth(30);
    zoomed.SetZoom(0.5f);
    PVtraceViewCacheT* own = trace->NewViewCache(&plain, 1, 7);
    own->inkFiltered = true;
    own->inkMap = PVcellMapperT::FromView(plain);
    highlight.SetDrawMode(PVtraceC::kXorDrawMode);
    EXPECT_EQ(trace->FindCachedTraceData(&highlight, 7), own) << "the same mapping: the ink serves";
    highlight.SetDrawMode(0);
    EXPECT_EQ(trace->FindCachedTraceData(&highlight, 7), nullptr) << "plainly, a wide pen inks more";
    zoomed.SetDrawMode(PVtraceC::kXorDrawMode);
    ASSERT_EQ(trace->FindCachedTraceData(&zoomed, 7), nullptr);
    PVtraceViewCacheT* lists = trace->NewViewCache(&zoomed, 1, 7);
    EXPECT_NE(lists, own);
    ASSERT_EQ(trace->ViewCaches().size(), 1u);
    EXPECT_EQ(trace->ViewCaches()[0].get(), own) << "the highlight took the window's entry's place";
    trace->EndHighliteLists(7);
    zoomed.SetDrawMode(0);
    EXPECT_EQ(trace->FindCachedTraceData(&plain, 7), own);
}

TEST_F(TraceSet, AutoPlotMarkAndPlainValues) {
    trace->Set("IsAutoPlotObject", PVvalT::InitInt(1));
    EXPECT_TRUE(trace->HasFlag(GraphObjC::kFlagAutoPlotE));
    trace->Set("IsAllContainedAutoPlotObjects", PVvalT::InitInt(0));
    EXPECT_FALSE(trace->HasFlag(GraphObjC::kFlagAutoPlotE));
    trace->Set("UIIndex", PVvalT::InitInt(4));
    trace->Set("DpyData", PVvalT::InitChars("d"));
    trace->Set("TuneStateName", PVvalT::InitChars("s"));
    trace->Set("Name", PVvalT::InitChars("shown"));
    EXPECT_EQ(trace->UIIndex(), 4);
    EXPECT_EQ(trace->DisplayData(), StringC("d"));
    EXPECT_EQ(trace->TuneStateName(), StringC("s"));
    EXPECT_EQ(trace->DisplayName(), StringC("shown"));
    EXPECT_EQ(trace->Set("InvisibleKids", PVvalT::InitInt(1), PVvalT::InitChars("Z Axis")), 0);
    EXPECT_EQ(trace->Set("InvisibleKids", PVvalT::InitInt(1), PVvalT::InitChars("Y Axis")), 1);
}

TEST_F(TraceSet, ImplicitFunctionWrapsThePermutedExpression) {
    TableLinkC::ResultT r = TableLinkC::Sweep({1, 2});
    link.results["p"] = r;
    trace->Set("CheckForImplicitFunction", PVvalT::InitInt(1));
    EXPECT_EQ(trace->Expression()->Text(), StringC("v")) << "no permute flag: unchanged";
    EXPECT_EQ(trace->GetImplicitFunctionName(), StringC());
}

} // namespace
