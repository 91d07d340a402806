// Expression references in texts: the display string, formatting of the values, sharing and dropping the
// expression objects, refresh on change, error messages and release on delete.
#include "TextTestSupport.h"

#include "model/CallContextT.h"
#include "data/PVexpressC.h"
#include "view/TextC.h"

#include <memory>

namespace {

using texttest::TextTest;

// Fixture for texts that stand on a page, which they need to reach the document's expressions.
// OnPage takes the new text and the tests keep a plain pointer that they do not delete.
class TextExpressions : public TextTest {
protected:
    // Setting the string alone evaluates nothing. LoadData finds the references, makes or reuses
    // their expressions and builds the display string, so it has to come second.
    TextC* Text(const char* s) {
        auto* t = OnPage(new TextC());
        t->Set("String", PVvalT::InitChars(s));
        t->LoadData(view.get(), nullptr);
        return t;
    }
    // The document may have no list at all, which counts as 0.
    size_t ExpressionCount() const { return dss->GetExpressions() ? dss->GetExpressions()->size() : 0; }
};

} // namespace

TEST_F(TextExpressions, ValuesAreShownInTheNumberFormat) {
    SetVariable("gain", {1.5, 2.25, 3, 4});
    SetVariable("one", {7}, "voltage");
    SetVariable("milli", {0.0042}, "current");
    SetVariable("peak", {-6.0206});
    SetVariable("peaks", {-6.0206, 12.5});
    // With three points, the four values of gain show as three and then "..."; with nine, all four
    // appear and no dots. In the full format the digits are decimals, and 2.25 at one digit gives
    // 2.2. In the engineering format they leave one more significant figure: at 2 digits 12.5
    // stays 12.5, and at 3 digits -6.0206 becomes -6.021.
    struct CaseT {
        const char* string;
        int32_t format;
        int32_t digits;
        int32_t points;
        const char* shown;
    } const cases[] = {
        {"Gain: @gain dB", pvsFormatFull, 2, 3, "Gain: 1.50, 2.25, 3.00, ... dB"},
        {"Gain: @gain dB", pvsFormatFull, 1, 4, "Gain: 1.5, 2.2, 3.0, 4.0 dB"},
        {"Gain: @gain dB", pvsFormatFull, 2, 9, "Gain: 1.50, 2.25, 3.00, 4.00 dB"},
        {"@one", pvsFormatScientific, 2, 3, "7.00E0"},
        {"@one", pvsFormatEngineering, 2, 3, "7.00 V"},
        {"@milli", pvsFormatEngineering, 2, 3, "4.20mA"}, // the prefix letter, then the unit
        // No prefix letter: one blank before the text's own unit, not the form's padding as well.
        {"Peak @peak dB", pvsFormatEngineering, 3, 1, "Peak -6.021 dB"},
        {"@peaks dB", pvsFormatEngineering, 2, 2, "-6.02, 12.5 dB"},
    };
    for (const CaseT& c : cases) {
        // The Text helper is not used here, because it would load the data before the format is
        // set.
        TextC* t = OnPage(new TextC());
        t->Set("Format", PVvalT::InitInt(c.format));
        t->Set("NumDigits", PVvalT::InitInt(c.digits));
        t->Set("NumDataPoints", PVvalT::InitInt(c.points));
        t->Set("String", PVvalT::InitChars(c.string));
        t->LoadData(view.get(), nullptr);
        EXPECT_EQ(t->DisplayString().str(), c.shown) << c.string << " " << c.format;
    }
}

TEST_F(TextExpressions, ReferenceSyntax) {
    SetVariable("dB", {-3});
    SetVariable("a", {1});
    struct CaseT {
        const char* string;
        const char* shown;
        size_t expressions;
    } const cases[] = {
        {"@dB(S21)", "-3.00(S21)", 1}, {"price \\@tag", "price @tag", 0},
        {"end @", "end @", 0},         {"@ blank", "@ blank", 0},
        {"@2nd", "@2nd", 0},           {"@nope!", "@nope!", 1},
        {"@a + @a", "1.00 + 1.00", 1}, {"mail@a.b", "mail@a.b", 1},
    };
    for (const CaseT& c : cases) {
        TextC* t = Text(c.string);
        EXPECT_EQ(t->DisplayString().str(), c.shown) << c.string;
        // A text without references has no list, so null counts as 0.
        const size_t held = t->EmbeddedExpressions() ? t->EmbeddedExpressions()->size() : 0;
        EXPECT_EQ(held, c.expressions) << c.string;
        // The texts of earlier cases stay on the page, so each has to give up its expressions for
        // the document's count to return to 0.
        t->ReleaseEmbeddedExpressions();
        EXPECT_EQ(ExpressionCount(), 0u);
    }
}

