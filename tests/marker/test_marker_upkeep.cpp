// Markers keep their expressions in step with the data: the primary expression bound again to the trace's
// block when the data no longer fit it, notices of changed expressions, a delta marker read before the
// marker it measures from, and the sweep expressions that publish where a marker stands on a swept run.
#include "MarkerWorld.h"

#include "app/pvs_vocabulary.h"
#include "model/IterIdC.h"
#include "view/PVpageOwnerC.h"

#include <string>

using namespace markertest;
using documenttest::gMode;

namespace upkeeptest {

class MarkerUpkeep : public MarkerWorld {
protected:
    // A run stepped three times over the same time points: v(a) = (step + 1) * time.
    void SetUp() override {
        MarkerWorld::SetUp();
        // The program's words a saved document calls.
        static const int words = pvs_register_vocabulary();
        (void)words;
        runs.ImportSteppedRaw("swept", 3, 50);
    }
    // The document reads another dataset of the folder, told as the dataset pull-down tells it, and the
    // plot is drawn again.
    void UseDataset(const char* name) {
        const std::string path = runs.Path("");
        Datasets()->MonitorDatasetDirectory(StringC(path.substr(0, path.size() - 1)), StringC(name));
        doc->PageOwner()->UpdateAllExpressions(0);
        DrawOnce();
    }
    // A marker placed by hand on trace t at the world point of (time, value).
    PVtraceMarkerC* PlaceAtPoint(double time, double value) {
        const PVpointT at = PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", time)),
                                           int32_t(plot->AxisValueToWorld("Y Axis", value)));
        IterIdC it;
        if (t->GetNew("TraceMarker", it, listOf({PVvalT::InitPoint(at), PVvalT::InitInt(1)}),
                      PVvalT::Null()) != 1)
            return nullptr;
        return dynamic_cast<PVtraceMarkerC*>(it.GetObject());
    }
    std::string TraceName() { return t->Expression()->Name().str(); }
};

} // namespace upkeeptest

using upkeeptest::MarkerUpkeep;

TEST_F(MarkerUpkeep, ThePrimaryTextTakesTheTraceReferenceAsItsFirstArgument) {
    const struct {
        const char* text;
        const char* reference;
        const char* bound;
    } rows[] = {
        // The comma inside the sweep index is not the one that ends the first argument.
        {"marker(S21[0, ::],1e9)", "S21[1, ::]", "marker(S21[1, ::],1e9)"},
        // Without a second argument the independent value is 0.
        {"marker(x)", "S21[1, ::]", "marker(S21[1, ::],0)"},
        // Nested calls and brackets in the first argument are passed over.
        {"marker(dB(S(2,1))[0, ::],1e9)", "S21[1, ::]", "marker(S21[1, ::],1e9)"},
        {"marker_peak(S21[2, ::],1e+09,,,,10,10)", "S21", "marker_peak(S21,1e+09,,,,10,10)"},
        {"marker_offset(S21,PVSinternal1,3e+06,,,-3)", "S21[0, ::]",
         "marker_offset(S21[0, ::],PVSinternal1,3e+06,,,-3)"},
        // A comma inside a quoted text is no separator.
        {"marker(T[\"a,b\"],\"on\")", "T", "marker(T,\"on\")"},
        // A text that is no call has no trace argument.
        {"PVSinternal1", "S21", "PVSinternal1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PVtraceMarkerC::RebindPrimaryText(StringC(r.text), StringC(r.reference)), StringC(r.bound))
            << r.text;
}

TEST_F(MarkerUpkeep, AStalePrimaryExpressionIsBoundToTheMarkersBlock) {
    const std::string n = TraceName();
    const struct {
        const char* dataset;
        int32_t block;
        std::string text;
        int32_t boundBlock;
        std::string bound;
        double value;
    } rows[] = {
        // On the swept run block 1 reads v(a) = 2 * time.
        {"swept", 1, "marker(" + n + "[0, ::],10)", 1, "marker(" + n + "[1, ::],10)", 20},
        {"swept", 2, "marker(" + n + ")", 2, "marker(" + n + "[2, ::],0)", 0},
        // A run of one block: the bare name.
        {"run", 0, "marker(" + n + "[1, ::],10)", 0, "marker(" + n + ",10)", 10},
        // A block the data no longer have: their last.
        {"swept", 7, "marker(" + n + "[7, ::],10)", 2, "marker(" + n + "[2, ::],10)", 30},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text + " on " + r.dataset);
        UseDataset(r.dataset);
        PVtraceMarkerC* m = PlaceAtPoint(10, 10);
        ASSERT_NE(m, nullptr);
        PVexpressC* primary = m->PrimaryExpression();
        primary->SetExpressionText(StringC(r.text));
        primary->Deactivate();
        m->SetSubIndex(r.block);
        EXPECT_EQ(m->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 1);
        EXPECT_EQ(primary->Text().str(), r.bound);
        EXPECT_EQ(m->SubIndex(), r.boundBlock);
        EXPECT_FALSE(primary->IsDeactivated());
        EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), r.value);
        // Bound once, the marker has nothing more to do.
        EXPECT_EQ(m->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 0);
    }
}

