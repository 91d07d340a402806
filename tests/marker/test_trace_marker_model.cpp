// The trace marker's own part: the texts of its search expressions, the search kinds a plot admits, the
// defaults it starts from, its names, the expressions get_new registers on it (with the independent value
// and the reference read from the texts), and what it saves when its expressions go.
#include "MarkerWorld.h"

#include "model/IterIdC.h"
#include "view/TextC.h"

#include <cmath>
#include <memory>

using namespace markertest;

namespace {

class MarkerModel : public MarkerWorld {};

} // namespace

TEST_F(MarkerModel, SearchTypesAndModesWriteTheirExpressionTexts) {
    const struct {
        int32_t search;
        int32_t mode;
        const char* dep;
        int32_t a, b;
        const char* text;
        const char* word;
    } rows[] = {
        {1, 0, "", 0, 0, "marker(S21,1e+09)", "Normal"},
        // The plain form writes the dependent text and A only when given, never B.
        {1, 0, "-3", 4, 7, "marker(S21,1e+09,-3,4)", "Normal"},
        {2, 0, "", 0, 0, "marker_peak(S21,1e+09,,,,10,10)", "Peak"},
        {4, 0, "", 0, 2, "marker_valley(S21,1e+09,,,2,10,10)", "Valley"},
        {8, 0, "", 0, 0, "marker_max(S21,1e+09,,,)", "Max"},
        {16, 0, "0.5", 1, 0, "marker_min(S21,1e+09,0.5,1,)", "Min"},
        // Offset mode is tested before the search type: a peak marker in offset mode writes marker_offset.
        {2, 2, "", 0, 0, "marker_offset(S21,PVSinternal1,1e+09,,,-3)", "Offset"},
        {8, 1, "", 0, 0, "marker_max(S21,1e+09,,,)", "Delta"},
    };
    for (const auto& r : rows) {
        PVtraceMarkerC m;
        m.SetSearchType(r.search);
        m.Set("MkrMode", PVvalT::InitInt(r.mode));
        m.SetReferenceName("PVSinternal1");
        EXPECT_EQ(m.BuildMarkerExpression("S21", "1e+09", r.dep, r.a, r.b), StringC(r.text)) << r.text;
        EXPECT_EQ(m.GetMarkerTypeWord(), StringC(r.word)) << r.text;
    }
}

TEST_F(MarkerModel, PeakValleyAndOffsetBelongToLinearTracesOnRectangularPlots) {
    // On the rectangular plot's trace every kind stays.
    PVtraceMarkerC* rect = PlaceAt(10, PVtraceMarkerC::kSearchValley);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetSearchType(), PVtraceMarkerC::kSearchValley);

    // On a polar plot and a Smith chart a valley searches the minimum, a peak the maximum, offset is delta.
    for (const char* kind : {"PolarPlot", "SmithChart"}) {
        Run(std::string("decl pg, pt; pg = get_new(p, \"") + kind +
            "\");"
            "a = get_new(pg, \"Axis\", 1, \"X Axis\"); a = get_new(pg, \"Axis\", 2, \"Y Axis\");"
            "pt = get_new(pg, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\"); set(pg, \"InitPlot\", 0);");
        auto* trace = dynamic_cast<PVtraceC*>(ObjectOf("pt"));
        ASSERT_NE(trace, nullptr) << kind;
        auto* m = new PVtraceMarkerC;
        ASSERT_FALSE(trace->AddKid(m).IsEmpty()) << kind;
        const struct {
            int32_t search, mode, search2, mode2;
        } rows[] = {{4, 0, 16, 0}, {2, 0, 8, 0}, {1, 2, 1, 1}, {8, 1, 8, 1}};
        for (const auto& r : rows) {
            int32_t s = r.search, mode = r.mode;
            m->NormaliseForPlotKind(s, mode);
            EXPECT_EQ(s, r.search2) << kind << " " << r.search;
            EXPECT_EQ(mode, r.mode2) << kind << " " << r.mode;
        }
        m->Set("MkrMode", PVvalT::InitInt(2));
        m->SetSearchType(4);
        EXPECT_EQ(m->GetSearchType(), 16) << kind;
        EXPECT_EQ(m->Mode(), 1) << kind;
        Run("pt = NULL; pg = NULL;");
    }
}

