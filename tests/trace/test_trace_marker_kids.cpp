// A trace's markers as kids: get_new of the trace's marker words (by hand with one undo step, from a
// document's marker line without one, nothing for a null line), walking them among line markers, markers
// read from lists (unplaced beyond the sweeps, delta with a reference, distinct names), the rebuilding of
// their expressions, their place on the data (an opened document's when its trace draws) and their way to a
// tune trace and back.
#include "MarkerWorld.h"

#include "marker/PVlineMarkerC.h"
#include "marker/pvs_line_marker_kinds.h"
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "view/PVlineMarkerI.h"

#include <cstdlib>

using namespace markertest;
using documenttest::gMode;
using plotrun::gTuneMode;

namespace {

class TraceMarkerKids : public MarkerWorld {
protected:
    // A document's marker line on trace t: get_new(t, "MarkerNew", ...).
    PVtraceMarkerC* FromLine(const std::string& arguments) {
        Run("mk = get_new(t, \"MarkerNew\", " + arguments + ");");
        return MarkerOf("mk");
    }
};

} // namespace

TEST_F(TraceMarkerKids, ByHandIsOneInsertMarkerStepAndAMarkerLineIsNone) {
    WithCurrentContext();
    const std::deque<XactionIDC>& history = doc->History()->UndoHistory();
    PVtraceMarkerC* byHand = PlaceAt(20);
    ASSERT_NE(byHand, nullptr);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.front().Name(), StringC("Insert Marker"));
    EXPECT_TRUE(byHand->HasFlag(PVtraceMarkerC::kStatusPlacedE));
    EXPECT_EQ(byHand->GetOwner(), t);
    // Placed on the data point of time 20 and given the trace's marker defaults.
    EXPECT_EQ(byHand->DataIndex(), 20);
    EXPECT_EQ(byHand->DataValid(), 1);
    EXPECT_EQ(byHand->IndepValueText(), StringC("20"));
    EXPECT_EQ(byHand->MainFormat().digits, 6);
    PVvalT origin;
    ASSERT_EQ(byHand->Get("MkrOrigin", origin), 1);
    EXPECT_EQ(origin.GetPoint().x, int32_t(plot->AxisValueToWorld("X Axis", 20.0)));
    // The step holds the marker's add and its readout box's, and undoes and redoes both.
    ASSERT_NE(byHand->ReadoutViewBox(), nullptr);
    const int plotKids = plot->CountKids();
    EXPECT_TRUE(doc->History()->Undo() & TransactionC::StateDoneE);
    EXPECT_TRUE(MarkersOf(t).empty());
    EXPECT_EQ(plot->CountKids(), plotKids - 1);
    EXPECT_TRUE(doc->History()->Redo() & TransactionC::StateDoneE);
    EXPECT_EQ(MarkersOf(t), std::vector<PVtraceMarkerC*>{byHand});
    EXPECT_EQ(plot->CountKids(), plotKids);
    ASSERT_EQ(history.size(), 1u);

    PVtraceMarkerC* fromLine = FromLine("\"m7\", \"30\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(fromLine, nullptr);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(fromLine->MarkerName(), StringC("m7"));

    // A null marker line makes nothing and does not fail the script.
    const size_t before = MarkersOf(t).size();
    IterIdC none;
    EXPECT_EQ(t->GetNew("MarkerNew", none, PVvalT::Null(), PVvalT::Null()), 1);
    EXPECT_EQ(t->GetNew("TraceMarker", none, PVvalT::Null(), PVvalT::Null()), 1);
    EXPECT_EQ(t->GetNew("NoSuchWord", none, PVvalT::InitInt(3), PVvalT::Null()), 1);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(MarkersOf(t).size(), before);
    EXPECT_EQ(history.size(), 1u);
}