TEST_F(MarkerUpkeep, MarkersFollowTheDocumentToAnotherDataset) {
    UseDataset("swept");
    // Markers on the second and third blocks of the swept run.
    PVtraceMarkerC* second = PlaceAtPoint(10, 20);
    PVtraceMarkerC* third = PlaceAtPoint(40, 120);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->SubIndex(), 1);
    EXPECT_EQ(third->SubIndex(), 2);
    EXPECT_EQ(number(second->FormattedValue(PVexpressC::kDependent)), 20);
    EXPECT_EQ(number(third->FormattedValue(PVexpressC::kDependent)), 120);

    // The run of one block has no second block: both are bound to its one curve and read its values.
    UseDataset("run");
    const std::string n = TraceName();
    EXPECT_EQ(second->PrimaryExpression()->Text().str(), "marker(" + n + ",10,20)");
    EXPECT_EQ(third->PrimaryExpression()->Text().str(), "marker(" + n + ",40,120)");
    EXPECT_EQ(second->SubIndex(), 0);
    EXPECT_EQ(number(second->FormattedValue(PVexpressC::kDependent)), 10);
    EXPECT_EQ(number(third->FormattedValue(PVexpressC::kDependent)), 40);
    ASSERT_TRUE(second->MarkerExpression());
    EXPECT_FALSE(second->MarkerExpression()->IsDeactivated());
}

TEST_F(MarkerUpkeep, ANoticeOfTheMarkersEquationHasItValidatedAgain) {
    PVtraceMarkerC* m = PlaceAt(10);
    ASSERT_NE(m, nullptr);
    PVexpressC* own = m->MarkerExpression();
    m->SetMarkerFlag(PVtraceMarkerC::kSweepRefreshE, false);
    // A notice of another expression leaves it as it is.
    PVexpressC* other = u->Expression();
    EXPECT_EQ(m->UpdateExpression(PVvalT::InitVoidPtr(other)), 1);
    EXPECT_FALSE(own->IsDeactivated());
    EXPECT_EQ(m->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 0);

    m->UpdateExpression(PVvalT::InitVoidPtr(own));
    EXPECT_TRUE(own->IsDeactivated());
    EXPECT_TRUE(m->MarkerFlags() & PVtraceMarkerC::kSweepRefreshE);
    EXPECT_EQ(m->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 1);
    EXPECT_FALSE(own->IsDeactivated());
    EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), 10);
}

