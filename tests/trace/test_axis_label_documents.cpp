// An axis label edited in a document: the edit rewrites the trace's expression, and the page's undo
// history takes it back and does it again by running the label's script block.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "plot/RcsC.h"
#include "trace/PVaxisLabelTextC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"

namespace {

using namespace documenttest;

class AxisLabelDocuments : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    static void SetUpTestSuite() {
        // plot_vs is a function of the built-in tables.
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        // The document reads an imported run (time, v(a)) in process.
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        runs.ImportSteppedRaw("run", 1, 20);
        const std::string path = runs.Path("");
        doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                                StringC("run"));
    }
    void TearDown() override {
        Run("decl p, g, t; p = NULL; g = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    static std::string Text(PVrectTraceC* t) { return t->Expression() ? t->Expression()->Text().str() : ""; }
};

TEST_F(AxisLabelDocuments, EditingTheDependentLabelOfAVsExpressionIsOneUndoableStep) {
    Run("decl p, g, t; p = get_first(pvoId, \"Page\"); set(p, \"IsXactionOwner\", 1);"
        "g = get_new(p, \"Plot\");"
        "t = get_new(g, \"Trace\", \"plot_vs(v(a), time)\", \"X Axis\", \"Y Axis\");");
    auto* trace = dynamic_cast<PVrectTraceC*>(ObjectOf("t"));
    ASSERT_NE(trace, nullptr);
    // As the plot's loading does: evaluate, then refresh the labels.
    ASSERT_NE(trace->Expression(), nullptr);
    ASSERT_EQ(trace->Expression()->Activate(), 1) << trace->Expression()->ErrorMessage().str();
    trace->ExpressionChanged(trace->Color());
    auto* label = dynamic_cast<PVaxisLabelTextC*>(trace->AxisLabelText(PVaxisLabelTextC::kDependent));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetString(), StringC("v(a)"));

    PVvalT aux;
    EXPECT_EQ(label->Set("String", PVvalT::InitString("v(a)*2"), PVvalT::Null(), &aux), 1);
    EXPECT_EQ(Text(trace), "plot_vs(v(a)*2, time)");
    ASSERT_EQ(aux.Type(), PVxactionE);

    auto* page = dynamic_cast<PVgocC*>(ObjectOf("p"));
    ASSERT_NE(page, nullptr);
    TransactionC* history = page->Xaction();
    ASSERT_NE(history, nullptr);
    history->Begin("Edit Label");
    history->AddRecord(aux.GetXaction());
    history->End("Edit Label");

    EXPECT_TRUE(history->Undo() & TransactionC::StateDoneE);
    EXPECT_EQ(Text(trace), "plot_vs(v(a), time)");
    EXPECT_EQ(label->GetString(), StringC("v(a)"));
    EXPECT_TRUE(history->Redo() & TransactionC::StateDoneE);
    EXPECT_EQ(Text(trace), "plot_vs(v(a)*2, time)");
}

} // namespace
