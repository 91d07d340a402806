// Loading and change events of a trace in a plot: buckets of sub-trace styles over a stepped run, the
// independent steps, the expression's re-evaluation, the name and colour a new expression brings, the
// paste and arrange events and the tune trace made from a source.
#include "../plot/PlotTestSupport.h"
#include "TraceDataT.h"

#include "data/DataHooksT.h"
#include "data/DataLoadProgressT.h"
#include "data/PVdssObjC.h"
#include "sys/gmem_machine.h"
#include "system/pvs_user_messages.h"
#include "model/CallContextT.h"
#include "trace/PVrectTraceC.h"

namespace {

using plottest::PlotOnPage;

// Every test starts with the stepped run "run" imported and no trace made. Points are not loaded
// on creation, so a test calls LoadTraceData itself where it needs segments.
class TraceLoading : public PlotOnPage {
protected:
    tracetest::TraceDataT runs;
    PVrectAxisC* x = nullptr;

    void SetUp() override {
        PlotOnPage::SetUp();
        x = Axis("X Axis", 1);
        Axis("Y Axis", 2);
        x->SetAutoscale(1);
        runs.ImportSteppedRaw("run", 3, 50);
    }
    // The page's kids, the plot and its traces among them, go before the base class tears down,
    // while the runs their expressions were linked to still exist as a member of the fixture.
    void TearDown() override {
        document.Pages().at(0)->DeleteAllKids();
        PlotOnPage::TearDown();
    }
    // Uses EXPECT rather than ASSERT because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns one. After a failed activation the trace is still made and
    // the test goes on.
    PVrectTraceC* TraceOver(const char* text) {
        PVdssObjC* dss = document.GetDatasetObject();
        // The unique name lets one test call this repeatedly with the same equation, as the loop
        // over the load cases does.
        auto* e = new PVexpressC(&runs.Link("run"), dss->MakeUniqueExpressionName("t"), text, 0);
        dss->AddExpression(e);
        EXPECT_EQ(e->Activate(), 1) << e->ErrorMessage().str();
        return Add(new PVrectTraceC(plot, "X Axis", "Y Axis", e));
    }
    // Gives one entry per segment, in segment order: the bucket the segment fell into, or -1 where
    // the trace has no buckets.
    static std::vector<int32_t> SequenceIndexes(const PVrectTraceC& t) {
        std::vector<int32_t> out;
        for (const auto& s : t.Segments())
            out.push_back(s->sequenceIndex);
        return out;
    }
};

TEST_F(TraceLoading, BucketsBySweepTextOrByValue) {
    PVrectTraceC* t = TraceOver("v(a)");
    // Setting the name does not sort the segments by itself; the following load does. The three
    // steps differ in "step", so they get buckets 0, 1 and 2.
    t->Set("AutoSequenceIndependentSweepName", PVvalT::InitChars("step"));
    t->LoadTraceData(nullptr, nullptr, nullptr);
    EXPECT_EQ(t->BucketDepth(), 2);
    EXPECT_EQ(SequenceIndexes(*t), (std::vector<int32_t>{0, 1, 2}));
    // The mask joins both flags, so either one left set after the load fails the check.
    EXPECT_FALSE(t->AutoSequenceFlags() & (PVrectTraceC::kBucketsStaleE | PVrectTraceC::kBucketSweepPendingE));
    // The inner sweep starts at the same value in every step: one bucket, one style.
    t->Set("AutoSequenceIndependentSweepName", PVvalT::InitChars("time"));
    t->LoadTraceData(nullptr, nullptr, nullptr);
    EXPECT_EQ(t->BucketDepth(), 1);
    EXPECT_EQ(SequenceIndexes(*t), (std::vector<int32_t>{0, 0, 0}));
    // An unknown name is looked up again at the next load.
    t->Set("AutoSequenceIndependentSweepName", PVvalT::InitChars("nothing"));
    t->LoadTraceData(nullptr, nullptr, nullptr);
    EXPECT_EQ(t->BucketDepth(), -1);
    EXPECT_TRUE(t->AutoSequenceFlags() & PVrectTraceC::kBucketSweepPendingE);
}

TEST_F(TraceLoading, BucketedSegmentsShareTheirStyle) {
    PVrectTraceC* t = TraceOver("v(a)");
    t->Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x1 | 0x20 | 0x80 | 0x300));
    t->Set("AutoSequenceIndependentSweepName", PVvalT::InitChars("time"));
    t->LoadTraceData(nullptr, nullptr, nullptr);
    t->ResetStyleSequence(1);
    std::vector<int32_t> lines;
    // Each segment passes its own position i, which runs 0, 1, 2. Three equal line types therefore
    // show that the shared bucket picks the style and not the position.
    for (size_t i = 0; i < t->Segments().size(); ++i)
        lines.push_back(t->GetSubTraceStyle(*t->Segments()[i], 1, int32_t(i), 0).lineType);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(TraceLoading, OneSweepGetsNoBuckets) {
    runs.ImportSteppedRaw("one", 1, 20);
    PVdssObjC* dss = document.GetDatasetObject();
    // Built by hand because TraceOver is tied to the link of "run".
    auto* e = new PVexpressC(&runs.Link("one"), dss->MakeUniqueExpressionName("t"), "v(a)", 0);
    dss->AddExpression(e);
    ASSERT_EQ(e->Activate(), 1);
    PVrectTraceC* t = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", e));
    t->Set("AutoSequenceIndependentSweepName", PVvalT::InitChars("time"));
    t->LoadTraceData(nullptr, nullptr, nullptr);
    // "time" gives depth 1 on the three-step run, but with a single sweep there is nothing to
    // group: the depth stays -1 and the only segment keeps index -1.
    EXPECT_EQ(t->BucketDepth(), -1);
    EXPECT_EQ(SequenceIndexes(*t), (std::vector<int32_t>{-1}));
}