// A mode word names the mode the plot allows: "Offset" on a Smith chart is delta, with a reference marker
// (the marker reads its difference to it) and without one (it reads its own point until one is chosen).
TEST_F(MarkerModel, AModeWordGivesTheModeThePlotAllowsWithOrWithoutAReference) {
    Run("decl sc, st; sc = get_new(p, \"SmithChart\");"
        "a = get_new(sc, \"Axis\", 1, \"X Axis\"); a = get_new(sc, \"Axis\", 2, \"Y Axis\");"
        "st = get_new(sc, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\"); set(sc, \"InitPlot\", 0);"
        "mk = get_new(st, \"MarkerNew\", \"s1\", \"10\", 0, \"\", \"\", 1, \"\");"
        "mk = get_new(st, \"MarkerNew\", \"s2\", \"20\", 0, \"\", \"\", 1, \"\");");
    auto* trace = dynamic_cast<PVtraceC*>(ObjectOf("st"));
    ASSERT_NE(trace, nullptr);
    const std::vector<PVtraceMarkerC*> markers = MarkersOf(trace);
    ASSERT_EQ(markers.size(), 2u);
    PVtraceMarkerC* s1 = markers[0];
    PVtraceMarkerC* s2 = markers[1];
    auto word = [](PVtraceMarkerC* m) {
        PVvalT v;
        return m->Get("MkrModeString", v) ? v.AsString().str() : std::string("none");
    };
    const StringC own = s2->MarkerExpression()->Text();

    EXPECT_EQ(s2->Set("MkrModeString", PVvalT::InitChars("Offset")), 1);
    EXPECT_EQ(s2->Mode(), PVtraceMarkerC::kModeDelta);
    EXPECT_EQ(word(s2), "Delta");
    EXPECT_EQ(s2->MarkerExpression()->Text(), own) << "no reference: it reads its own point";
    EXPECT_EQ(s2->Set("MkrModeString", PVvalT::InitChars("Off")), 1);
    EXPECT_EQ(s2->Mode(), PVtraceMarkerC::kModeNormal);

    // With a reference the word reads the difference to it.
    ASSERT_EQ(s2->Set("DeltaModeOn", PVvalT::InitGo(s1)), 1);
    ASSERT_EQ(s2->Set("DeltaMode", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(s2->MarkerExpression()->Text(), own);
    EXPECT_EQ(s2->Set("MkrModeString", PVvalT::InitChars("Offset")), 1);
    EXPECT_EQ(s2->Mode(), PVtraceMarkerC::kModeDelta);
    ASSERT_NE(s2->DeltaExpression(), nullptr);
    EXPECT_EQ(s2->MarkerExpression()->Text(), s2->DeltaExpression()->Name());

    // On the rectangular plot's linear trace offset stays offset, reference or not.
    PVtraceMarkerC* rect = PlaceAt(10);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Set("MkrModeString", PVvalT::InitChars("Offset")), 1);
    EXPECT_EQ(rect->Mode(), PVtraceMarkerC::kModeOffset);
    Run("st = NULL; sc = NULL;");
}

TEST_F(MarkerModel, DefaultsOfTheRegistryOverwriteTheConstructorsValues) {
    {
        PVtraceMarkerC m;
        EXPECT_EQ(m.AperturePercentX(), 10);
        EXPECT_EQ(m.AperturePercentY(), 10);
        EXPECT_EQ(m.OffsetValue(), -3.0);
        EXPECT_TRUE(m.Shows(PVtraceMarkerC::ReadoutE));
        EXPECT_TRUE(m.Shows(PVtraceMarkerC::ChartE));
        EXPECT_EQ(m.NameLabelVisible(), 1);
        EXPECT_FALSE(m.SweepExpressionsEnabled());
        EXPECT_EQ(m.MarkerFlags() & (PVmarkerC::kSweepUpdateE | PVmarkerC::kSweepRefreshE), 0);
        EXPECT_EQ(m.GetSearchType(), PVtraceMarkerC::kSearchNormal);
        EXPECT_EQ(m.GoTypeId(), 19);
        EXPECT_EQ(m.TypeName(), StringC("Marker"));
    }
    // The offset default is rounded to an integer: -2.6 gives -3, 0.5 gives 1.
    for (const auto& [given, taken] : {std::pair{-2.6, -3.0}, {0.5, 1.0}, {1.4, 1.0}}) {
        defaults.values[{19, "MkrOffsetValue"}] = PVvalT::InitReal(given);
        EXPECT_EQ(PVtraceMarkerC().OffsetValue(), taken) << given;
    }
    // Sweep expressions enabled mark them stale from the start.
    defaults.values[{19, "MkrSweepExpressionsEnabled"}] = PVvalT::InitInt(1);
    EXPECT_EQ(PVtraceMarkerC().MarkerFlags() & 0xC0000, 0xC0000);

    // A registry without marker defaults reads 0 for every one of them.
    defaults.values.clear();
    PVtraceMarkerC bare;
    EXPECT_EQ(bare.AperturePercentX(), 0);
    EXPECT_EQ(bare.AperturePercentY(), 0);
    EXPECT_EQ(bare.OffsetValue(), 0.0);
    for (int s = 0; s < PVtraceMarkerC::SwitchCountE; ++s)
        EXPECT_FALSE(bare.Shows(PVtraceMarkerC::SwitchE(s))) << s;
    EXPECT_EQ(bare.NameLabelVisible(), 0);
    EXPECT_FALSE(bare.SweepExpressionsEnabled());
}

TEST_F(MarkerModel, MarkersTakeTheNamesM1M2M3AndDistinctInternalExpressions) {
    std::vector<PVtraceMarkerC*> made;
    for (double x : {10.0, 20.0, 30.0})
        made.push_back(PlaceAt(x));
    ASSERT_EQ(made.size(), 3u);
    std::vector<StringC> internal;
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(made[i], nullptr);
        const StringC name("m" + std::to_string(i + 1));
        EXPECT_EQ(made[i]->MarkerName(), name);
        ASSERT_NE(made[i]->MarkerExpression(), nullptr);
        EXPECT_EQ(made[i]->MarkerExpression()->Name(), name);
        EXPECT_EQ(made[i]->LabelText()->GetString(), name);
        ASSERT_NE(made[i]->PrimaryExpression(), nullptr);
        // The marker expression is the primary expression's name, which the scripts never see.
        EXPECT_EQ(made[i]->MarkerExpression()->Text(), made[i]->PrimaryExpression()->Name());
        EXPECT_EQ(made[i]->MarkerExpression()->UsageKind(), 1);
        EXPECT_EQ(made[i]->PrimaryExpression()->UsageKind(), 0);
        internal.push_back(made[i]->PrimaryExpression()->Name());
    }
    EXPECT_NE(internal[0], internal[1]);
    EXPECT_NE(internal[1], internal[2]);
    // Each reads its own point: time = v(a) = x.
    EXPECT_EQ(number(made[1]->FormattedValue(PVexpressC::kIndependent)), 20);
    EXPECT_EQ(number(made[1]->FormattedValue(PVexpressC::kDependent)), 20);
    EXPECT_EQ(made[1]->IndepValueText(), StringC("20"));
}