TEST_F(TraceMarkerKids, AnyMarkerWalksLineMarkersAndTraceMarkersInKidOrder) {
    // A line marker kid first (as a pasted trace may hold one), then two trace markers.
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    t->GetKidMask(low, high);
    PVcontainerC::KidMaskForType(PVlineMarkerC::kGoType, typeLow, typeHigh);
    t->SetKidMask(low | typeLow, high | typeHigh);
    auto* line = new PVlineMarkerC;
    ASSERT_FALSE(t->AddKid(line).IsEmpty());
    t->SetKidMask(low, high);
    PVtraceMarkerC* a = PlaceAt(10);
    PVtraceMarkerC* b = PlaceAt(30);
    ASSERT_TRUE(a && b);

    EXPECT_EQ(ObjectOf("get_first(t, \"AnyMarker\")"), line);
    EXPECT_EQ(ObjectOf("get_next(get_first(t, \"AnyMarker\"))"), a);
    EXPECT_EQ(ObjectOf("get_first(t, \"Marker\")"), a);
    EXPECT_EQ(ObjectOf("get_next(get_first(t, \"TraceMarker\"))"), b);
    IterIdC it;
    ASSERT_EQ(t->GetFirst("AnyMarker", it), 1);
    EXPECT_EQ(it.Kind(), PVlineMarkerC::kGoType);
    ASSERT_EQ(t->GetNext(it), 1);
    EXPECT_EQ(it.Kind(), PVtraceMarkerC::kGoType);
    // A trace with only its axis labels has no marker.
    EXPECT_TRUE(Eval("get_first(u, \"Marker\")").IsNull());
}

TEST_F(TraceMarkerKids, MarkerLinesReadTheirListsIntoPlacedUnplacedAndDeltaMarkers) {
    // Placed on the point of time 12 of the only sweep.
    PVtraceMarkerC* plain = FromLine("\"m1\", \"12\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(plain, nullptr);
    const StringC expressionName = t->Expression()->Name();
    EXPECT_EQ(plain->PrimaryExpression()->Text(), StringC("marker(") + expressionName + StringC(",12)"));
    EXPECT_EQ(plain->MarkerExpression()->Text(), plain->PrimaryExpression()->Name());
    EXPECT_EQ(plain->Mode(), PVtraceMarkerC::kModeNormal);
    EXPECT_EQ(plain->DataScript(), StringC("trcdata"));
    EXPECT_EQ(plain->EditScript(), StringC("do_marker_edit"));
    EXPECT_EQ(plain->DataIndex(), 12);
    EXPECT_EQ(plain->SubIndex(), 0);
    EXPECT_EQ(plain->DataValid(), 1);
    EXPECT_EQ(number(plain->FormattedValue(PVexpressC::kDependent)), 12);

    // A sweep beyond the blocks: unplaced, on the bare expression name, data index 0, the sweep kept.
    PVtraceMarkerC* beyond = FromLine("\"m2\", \"5\", 7, \"\", \"\", 8, \"\"");
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->DataValid(), 0);
    EXPECT_EQ(beyond->DataIndex(), 0);
    EXPECT_EQ(beyond->SubIndex(), 7);
    EXPECT_EQ(beyond->PrimaryExpression()->Text(),
              StringC("marker_max(") + expressionName + StringC(",5,,,)"));

    // A reference name makes a delta marker whose readout variable names the delta expression.
    const StringC reference = plain->PrimaryExpression()->Name();
    PVtraceMarkerC* delta = FromLine("\"m3\", \"30\", 0, \"" + reference.str() + "\", \"\", 1, \"\"");
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->Mode(), PVtraceMarkerC::kModeDelta);
    ASSERT_NE(delta->DeltaExpression(), nullptr);
    EXPECT_EQ(delta->DeltaExpression()->Name().str().rfind("PVSdelta", 0), 0u);
    const std::string r = delta->PrimaryExpression()->Name().str();
    EXPECT_EQ(delta->DeltaExpression()->Text(), StringC("vs(" + r + "-" + reference.str() + ",indep(" + r +
                                                        ")-indep(" + reference.str() + "))"));
    EXPECT_EQ(delta->MarkerExpression()->Text(), delta->DeltaExpression()->Name());
    EXPECT_EQ(delta->ReferenceName(), reference);
    // The difference of 30 and 12.
    EXPECT_EQ(number(delta->FormattedValue(PVexpressC::kDependent)), 18);

    // Equal readout names get distinct registered names.
    PVtraceMarkerC* again = FromLine("\"m1\", \"40\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->MarkerExpression()->Name(), plain->MarkerExpression()->Name());
    EXPECT_EQ(plain->MarkerExpression()->Name(), StringC("m1"));

    // Something that is no list makes no marker; the script goes on.
    Run("mk = get_new(t, \"MarkerNew\", 5);");
    EXPECT_EQ(MarkersOf(t).size(), 4u);
}