TEST_F(MarkerUpkeep, ADeltaMarkerReadBeforeItsReferenceFindsItAtTheFirstNotice) {
    // A document whose delta marker m2 (on t) is read before m1 (on u), which it measures from: the
    // expression name it saved for its reference is the one its own search takes when it is read.
    Run("decl m; m = get_new(t, \"MarkerNew\", \"m2\", \"30\", 0, \"PVSinternal\", \"\", 1, \"m1\");");
    PVtraceMarkerC* m2 = MarkerOf("m");
    ASSERT_NE(m2, nullptr);
    ASSERT_EQ(m2->Mode(), PVtraceMarkerC::kModeDelta);
    EXPECT_TRUE(m2->MarkerFlags() & PVtraceMarkerC::kGivenNamePendingE);
    Run("m = get_new(u, \"MarkerNew\", \"m1\", \"10\", 0, \"\", \"\", 1, \"\");");
    PVtraceMarkerC* m1 = MarkerOf("m");
    ASSERT_NE(m1, nullptr);
    DrawOnce();
    const StringC p1 = m1->PrimaryExpression()->Name(), p2 = m2->PrimaryExpression()->Name();
    ASSERT_NE(p1, p2);

    // The first notice finds m1 by its name.
    m2->UpdateExpression(PVvalT::InitVoidPtr(m2->DeltaExpression()));
    EXPECT_FALSE(m2->MarkerFlags() & PVtraceMarkerC::kGivenNamePendingE);
    EXPECT_EQ(m2->ReferenceName(), p1);
    EXPECT_EQ(m2->DeltaExpression()->Text(), StringC("vs(" + p2.str() + "-" + p1.str() + ",indep(" +
                                                     p2.str() + ")-indep(" + p1.str() + "))"));
    EXPECT_EQ(m2->Set("ExpressionEvaluate", PVvalT::InitInt(1)), 1);
    // m1 reads 2 * 10 on u, m2 reads 30 on t: the marker's equation is the difference.
    EXPECT_EQ(number(m2->FormattedValue(PVexpressC::kDependent)), 10);
    EXPECT_EQ(number(m2->FormattedValue(PVexpressC::kIndependent)), 20);
    PVvalT reference;
    ASSERT_TRUE(m2->Get("ReferenceMarkerName", reference));
    EXPECT_EQ(reference.AsString(), StringC("m1"));
    // Saved, the marker line names its reference by that name, which a reader finds again, in both places:
    // the expression name p1 is made afresh on reading and may then be another marker's.
    const std::string saved = Snapshot(8);
    const std::string line = "\"MarkerNew\", \"m2\", \"30\", 0, \"m1\", \"\", 1, \"m1\");";
    EXPECT_NE(saved.find(line), std::string::npos) << saved;
    EXPECT_EQ(saved.find(p1.str()), std::string::npos) << saved;

    // An offset marker searches from its reference's point: the reference in its search is replaced too.
    PVtraceMarkerC* offset = PlaceAt(40);
    ASSERT_NE(offset, nullptr);
    offset->SetMode(PVtraceMarkerC::kModeOffset);
    const std::string n = TraceName();
    offset->PrimaryExpression()->SetExpressionText(StringC("marker_offset(" + n + ",PVSold,40,,,-3)"));
    EXPECT_EQ(offset->Set("ReferenceMarkerName", PVvalT::InitChars("m1")), 1);
    EXPECT_EQ(offset->PrimaryExpression()->Text().str(), "marker_offset(" + n + "," + p1.str() + ",40,,,-3)");
    EXPECT_EQ(offset->ReferenceName(), p1);
    EXPECT_EQ(offset->Set("ReferenceMarkerName", PVvalT::InitChars("m9")), 0);
    EXPECT_EQ(offset->ReferenceName(), p1);

    // A name no marker has leaves the marker waiting, measuring as it did.
    Run("m = get_new(t, \"MarkerNew\", \"m3\", \"40\", 0, \"PVSinternal\", \"\", 1, \"m9\");");
    PVtraceMarkerC* m3 = MarkerOf("m");
    ASSERT_NE(m3, nullptr);
    const StringC before = m3->DeltaExpression()->Text();
    m3->UpdateExpression(PVvalT::InitVoidPtr(m3->DeltaExpression()));
    EXPECT_TRUE(m3->MarkerFlags() & PVtraceMarkerC::kGivenNamePendingE);
    EXPECT_EQ(m3->DeltaExpression()->Text(), before);
    EXPECT_EQ(m3->Mode(), PVtraceMarkerC::kModeDelta);
}

