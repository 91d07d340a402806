// Stacked plots in documents: scripts make stacked and slider plots on a page, and a stack of three plots
// of the example transient is written by the document's save, read back and saved again to the same text.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"

#include "data/PVdssObjC.h"
#include "plot/LcsC.h"
#include "plot/PVplotCtrC.h"
#include "trace/pvs_plot_kinds.h"

#include <fstream>
#include <sstream>
#include <string>

using namespace documenttest;

namespace {

// The document's own time stamps are not the stack's business.
std::string withoutStamps(const std::string& text) {
    std::istringstream in(withoutModifiedTime(text));
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
    return out;
}

class StackedDocuments : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    void SetUp() override {
        DocumentWorld::SetUp();
        static const int words = pvs_register_vocabulary(); // the saved text names the program's constants
        (void)words;
        pvs_register_plot_kinds();
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        std::ifstream in(std::string(PVS_FIXTURES) + "/plot/rc_rectifier.raw", std::ios::binary);
        std::stringstream raw;
        raw << in.rdbuf();
        runs.Import("rc_rectifier.raw", raw.str(), DioSpiceRawK, "rc_rectifier");
        Link();
    }
    void Link() {
        const std::string path = runs.Path("");
        doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                                StringC("rc_rectifier"));
    }
    void TearDown() override {
        Run("decl s, p, a; s = NULL; p = NULL; a = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    PVplotCtrC* Stack() {
        PVpageC* page = doc->PageOwner()->Pages().at(0);
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* s = dynamic_cast<PVplotCtrC*>(slot->GetTarget())) return s;
        return nullptr;
    }
};

TEST_F(StackedDocuments, ScriptsMakeStackedAndSliderPlotsOnAPage) {
    gMode = 6;
    Run("decl q, s, p, a, l; q = get_first(pvoId, \"Page\");"
        "s = get_new(q, \"StackedPlot\");"
        "p = get_new(s, \"Plot\"); a = get_new(p, \"Trace\", \"v(in)\", \"X Axis\", \"Y Axis\");"
        "p = get_new(s, \"Plot\"); a = get_new(p, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\");"
        "l = get_new(q, \"SliderPlot\");");
    PVplotCtrC* stack = Stack();
    ASSERT_TRUE(stack);
    const std::vector<LcsC*> plots = stack->Plots();
    ASSERT_EQ(plots.size(), 2u);
    for (LcsC* plot : plots)
        EXPECT_EQ(plot->Traces().size(), 1u);
    EXPECT_EQ(Eval("get(s, \"NumPlots\")").AsInt(), 2);
    EXPECT_EQ(Eval("get(l, \"TypeID\")").AsInt(), 36);
    // The walk of "Plot" reaches the plots a script made.
    EXPECT_EQ(Eval("get(get_next(get_first(s, \"Plot\")), \"NumberOfTraces\")").AsInt(), 1);
    // "Trace" visits the first trace of every plot, in stack order.
    Run("decl n; n = 0; a = get_first(s, \"Trace\"); while (a) { n = n + 1; a = get_next(a); }");
    EXPECT_EQ(Eval("n").AsInt(), 2);
    EXPECT_EQ(Eval("get(get_first(s, \"Trace\"), \"TypeID\")").AsInt(), 14);
    EXPECT_EQ(ObjectOf("get_first(s, \"Trace\")"), plots[0]->Traces().front());
    Run("l = NULL;");
}

TEST_F(StackedDocuments, AStackOfThreeTransientPlotsSavesReopensAndSavesTheSameText) {
    gMode = 6;
    Run("decl q, s, p, a; q = get_first(pvoId, \"Page\");"
        "s = get_new(q, \"StackedPlot\");"
        "set(s, \"Title\", \"Rectifier \\\"half wave\\\"\");"
        "p = get_new(s, \"Plot\"); a = get_new(p, \"Trace\", \"v(in)\", \"X Axis\", \"Y Axis\");"
        "p = get_new(s, \"Plot\"); a = get_new(p, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\");"
        "p = get_new(s, \"Plot\"); a = get_new(p, \"Trace\", \"i(v1)\", \"X Axis\", \"Y Axis\");");
    PVplotCtrC* stack = Stack();
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->Plots().size(), 3u);

    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "stacked.pvs");
    EXPECT_TRUE(hasSaveFileShape(saved)) << saved;
    EXPECT_NE(saved.find("get_new(pageId, \"StackedPlot\")"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Rectifier \\\"half wave\\\"\""), std::string::npos) << saved;
    // Each plot's block, inside the stack's, carries the plot's trace; saved before any draw, the
    // members are laid out with their data (the transient runs 5 ms).
    for (const char* expression : {"v(in)", "v(out)", "i(v1)"})
        EXPECT_NE(saved.find(expression), std::string::npos) << expression;
    EXPECT_NE(saved.find("\"MaxValue\", 0.005);"), std::string::npos) << saved;

    Fresh();
    Link();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/stacked.pvs").c_str()));
    PVplotCtrC* again = Stack();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Plots().size(), 3u);
    for (LcsC* plot : again->Plots())
        EXPECT_EQ(plot->Traces().size(), 1u);
    gMode = 8;
    EXPECT_EQ(withoutStamps(Save("PVOSnapShot", "stacked2.pvs")), withoutStamps(saved));
}

} // namespace