TEST_F(TraceMarkerKids, RestoringExpressionsBuildsThemAgainUnderFreeNames) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"12\", 0, \"\", \"\", 2, \"\"");
    ASSERT_NE(m, nullptr);
    PVexpressC* oldPrimary = m->PrimaryExpression();
    const StringC oldName = oldPrimary->Name();
    PVvalT self = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(m));
    const PVvalT list = listOf(
        {self, PVvalT::InitChars("m1"), PVvalT::InitChars("25"), PVvalT::InitInt(0), PVvalT::InitChars("")});
    EXPECT_EQ(t->Set("RestoreMarkerExpressions", list), 1);
    ASSERT_NE(m->PrimaryExpression(), nullptr);
    // The old primary expression went; its name is free for the new one.
    EXPECT_EQ(Datasets()->FindExpression(oldName),
              oldName == m->PrimaryExpression()->Name() ? m->PrimaryExpression() : nullptr);
    EXPECT_EQ(m->PrimaryExpression()->Text(),
              StringC("marker_peak(") + t->Expression()->Name() + StringC(",25,,,,10,10)"));
    // "m1" was taken by the marker's first readout variable: the new one has a free name.
    EXPECT_NE(m->MarkerExpression()->Name(), StringC("m1"));
    EXPECT_EQ(m->MarkerExpression()->Text(), m->PrimaryExpression()->Name());
    // Refused: no list, no marker, a marker given as something else than a pointer.
    EXPECT_EQ(t->Set("RestoreMarkerExpressions", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(t->Set("RestoreMarkerExpressions", listOf({PVvalT::InitInt(3)})), 0);
    EXPECT_EQ(t->Set("RestoreMarkerExpressions", listOf({PVvalT::InitGo(m), PVvalT::InitChars("m4"),
                                                         PVvalT::InitChars("2"), PVvalT::InitInt(0)})),
              0);
}

TEST_F(TraceMarkerKids, MarkersFollowATuneTraceAndComeBack) {
    PVtraceMarkerC* a = PlaceAt(10);
    PVtraceMarkerC* b = FromLine("\"m5\", \"30\", 0, \"\", \"\", 1, \"\"");
    ASSERT_TRUE(a && b);
    Run("decl o; o = get_new(g, \"OptimizationTrace\", \"\", get(t, \"Uid\"));");
    auto* tune = dynamic_cast<PVrectTraceC*>(ObjectOf("o"));
    ASSERT_NE(tune, nullptr);
    // The markers went with the copy; they wait there for its data (not evaluated in this world).
    EXPECT_TRUE(MarkersOf(t).empty());
    EXPECT_EQ(MarkersOf(tune), (std::vector<PVtraceMarkerC*>{a, b}));
    EXPECT_EQ(a->DataValid(), 0);
    EXPECT_EQ(a->GetOwner(), tune);

    gTuneMode = 0;
    Run("set(t, \"PostUndoRedo\", 0); o = NULL;");
    EXPECT_TRUE(tune->IsDeleted());
    EXPECT_EQ(MarkersOf(t), (std::vector<PVtraceMarkerC*>{a, b}));
    // Back on the source, which has its points, they stand on their data points again at once.
    EXPECT_EQ(a->DataValid(), 1);
    EXPECT_EQ(a->DataIndex(), 10);
    EXPECT_EQ(number(b->FormattedValue(PVexpressC::kDependent)), 30);
    EXPECT_EQ(b->Position().x, int32_t(plot->AxisValueToWorld("X Axis", 30.0)));
}

TEST_F(TraceMarkerKids, PointsOfValuesStopAtTheLastPoint) {
    PVpointT p{};
    ASSERT_EQ(t->GetPointAt(p, *t->Expression(), 0, 50), 1);
    PVpointT last{};
    ASSERT_EQ(t->GetPointAt(last, *t->Expression(), 5, 49), 1);
    EXPECT_EQ(p.x, last.x);
    EXPECT_EQ(p.y, last.y);
    EXPECT_EQ(p.x, int32_t(plot->AxisValueToWorld("X Axis", 49.0)));
    EXPECT_EQ(p.y, int32_t(plot->AxisValueToWorld("Y Axis", 49.0)));
}

TEST_F(TraceMarkerKids, MarkerDataFillsTheReadoutLinesByRole) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    // The readout lines by role, as the trace fills them.
    auto readout = [&]() {
        PVvalT out;
        EXPECT_EQ(t->Get("MarkerData", out, PVvalT::InitGo(m)), 1);
        std::map<std::string, std::string> lines;
        for (PVbaseC* kid : m->LiveKids()) {
            PVvalT role, text;
            if (kid->Get("PVSinternalReadoutObjName", role) && kid->Get("String", text))
                lines[role.AsString().str()] = text.AsString().str();
        }
        return lines;
    };
    std::map<std::string, std::string> lines = readout();
    EXPECT_EQ(lines["MarkerName"], "m1");
    EXPECT_EQ(lines["MarkerIndependentVarName"], "time=");
    const std::string value = m->FormattedValue(PVexpressC::kDependent).str();
    EXPECT_EQ(number(StringC(value)), 20);
    EXPECT_EQ(lines["MarkerDependentVar"], "v(a)=" + value);
    EXPECT_EQ(lines["MarkerIndependentVarValue"], m->FormattedValue(PVexpressC::kIndependent).str());
    EXPECT_EQ(lines["MarkerOtherStuff"], "");

    // An offset marker whose value is the target shows "dep offset", else the target and the actual.
    m->Set("MkrMode", PVvalT::InitInt(2));
    m->Set("MkrOffsetValue", PVvalT::InitReal(20.0));
    lines = readout();
    EXPECT_EQ(lines["MarkerIndependentVarName"], "ind offset=");
    EXPECT_EQ(lines["MarkerDependentVar"], "dep offset=" + value);
    EXPECT_EQ(lines["MarkerOtherStuff"], "Offset Mode ON");
    m->Set("MkrOffsetValue", PVvalT::InitReal(-3.0));
    lines = readout();
    EXPECT_EQ(lines["MarkerDependentVar"],
              "target dep offset=" + formatRealValue(-3.0, m->MainFormat()).str() +
                  "\nactual dep offset=" + value);

    // A marker without a marker expression has no readout.
    PVtraceMarkerC bare;
    PVvalT out;
    EXPECT_EQ(t->Get("MarkerData", out, PVvalT::InitGo(&bare)), 0);
}