TEST_F(MarkerModel, GetNewRegistersTheMarkersExpressionsFromTheirTexts) {
    auto* m = new PVtraceMarkerC;
    ASSERT_FALSE(t->AddKid(m).IsEmpty());
    IterIdC it;
    // The independent value is the call's second argument, brackets of a sweep index kept together.
    const struct {
        const char* text;
        const char* indep;
    } primaries[] = {
        {"marker_peak(S21,1e+09,,,,10,10)", "1e+09"},
        {"marker(S21[1, ::],2e+09)", "2e+09"},
        {"marker(S21,1e9,-20)", "1e9"},
        {"marker_offset(S21,PVSinternal1,3e+06,,,-3)", "3e+06"},
        {"marker(S21,\"on\")", "on"},
    };
    for (const auto& p : primaries) {
        EXPECT_EQ(m->GetNew("PrimaryExpression", it,
                            listOf({PVvalT::InitChars("PVSinternal"), PVvalT::InitChars(p.text)})),
                  0);
        EXPECT_EQ(m->IndepValueText(), StringC(p.indep)) << p.text;
    }
    // Each registration took a free name made from the one asked for.
    ASSERT_NE(m->PrimaryExpression(), nullptr);
    EXPECT_EQ(m->PrimaryExpression()->Text(), StringC("marker(S21,\"on\")"));
    EXPECT_NE(m->PrimaryExpression()->Name(), StringC("PVSinternal"));

    // A real primary expression on the trace, then the marker expression: a taken name stays the marker's
    // name while the equation carries a free one.
    const StringC primary = StringC("marker(") + t->Expression()->Name() + StringC(",12)");
    m->GetNew("PrimaryExpression", it,
              listOf({PVvalT::InitChars("PVSinternal"), PVvalT::InitString(primary)}));
    Run("decl q; q = get_new(p, \"Equation\"); set(q, \"Expression\", \"m5 = 1\");");
    EXPECT_EQ(m->GetNew("Expression", it, listOf({PVvalT::InitChars("m5"), PVvalT::InitChars("")})), 0);
    ASSERT_NE(m->MarkerExpression(), nullptr);
    EXPECT_EQ(m->MarkerName(), StringC("m5"));
    EXPECT_NE(m->MarkerExpression()->Name(), StringC("m5"));
    EXPECT_EQ(m->MarkerExpression()->Text(), m->PrimaryExpression()->Name());
    EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), 12);

    // A delta text names its reference after the minus of the difference; the marker turns delta.
    const StringC delta = StringC("vs(") + m->PrimaryExpression()->Name() + StringC("-PVSinternal1,indep(") +
                          m->PrimaryExpression()->Name() + StringC(")-indep(PVSinternal1))");
    EXPECT_EQ(
        m->GetNew("DeltaExpression", it, listOf({PVvalT::InitChars("PVSdelta1"), PVvalT::InitString(delta)})),
        1);
    EXPECT_EQ(m->ReferenceName(), StringC("PVSinternal1"));
    EXPECT_EQ(m->Mode(), PVtraceMarkerC::kModeDelta);
    ASSERT_NE(m->DeltaExpression(), nullptr);
    // An existing expression of the name is adopted, not made again.
    PVexpressC* adopted = m->DeltaExpression();
    m->SetDeltaExpression(nullptr);
    m->GetNew("DeltaExpression", it,
              listOf({PVvalT::InitString(adopted->Name()), PVvalT::InitChars("vs(a-b,c)")}));
    EXPECT_EQ(m->DeltaExpression(), adopted);

    // Values that are not lists register nothing.
    for (const char* kind : {"Expression", "PrimaryExpression", "DeltaExpression", "AuxiliaryExpression"})
        EXPECT_EQ(m->GetNew(kind, it, PVvalT::InitChars("m9")), 0) << kind;
    EXPECT_EQ(m->GetNew("NoSuchKind", it, listOf({PVvalT::InitChars("x")})), 0);
    EXPECT_EQ(Equation("m9"), nullptr);
}