// LoadData compares the new string's references with the expressions held, keeps those still used
// and removes the others from the document.
TEST_F(TextExpressions, ReferencesNoLongerUsedAreDropped) {
    SetVariable("a", {1});
    SetVariable("b", {2});
    TextC* t = Text("@a @b");
    ASSERT_EQ(ExpressionCount(), 2u);
    PVexpressC* a = t->EmbeddedExpressions()->front();
    EXPECT_EQ(a->UsageKind(), 0);
    EXPECT_EQ(a->Name().str(), "pvsInternalTextObjectEmbeddedExpressionName");
    t->Set("String", PVvalT::InitChars("@a"));
    t->LoadData(view.get(), nullptr);
    ASSERT_EQ(ExpressionCount(), 1u);
    // The pointers are compared to show that the first expression was kept, not deleted and made
    // again.
    EXPECT_EQ(dss->GetExpressions()->front(), a);
    t->Set("String", PVvalT::InitChars("plain"));
    t->LoadData(view.get(), nullptr);
    EXPECT_EQ(ExpressionCount(), 0u);
    EXPECT_EQ(t->EmbeddedExpressions(), nullptr);
    EXPECT_TRUE(t->HasFlag(TextC::kHasReferencesE)) << "the text has held a reference";
}

// The stored string is never replaced by the values: String keeps "v=@v", and drawing picks one of
// the two according to whether the text is being edited.
TEST_F(TextExpressions, DrawingShowsTheDisplayStringUnlessEditing) {
    SetVariable("v", {5});
    TextC* t = Text("v=@v");
    t->SetBbox(PVrectT::Init(100, 10, 120, 20));
    t->Draw(view.get(), nullptr);
    EXPECT_EQ(calls("write_ascii_text_world"),
              std::vector<std::string>{"write_ascii_text_world 10 120 20 \"v=5.00\""});
    EXPECT_EQ(t->GetString().str(), "v=@v");
    t->Set("StartOnscreenEdit", PVvalT::Null());
    // Without this the first draw's call would still be listed and the comparison with a single
    // call would fail.
    gplot_clear_recording(dev.get());
    t->Draw(view.get(), nullptr);
    EXPECT_EQ(calls("write_ascii_text_world"),
              std::vector<std::string>{"write_ascii_text_world 10 120 20 \"v=@v\""});
}

TEST_F(TextExpressions, AChangedExpressionIsRefreshedAndRedrawn) {
    SetVariable("v", {5});
    TextC* t = Text("@v");
    PVexpressC* e = t->EmbeddedExpressions()->front();
    SetVariable("v", {6});
    // The text finds its expression by the pointer and returns 1 when it holds it. This only marks
    // the text; the display string changes with the LoadData that follows.
    EXPECT_EQ(t->UpdateExpression(PVvalT::InitVoidPtr(e)), 1);
    EXPECT_TRUE(t->NeedsEvaluation());
    t->LoadData(view.get(), nullptr);
    EXPECT_EQ(t->DisplayString().str(), "6.00");
    // Belongs to the same document's link but not to this text, so the text must answer 0.
    PVexpressC other(dss->GetLink(), "x", "1", 0);
    EXPECT_EQ(t->UpdateExpression(PVvalT::InitVoidPtr(&other)), 0);
}

// The three results tell apart a text without references, one whose references all evaluate, and
// one with a failure. In the last, only the failing reference is listed, under its own heading,
// and "@ok" does not appear.
TEST_F(TextExpressions, ErrorMessages) {
    SetVariable("ok", {1});
    PVvalT v;
    Text("no references")->Get("ErrorMessage", v);
    EXPECT_EQ(v.AsString().str(), "No Expressions Found");
    Text("@ok")->Get("ErrorMessage", v);
    EXPECT_EQ(v.AsString().str(), "No Errors Found");
    Text("@ok @missing")->Get("ErrorMessage", v);
    EXPECT_EQ(v.AsString().str(), "@missing:\n@missing: cannot evaluate \"missing\"\n\n")
        << "the internal name is replaced by the reference";
}

