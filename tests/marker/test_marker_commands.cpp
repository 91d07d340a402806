// The trace marker's commands on a plot over a run whose v(a) equals its time (0 ... 49): delta and offset
// modes and the difference they publish, search types and steps along the data, renames, and deletion
// with the marker's equations saved and brought back under their old names.
#include "MarkerWorld.h"

#include "marker/PVreadoutTextC.h"
#include "model/IterIdC.h"
#include "model/PVeventC.h"
#include "view/TextC.h"

#include <string>

using markertest::MarkerWorld;
using markertest::number;

namespace {

class MarkerCommands : public MarkerWorld {
protected:
    // Two markers on trace t at times 10 and 20.
    void SetUp() override {
        MarkerWorld::SetUp();
        m1 = PlaceAt(10);
        m2 = PlaceAt(20);
        ASSERT_NE(m1, nullptr);
        ASSERT_NE(m2, nullptr);
    }
    double Dep(PVtraceMarkerC* m) { return number(m->FormattedValue(PVexpressC::kDependent)); }
    double Ind(PVtraceMarkerC* m) { return number(m->FormattedValue(PVexpressC::kIndependent)); }
    std::string Primary(PVtraceMarkerC* m) { return m->PrimaryExpression()->Text().str(); }
    IterIdC HandleOf(PVtraceMarkerC* m) {
        IterIdC h;
        t->GetIterOn(h, "Kid", m);
        return h;
    }
    PVtraceMarkerC* m1 = nullptr;
    PVtraceMarkerC* m2 = nullptr;
};

} // namespace

// Delta on, by the text its reference's equation shows: the difference of the two primary expressions
// under a free name made from PVSdelta1, which the marker's equation then shows; delta off shows the
// marker's own point again.
TEST_F(MarkerCommands, DeltaModeOnPublishesTheDifferenceToItsReference) {
    // The first name is taken: the difference gets the next free one.
    ASSERT_NE(PVtraceMarkerC::RegisterExpression(Datasets(), StringC("PVSdelta1"), StringC("1"), 0), nullptr);
    const StringC p1 = m1->PrimaryExpression()->Name(), p2 = m2->PrimaryExpression()->Name();
    ASSERT_EQ(m1->MarkerExpression()->Text(), p1);
    EXPECT_EQ(m2->Set("DeltaModeOn", PVvalT::InitString(p1)), 1);
    ASSERT_NE(m2->DeltaExpression(), nullptr);
    const std::string delta = m2->DeltaExpression()->Name().str();
    EXPECT_NE(delta, "PVSdelta1");
    EXPECT_EQ(delta.rfind("PVSdelta", 0), 0u) << delta;
    EXPECT_EQ(m2->DeltaExpression()->Text().str(),
              "vs(" + p2.str() + "-" + p1.str() + ",indep(" + p2.str() + ")-indep(" + p1.str() + "))");
    EXPECT_EQ(m2->MarkerExpression()->Text().str(), delta);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeDelta);
    EXPECT_EQ(m2->ReferenceName(), p1);
    EXPECT_TRUE(m2->ChangedMark());
    EXPECT_EQ(Dep(m2), 10);
    EXPECT_EQ(Ind(m2), 10);

    EXPECT_EQ(m2->Set("DeltaMode", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeNormal);
    EXPECT_EQ(m2->MarkerExpression()->Text(), p2);
    EXPECT_EQ(Dep(m2), 20);

    // By the reference's name too; a name no marker of the trace has changes nothing.
    EXPECT_EQ(m2->Set("DeltaModeOn", PVvalT::InitString(m1->MarkerExpression()->Name())), 1);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeDelta);
    EXPECT_EQ(m2->Set("DeltaModeOn", PVvalT::InitChars("nosuchmarker")), 0);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeNormal);
    EXPECT_EQ(m2->MarkerExpression()->Text(), p2);
}