TEST_F(MarkerUpkeep, SweepExpressionsPublishTheMarkersBlockAndPoint) {
    defaults.values[{PVtraceMarkerC::kGoType, "MkrSweepExpressionsEnabled"}] = PVvalT::InitInt(1);
    defaults.values.erase({PVtraceMarkerC::kGoType, "MkrSweepExpressionsEnding"});
    UseDataset("swept");
    PVtraceMarkerC* m = PlaceAtPoint(17, 34);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->SweepExpressionsEnabled());
    DrawOnce();
    // The outer sweep of the run is "step"; the marker stands on its second block.
    ASSERT_NE(Equation("m1_step"), nullptr);
    EXPECT_EQ(Equation("m1_step")->Text(), StringC("1"));
    ASSERT_NE(Equation("m1_time"), nullptr);
    EXPECT_EQ(Equation("m1_time")->Text(), StringC("17"));
    EXPECT_EQ(Equation("m1_step")->UsageKind(), 1);

    // Moved to the third block, the marker publishes that block and its point there.
    m->Set("MkrIndicatorMoved",
           PVvalT::InitPoint(PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", 5)),
                                            int32_t(plot->AxisValueToWorld("Y Axis", 15)))));
    ASSERT_EQ(m->SubIndex(), 2);
    EXPECT_EQ(Equation("m1_step")->Text(), StringC("2"));
    EXPECT_EQ(Equation("m1_time")->Text(), StringC("5"));
    // The published equation evaluates to the block.
    PVexpressC* step = Equation("m1_step");
    ASSERT_TRUE(step->ValidateHandle());
    EXPECT_EQ(number(step->GetFormattedValue(0, 0, m->MainFormat(), PVexpressC::kDependent, StringC())), 2);

    // Before the marker knows its point, the index is found from its equation.
    m->SetMarkerFlag(PVtraceMarkerC::kDataIndexKnownE, false);
    m->SetMarkerFlag(PVtraceMarkerC::kSweepRefreshE, true);
    m->RefreshSweepExpressions();
    const std::string found = Equation("m1_time")->Text().str();
    EXPECT_NE(found.find("find_index(indep(" + TraceName() + "[2, ::]), indep(m1))"), std::string::npos)
        << found;
    EXPECT_EQ(number(Equation("m1_time")->GetFormattedValue(0, 0, m->MainFormat(), 0, StringC())), 5);

    // The document's redisplay deletes them and has them made again.
    EXPECT_EQ(m->Set("DeleteMarkerSweepExpressions", PVvalT::Null()), 1);
    EXPECT_EQ(Equation("m1_step"), nullptr);
    EXPECT_EQ(m->Set("UpdateMarkerSweepExpressions", PVvalT::InitInt(1)), 1);
    ASSERT_NE(Equation("m1_step"), nullptr);
    EXPECT_EQ(Equation("m1_step")->Text(), StringC("2"));

    // On a run of one block there is no outer sweep: its equation goes, the point's stays.
    UseDataset("run");
    EXPECT_EQ(Equation("m1_step"), nullptr);
    EXPECT_NE(Equation("m1_time"), nullptr);
    // Switched off, the marker publishes nothing.
    EXPECT_EQ(m->Set("MkrSweepExpressionsEnabled", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(Equation("m1_time"), nullptr);
}

TEST_F(MarkerUpkeep, ASavedDeltaMarkerAheadOfItsReferenceMeasuresFromItWhenReopened) {
    // m1 on u, then the delta marker m2 on t measuring from it; t's markers are written before u's.
    PVtraceMarkerC* m1 = nullptr;
    {
        const PVpointT at = PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", 10)),
                                           int32_t(plot->AxisValueToWorld("Y Axis", 20)));
        IterIdC it;
        ASSERT_EQ(
            u->GetNew("TraceMarker", it, listOf({PVvalT::InitPoint(at), PVvalT::InitInt(1)}), PVvalT::Null()),
            1);
        m1 = dynamic_cast<PVtraceMarkerC*>(it.GetObject());
    }
    ASSERT_NE(m1, nullptr);
    const std::string p1 = m1->PrimaryExpression()->Name().str();
    Run("decl m; m = get_new(t, \"MarkerNew\", \"m2\", \"30\", 0, \"" + p1 + "\", \"\", 1, \"" +
        m1->MarkerExpression()->Name().str() + "\");");
    DrawOnce();
    PVtraceMarkerC* m2 = MarkerOf("m");
    ASSERT_NE(m2, nullptr);
    ASSERT_EQ(number(m2->FormattedValue(PVexpressC::kDependent)), 10);
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "delta.pvs");
    ASSERT_LT(saved.find("\"m2\""), saved.find("\"m1\"")) << saved;

    Run("m = NULL;");
    ASSERT_TRUE(Reopen("delta.pvs"));
    RcsC* again = plot;
    DrawOnce();
    const std::vector<GraphObjC*> traces = again->Traces();
    ASSERT_EQ(traces.size(), 2u);
    const std::vector<PVtraceMarkerC*> first = MarkersOf(dynamic_cast<PVtraceC*>(traces[0]));
    const std::vector<PVtraceMarkerC*> second = MarkersOf(dynamic_cast<PVtraceC*>(traces[1]));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    PVtraceMarkerC* delta = first[0];
    PVtraceMarkerC* reference = second[0];
    ASSERT_EQ(delta->Mode(), PVtraceMarkerC::kModeDelta);
    // Read first, the delta marker's search took the name its reference's had: the reference is found by
    // its marker's name instead, and the difference is that of the two points again.
    EXPECT_EQ(delta->ReferenceName(), reference->PrimaryExpression()->Name());
    EXPECT_NE(delta->ReferenceName(), delta->PrimaryExpression()->Name());
    EXPECT_EQ(number(delta->FormattedValue(PVexpressC::kDependent)), 10);
    EXPECT_EQ(number(delta->FormattedValue(PVexpressC::kIndependent)), 20);
    for (PVpageC* page : doc->PageOwner()->Pages())
        page->DeleteAllKids();
}