TEST_F(TraceMarkerKids, AMarkerOnAMissingExpressionStaysUnplacedAndSavesItsLineBack) {
    Run("decl x; x = get_new(g, \"Trace\", \"v(nowhere)\", \"X Axis\", \"Y Axis\");");
    auto* missing = dynamic_cast<PVrectTraceC*>(ObjectOf("x"));
    ASSERT_NE(missing, nullptr);
    const std::string line = "\"MarkerNew\", \"m1\", \"12\", 0, \"\", \"\", 2, \"\");";
    Run("mk = get_new(x, " + line);
    PVtraceMarkerC* m = MarkerOf("mk");
    ASSERT_NE(m, nullptr);
    DrawOnce();
    EXPECT_EQ(m->DataValid(), 0);
    EXPECT_EQ(m->FormattedValue(PVexpressC::kDependent), StringC("<invalid>"));
    EXPECT_EQ(m->PrimaryExpression()->Text(),
              StringC("marker_peak(") + missing->Expression()->Name() + StringC(",12,,,,10,10)"));
    // Written back as it was read, in every save mode.
    for (int32_t mode : {8, 9, 10}) {
        gMode = mode;
        const std::string text = Eval("get(x, \"KidSnapshot\")").AsString().str();
        EXPECT_NE(text.find("markerID = get_new("), std::string::npos) << text;
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    gMode = 0;
    Run("x = NULL;");
}

TEST_F(TraceMarkerKids, ALineMarkerRequestOfTheTraceGoesToItsPlot) {
    pvs_register_line_marker_kinds();
    const double at = plot->AxisValueToWorld("X Axis", 20.0);
    int opaque = 0;
    IterIdC it;
    EXPECT_EQ(t->GetNew("LineMarker", it,
                        listOf({PVvalT::InitPoint(PVpointT::Init(int32_t(at), 100)),
                                PVvalT::InitVoidPtr(&opaque), PVvalT::InitInt(32)}),
                        PVvalT::Null()),
              1);
    auto* line = dynamic_cast<PVlineMarkerC*>(it.GetObject());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(std::strtod(line->IndepValueText().c_str(), nullptr), 20.0, 0.5);
    EXPECT_EQ(line->GetOwner() != t, true);
    // A value that is no list, or a list without the point first, is refused: nothing is read or made.
    const size_t before = plot->InnerKids(LcsC::kGoTypeLineMarker).size();
    IterIdC none;
    EXPECT_EQ(t->GetNew("LineMarker", none, PVvalT::InitInt(4), PVvalT::Null()), 0);
    EXPECT_EQ(t->GetNew("LineMarker", none, listOf({PVvalT::InitInt(4)}), PVvalT::Null()), 0);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(plot->InnerKids(LcsC::kGoTypeLineMarker).size(), before);
    PVlineMarkerI::InstallMakers({});
}

TEST_F(TraceMarkerKids, AMarkerReadBeforeItsTraceHasPointsIsPlacedWhenTheyAreMade) {
    Run("decl y; y = get_new(g, \"Trace\", \"v(a)*3\", \"X Axis\", \"Y Axis\");");
    auto* fresh = dynamic_cast<PVrectTraceC*>(ObjectOf("y"));
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->PointsMade(), 0);
    Run("mk = get_new(y, \"MarkerNew\", \"m1\", \"10\", 0, \"\", \"\", 1, \"\");");
    PVtraceMarkerC* m = MarkerOf("mk");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DataValid(), 0);
    DrawOnce();
    ASSERT_GT(fresh->PointsMade(), 0);
    EXPECT_EQ(m->DataValid(), 1);
    EXPECT_EQ(m->DataIndex(), 10);
    EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), 30);
    EXPECT_EQ(m->Position().x, int32_t(plot->AxisValueToWorld("X Axis", 10.0)));
    Run("y = NULL;");
}

TEST_F(TraceMarkerKids, ADocumentBeingOpenedPlacesItsMarkersWhenTheTraceDraws) {
    // Trace t has its points already; the lines of an opened document leave the marker waiting, its
    // "ExprChanged" line too, and the next draw places it as a marker line outside an open is placed.
    gMode = 6;
    PVtraceMarkerC* m = FromLine("\"m1\", \"12\", 0, \"\", \"\", 2, \"\"");
    if (m) Run("set(mk, \"ExprChanged\", 0);");
    gMode = 0;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DataValid(), 0);
    EXPECT_TRUE(m->PlacePending());
    DrawOnce();
    PVtraceMarkerC* outside = FromLine("\"m2\", \"12\", 0, \"\", \"\", 2, \"\"");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(m->DataValid(), 1);
    EXPECT_FALSE(m->PlacePending());
    EXPECT_EQ(m->DataIndex(), outside->DataIndex());
    EXPECT_EQ(m->Position().x, outside->Position().x);
    EXPECT_EQ(m->Position().y, outside->Position().y);
    EXPECT_EQ(m->FormattedValue(PVexpressC::kDependent), outside->FormattedValue(PVexpressC::kDependent));
}
