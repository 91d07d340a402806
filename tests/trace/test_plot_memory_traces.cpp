// Memory and tune traces of a rectangular plot read from a document over an imported run: memory traces
// made, hidden, shown and deleted by state name and taken along when their source goes; tune traces made
// with get_new and folded back into their sources once tuning is over.
#include "PlotRunWorld.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "system/PVmemoryTraceI.h"
#include "view/TextC.h"

#include <string>
#include <vector>

using plotrun::gTuneMode;

namespace {

class PlotMemoryTraces : public plotrun::PlotRunWorld {
protected:
    void SetUp() override {
        PlotRunWorld::SetUp();
        Run("decl o;");
    }
    void TearDown() override {
        Run("o = NULL;");
        PlotRunWorld::TearDown();
    }
    // The live memory traces of a state, in drawing order.
    std::vector<PVrectTraceC*> MemoryTraces(const char* state) {
        std::vector<PVrectTraceC*> out;
        for (GraphObjC* g : plot->Traces()) {
            auto* trace = dynamic_cast<PVrectTraceC*>(g);
            if (trace && (trace->TraceFlags() & 0x1) && trace->TuneStateName() == StringC(state) &&
                !trace->IsDeleted())
                out.push_back(trace);
        }
        return out;
    }
    PVdssObjC* Datasets() { return plot->GetDatasetObject(); }
};

} // namespace

TEST_F(PlotMemoryTraces, MemoryTracesAreMadeShownHiddenAndDeletedByStateName) {
    // The root hands the parent's memory-trace commands to every object that takes them.
    auto* commands = dynamic_cast<PVmemoryTraceI*>(static_cast<PVbaseC*>(plot));
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->AddMemoryTraces("s1", "first"), 1);
    std::vector<PVrectTraceC*> s1 = MemoryTraces("s1");
    ASSERT_EQ(s1.size(), 2u);
    EXPECT_EQ(s1[0]->LegendName(), StringC("mem(s1 v(a))"));
    EXPECT_EQ(s1[0]->TuneComment(), StringC("first"));
    EXPECT_EQ(s1[0]->SourceTraceId(), t->Uid());
    EXPECT_EQ(s1[0]->Color(), t->Color());
    EXPECT_EQ(s1[0]->TraceLineType(), 1);
    EXPECT_TRUE(s1[0]->HasFlag(0x10000));
    // Its independent label neither shows nor is selected; its equation reads a constant.
    ASSERT_NE(s1[0]->AxisLabelText(2), nullptr);
    EXPECT_TRUE(s1[0]->AxisLabelText(2)->HasFlag(0x400 | 0x20000));
    ASSERT_NE(s1[0]->Expression(), nullptr);
    PVexpressC* constant = Datasets()->FindExpression(s1[0]->Expression()->Text());
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->Text(), StringC("v(a)"));
    EXPECT_EQ(t->MemoryTraceCount(), 1);

    // A second state: one more per data trace, the next line type; memory traces get none.
    ASSERT_EQ(plot->AddMemoryTraces("s2", ""), 1);
    std::vector<PVrectTraceC*> s2 = MemoryTraces("s2");
    ASSERT_EQ(s2.size(), 2u);
    EXPECT_EQ(s2[0]->TraceLineType(), 2);
    EXPECT_EQ(plot->Traces().size(), 6u);

    plot->HideMemoryTrace("s1");
    EXPECT_TRUE(s1[0]->HasFlag(0x400) && s1[1]->HasFlag(0x400));
    EXPECT_FALSE(s2[0]->HasFlag(0x400));
    plot->ShowMemoryTrace("s1");
    EXPECT_FALSE(s1[0]->HasFlag(0x400) || s1[1]->HasFlag(0x400));

    // Deleting a state lowers each source's count once; a name of no state changes nothing.
    plot->DeleteMemoryTrace("s1");
    EXPECT_TRUE(MemoryTraces("s1").empty());
    EXPECT_TRUE(s1[0]->IsDeleted());
    EXPECT_EQ(t->MemoryTraceCount(), 1);
    plot->DeleteMemoryTrace("s1");
    plot->DeleteMemoryTrace("none");
    EXPECT_EQ(t->MemoryTraceCount(), 1);
    EXPECT_EQ(MemoryTraces("s2").size(), 2u);
}

TEST_F(PlotMemoryTraces, DeletingASourceTakesItsMemoryAndTuneTracesAlong) {
    ASSERT_EQ(plot->AddMemoryTraces("s1", ""), 1);
    Run("o = get_new(g, \"OptimizationTrace\", \"\", get(t, \"Uid\"));");
    ASSERT_NE(ObjectOf("o"), nullptr);
    Run("set(t, \"Delete\", 0);");
    // The memory and tune traces of t went with it; those of u stay.
    std::vector<PVrectTraceC*> left = MemoryTraces("s1");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->SourceTraceId(), u->Uid());
    EXPECT_TRUE(ObjectOf("o")->IsDeleted());
}

TEST_F(PlotMemoryTraces, TuneTracesAreFoldedBackOnceTuningIsOver) {
    Run("o = get_new(g, \"OptimizationTrace\", \"\", get(t, \"Uid\"));");
    auto* tune = dynamic_cast<PVrectTraceC*>(ObjectOf("o"));
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->TraceFlags() & 0x1000000);
    EXPECT_EQ(tune->SourceTraceId(), t->Uid());
    EXPECT_EQ(t->HasTuneTraces(), 1);
    EXPECT_TRUE(tune->HasFlag(0x2000));
    ASSERT_NE(tune->AxisLabelText(1), nullptr);
    EXPECT_TRUE(tune->AxisLabelText(1)->HasFlag(0x12a400));
    EXPECT_EQ(ObjectOf("get_first(g, \"OptimizationTrace\")"), tune);
    ASSERT_NE(tune->Expression(), nullptr);
    const StringC constantName = tune->Expression()->Text();
    EXPECT_NE(Datasets()->FindExpression(constantName), nullptr);

    // A tune trace is no source of another, nor is a name of no trace.
    Run("decl x; x = get_new(g, \"OptimizationTrace\", \"\", get(o, \"Uid\"));");
    EXPECT_TRUE(Eval("x").IsNull());
    Run("x = get_new(g, \"OptimizationTrace\", \"\", 123456);");
    EXPECT_TRUE(Eval("x").IsNull());

    // Still tuning: an undo leaves it.
    gTuneMode = 1;
    Run("set(g, \"PostUndoRedo\", 0);");
    EXPECT_FALSE(tune->IsDeleted());

    // Tuning over: the trace handle's undo hook folds it back, its constant goes.
    gTuneMode = 0;
    Run("set(t, \"PostUndoRedo\", 0);");
    EXPECT_TRUE(tune->IsDeleted());
    EXPECT_EQ(t->HasTuneTraces(), 0);
    EXPECT_EQ(Datasets()->FindExpression(constantName), nullptr);
    EXPECT_FALSE(t->IsDeleted());
}
