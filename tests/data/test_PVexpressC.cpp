// The equation object: registration, validation and its errors, text and name changes, refresh, the
// link's disconnection and reconnection, attributes taken over from wrapped arguments and vs expressions.
#include "TableLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"

#include <gtest/gtest.h>

namespace {

// Runs PVexpressC equations against a TableLinkC whose results table, keyed by expression text,
// plays the dataset server; a text without an entry is rejected. Tests either build an equation
// directly or let Add put one into dss, then change it and read its answers. The counters of
// registrations, updates and deletions belong to the link, not to one equation, so the order of
// calls within a test matters. GoogleTest builds a new fixture for each test, so table and
// counters start afresh.
class PVexpressTest : public ::testing::Test {
protected:
    PVexpressTest() {
        TableLinkC::ResultT v;
        v.inner = {1e9, 2e9, 3e9};
        // Scatter reads back as trace type 4. The wrapped texts below are given no attributes
        // here, so a 4 on dB(v) must have come from v.
        v.depAttributes = {{"TraceType", "scatter"}};
        link.results["v"] = v;
        link.results["w"] = v;
        link.results["plain"] = TableLinkC::Sweep({1, 2});
        link.results["vs(plain,freq)"] = TableLinkC::Sweep({1, 2});
        link.results["dB(v)"] = TableLinkC::Sweep({1, 2});
        link.results["dBm(v)"] = TableLinkC::Sweep({1, 2});
        link.results["phase(v)"] = TableLinkC::Sweep({1, 2});
        link.results["dB(v+w)"] = TableLinkC::Sweep({1, 2});
    }

    // A new active equation held by the dataset object.
    PVexpressC* Add(const char* name, const char* text, int kind = 0) {
        auto* e = new PVexpressC(&link, name, text, kind);
        // Activated before dss holds it; the test of an equation naming another needs the opposite
        // order and builds its equation by hand.
        e->Activate();
        dss.AddExpression(e);
        return e;
    }

