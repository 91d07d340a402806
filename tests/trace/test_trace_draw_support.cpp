// The drawing support of rectangular traces: the per-draw set-up of density colouring, the density
// symbol's outline form, the XOR highlight and its removal, and the debug timing lines of a draw.
#include "../plot/PlotTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "dataset/QYdebug.h"
#include "plotdev/GPlot.h"
#include "trace/PVrectTraceC.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

// Tests what a trace does around its actual drawing, by reading the text lines a recording device
// collects and the state the trace keeps. SetUp lays a 4000 by 3000 world over a 400 by 300 device
// and ties it to the view through the shared holder. MakeTrace imports a run, puts an expression
// over it into the document and leaves the trace with its points ready, and calls picks recorded
// lines by their prefix. The recording carries over from one draw to the next, so a test clears it
// before the drawing it wants to judge.
class TraceDrawSupport : public plottest::PlotOnPage {
protected:
    tracetest::TraceDataT runs;
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300), gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    std::unique_ptr<PVviewC> view;

    void SetUp() override {
        PlotOnPage::SetUp();
        PVrectAxisC* x = Axis("X Axis", 1);
        PVrectAxisC* y = Axis("Y Axis", 2);
        x->Transform().SetLogicalRange(0, 100);
        x->Transform().SetPhysicalRange(0, 4000);
        y->Transform().SetLogicalRange(0, 1000);
        y->Transform().SetPhysicalRange(0, 3000);
        gplot_set_world(dev.get(), 0, 3000, 4000, 0);
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 3000, 4000), PVrectT::Init(0, 0, 3000, 4000), 1.0, 1);
        view->SetDevice(holder);
        view->SetWindowId(3);
    }
    void TearDown() override {
        // The view goes first and the page's kids next, both while the device and the imported
        // runs still exist. The document belongs to the base class and is destroyed after this
        // fixture's own members, so traces left on its page would outlive the runs their
        // expressions read.
        view.reset();
        document.Pages().at(0)->DeleteAllKids();
        PlotOnPage::TearDown();
    }
    // A trace of a run stepped `sweeps` times.
    PVrectTraceC* MakeTrace(int sweeps, const char* run = "run") {
        runs.ImportSteppedRaw(run, sweeps, 50);
        // The density test makes six traces in one document, so each expression asks the dataset
        // object for a name of its own.
        auto* e = new PVexpressC(&runs.Link(run), document.GetDatasetObject()->MakeUniqueExpressionName("t"),
                                 "v(a)", 0);
        document.GetDatasetObject()->AddExpression(e);
        EXPECT_EQ(e->Activate(), 1);
        PVrectTraceC* t = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", e));
        t->CreatePoints();
        return t;
    }
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        // rfind from position 0 can match at the start only, which makes it a starts-with test.
        for (const std::string& l : gplot_get_recording(dev.get()))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// With at least two colours and more sweeps than colours, the expected group is the whole quotient
// plus one, even when the division is exact: 10 sweeps over 3 colours give 3 + 1 = 4, and so do 9.
// One colour takes all 5 sweeps in one group. Where the colours suffice for the sweeps, as with 3
// or 2 sweeps over 3, the size is 0.
TEST_F(TraceDrawSupport, DensityGroupSizeSpreadsTheSweepsOverTheColours) {
    struct CaseT {
        int sweeps;
        int colours;
        int32_t group;
    };
    // 0 colours would divide by zero: all sweeps then share one group.
    const CaseT cases[] = {{10, 3, 4}, {9, 3, 4}, {3, 3, 0}, {2, 3, 0}, {5, 1, 5}, {4, 0, 4}};
    int k = 0;
    for (const CaseT& c : cases) {
        // Each case has its own run name, run0 to run5, so that no import meets the run of an
        // earlier case.
        PVrectTraceC* t = MakeTrace(c.sweeps, ("run" + std::to_string(k++)).c_str());
        t->Set("NumberOfDensityColors", PVvalT::InitInt(c.colours));
        // The draw type comes in as the argument, so the trace itself is not switched to type 8
        // here. The counter stands at -1 after the set-up, whatever the group size.
        t->PrepareDraw(8);
        EXPECT_EQ(t->DensityGroupSize(), c.group) << c.sweeps << " sweeps, " << c.colours << " colours";
        EXPECT_EQ(t->DensityCounter(), -1);
        EXPECT_EQ(t->HasAnyData(), 1);
    }
}

TEST_F(TraceDrawSupport, PrepareDrawLeavesTheGroupSizeOfOtherTypes) {
    PVrectTraceC* t = MakeTrace(10);
    t->Set("NumberOfDensityColors", PVvalT::InitInt(3));
    t->PrepareDraw(8);
    ASSERT_EQ(t->DensityGroupSize(), 4);
    // A set-up for type 1 leaves the 4 that 10 sweeps over 3 colours gave, so the group size need
    // not belong to the latest draw.
    t->PrepareDraw(1);
    EXPECT_EQ(t->DensityGroupSize(), 4);
}

