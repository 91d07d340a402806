// Plots read from document scripts: a plot block (axes, a data trace and a memory trace made with
// get_new, set lines, and the closing "InitPlot") builds a rectangular plot over an imported run that
// draws its trace.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"

#include <memory>
#include <string>
#include <vector>

using namespace documenttest;

namespace {

class PlotDocuments : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        // The document reads its runs in process.
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        runs.ImportSteppedRaw("run", 1, 50);
        // The document reads the imported run.
        const std::string path = runs.Path("");
        doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)), StringC("run"));
    }
    void TearDown() override {
        Run("decl g, a, t, m; g = NULL; a = NULL; t = NULL; m = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    RcsC* Plot() { return dynamic_cast<RcsC*>(ObjectOf("g")); }
};

} // namespace

TEST_F(PlotDocuments, APlotBlockBuildsAPlotThatDrawsItsTrace) {
    gMode = 6;
    Run("decl p, g, a, t, m; p = get_first(pvoId, \"Page\");"
        "g = get_new(p, \"Plot\");"
        "set(g, \"Right\", 400); set(g, \"Bottom\", 300);"
        "a = get_new(g, \"Axis\", 1, \"X Axis\");"
        "a = get_new(g, \"Axis\", 2, \"Y Axis\");"
        "t = get_new(g, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\");"
        "m = get_new(g, \"MemoryTrace\", \"v(a)*2\", \"X Axis\", \"Y Axis\", \"state 1\", \"\", \"\", \"v(a)\");"
        "set(g, \"Title\", \"Gain\");"
        "set(g, \"InitPlot\", 0);");
    RcsC* plot = Plot();
    ASSERT_NE(plot, nullptr);
    // While a document opens, its plots initialise everything once it is read.
    EXPECT_TRUE(plot->Fields().changeBits & 32);
    EXPECT_TRUE(plot->HasDataChanged());
    EXPECT_NE(plot->FindAxisByName("X Axis"), nullptr);
    EXPECT_NE(plot->FindAxisByName("Y Axis"), nullptr);
    ASSERT_EQ(plot->Traces().size(), 2u);
    auto* trace = dynamic_cast<PVrectTraceC*>(ObjectOf("t"));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->MemoryTraceCount(), 1);
    EXPECT_EQ(Eval("get(g, \"NumberOfTraces\")").AsInt(), 2);
    EXPECT_EQ(Eval("get(g, \"Title\")").AsString(), StringC("Gain"));

    // The handles of a script walk come back to the plot.
    auto* memory = dynamic_cast<PVrectTraceC*>(ObjectOf("get_first(g, \"MemoryTrace\")"));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->TuneStateName(), StringC("state 1"));
    EXPECT_EQ(memory->SourceExpressionText(), StringC("v(a)"));

    // Drawn on a recording device, the plot loads the run and draws the trace's points.
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300), gplot_close);
    ASSERT_TRUE(dev);
    gplot_set_world(dev.get(), 0, 300, 400, 0);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    view.SetDevice(holder);
    gplot_clear_recording(dev.get());
    EXPECT_NE(plot->Draw(&view, nullptr), 0) << plot->GetBbox().right << " " << plot->GetBbox().bottom;
    EXPECT_FALSE(plot->HasDataChanged());
    ASSERT_NE(trace->Expression(), nullptr);
    EXPECT_TRUE(trace->HasValidExpression()) << trace->Expression()->ErrorMessage().str();
    EXPECT_GT(trace->PointsMade(), 0);
    int lines = 0;
    for (const std::string& call : gplot_get_recording(dev.get()))
        if (call.rfind("draw_poly", 0) == 0 || call.rfind("draw_line", 0) == 0) ++lines;
    EXPECT_GT(lines, 0);
}

TEST_F(PlotDocuments, ScriptValuesOfTheWrongKindAreRefused) {
    Run("decl p, g, a, t, m; p = get_first(pvoId, \"Page\"); g = get_new(p, \"Plot\");"
        "a = get_new(g, \"Axis\", 1);");
    RcsC* plot = Plot();
    ASSERT_NE(plot, nullptr);
    // One integer makes "Y Axis", whatever the kind.
    auto* axis = dynamic_cast<PVaxisC*>(ObjectOf("a"));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->AxisName(), StringC("Y Axis"));
    // A handle where an expression text belongs, and an unknown word: no kid, the plot handle stays.
    const size_t before = plot->Traces().size();
    Run("t = get_new(g, \"Trace\", p, \"X Axis\");");
    EXPECT_TRUE(Eval("t").IsNull());
    Run("t = get_new(g, \"NoSuchKind\", \"v(a)\");");
    EXPECT_TRUE(Eval("t").IsNull());
    EXPECT_EQ(ObjectOf("g"), plot);
    EXPECT_EQ(plot->Traces().size(), before);
}