    // Declared before dss and so destroyed after it: the equations held there point to this link.
    TableLinkC link;
    PVdssObjC dss{".", ""};
};

TEST_F(PVexpressTest, ValidatesOnlyOnceActivated) {
    PVexpressC e(&link, "a", "v", 0);
    EXPECT_EQ(e.ValidateHandle(), 0);
    EXPECT_EQ(e.Activate(), 1);
    EXPECT_EQ(e.GetErrorMessage(), StringC());
    EXPECT_EQ(e.GetNumIndeps(), 1);
}

TEST_F(PVexpressTest, AnExpressionTheServerRejectsKeepsItsError) {
    PVexpressC e(&link, "a", "nothere", 0);
    EXPECT_EQ(e.Activate(), 0);
    EXPECT_TRUE(e.IsFailed());
    EXPECT_EQ(e.GetErrorMessage(), StringC("undefined: nothere"));
    EXPECT_EQ(e.GetErrorLocation(), 3);
    EXPECT_EQ(e.GetDisplayText(0), StringC("nothere <invalid>"));
    // Usage kind 0 shows the expression text, kind 1 the equation's name; the invalid mark follows
    // either.
    e.SetUsageKind(1);
    EXPECT_EQ(e.GetDisplayText(0), StringC("a <invalid>"));
}

TEST_F(PVexpressTest, ARefusedRegistrationFirstBlamesTheServerThenAsksTheLink) {
    link.refuse = true;
    PVexpressC e(&link, "a", "v", 0);
    EXPECT_EQ(e.Activate(), 0);
    EXPECT_EQ(e.ErrorMessage(), StringC("Invalid equation handle: The dataset server probably died."));
    // Asking again replaces the fixed message with the link's own, which names no expression after
    // the colon.
    EXPECT_EQ(e.ValidateHandle(), 0);
    EXPECT_EQ(e.ErrorMessage(), StringC("undefined: "));
}

TEST_F(PVexpressTest, TheSameTextAgainUpdatesOnlyUnflaggedExpressions) {
    PVexpressC ordinary(&link, "a", "v", PVexpressC::OrdinaryE);
    PVexpressC unflagged(&link, "b", "v", PVexpressC::UnflaggedE);
    EXPECT_EQ(ordinary.SetExpressionText("v"), 1);
    // Both equations share this counter, so the zero has to be read before the unflagged one sends
    // its update.
    EXPECT_EQ(link.updates, 0);
    unflagged.Activate();
    EXPECT_EQ(unflagged.SetExpressionText("v"), 1);
    EXPECT_EQ(link.updates, 1);
}

TEST_F(PVexpressTest, DollarTextsAreRegisteredAfreshPlainTextsUpdatedInPlace) {
    PVexpressC* e = Add("a", "$ds$.v");
    // The new text has no dollar, so it is the old one that forces a new handle: registrations go
    // from 1 to 2 and the old handle is deleted. From v to w the handle stays and one update is
    // sent.
    EXPECT_EQ(e->SetExpressionText("v"), 1);
    EXPECT_EQ(link.registrations, 2);
    EXPECT_EQ(link.deletions, 1);
    EXPECT_EQ(link.updates, 0);
    const ExprHandleT now = e->Handle();
    EXPECT_EQ(e->SetExpressionText("w"), 1);
    EXPECT_EQ(e->Handle(), now);
    EXPECT_EQ(link.updates, 1);
}

TEST_F(PVexpressTest, ARejectedUpdateKeepsTheNewTextAndFails) {
    PVexpressC* e = Add("a", "v");
    EXPECT_EQ(e->SetExpressionText("bad"), 0);
    EXPECT_EQ(e->Text(), StringC("bad"));
    EXPECT_EQ(e->GetErrorMessage(), StringC("undefined: bad"));
    // A failed equation still reports one block, but with no points in it, so loops over blocks
    // and points do nothing.
    EXPECT_EQ(e->GetNumBlocks(), 1);
    EXPECT_EQ(e->GetNumPoints(0), 0);
    EXPECT_EQ(e->SetExpressionText("w"), 1);
    EXPECT_EQ(e->GetNumPoints(0), 3);
}

TEST_F(PVexpressTest, RenamingKeepsTheDatasetObjectSorted) {
    Add("b", "v");
    PVexpressC* a = Add("a", "v");
    Add("c", "v");
    // Sorted order before the change is a, b, c. The new name moves the same object from the front
    // to the end, giving b, c, d.
    EXPECT_EQ(a->SetName("d"), 1);
    std::vector<std::string> names;
    for (PVexpressC* e : *dss.GetExpressions())
        names.push_back(e->Name().str());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(dss.FindExpression("d"), a);
}

TEST_F(PVexpressTest, DisconnectedEquationsAnswerInvalidAndReconnectBringsThemBack) {
    PVexpressC* e = Add("a", "v");
    EXPECT_EQ(e->GetNumPoints(0), 3);
    e->Set("DatasetDisconnect", PVvalT::Null());
    EXPECT_EQ(e->Link(), nullptr);
    EXPECT_EQ(e->ValidateHandle(), 0);
    // The data pointer can still be read through while there is no link.
    EXPECT_EQ(e->GetRealData(0, 0)[1], 1.0);
    // The link travels as a void pointer value. No further Activate call is needed before the
    // handle validates again.
    e->Set("DatasetReconnect", PVvalT::InitVoidPtr(&link));
    EXPECT_EQ(e->ValidateHandle(), 1);
    EXPECT_EQ(e->GetNumPoints(0), 3);
}

TEST_F(PVexpressTest, ARefreshedEquationFetchesItsDescriptionAgain) {
    link.refuse = true;
    PVexpressC* e = Add("a", "v");
    // The refused attempt already counted as registration 1; accepting again lets the refresh make
    // the second one succeed.
    link.refuse = false;
    e->Refresh();
    EXPECT_EQ(link.registrations, 2);
    EXPECT_EQ(e->GetNumIndeps(), 1);
    EXPECT_EQ(e->GetNumPoints(0), 3);
}

TEST_F(PVexpressTest, AHandleGivenBackByDeleteIsNeverGivenBackAgain) {
    {
        PVexpressC e(&link, "a", "v", 0);
        e.Set("Delete", PVvalT::Null());
        EXPECT_EQ(link.deletions, 1);
    }
    // The inner scope has run the destructor by now; a second deletion here would mean it returned
    // a handle that was already given back.
    EXPECT_EQ(link.deletions, 1);
}

struct WrapperCaseT {
    const char* text;
    // Also selects the expected trace type: 4 taken over from v, or 1 when nothing is inherited.
    int inherited;
    const char* word;
};

class PVexpressWrapper : public PVexpressTest, public ::testing::WithParamInterface<WrapperCaseT> {};

TEST_P(PVexpressWrapper, TakesTheAttributesOfABareArgument) {
    PVexpressC e(&link, "g", GetParam().text, 0);
    ASSERT_EQ(e.Activate(), 1);
    EXPECT_EQ(e.InheritedAttributes(), GetParam().inherited);
    EXPECT_EQ(e.WrapperWord(), StringC(GetParam().word));
    EXPECT_EQ(e.GetTraceType(), GetParam().inherited ? 4 : 1);
    // The temporary argument expression is gone again.
    EXPECT_EQ(link.live.size(), 1u);
}

// Having dB and dBm side by side checks that the longer word is not cut to its prefix. The
// argument v+w is not a bare name, so it yields neither attributes nor a word.
INSTANTIATE_TEST_SUITE_P(Cases, PVexpressWrapper,
                         ::testing::Values(WrapperCaseT{"dB(v)", 1, "dB"}, WrapperCaseT{"dBm(v)", 1, "dBm"},
                                           WrapperCaseT{"phase(v)", 1, "phase"},
                                           WrapperCaseT{"dB(v+w)", 0, ""}));

TEST_F(PVexpressTest, PhaseOfAVariableIsInDegrees) {
    PVexpressC e(&link, "g", "phase(v)", 0);
    e.Activate();
    // The second argument picks the short unit (0) or the long one (1).
    EXPECT_EQ(e.GetUnitString(0, 0, -1), StringC("deg"));
    EXPECT_EQ(e.GetUnitString(0, 1, -1), StringC("degrees"));
}

TEST_F(PVexpressTest, AnEquationNamingAnotherTakesItsAttributes) {
    Add("base", "v");
    // This entry has one point and no attributes, so the 4 expected below can come only from the
    // equation called base.
    link.results["base"] = TableLinkC::Sweep({1});
    // Classified when it validates inside the dataset object.
    auto* e = new PVexpressC(&link, "alias", "base", 0);
    dss.AddExpression(e);
    e->Activate();
    EXPECT_EQ(e->GetTraceType(), 4);
}

TEST_F(PVexpressTest, VsChainsAreFollowedAndCirclesEnd) {
    Add("p", "vs(plain,freq)");
    PVexpressC* q = Add("q", "p");
    // Here a reads b and b reads a, so following the names has to stop by itself and answer 0,
    // whereas q reaches the vs text through p.
    PVexpressC* a = Add("a", "b");
    Add("b", "a");
    EXPECT_EQ(q->IsVsExpression(), 1);
    EXPECT_EQ(a->IsVsExpression(), 0);
    // The preset shows that a circle leaves the caller's independent untouched, while the
    // dependent becomes the equation's own text.
    StringC indep = "kept", dep;
    a->SplitVsExpression(indep, dep);
    EXPECT_EQ(dep, StringC("b"));
    EXPECT_EQ(indep, StringC("kept"));
}

struct SplitCaseT {
    const char* text;
    const char* indep;
    const char* dep;
};

class PVexpressSplit : public ::testing::TestWithParam<SplitCaseT> {};

TEST_P(PVexpressSplit, TwoArgumentsOfAVsExpression) {
    TableLinkC link;
    // No independent: the last independent name is "index", so the second argument is read.
    link.results[GetParam().text] = TableLinkC::Points(2);
    PVexpressC e(&link, "e", GetParam().text, 0);
    // Preset so that a case which failed to write the independent would show up as "caller".
    StringC indep = "caller", dep;
    e.SplitVsExpression(indep, dep);
    EXPECT_EQ(indep, StringC(GetParam().indep));
    EXPECT_EQ(dep, StringC(GetParam().dep));
}

// The split is at the comma outside parentheses and quotes, so f(x,y) and "a,b" stay whole. Text
// after the closing parenthesis makes the entire expression the dependent, though b is still the
// independent. With one argument, or no vs at all, the independent is indep() around the whole
// text.
INSTANTIATE_TEST_SUITE_P(Cases, PVexpressSplit,
                         ::testing::Values(SplitCaseT{"vs(a, b)", "b", "a"},
                                           SplitCaseT{"plot_vs(f(x,y), t)", "t", "f(x,y)"},
                                           SplitCaseT{"vs(\"a,b\", c)", "c", "\"a,b\""},
                                           SplitCaseT{"vs(a, b) + 1", "b", "vs(a, b) + 1"},
                                           SplitCaseT{"vs(a)", "indep(vs(a))", "vs(a)"},
                                           SplitCaseT{"x + 1", "indep(x + 1)", "x + 1"}));

} // namespace