TEST_F(TraceDrawSupport, NormalizeDensitySymbolMapsFilledSymbolsToOutlines) {
    PVrectTraceC* t = MakeTrace(1);
    t->Set("SymbolType", PVvalT::InitInt(6));
    t->Set("DensitySymbolType", PVvalT::InitInt(11));
    EXPECT_EQ(t->NormalizeDensitySymbol(), 6) << "a linear trace answers its symbol type";
    EXPECT_EQ(t->DensitySymbolType(), 11) << "and changes nothing";
    t->Set("TraceType", PVvalT::InitInt(8));
    ASSERT_EQ(t->GetTraceType(), 8);
    // Symbols 9 to 13 become 1 to 5, each lower by 8; 8, 14 and 0 lie outside that span and stay
    // as they are.
    const int32_t table[][2] = {{9, 1}, {10, 2}, {11, 3}, {12, 4}, {13, 5}, {8, 8}, {14, 14}, {0, 0}};
    for (const auto& row : table) {
        t->Set("DensitySymbolType", PVvalT::InitInt(row[0]));
        // The answer is the symbol from before the mapping, while the member already holds the
        // outline. Code that wants to restore the filled symbol has to keep the answer.
        EXPECT_EQ(t->NormalizeDensitySymbol(), row[0]);
        EXPECT_EQ(t->DensitySymbolType(), row[1]) << "density symbol " << row[0];
    }
}

TEST_F(TraceDrawSupport, HighlightDrawsTheTraceInXorWiderByThePixelSize) {
    PVrectTraceC* t = MakeTrace(1);
    // The extra width is this setting times the limited pixel size: 1 counts as 4 and gives 3 * 4
    // = 12, 10 gives 30, and 1000 counts as 100 and gives 300. With the pen of 20 the recorded
    // widths are 32, 50 and 320.
    SetGlobal("HighliteLineWidth", PVvalT::InitInt(3));
    t->Set("LineThick", PVvalT::InitInt(20));
    t->CreatePoints(); // a new style drops the points
    t->Draw(view.get(), nullptr);
    ASSERT_FALSE(calls("draw_").empty());
    // The pixel size counts between 4 and 100.
    for (const auto& [pixel, extra] : {std::pair{1, 12}, std::pair{10, 30}, std::pair{1000, 300}}) {
        view->Set("PixelSize", PVvalT::InitInt(pixel));
        gplot_clear_recording(dev.get());
        // Unhighlite can stand for the highlight here, because in XOR the same figure both shows
        // and removes it.
        EXPECT_EQ(t->Unhighlite(view.get(), PVvalT::Null()), 1);
        const auto widths = calls("set_line_width");
        EXPECT_NE(std::find(widths.begin(), widths.end(), "set_line_width " + std::to_string(20 + extra)), widths.end())
            << "pixel size " << pixel;
        EXPECT_FALSE(calls("set_xor_drawing_mode 1").empty());
        EXPECT_FALSE(calls("draw_").empty());
        EXPECT_EQ(t->LineThickness(), 20) << "the width is put back";
        EXPECT_EQ(view->DrawMode(), 0) << "and so is the drawing mode";
    }
    gplot_clear_recording(dev.get());
    EXPECT_EQ(t->Highlite(view.get(), PVvalT::Null()), 1);
    EXPECT_FALSE(calls("set_xor_drawing_mode 1").empty()) << "the highlight is the same XOR figure";
}

TEST_F(TraceDrawSupport, DeletedOrInvisibleTracesHighlightNothing) {
    PVrectTraceC* t = MakeTrace(1);
    // The flags are tried one at a time, and each is cleared at the end of its round, so that
    // neither hides a failure of the other.
    for (uint32_t flag : {uint32_t(PVbaseC::FlagDeletedE), uint32_t(PVbaseC::FlagInvisibleE)}) {
        t->SetFlagBits(flag, true);
        gplot_clear_recording(dev.get());
        EXPECT_EQ(t->Unhighlite(view.get(), PVvalT::Null()), 1);
        EXPECT_TRUE(calls("draw_").empty());
        EXPECT_TRUE(calls("set_xor").empty());
        t->SetFlagBits(flag, false);
    }
}

TEST_F(TraceDrawSupport, DebugTimingLogsEachDrawingStep) {
    PVrectTraceC* t = MakeTrace(1);
    QTemporaryDir dir;
    const std::string log = dir.filePath("debug.log").toStdString();
    // The logger gets the string's own buffer, so log has to live until the pointer is set back to
    // null.
    QYdebug_filename = log.c_str();
    QYdebug_instrument = QYdebug_instrument_do_timings = 1;
    t->Draw(view.get(), nullptr);
    // The switches and the file name are global. Left as they are, they would make later tests log
    // through a pointer to a string that is gone.
    QYdebug_instrument = QYdebug_instrument_do_timings = 0;
    QYdebug_filename = nullptr;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::string name = t->Expression()->Name().str();
    EXPECT_NE(s.find("BEGIN PVrectTraceC::Draw : " + name + "\n"), std::string::npos) << s;
    for (const char* step : {"PVrectTraceC::DrawLinearTraceClipped", "PVrectTraceC::DrawLinearNonClipped"})
        EXPECT_NE(s.find(std::string("BEGIN ") + step + " : \n"), std::string::npos) << step;
    EXPECT_NE(s.find("END   PVrectTraceC::Draw : "), std::string::npos);
    // This comparison needs the check for END before it: a missing line gives npos, the largest
    // position, and would pass.
    EXPECT_LT(s.find("BEGIN PVrectTraceC::Draw"), s.find("END   PVrectTraceC::Draw"));
}

} // namespace