// Placing a marker again reads its result again only when the result changed: the point stays while
// nothing changed, and follows at once when the equation its search reads (the trace's) changes.
TEST_F(MarkerUpkeep, APlacedMarkerFollowsAChangeOfTheEquationItSearches) {
    for (const int32_t search : {PVtraceMarkerC::kSearchNormal, PVtraceMarkerC::kSearchMax}) {
        PVtraceMarkerC* m = PlaceAt(20, search);
        ASSERT_NE(m, nullptr);
        // v(a) is the time: the plain marker stands on 20, the max marker on the last point, 49.
        const double time = search == PVtraceMarkerC::kSearchMax ? 49 : 20;
        auto worldY = [&](double value) { return int32_t(plot->AxisValueToWorld("Y Axis", value)); };
        PVpointT first{}, again{}, changed{};
        ASSERT_EQ(t->GetMarkerPoint(first, *m, 0, 0), 1);
        EXPECT_NEAR(first.y, worldY(time), 1);
        ASSERT_EQ(t->GetMarkerPoint(again, *m, 0, 0), 1);
        EXPECT_EQ(again.x, first.x);
        EXPECT_EQ(again.y, first.y);
        const StringC text = t->Expression()->Text();
        ASSERT_EQ(t->Expression()->SetExpressionText(StringC("v(a)*3")), 1);
        ASSERT_EQ(t->GetMarkerPoint(changed, *m, 0, 0), 1);
        EXPECT_EQ(changed.x, first.x) << search;
        EXPECT_NEAR(changed.y, worldY(3 * time), 1) << search;
        ASSERT_EQ(t->Expression()->SetExpressionText(text), 1);
    }
}
