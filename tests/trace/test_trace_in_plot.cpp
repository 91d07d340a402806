// A rectangular trace in a plot on a page of a document: point creation through the plot's axes over an
// imported run, loading, the expression the setter registers in the document, delete and undelete, and
// memory traces made from a source trace.
#include "../plot/PlotTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "trace/PVrectTraceC.h"

namespace {

using plottest::PlotOnPage;

// Follows a trace inside a plot through its points, the registration of its expression and its
// ties to memory traces. SetUp fixes the scale at ten physical units per x unit and one per y
// unit. TraceOver gives a trace with an active expression over two sweeps of 1000 points, while
// BareTrace gives one without an expression, mostly for tests in which the setter has to make it.
// Points are state that settings can undo: a new type or axis name drops them, an equal one keeps
// them, and creating or loading makes them again.
class TraceInPlot : public PlotOnPage {
protected:
    tracetest::TraceDataT runs;
    PVrectAxisC* x = nullptr;
    PVrectAxisC* y = nullptr;

    void SetUp() override {
        PlotOnPage::SetUp();
        x = Axis("X Axis", 1);
        y = Axis("Y Axis", 2);
        x->Transform().SetLogicalRange(0, 1000);
        x->Transform().SetPhysicalRange(0, 10000);
        y->Transform().SetLogicalRange(0, 4000);
        y->Transform().SetPhysicalRange(0, 4000);
    }
    void TearDown() override {
        // The traces' expressions read through the run's links, which go with this fixture.
        document.Pages().at(0)->DeleteAllKids();
        PlotOnPage::TearDown();
    }
    PVdssObjC* Dss() { return document.GetDatasetObject(); }
    // A trace of the plot over an expression of the imported run, held by the document.
    PVrectTraceC* TraceOver(const char* text) {
        // The run name is fixed, so a test calls this once and takes further traces from
        // BareTrace.
        runs.ImportSteppedRaw("run", 2, 1000);
        auto* e = new PVexpressC(&runs.Link("run"), Dss()->MakeUniqueExpressionName("t"), text, 0);
        Dss()->AddExpression(e);
        EXPECT_EQ(e->Activate(), 1) << e->ErrorMessage().str();
        return Add(new PVrectTraceC(plot, "X Axis", "Y Axis", e));
    }
    PVrectTraceC* BareTrace() { return Add(new PVrectTraceC(plot, "X Axis", "Y Axis", nullptr)); }
};

TEST_F(TraceInPlot, PointsFollowTheXAxisRangeOfThePlot) {
    PVrectTraceC* t = TraceOver("v(a)*2");
    x->SetAutoscale(0);
    x->SetRange(100, 199);
    t->CreatePoints();
    ASSERT_EQ(t->PointsMade(), 1);
    ASSERT_EQ(t->Segments().size(), 2u);
    // The range 100..199 holds 100 points, and one lead point on each side makes 102. They start
    // at index 99, whose physical x is 99 * 10 = 990.
    for (const auto& s : t->Segments()) {
        EXPECT_EQ(s->Count(), 102);
        EXPECT_EQ(s->firstIndex, 99);
        EXPECT_EQ(s->leadIn, 1);
        EXPECT_EQ(s->leadOut, 1);
        EXPECT_EQ(s->Points().front().x, 990);
    }
    // Point 1 follows the lead point and is the first one in the range, at x = 100. The second
    // sweep's expression is 4 * 100 = 400 there, and physical y runs against the value, which
    // gives 4000 - 400 = 3600.
    EXPECT_EQ(t->Segments()[1]->Points()[1].y, 4000 - 4 * 100);
    x->SetAutoscale(1);
    t->CreatePoints();
    EXPECT_EQ(t->Segments()[0]->Count(), 1000) << "an auto-scaled axis converts every point";
}

TEST_F(TraceInPlot, MaxPointsPerSweepCountsTheVisibleRange) {
    PVrectTraceC* t = TraceOver("v(a)");
    x->SetAutoscale(0);
    x->SetRange(100, 199);
    // With 0 only the points in the axis range count, 100 to 199, without the two lead points that
    // creation adds; with 1 the whole sweep counts whatever the range.
    EXPECT_EQ(t->GetMaxPointsPerSweep(0), 100);
    EXPECT_EQ(t->GetMaxPointsPerSweep(1), 1000);
    x->SetAutoscale(1);
    EXPECT_EQ(t->GetMaxPointsPerSweep(0), 1000);
    // Without an expression there is nothing to count, and the answer is 0 instead of a failure.
    EXPECT_EQ(PVrectTraceC(plot, "X Axis", "Y Axis", nullptr).GetMaxPointsPerSweep(0), 0);
}

TEST_F(TraceInPlot, LoadingMakesPointsOnceAndATypeChangeDropsThem) {
    PVrectTraceC* t = TraceOver("v(a)");
    x->SetAutoscale(1);
    // Loading answers 0 even though it makes the points, so PointsMade has to be asked for the
    // outcome.
    EXPECT_EQ(t->LoadTraceData(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(t->PointsMade(), 1);
    const PVtraceSegmentC* first = t->Segments()[0].get();
    t->LoadTraceData(nullptr, nullptr, nullptr);
    EXPECT_EQ(t->Segments()[0].get(), first) << "existing points are not made again";
    EXPECT_EQ(t->Set("TraceType", PVvalT::InitInt(3)), 1);
    EXPECT_EQ(t->PointsMade(), 0);
    EXPECT_TRUE(t->Segments().empty());
    t->LoadTraceData(nullptr, nullptr, nullptr);
    // An entry is put in by hand, without a view or a draw, so that the type change below has a
    // cache to drop.
    t->NewViewCache(nullptr, 2, 7);
    ASSERT_EQ(t->ViewCaches().size(), 1u);
    EXPECT_EQ(t->Set("TraceType", PVvalT::InitInt(3)), 1);
    EXPECT_EQ(t->PointsMade(), 1) << "the same type keeps the points";
    EXPECT_EQ(t->Set("TraceType", PVvalT::InitInt(1)), 1);
    EXPECT_TRUE(t->ViewCaches().empty()) << "dropped points take the caches with them";
}

TEST_F(TraceInPlot, DeactivatedTraceOrMissingAxisKeepsItsPoints) {
    PVrectTraceC* t = TraceOver("v(a)");
    x->SetAutoscale(1);
    t->CreatePoints();
    // Deactivating twice equals deactivating once: the single Activate further down undoes both,
    // so the calls are not counted.
    t->Set("Deactivate", PVvalT::Null());
    t->Set("Deactivate", PVvalT::Null());
    EXPECT_EQ(t->Expression()->IsDeactivated(), 1);
    // Creation over a deactivated expression leaves the two segments made earlier instead of
    // clearing them.
    t->CreatePoints();
    EXPECT_EQ(t->Segments().size(), 2u);
    t->Set("Activate", PVvalT::Null());
    EXPECT_EQ(t->Expression()->IsDeactivated(), 0);
    t->Set("XaxisName", PVvalT::InitChars("X Axis"));
    EXPECT_EQ(t->PointsMade(), 1) << "the current axis name keeps the points";
    // The new name drops the points at once, whether or not such an axis exists. Creation then
    // finds no axis and leaves the trace without points.
    t->Set("XaxisName", PVvalT::InitChars("Other"));
    EXPECT_EQ(t->PointsMade(), 0);
    t->CreatePoints();
    EXPECT_EQ(t->PointsMade(), 0) << "no axis of that name";
}

TEST_F(TraceInPlot, ExpressionRegistersAUniqueNameAndRenamesTheTrace) {
    // Gives the expression text "vout" its data from the variable table, so this test needs no
    // imported run.
    viewdata::variables()["vout"] = {{1, 2, 3}, ""};
    PVrectTraceC* a = BareTrace();
    PVrectTraceC* b = BareTrace();
    // An empty text is refused with 0 and must not leave an expression behind.
    EXPECT_EQ(a->Set("Expression", PVvalT::InitChars("")), 0);
    EXPECT_EQ(a->Expression(), nullptr);
    ASSERT_EQ(a->Set("Expression", PVvalT::InitChars("vout")), 1);
    ASSERT_EQ(b->Set("Expression", PVvalT::InitChars("vout")), 1);
    ASSERT_NE(a->Expression(), nullptr);
    // Both traces hold the same text, yet their names have to differ, because the dataset object
    // looks an expression up by its name.
    EXPECT_NE(a->Expression()->Name(), b->Expression()->Name());
    EXPECT_EQ(a->Expression()->Name().str().rfind("TraceSetInvisibleExpression", 0), 0u);
    EXPECT_EQ(Dss()->FindExpression(a->Expression()->Name()), a->Expression());
    EXPECT_EQ(a->DisplayName(), a->Expression()->GetDisplayText(0));
    EXPECT_FALSE(a->DisplayName().IsEmpty());
    PVexpressC* same = a->Expression();
    a->Set("Expression", PVvalT::InitChars("vout*2"));
    EXPECT_EQ(a->Expression(), same) << "an existing expression takes the new text";
    EXPECT_EQ(same->Text(), StringC("vout*2"));
}

TEST_F(TraceInPlot, DeleteAndUndeleteBringBackTextAndName) {
    viewdata::variables()["vout"] = {{1, 2, 3}, ""};
    for (const char* command : {"Delete", "ContainerDelete"}) {
        PVrectTraceC* t = BareTrace();
        t->Set("Expression", PVvalT::InitChars("vout"));
        // Copied before the delete takes the expression away. The name is needed afterwards to
        // show that the lookup fails, and later that the old name is back.
        const StringC name = t->Expression()->Name();
        PVvalT undo;
        EXPECT_EQ(t->Set(command, PVvalT::Null(), PVvalT::Null(), &undo), 1) << command;
        EXPECT_EQ(t->Expression(), nullptr);
        EXPECT_EQ(Dss()->FindExpression(name), nullptr);
        EXPECT_FALSE(t->IsDeleted()) << "the deleted bit is the container's to keep";
        EXPECT_NE(undo.XactionPtr(), nullptr);
        EXPECT_EQ(t->Set(command, PVvalT::Null()), 0) << "nothing left to delete";
        // The same command undoes either kind of delete. The expression returns to the dataset
        // object under its old name, so a lookup by that name works again.
        EXPECT_EQ(t->Set("Undelete", PVvalT::Null()), 1);
        ASSERT_NE(t->Expression(), nullptr);
        EXPECT_EQ(t->Expression()->Text(), StringC("vout"));
        EXPECT_EQ(t->Expression()->Name(), name);
        EXPECT_EQ(Dss()->FindExpression(name), t->Expression());
    }
}

TEST_F(TraceInPlot, ContainerUndeleteLeavesATraceDeletedOnItsOwn) {
    viewdata::variables()["vout"] = {{1, 2, 3}, ""};
    PVrectTraceC* t = BareTrace();
    t->Set("Expression", PVvalT::InitChars("vout"));
    t->Set("ContainerDelete", PVvalT::Null());
    // The bit is set by hand, as for a trace deleted apart from its container. While it is set,
    // ContainerUndelete answers 0 and restores nothing; once it is cleared, the same call brings
    // the expression back.
    t->SetFlagBits(PVbaseC::FlagDeletedE, true);
    EXPECT_EQ(t->Set("ContainerUndelete", PVvalT::Null()), 0);
    EXPECT_EQ(t->Expression(), nullptr);
    t->SetFlagBits(PVbaseC::FlagDeletedE, false);
    EXPECT_EQ(t->Set("ContainerUndelete", PVvalT::Null()), 1);
    EXPECT_NE(t->Expression(), nullptr);
}

TEST_F(TraceInPlot, MemoryTraceCountRisesOnlyOnItsSource) {
    PVrectTraceC* first = TraceOver("v(a)");
    PVrectTraceC* second = Add(new PVrectTraceC(plot, "X Axis", "Y Axis", nullptr));
    second->Set("Expression", PVvalT::InitChars("v(a)"));
    // Two traces carry this text and either may be the one found, so the checks below add up both
    // counts instead of relying on one of the traces.
    PVtraceC* source = PVtraceC::FindSourceTraceByExpression(plot->Traces(), StringC("v(a)"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(first->MemoryTraceCount() + second->MemoryTraceCount(), 0) << "finding raises nothing";
    PVrectTraceC* memory = BareTrace();
    // Becoming a memory trace raises the source's count by one, and the line type goes up with it:
    // the first memory trace gets 1 and the second gets 2.
    memory->BecomeMemoryTraceOf(*source, "run1", "");
    EXPECT_EQ(source->MemoryTraceCount(), 1);
    EXPECT_EQ(first->MemoryTraceCount() + second->MemoryTraceCount(), 1);
    EXPECT_EQ(memory->TraceLineType(), 1);
    EXPECT_EQ(memory->LegendName(), StringC("mem(run1 v(a))"));
    // A memory trace does not count as a source, so a list holding it alone gives null, even
    // though its legend name contains the text.
    EXPECT_EQ(PVtraceC::FindSourceTraceByExpression({memory}, StringC("v(a)")), nullptr);
    PVrectTraceC* again = BareTrace();
    again->BecomeMemoryTraceOf(*source, "run2", "");
    EXPECT_EQ(again->TraceLineType(), 2);
    // Three calls for two memory traces: the count goes from 2 to 1 to 0 and then stays at 0
    // instead of turning negative.
    source->MemoryTraceGone();
    source->MemoryTraceGone();
    source->MemoryTraceGone();
    EXPECT_EQ(source->MemoryTraceCount(), 0);
}

} // namespace