TEST_F(TextExpressions, DeleteCutAndCloseReleaseTheExpressions) {
    SetVariable("a", {1});
    // The text of the previous round is still on the page, so the count of 1 at the start of a
    // round also shows that its expression is really gone.
    for (int32_t op : {25, 30, 210}) {
        TextC* t = Text("@a");
        ASSERT_EQ(ExpressionCount(), 1u);
        CallContextT context;
        context.operation = op;
        t->PreHandleEvent(&context);
        EXPECT_EQ(ExpressionCount(), 0u) << op;
        // The mark makes the next LoadData build the expressions again, should the text come back.
        EXPECT_TRUE(t->NeedsEvaluation());
    }
    TextC* t = Text("@a");
    // Deleting the container has the same effect as the operations above. After the undelete, the
    // expression returns with LoadData.
    t->Set("ContainerDelete", PVvalT::Null());
    EXPECT_EQ(ExpressionCount(), 0u);
    t->Set("ContainerUndelete", PVvalT::Null());
    t->LoadData(view.get(), nullptr);
    EXPECT_EQ(ExpressionCount(), 1u);
}

// Copying takes the string but not the expressions. If both texts held the same object, releasing
// it for one would take it from the other.
TEST_F(TextExpressions, ACopyMakesItsOwnExpressions) {
    SetVariable("a", {1});
    TextC* t = Text("@a");
    PVgocC* made = nullptr;
    ASSERT_TRUE(t->Copy(made, nullptr));
    auto* copy = dynamic_cast<TextC*>(made);
    ASSERT_TRUE(copy);
    // The copy has to be on a page before LoadData, since a text outside a document evaluates
    // nothing.
    OnPage(copy);
    EXPECT_EQ(copy->EmbeddedExpressions(), nullptr);
    copy->LoadData(view.get(), nullptr);
    ASSERT_TRUE(copy->EmbeddedExpressions());
    EXPECT_NE(copy->EmbeddedExpressions()->front(), t->EmbeddedExpressions()->front());
    // The plain name is already taken by the original's expression, so a number is added to keep
    // the names apart.
    EXPECT_EQ(copy->EmbeddedExpressions()->front()->Name().str(),
              "pvsInternalTextObjectEmbeddedExpressionName1");
}

// The variable exists and the reference is well formed, so the missing page is the only reason
// that no value is shown.
TEST_F(TextExpressions, ATextOutsideADocumentShowsItsReferencesAsWritten) {
    SetVariable("a", {1});
    TextC t;
    t.Set("String", PVvalT::InitChars("x @a"));
    t.LoadData(view.get(), nullptr);
    EXPECT_EQ(t.DisplayString().str(), "x @a");
}

// The format lines come between the text's own block and the base block. ComplexNumberFormat is
// set as the integer 2 but written as the constant's name; the other four lines carry the default
// values.
TEST_F(TextExpressions, TheScriptBlockCarriesTheFormatOnceReferencesWereHeld) {
    SetVariable("a", {1});
    TextC* t = Text("@a");
    t->Set("ComplexNumberFormat", PVvalT::InitInt(2));
    PVvalT out;
    t->Get("SelfSnapshot", out, PVvalT::InitChars("t"));
    EXPECT_NE(
        out.AsString().str().find("// Embedded Expressions:\n\tset(t, \"ComplexNumberFormat\", "
                                  "pvsComplexFormatdBPhase);\n\tset(t, \"Format\", pvsFormatFull);\n\tset(t, "
                                  "\"NumDigits\", 2);\n\tset(t, \"NumDataPoints\", 3);\n\tset(t, "
                                  "\"TextDataSeparator\", \", \");\n// Base Class Object:"),
        std::string::npos)
        << out.AsString().str();
    EXPECT_EQ(out.AsString().str().find("\"Status\", 2"), std::string::npos)
        << "status bits 1 and 2 are not written";
}