TEST_F(MarkerModel, RemovingTheExpressionsSavesTheirNamesAndTexts) {
    PVtraceMarkerC* m = PlaceAt(10);
    ASSERT_NE(m, nullptr);
    const StringC name = m->MarkerExpression()->Name();
    const StringC primaryName = m->PrimaryExpression()->Name();
    const StringC primaryText = m->PrimaryExpression()->Text();
    m->SaveAndRemoveExpressions();
    // Two entries per expression, empty ones for the missing delta and auxiliary expressions.
    const std::vector<StringC> saved = {name, primaryName, primaryName, primaryText, "", "", "", ""};
    EXPECT_EQ(m->SavedExpressions(), saved);
    EXPECT_EQ(m->MarkerExpression(), nullptr);
    EXPECT_EQ(m->PrimaryExpression(), nullptr);
    EXPECT_EQ(Equation(name.c_str()), nullptr);
    EXPECT_EQ(Equation(primaryName.c_str()), nullptr);
    EXPECT_EQ(m->FormattedValue(PVexpressC::kDependent), StringC("<invalid>"));
}

TEST_F(MarkerModel, SweepExpressionNamesAreValidNamesWithTheEnding) {
    PVtraceMarkerC* m = PlaceAt(10);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->SweepExpressionName("Vbias"), StringC("m1_Vbias_index"));
    defaults.values.erase({19, "MkrSweepExpressionsEnding"});
    EXPECT_EQ(m->SweepExpressionName("Vbias"), StringC("m1_Vbias"));
    EXPECT_EQ(m->SweepExpressionName(""), StringC("m1"));
    const StringC odd = m->SweepExpressionName("v(in)");
    EXPECT_EQ(odd.str().rfind("m1_", 0), 0u);
    EXPECT_EQ(odd.str().find_first_of("() "), std::string::npos) << odd.str();
}

TEST_F(MarkerModel, ACopyHasNoExpressionsOfItsOwn) {
    PVtraceMarkerC* m = PlaceAt(10, PVtraceMarkerC::kSearchMax);
    ASSERT_NE(m, nullptr);
    PVtraceMarkerC copy(*m);
    EXPECT_EQ(copy.MarkerExpression(), nullptr);
    EXPECT_EQ(copy.PrimaryExpression(), nullptr);
    EXPECT_TRUE(copy.MarkerName().IsEmpty());
    EXPECT_EQ(copy.IndepValueText(), m->IndepValueText());
    EXPECT_EQ(copy.GetSearchType(), PVtraceMarkerC::kSearchMax);
    EXPECT_EQ(copy.LabelText()->GetString(), StringC());
}
