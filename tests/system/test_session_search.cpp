// The parent's design sessions: the argument texts of the plot commands, the session's document and
// window found by id or made once, and the data-types report of a session.
#include "SysTestSupport.h"

#include "system/pvs_session_search.h"
#include "view/PVobjC.h"

#include <string>

namespace {

// The last field is the expected statement when ok is true and the expected error text when it is
// false. A failing case does not check id and title.
struct ProbeCase {
    const char* text;
    bool ok;
    const char* id;
    const char* title;
    const char* statementOrError;
};

class ProbeCircuitText : public testing::TestWithParam<ProbeCase> {};

// For 12 "a\" b" s(); the id is 12, the title a\" b and the statement s();. Backslashes stay in
// the title as written, because the parser only uses them to find the closing quote. A space must
// follow that quote, but the statement after it may be empty.
TEST_P(ProbeCircuitText, SplitsIdTitleAndStatement) {
    const ProbeCase& c = GetParam();
    std::string id, title, statement, error;
    // A null system object is enough here, since the parser is given all it needs as text.
    const bool ok = pvs_parse_probe_circuit_str(nullptr, c.text, id, title, statement, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(statement, c.statementOrError);
    } else {
        EXPECT_EQ(error, c.statementOrError);
    }
}

// Titles as the parent writes them: an escaped quote goes on, an escaped backslash before a quote ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProbeCircuitText,
    testing::Values(
        ProbeCase{R"x(12 "Node \"out\"" probe("v(out)"); more();)x", true, "12", R"(Node \"out\")",
                  R"x(probe("v(out)"); more();)x"},
        ProbeCase{R"(12 "ends\\" s();)", true, "12", R"(ends\\)", "s();"},
        ProbeCase{R"(12 "\\" s();)", true, "12", R"(\\)", "s();"},
        ProbeCase{R"(12 "a\" b" s();)", true, "12", R"(a\" b)", "s();"},
        ProbeCase{R"(12 "" s();)", true, "12", "", "s();"}, ProbeCase{R"(12 "t" )", true, "12", "t", ""},
        ProbeCase{"12", false, "", "",
                  "Failed to find a required space between session id and title string."},
        ProbeCase{"12 title s();", false, "", "", "Failed to find beginning quote for title string."},
        ProbeCase{R"(12 "title s();)", false, "", "", "Failed to find ending quote for title string."},
        ProbeCase{R"(12 "title\" s();)", false, "", "", "Failed to find ending quote for title string."},
        ProbeCase{R"(12 "title"s();)", false, "", "",
                  "Failed to find space between title string and ZSL Expression."},
        ProbeCase{R"(12 "title")", false, "", "",
                  "Failed to find space between title string and ZSL Expression."}));

struct AutoPlotCase {
    const char* text;
    bool ok;
    const char* id;
    const char* title;
    const char* expressionOrError;
};

class AutoPlotText : public testing::TestWithParam<AutoPlotCase> {};

// Only the first two semicolons split, so "s1;Gain;a;b" keeps "a;b" as its expression. The second
// one may be missing, which leaves the expression empty.
TEST_P(AutoPlotText, SplitsAtTheFirstTwoSemicolons) {
    const AutoPlotCase& c = GetParam();
    std::string id, title, expression, error;
    const bool ok = PVsysC::ParseAutoPlotStr(c.text, id, title, expression, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(expression, c.expressionOrError);
    } else {
        EXPECT_EQ(error, c.expressionOrError);
    }
}

// A text without a semicolon fails on the number of parameters, while a semicolon with nothing
// before it fails on the length of the id.
INSTANTIATE_TEST_SUITE_P(
    Texts, AutoPlotText,
    testing::Values(AutoPlotCase{"s1;Gain;dB(v(out))", true, "s1", "Gain", "dB(v(out))"},
                    AutoPlotCase{"s1;Gain;a;b", true, "s1", "Gain", "a;b"},
                    AutoPlotCase{"s1;Gain", true, "s1", "Gain", ""},
                    AutoPlotCase{";Gain;x", false, "", "", "Invalid session id length."},
                    AutoPlotCase{"s1", false, "", "", "Insufficent number of parameters."},
                    AutoPlotCase{"", false, "", "", "Insufficent number of parameters."}));

class Sessions : public SysTest {
protected:
    // Session look-ups by id need this default to be 1. With 0 they are refused, so each test sets
    // it before it searches.
    void Nolt(int value) { registry->SetGlobalDefault("IsNOLT", PVvalT::InitInt(value)); }
    // The answer of Get is not checked here, so it is the comparison with the expected text that
    // catches a missing attribute.
    static std::string Text(PVobjC* document, const char* name) {
        PVvalT v;
        document->Get(name, v);
        return v.AsString().str();
    }
};

TEST_F(Sessions, ADocumentIsMadeOncePerSessionId) {
    Nolt(1);
    PVobjC* first = nullptr;
    PVobjC* again = nullptr;
    PVobjC* other = nullptr;
    std::string error;
    ASSERT_TRUE(pvs_find_session_document(sys.get(), "s1", first, error)) << error;
    EXPECT_EQ(Text(first, "NOLTSessionId"), "s1");
    ASSERT_TRUE(pvs_find_session_document(sys.get(), "s1", again, error));
    // The same pointer must come back, not just a document with the same id.
    EXPECT_EQ(again, first);
    ASSERT_TRUE(pvs_find_session_document(sys.get(), "s2", other, error));
    EXPECT_NE(other, first);
    EXPECT_EQ(sys->Documents().size(), 2u);
    // Finding a document opens no window: that is left to GetQuickPlotWindow.
    EXPECT_TRUE(sys->Windows().empty());
}