TEST_F(TraceLoading, StepsOfTheVisibleSweepsAndTheNewExpressionsName) {
    PVrectTraceC* t = TraceOver("v(a)");
    // No load comes before this call, so the steps, the colour 6 and the display name all come
    // from the change event itself.
    t->ExpressionChanged(6);
    EXPECT_EQ(t->FirstStep(), 1);
    EXPECT_EQ(t->LastStep(), 1);
    EXPECT_EQ(t->Color(), 6);
    EXPECT_EQ(t->DisplayName(), t->Expression()->GetDisplayText(0));
    // Sets colour 9 and locks it, so the later event offering colour 7 must leave 9 in place.
    t->SetMemoryTraceStyle(9, 0);
    t->ExpressionChanged(7);
    EXPECT_EQ(t->Color(), 9) << "a locked colour stays";
}

TEST_F(TraceLoading, EvaluateAnswersWhetherThereIsSomethingNewToLoad) {
    PVrectTraceC* t = TraceOver("v(a)");
    // A trace without an expression has nothing to evaluate and must answer 0 instead of reaching
    // through the null pointer.
    PVrectTraceC bare(plot, "X Axis", "Y Axis", nullptr);
    EXPECT_EQ(bare.Set("ExpressionEvaluate", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(t->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 1) << "no points yet";
    t->LoadTraceData(nullptr, nullptr, nullptr);
    EXPECT_EQ(t->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 0);
    // Both halves are undone here, the expression's validity and the trace's points, so the next
    // evaluation has to activate the expression again and report that a load is due.
    t->Expression()->Deactivate();
    t->DeleteOldData();
    EXPECT_EQ(t->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(t->Expression()->IsDeactivated(), 0) << "re-evaluated and valid again";
    EXPECT_EQ(t->UpdateExpression(PVvalT::InitVoidPtr(t->Expression())), 1);
    EXPECT_EQ(t->UpdateExpression(PVvalT::InitVoidPtr(nullptr)), 0);
}

TEST_F(TraceLoading, PasteRegistersTheExpressionAgain) {
    PVrectTraceC* t = TraceOver("v(a)");
    CallContextT paste;
    paste.operation = 27;
    EXPECT_EQ(t->HandleEvent(&paste), 1);
    EXPECT_EQ(t->Expression()->Text(), StringC("v(a)"));
    // The copy starts with a null expression but still knows its equation. The paste event then
    // registers a separate expression from that text, so the two traces do not share one object.
    PVrectTraceC pasted(*t);
    pasted.SetPlot(plot);
    EXPECT_EQ(pasted.Expression(), nullptr);
    pasted.HandleEvent(&paste);
    ASSERT_NE(pasted.Expression(), nullptr) << "a copy registers its own expression";
    EXPECT_NE(pasted.Expression(), t->Expression());
    EXPECT_EQ(pasted.Expression()->Text(), StringC("v(a)"));
}

TEST_F(TraceLoading, TuneTracesTakeTwoNumbersEach) {
    PVrectTraceC* source = TraceOver("v(a)");
    PVdssObjC* dss = document.GetDatasetObject();
    auto* a = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", nullptr));
    auto* b = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", nullptr));
    ASSERT_TRUE(a->CreateTuneTrace(source, dss, StringC()));
    ASSERT_TRUE(b->CreateTuneTrace(source, dss, StringC()));
    const std::string ta = a->Expression()->Text().str(), tb = b->Expression()->Text().str();
    const std::string prefix = "_OptimizationTuneTraceExpName";
    // rfind with position 0 matches only at the start of the text. It is an ASSERT because the
    // number is cut off behind the prefix below, and stoll throws where no digits follow.
    ASSERT_EQ(ta.rfind(prefix, 0), 0u);
    // Each tune trace uses up two numbers: if the first one ends in 4, the second must end in 6.
    EXPECT_EQ(std::stoll(tb.substr(prefix.size())), std::stoll(ta.substr(prefix.size())) + 2);
    EXPECT_NE(dss->FindExpression(StringC(ta)), nullptr);
    EXPECT_TRUE(a->TraceFlags() & PVtraceC::kDimmedE);
    EXPECT_EQ(a->SourceTraceId(), source->Uid());
    EXPECT_EQ(a->LegendName(), StringC("v(a)"));
    EXPECT_EQ(source->HasTuneTraces(), 1);
    EXPECT_EQ(a->Expression()->ValidateHandle(), 0) << "held";
}

// A trace whose points this machine could not hold is refused before they are read, with a notice that
// names the trace and the size; a large load shows the progress dialog, whose Cancel ends it. Both say
// so once, not at every load.
struct LoadSeenT {
    static inline std::vector<std::string> notices;
    // cancelAt is the count of advance calls at which the hook answers false. The counter is
    // raised before the comparison, so its first value is 1 and a cancelAt of 0 never cancels.
    static inline int opened = 0, advanced = 0, closed = 0, cancelAt = 0;
};

TEST_F(TraceLoading, TooLargeForTheMachineIsRefusedAndALargeLoadShowsItsProgress) {
    LoadSeenT::notices.clear();
    pvs_set_message_answerer([](PvsMessageKindE, const QString&, const QString& text) {
        LoadSeenT::notices.push_back(text.toStdString());
        return 0;
    });
    // The hooks are shared by the whole program. Starting from a copy replaces just the three
    // progress hooks, and the saved set is installed again at the end.
    const DataHooksT saved = DataHooksT::Get();
    DataHooksT hooks = saved;
    hooks.openProgress = [](const StringC&, int, int) { ++LoadSeenT::opened; };
    hooks.advanceProgress = [] { return ++LoadSeenT::advanced != LoadSeenT::cancelAt; };
    hooks.closeProgress = [] { ++LoadSeenT::closed; };
    DataHooksT::Install(hooks);
    // Sizes this small make the short test run count as a large load.
    DataLoadProgressT::SetSizes(100, 10);
    const struct {
        const char* name;
        int64_t machineBytes;
        int cancelAt;
        bool drawn;
        const char* notice;
    } cases[] = {
        {"fits, with its progress", 0, 0, true, nullptr},
        {"cancelled", 0, 3, false, "is not drawn: the load was cancelled."},
        {"too large for the machine", 4000, 0, false, "of memory this machine has."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSeenT::notices.clear();
        LoadSeenT::opened = LoadSeenT::advanced = LoadSeenT::closed = 0;
        PVrectTraceC* t = TraceOver("v(a)");
        // Counted from the trace's load on: the equation's own read of its variable went before.
        LoadSeenT::cancelAt = c.cancelAt ? LoadSeenT::advanced + c.cancelAt : 0;
        // Set after the trace's expression was activated, so the limit meets the load and not the
        // activation. It stays in force until the next call, which is why the table has its
        // limited row last.
        gmem_set_machine_bytes(c.machineBytes);
        t->LoadTraceData(nullptr, nullptr, nullptr);
        EXPECT_EQ(!t->Segments().empty(), c.drawn);
        // Each opened dialog must be closed again, also when the load is cancelled or refused.
        EXPECT_EQ(LoadSeenT::opened, LoadSeenT::closed);
        // Each stage of a large load shows its progress: the variable read into the equation, the
        // equation's result read by the trace, the points made of it.
        if (c.machineBytes == 0) { EXPECT_GE(LoadSeenT::opened, 1); }
        if (c.notice) {
            ASSERT_EQ(LoadSeenT::notices.size(), 1u);
            EXPECT_EQ(LoadSeenT::notices[0].rfind("The trace \"v(a)\" is not drawn: ", 0), 0u) << LoadSeenT::notices[0];
            EXPECT_NE(LoadSeenT::notices[0].find(c.notice), std::string::npos) << LoadSeenT::notices[0];
        } else {
            EXPECT_TRUE(LoadSeenT::notices.empty());
        }
        // The second load meets the same condition. At most one notice may exist afterwards, which
        // also covers the row that expects none.
        t->LoadTraceData(nullptr, nullptr, nullptr);
        EXPECT_LE(LoadSeenT::notices.size(), 1u) << "told again";
    }
    gmem_set_machine_bytes(0);
    DataLoadProgressT::SetSizes(0, 0);
    DataHooksT::Install(saved);
    pvs_set_message_answerer(nullptr);
}

} // namespace