// A marker named as its own reference (by its equation's name, its label or itself) is refused and stays in
// the mode it was in: leaving it first made a trace that reads its markers read them while they moved.
TEST_F(MarkerCommands, AMarkerIsNeverItsOwnReference) {
    ASSERT_EQ(m2->Set("DeltaModeOn", PVvalT::InitString(m1->PrimaryExpression()->Name())), 1);
    const StringC shown = m2->MarkerExpression()->Text();
    const PVvalT selves[] = {PVvalT::InitString(m2->MarkerExpression()->Name()),
                             PVvalT::InitString(m2->MarkerName().IsEmpty() ? m2->MarkerExpression()->Name()
                                                                           : m2->MarkerName()),
                             PVvalT::InitGo(m2)};
    for (const char* command : {"DeltaModeOn", "OffsetModeOn"})
        for (const PVvalT& self : selves) {
            SCOPED_TRACE(command);
            EXPECT_EQ(m2->Set(command, self), 0);
            EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeDelta);
            EXPECT_EQ(m2->MarkerExpression()->Text(), shown);
        }
}

// Without the expressions a mode needs, nothing changes and the answer is 0.
TEST_F(MarkerCommands, ModesWithoutTheirExpressionsAnswerZero) {
    PVtraceMarkerC bare;
    EXPECT_EQ(bare.Set("DeltaMode", PVvalT::InitInt(0)), 0);
    EXPECT_EQ(bare.Set("DeltaMode", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(bare.Set("DeltaModeOn", PVvalT::InitGo(m1)), 0);
    EXPECT_EQ(bare.Mode(), PVtraceMarkerC::kModeNormal);
    EXPECT_EQ(m2->Set("DeltaModeOn", PVvalT::InitGo(&bare)), 0);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeNormal);
    EXPECT_EQ(m2->Set("DeltaMode", PVvalT::InitInt(1)), 0) << "no delta expression yet";
    EXPECT_EQ(m2->Set("DeltaModeOn", PVvalT::InitInt(3)), 0);
}

// Offset mode on a rectangular plot: the marker searches the point offset from its reference's value
// (here the nearest to 10 - 3) and shows the difference.
TEST_F(MarkerCommands, OffsetModeOnSearchesFromTheReference) {
    EXPECT_EQ(m2->Set("OffsetModeOn", PVvalT::InitGo(m1)), 1);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeOffset);
    EXPECT_EQ(Primary(m2).rfind("marker_offset(", 0), 0u) << Primary(m2);
    EXPECT_NE(Primary(m2).find(m1->PrimaryExpression()->Name().str()), std::string::npos) << Primary(m2);
    EXPECT_EQ(Dep(m2), -3);
    EXPECT_EQ(m2->Set("OffsetModeOff", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(m2->Mode(), PVtraceMarkerC::kModeNormal);
}

// A plain marker steps one data point each way; a search asks the trace for its next hit (the step
// doubled, which the search's last index argument carries); at the end of the data it stays.
TEST_F(MarkerCommands, MkrMoveStepsAlongTheData) {
    EXPECT_EQ(m2->Set("MkrMove", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(m2->DataIndex(), 21);
    EXPECT_EQ(Ind(m2), 21);
    EXPECT_EQ(Dep(m2), 21);
    EXPECT_EQ(m2->Set("MkrMove", PVvalT::InitInt(-1)), 1);
    EXPECT_EQ(m2->DataIndex(), 20);
    EXPECT_EQ(Dep(m2), 20);

    PVtraceMarkerC* last = PlaceAt(49);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Set("MkrMove", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(last->DataIndex(), 49);

    ASSERT_EQ(m1->Set("MkrType", PVvalT::InitChars("Peak")), 1);
    EXPECT_EQ(Primary(m1).rfind("marker_peak(", 0), 0u) << Primary(m1);
    EXPECT_EQ(m1->Set("MkrMove", PVvalT::InitInt(1)), 1);
    EXPECT_NE(Primary(m1).find(",1,10,10)"), std::string::npos) << Primary(m1);
    EXPECT_EQ(m1->Set("MkrMove", PVvalT::InitInt(-1)), 1);
    EXPECT_NE(Primary(m1).find(",-1,10,10)"), std::string::npos) << Primary(m1);
}

// The search type by word or bits; on a polar plot a valley is the minimum and offset stays delta.
TEST_F(MarkerCommands, MkrTypeAndOffsetFollowThePlotKind) {
    const struct {
        PVvalT value;
        int answer;
        int32_t type;
        const char* function;
    } rows[] = {
        {PVvalT::InitChars("Max"), 1, 8, "marker_max("},  {PVvalT::InitInt(16), 1, 16, "marker_min("},
        {PVvalT::InitChars("Valley"), 1, 4, "marker_valley("}, {PVvalT::InitChars("Sideways"), 0, 4, "marker_valley("},
        {PVvalT::InitInt(6), 0, 4, "marker_valley("},      {PVvalT::InitChars("Normal"), 1, 1, "marker("},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(m1->Set("MkrType", r.value), r.answer) << r.function;
        EXPECT_EQ(m1->GetSearchType(), r.type) << r.function;
        EXPECT_EQ(Primary(m1).rfind(r.function, 0), 0u) << Primary(m1);
    }

    Run("decl pg, pt, pm1, pm2; pg = get_new(p, \"PolarPlot\");"
        "a = get_new(pg, \"Axis\", 1, \"X Axis\"); a = get_new(pg, \"Axis\", 2, \"Y Axis\");"
        "pt = get_new(pg, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\"); set(pg, \"InitPlot\", 0);"
        "pm1 = get_new(pt, \"MarkerNew\", \"pa\", \"10\", 0, \"\", \"\", 1, \"\");"
        "pm2 = get_new(pt, \"MarkerNew\", \"pb\", \"20\", 0, \"\", \"\", 1, \"\");");
    PVtraceMarkerC* a = MarkerOf("pm1");
    PVtraceMarkerC* b = MarkerOf("pm2");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Set("MkrType", PVvalT::InitChars("Valley")), 1);
    EXPECT_EQ(a->GetSearchType(), PVtraceMarkerC::kSearchMin);
    EXPECT_EQ(b->Set("OffsetModeOn", PVvalT::InitGo(a)), 1);
    EXPECT_EQ(b->Mode(), PVtraceMarkerC::kModeDelta);
    Run("pm1 = NULL; pm2 = NULL; pt = NULL; pg = NULL;");
}

// A rename takes a free valid name for the marker and its equation; a taken name answers 3, an invalid
// one 0, and either way the marker keeps its name and its equation.
TEST_F(MarkerCommands, RenameTakesAFreeValidNameOnly) {
    const std::string text = m2->MarkerExpression()->Text().str();
    const struct {
        const char* name;
        int answer;
        const char* kept;
    } rows[] = {
        {"gain_edge", 1, "gain_edge"}, {"m1", 3, "gain_edge"},   {"two words", 0, "gain_edge"},
        {"if", 0, "gain_edge"},        {"9lives", 0, "gain_edge"}, {"", 0, "gain_edge"},
        {"gain_edge", 1, "gain_edge"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(m2->Set("MkrLabelString", PVvalT::InitChars(r.name)), r.answer) << r.name;
        EXPECT_EQ(m2->MarkerExpression()->Name().str(), r.kept) << r.name;
        EXPECT_EQ(m2->LabelText()->GetString().str(), r.kept) << r.name;
        EXPECT_EQ(m2->MarkerExpression()->Text().str(), text) << r.name;
    }
    EXPECT_NE(Equation("gain_edge"), nullptr);
    EXPECT_EQ(Equation("m2"), nullptr) << "the old name is free again";
    EXPECT_EQ(Dep(m2), 20);
}

// Deleting a marker through its trace takes its equations with it and keeps their names and texts;
// undoing brings them back under those names. Where another equation took one of the names meanwhile,
// the marker stays deleted, keeps what it saved and comes back once the name is free.
TEST_F(MarkerCommands, DeleteSavesTheEquationsAndUndeleteChecksTheirNamesFirst) {
    ASSERT_EQ(m2->Set("DeltaModeOn", PVvalT::InitGo(m1)), 1);
    const std::string name = m2->MarkerExpression()->Name().str();
    const std::string primary = m2->PrimaryExpression()->Name().str();
    const std::string delta = m2->DeltaExpression()->Name().str();
    for (bool clash : {false, true}) {
        IterIdC h = HandleOf(m2);
        ASSERT_EQ(t->SetIter("Delete", PVvalT::InitInt(1), h, PVvalT::Null()), 1);
        EXPECT_TRUE(m2->IsDeleted());
        for (const std::string& n : {name, primary, delta})
            EXPECT_EQ(Equation(n.c_str()), nullptr) << n;
        ASSERT_EQ(m2->SavedExpressions().size(), 8u);
        EXPECT_EQ(m2->SavedExpressions()[0].str(), name);
        EXPECT_EQ(m2->SavedExpressions()[4].str(), delta);
        if (clash) {
            PVexpressC* taker = PVtraceMarkerC::RegisterExpression(Datasets(), StringC(name), StringC("1"), 0);
            testing::internal::CaptureStderr();
            t->SetIter("Undelete", PVvalT::InitInt(0), h, PVvalT::Null());
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("Marker expression already defined"), std::string::npos) << err;
            EXPECT_TRUE(m2->IsDeleted());
            EXPECT_EQ(m2->SavedExpressions().size(), 8u) << "kept for a later try";
            EXPECT_EQ(Equation(primary.c_str()), nullptr);
            Datasets()->RemoveExpression(taker);
        }
        t->SetIter("Undelete", PVvalT::InitInt(0), h, PVvalT::Null());
        EXPECT_FALSE(m2->IsDeleted());
        EXPECT_TRUE(m2->SavedExpressions().empty());
        ASSERT_NE(Equation(name.c_str()), nullptr);
        EXPECT_EQ(Equation(name.c_str()), m2->MarkerExpression());
        EXPECT_EQ(m2->PrimaryExpression()->Name().str(), primary);
        EXPECT_EQ(m2->MarkerExpression()->Text().str(), delta);
        EXPECT_EQ(Dep(m2), 10);
    }
}

// A pasted marker finds its trace by the Uid it names; one whose data index is unknown (-99) reads it
// from the trace at its point.
TEST_F(MarkerCommands, MarkedObjPathReattachesAndReadsTheDataIndex) {
    m2->Set("DataIndex", PVvalT::InitInt(-99));
    EXPECT_EQ(m2->Set("MarkedObjPath", PVvalT::InitInt(t->Uid())), 1);
    EXPECT_EQ(m2->GetOwner(), t);
    EXPECT_EQ(m2->DataIndex(), 20);
    EXPECT_EQ(m2->Set("MarkedObjPath", PVvalT::InitChars("x")), 0);
    // A Uid of another trace moves it there.
    EXPECT_EQ(m2->Set("MarkedObjPath", PVvalT::InitReal(double(u->Uid()))), 1);
    EXPECT_EQ(m2->GetOwner(), u);
}

// When its plot's ranges change the marker stands on its point again; the event it hears is its own to
// free, and anything but an event is refused.
TEST_F(MarkerCommands, APlotResizedEventPutsTheMarkerOnItsPointAgain) {
    const PVpointT at = m2->Position();
    m2->SetPosition(PVpointT::Init(at.x + 37, at.y - 11));
    auto* event = new PVeventC(plot, 2, StringC("PlotResized"));
    EXPECT_EQ(m2->Set("EventIn", PVvalT::InitVoidPtr(event)), 1);
    EXPECT_EQ(m2->Position().x, at.x);
    EXPECT_EQ(m2->Position().y, at.y);
    EXPECT_EQ(m2->Set("EventIn", PVvalT::InitInt(2)), 0);
}

// A delta marker may measure from a marker on another trace of its plot (a recorded step names it by
// text); an offset is measured along one trace only.
TEST_F(MarkerCommands, DeltaReachesAcrossTracesOffsetDoesNot) {
    const PVpointT at = PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", 30)),
                                       int32_t(plot->AxisValueToWorld("Y Axis", 60)));
    IterIdC it;
    ASSERT_EQ(u->GetNew("TraceMarker", it, markertest::listOf({PVvalT::InitPoint(at), PVvalT::InitInt(1)}),
                        PVvalT::Null()),
              1);
    auto* other = dynamic_cast<PVtraceMarkerC*>(it.GetObject());
    ASSERT_NE(other, nullptr);
    const StringC reference = m1->PrimaryExpression()->Name();
    EXPECT_EQ(other->Set("OffsetModeOn", PVvalT::InitString(reference)), 0);
    EXPECT_EQ(other->Mode(), PVtraceMarkerC::kModeNormal);
    EXPECT_EQ(other->Set("DeltaModeOn", PVvalT::InitString(reference)), 1);
    EXPECT_EQ(other->ReferenceName(), reference);
    // v(a)*2 at 30 against v(a) at 10.
    EXPECT_EQ(Dep(other), 50);
}

// The readout shows what the marker's own equation reads, whether that equation only names the search
// (read from the search itself) or has a text of its own, after the equation the search reads changes,
// and after the marker is deleted and brought back.
TEST_F(MarkerCommands, TheReadoutShowsWhatTheMarkersOwnEquationReads) {
    const StringC primary = m2->PrimaryExpression()->Name();
    const StringC traceText = t->Expression()->Text();
    auto line = [&](const char* role) {
        PVreadoutTextC* text = m2->FindInternalTextKid(StringC(role));
        return text ? text->GetString().str() : std::string("<none>");
    };
    // The marker's equation asked on its own, evaluated and read under its own name.
    auto own = [&](int side) {
        PVexpressC* named = m2->MarkerExpression();
        named->Refresh();
        return named->GetFormattedValue(0, 0, m2->MainFormat(), side, StringC()).str();
    };
    const struct {
        const char* step;
        double dep;
    } steps[] = {{"plain", 20}, {"own text", 40}, {"own text back", 20}, {"searched equation", 60},
                 {"deleted and back", 60}};
    for (const auto& s : steps) {
        const std::string step = s.step;
        if (step == "own text") {
            ASSERT_EQ(m2->MarkerExpression()->SetExpressionText(StringC(primary.str() + "*2")), 1);
        } else if (step == "own text back") {
            ASSERT_EQ(m2->MarkerExpression()->SetExpressionText(primary), 1);
        } else if (step == "searched equation") {
            // The document hears of the change and draws again.
            ASSERT_EQ(t->Expression()->SetExpressionText(StringC("v(a)*3")), 1);
            doc->PageOwner()->UpdateAllExpressions(0);
            DrawOnce();
        } else if (step == "deleted and back") {
            IterIdC h = HandleOf(m2);
            ASSERT_EQ(t->SetIter("Delete", PVvalT::InitInt(1), h, PVvalT::Null()), 1);
            t->SetIter("Undelete", PVvalT::InitInt(0), h, PVvalT::Null());
            ASSERT_FALSE(m2->IsDeleted());
        }
        PVvalT out;
        ASSERT_EQ(t->Get("MarkerData", out, PVvalT::InitGo(m2)), 1);
        EXPECT_EQ(Dep(m2), s.dep) << step;
        EXPECT_EQ(Ind(m2), 20) << step;
        const std::string dep = line("MarkerDependentVar");
        EXPECT_EQ(line("MarkerIndependentVarName"), "time=") << step;
        EXPECT_EQ(dep.substr(dep.find('=') + 1), own(PVexpressC::kDependent)) << step;
        EXPECT_EQ(line("MarkerIndependentVarValue"), own(PVexpressC::kIndependent)) << step;
    }
    ASSERT_EQ(t->Expression()->SetExpressionText(traceText), 1);
}