struct SearchErrorCase {
    int nolt;
    const char* id;
    const char* error;
};

// Sessions already brings the gtest Test base, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SessionErrors : public Sessions, public testing::WithParamInterface<SearchErrorCase> {};

TEST_P(SessionErrors, TheSearchAndTheWindowAnswerTheSameError) {
    Nolt(GetParam().nolt);
    PVobjC* document = nullptr;
    PVwinBaseC* window = nullptr;
    std::string error;
    EXPECT_FALSE(pvs_find_session_document(sys.get(), GetParam().id, document, error));
    EXPECT_EQ(error, GetParam().error);
    // Cleared so that the second check cannot pass on the text left by the first call.
    error.clear();
    EXPECT_FALSE(sys->GetQuickPlotWindow(GetParam().id, "Title", window, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(window, nullptr);
    // A refused search must leave nothing behind, neither a window nor a half-made document.
    EXPECT_TRUE(sys->Documents().empty());
}

// "CurrentWindow" is a reserved id that stands for whichever window is current, so it fails here
// because none is open.
INSTANTIATE_TEST_SUITE_P(Ids, SessionErrors,
                         testing::Values(SearchErrorCase{1, "", "No session id."},
                                         SearchErrorCase{1, "CurrentWindow", "Failed to find a open window."},
                                         SearchErrorCase{0, "s1", "Context not set to NOLT."}));

TEST_F(Sessions, TheSessionWindowIsMadeOnceAndMadeCurrentAgain) {
    Nolt(1);
    PVwinBaseC* window = nullptr;
    std::string error;
    ASSERT_TRUE(sys->GetQuickPlotWindow("s1", "Gain", window, error)) << error;
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Document(), nullptr);
    // The title given at the first call becomes both the document's name and its window title.
    EXPECT_EQ(Text(window->Document(), "Name"), "Gain");
    EXPECT_EQ(Text(window->Document(), "NOLTwindowTitle"), "Gain");
    EXPECT_EQ(Text(window->Document(), "NOLTSessionId"), "s1");
    EXPECT_EQ(sys->CurrentWindow(), window);
    EXPECT_EQ(sys->CurrentDocument(), window->Document());

    // A second session takes over as current, so that going back to the first one shows as a
    // change.
    PVwinBaseC* second = nullptr;
    ASSERT_TRUE(sys->GetQuickPlotWindow("s2", "Phase", second, error));
    EXPECT_EQ(sys->CurrentWindow(), second);
    PVwinBaseC* again = nullptr;
    // An existing window is made current again, but the new title is dropped: the name stays
    // "Gain".
    ASSERT_TRUE(sys->GetQuickPlotWindow("s1", "Ignored", again, error));
    EXPECT_EQ(again, window);
    EXPECT_EQ(sys->CurrentWindow(), window);
    EXPECT_EQ(sys->CurrentDocument(), window->Document());
    // The command venturi keeps a current document of its own, which has to follow the switch too.
    EXPECT_EQ(sys->CmdVenturi()->CurrentDocument(), window->Document());
    EXPECT_EQ(Text(window->Document(), "Name"), "Gain");
    EXPECT_EQ(sys->Windows().size(), 2u);

    // The current window serves any context.
    Nolt(0);
    PVwinBaseC* current = nullptr;
    // The reserved id skips the context check that refuses "s1" when the default is 0.
    ASSERT_TRUE(sys->GetQuickPlotWindow("CurrentWindow", "", current, error));
    EXPECT_EQ(current, window);
}

// The window must attach to the document the search already made. If it made its own, the session
// would have two documents and the count would be 2.
TEST_F(Sessions, ADocumentWithoutWindowGetsOne) {
    Nolt(1);
    PVobjC* document = nullptr;
    std::string error;
    ASSERT_TRUE(pvs_find_session_document(sys.get(), "s1", document, error));
    PVwinBaseC* window = nullptr;
    ASSERT_TRUE(sys->GetQuickPlotWindow("s1", "Gain", window, error));
    EXPECT_EQ(window->Document(), document);
    EXPECT_EQ(sys->Documents().size(), 1u);
}

TEST_F(Sessions, DataTypesNameTheSessionAndTheDefaultDataset) {
    Nolt(1);
    PVobjC* document = nullptr;
    std::string error, text;
    ASSERT_TRUE(pvs_find_session_document(sys.get(), "s1", document, error));
    ASSERT_TRUE(pvs_session_datatypes_text(sys.get(), document, text));
    PVvalT dataset;
    ASSERT_TRUE(document->Get("DefaultDataset", dataset));
    // The dataset name is read from the document rather than written out here. The report ends
    // with a space, which is part of the expected text.
    EXPECT_EQ(text, "PROBECIRCUIT_DATATYPES s1 " + dataset.AsString().str() + " ");

    // Without a document the call fails but still fills text, putting the reason behind the same
    // leading word.
    EXPECT_FALSE(pvs_session_datatypes_text(sys.get(), nullptr, text));
    EXPECT_EQ(text, "PROBECIRCUIT_DATATYPES Failed to get a dataset");
}

} // namespace
