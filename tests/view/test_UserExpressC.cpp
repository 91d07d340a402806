// Equations: defining the named expression from the text, refused and taken names, the label colour by
// AutoCalculate and EquationState, evaluation on request, error messages, drawing and the script block.
#include "TextTestSupport.h"

#include "model/CallContextT.h"
#include "data/PVexpressC.h"
#include "view/UserExpressC.h"

#include <memory>

namespace {

using texttest::TextTest;

class Equations : public TextTest {
protected:
    UserExpressC* Equation(const char* text, int32_t autoCalculate = 1) {
        auto* e = OnPage(new UserExpressC());
        e->Set("AutoCalculate", PVvalT::InitInt(autoCalculate));
        e->Set("Expression", PVvalT::InitChars(text));
        e->SetBbox(PVrectT::Init(100, 10, 130, 40));
        return e;
    }
    // The colour the label is filled with when the equation is drawn.
    int32_t LabelColor(UserExpressC* e) {
        gplot_clear_recording(dev.get());
        e->Draw(view.get(), nullptr);
        int32_t color = -1;
        for (const std::string& l : gplot_get_recording(dev.get())) {
            if (l.rfind("set_foreground_color ", 0) == 0) color = std::stoi(l.substr(21));
            if (l.rfind("draw_", 0) == 0 && l.find("rect") != std::string::npos) return color;
        }
        return -2;
    }
    std::string ErrorMessage(UserExpressC* e) {
        PVvalT v;
        e->Get("ErrorMessage", v);
        return v.AsString().str();
    }
};

} // namespace

TEST_F(Equations, TheTextDefinesANamedExpression) {
    struct CaseT {
        const char* text;
        const char* name;
        const char* expression;
        const char* string;
    } const cases[] = {
        {"  a  = b+1 ", "a", "b+1", "  a  = b+1 "},
        {"c=", "c", "0", "c=0"},
        {"=5", "InvalidExpressionName", "5", "InvalidExpressionName=5"},
        {"7", "InvalidExpressionName1", "7", "InvalidExpressionName1=7"},
        {"2x = 1", "InvalidExpressionName2", "1", "InvalidExpressionName2=1"},
        {"my name = 1", "InvalidExpressionName3", "1", "InvalidExpressionName3=1"},
        // A taken name gives way to a free one; the text keeps its layout.
        {"a = 3", "a1", "3", "a1 = 3"},
        {"  a=b+1", "a2", "b+1", "  a2=b+1"},
    };
    for (const CaseT& c : cases) {
        UserExpressC* e = Equation(c.text);
        ASSERT_TRUE(e->Expression()) << c.text;
        EXPECT_EQ(e->Expression()->Name().str(), c.name) << c.text;
        EXPECT_EQ(e->Expression()->Text().str(), c.expression) << c.text;
        EXPECT_EQ(e->Expression()->UsageKind(), 1);
        EXPECT_EQ(e->GetString().str(), c.string) << c.text;
        EXPECT_EQ(dss->FindExpression(c.name), e->Expression());
    }
}

// What a saved equation writes reads back as itself: a malformed text is written as name=expression with
// an expression that is never empty, and an equation that never had a text stays without an expression.
TEST_F(Equations, TheTextWrittenBackReadsBackAsItself) {
    struct CaseT {
        const char* text;
        const char* string;
    } const cases[] = {
        {"=", "InvalidExpressionName=0"},
        {" = \t", "InvalidExpressionName1=0"},
        {"d=", "d=0"},
        {"=7", "InvalidExpressionName2=7"},
    };
    for (const CaseT& c : cases) {
        UserExpressC* e = Equation(c.text);
        ASSERT_TRUE(e->Expression()) << c.text;
        EXPECT_EQ(e->GetString().str(), c.string) << c.text;
        e->Set("Expression", PVvalT::InitString(e->GetString()));
        EXPECT_EQ(e->GetString().str(), c.string) << c.text << ", read back";
    }
    for (const char* blank : {"", "  "}) {
        UserExpressC* e = Equation(blank);
        EXPECT_EQ(e->Expression(), nullptr) << "'" << blank << "'";
        EXPECT_EQ(e->GetString().str(), blank);
    }
}

TEST_F(Equations, RedefiningRenamesAndReplacesTheText) {
    UserExpressC* e = Equation("a=1");
    PVexpressC* x = e->Expression();
    e->Set("String", PVvalT::InitChars("z=2"));
    EXPECT_EQ(e->Expression(), x) << "the same expression object";
    EXPECT_EQ(x->Name().str(), "z");
    EXPECT_EQ(x->Text().str(), "2");
    EXPECT_EQ(dss->FindExpression("a"), nullptr);
    PVvalT v;
    e->Get("Expression", v);
    EXPECT_EQ(v.Type(), PVcharE);
    EXPECT_EQ(v.AsString().str(), "z=2");
}

TEST_F(Equations, LabelColourFollowsAutoCalculateAndState) {
    SetVariable("b", {1, 2});
    UserExpressC* good = Equation("a=b");
    EXPECT_EQ(LabelColor(good), 2) << "GoodEquationColor";
    UserExpressC* bad = Equation("c=nothing+1");
    EXPECT_EQ(LabelColor(bad), 4) << "BadEquationColor";

    UserExpressC* manual = Equation("d=b", 0);
    EXPECT_EQ(manual->EquationState(), UserExpressC::StateNotCurrentE);
    EXPECT_EQ(LabelColor(manual), 5) << "NeedsUpdateColor";
    EXPECT_NE(ErrorMessage(manual).find("is not current because"), std::string::npos);
    manual->Set("CalculateExpression", PVvalT::Null());
    EXPECT_EQ(manual->EquationState(), UserExpressC::StateUpToDateE);
    EXPECT_EQ(LabelColor(manual), 6) << "UpToDateColor";
    EXPECT_EQ(ErrorMessage(manual), "");

    // A change of its data makes it not current again; a failed calculation shows the bad colour.
    EXPECT_EQ(manual->UpdateExpression(PVvalT::InitVoidPtr(manual->Expression())), 1);
    EXPECT_EQ(LabelColor(manual), 5);
    manual->Set("Expression", PVvalT::InitChars("d=missing"));
    manual->Set("CalculateExpression", PVvalT::Null());
    EXPECT_EQ(manual->EquationState(), UserExpressC::StateFailedE);
    EXPECT_EQ(LabelColor(manual), 4);
    EXPECT_EQ(ErrorMessage(manual), "d: cannot evaluate \"missing\"");

    // Switching AutoCalculate on evaluates at once.
    manual->Set("Expression", PVvalT::InitChars("d=b"));
    manual->Set("AutoCalculate", PVvalT::InitInt(1));
    EXPECT_EQ(manual->EquationState(), UserExpressC::StateUpToDateE);
    EXPECT_EQ(LabelColor(manual), 2);
}

// The label is a frame, not a filled block, with its word in the frame's colour, in every state.
TEST_F(Equations, TheLabelIsAFrameWithItsWordInTheStateColour) {
    SetVariable("b", {1, 2});
    for (UserExpressC* e : {Equation("a=b"), Equation("c=nothing+1"), Equation("d=1", 0)}) {
        gplot_clear_recording(dev.get());
        e->Draw(view.get(), nullptr);
        std::string colour, fill, frameColour, wordColour;
        for (const std::string& l : gplot_get_recording(dev.get())) {
            if (l.rfind("set_foreground_color ", 0) == 0) colour = l.substr(21);
            if (l.rfind("set_fill_pattern ", 0) == 0) fill = l.substr(17);
            if (frameColour.empty() && l.rfind("draw_", 0) == 0 && l.find("rect") != std::string::npos) {
                frameColour = colour;
                EXPECT_EQ(fill, "-1") << "the label is not filled";
            }
            if (wordColour.empty() && l.find("\"Eqn\"") != std::string::npos) wordColour = colour;
        }
        EXPECT_FALSE(frameColour.empty());
        EXPECT_EQ(wordColour, frameColour);
    }
}

TEST_F(Equations, DeletingAndUndeletingDropAndRemakeTheExpression) {
    UserExpressC* e = Equation("a=1");
    e->Set("ContainerDelete", PVvalT::Null());
    EXPECT_EQ(e->Expression(), nullptr);
    PVvalT v;
    e->Get("ExpressionDeleted", v);
    EXPECT_EQ(v.AsInt(), 1);
    EXPECT_EQ(dss->FindExpression("a"), nullptr);
    e->Set("ContainerUndelete", PVvalT::Null());
    ASSERT_TRUE(e->Expression());
    EXPECT_EQ(e->Expression()->Name().str(), "a");

    // Marked deleted by its "Status", as a document or an undo record may mark it, and brought back as an
    // undo record does: its name goes and comes back with it.
    const int32_t flags = e->Flags();
    e->Set("Status", PVvalT::InitInt(flags | PVbaseC::FlagDeletedE));
    EXPECT_EQ(e->Expression(), nullptr);
    EXPECT_EQ(dss->FindExpression("a"), nullptr);
    e->Set("Status", PVvalT::InitInt(flags));
    e->Set("Undelete", PVvalT::Null());
    ASSERT_TRUE(e->Expression());
    EXPECT_EQ(dss->FindExpression("a"), e->Expression());

    e->Set("Deactivate", PVvalT::Null());
    EXPECT_TRUE(e->IsDeactivatedGo());
    EXPECT_EQ(e->Expression(), nullptr);
    gplot_clear_recording(dev.get());
    e->Draw(view.get(), nullptr);
    EXPECT_EQ(calls("draw_line_world").size(), 2u) << "a cross over the text";
    e->Set("ToggleActivationState", PVvalT::Null());
    EXPECT_FALSE(e->IsDeactivatedGo());
    EXPECT_TRUE(e->Expression());
}

TEST_F(Equations, NamesBeginningWithAOrDAreAnsweredEmpty) {
    UserExpressC* e = Equation("a=1");
    PVvalT v = PVvalT::InitInt(-9);
    EXPECT_EQ(e->Get("Angle", v), 1);
    EXPECT_EQ(v.AsInt(), -9);
    e->Get("AutoCalculate", v);
    EXPECT_EQ(v.AsInt(), 1);
    UserExpressC* reader = Equation("b=a");
    e->Get("DependentExpressions", v);
    EXPECT_EQ(v.AsString().str(), "") << "only the in-process server tracks which expressions read which";
    (void)reader;
}

TEST_F(Equations, CopiesAreBoundWhenPasted) {
    UserExpressC* e = Equation("a=1");
    PVgocC* made = nullptr;
    ASSERT_TRUE(e->Copy(made, nullptr));
    auto* copy = dynamic_cast<UserExpressC*>(made);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Expression(), nullptr);
    EXPECT_EQ(copy->GoTypeId(), 8);
    OnPage(copy);
    CallContextT paste;
    paste.operation = 27;
    EXPECT_EQ(copy->HandleEvent(&paste), 1);
    ASSERT_TRUE(copy->Expression());
    EXPECT_EQ(copy->Expression()->Name().str(), "a1");
    EXPECT_EQ(copy->GetString().str(), "a1=1");
}

TEST_F(Equations, PrintingAndDataUpdatesLeaveTheBoxAlone) {
    UserExpressC* e = Equation("a=1");
    const PVrectT before = e->GetBbox();
    CallContextT print;
    print.operation = 16;
    e->Draw(view.get(), &print);
    EXPECT_EQ(e->GetBbox(), before);
    e->Draw(view.get(), nullptr);
    EXPECT_NE(e->GetBbox(), before) << "the box grows to hold the label and the text";

    texttest::standIn().busy = 1;
    gplot_clear_recording(dev.get());
    EXPECT_EQ(e->Draw(view.get(), nullptr), 1);
    EXPECT_EQ(e->Erase(view.get(), PVvalT::Null()), 1);
    EXPECT_TRUE(gplot_get_recording(dev.get()).empty());
}

TEST_F(Equations, ANewEquationFromATextAndTheScriptBlock) {
    UserExpressC* e = OnPage(new UserExpressC("q = 4", PVrectT::Init(0, 0, 10, 10), "Roman", 30, dss));
    ASSERT_TRUE(e->Expression());
    EXPECT_EQ(e->Expression()->Name().str(), "q");
    EXPECT_EQ(e->GetFontSize(), 20) << "the defaults of the type win";
    EXPECT_EQ(e->GetEndOfEditChars().str(), "\n");
    e->Set("AutoCalculate", PVvalT::InitInt(0));
    PVvalT out;
    e->Get("SelfSnapshot", out, PVvalT::InitChars("g"));
    EXPECT_EQ(out.AsString().str().rfind(
                  "// Expression...\n\tset(g, \"Expression\", \"q = 4\");\n\tset(g, \"Font\", "
                  "\"\");\n\tset(g, \"FontSize\", 20);\n",
                  0),
              0u)
        << out.AsString().str();
    EXPECT_NE(out.AsString().str().find("\tset(g, \"AutoCalculate\", FALSE);\n// Base Class Object:"),
              std::string::npos);
    CallContextT toggle;
    toggle.operation = 168;
    PVvalT arg = PVvalT::InitChars("g");
    arg.SetContext(&toggle);
    e->Get("SelfSnapshot", out, arg);
    EXPECT_EQ(out.AsString().str(), "set(goId, \"ToggleActivationState\", 0);");
}

// What a document saves does not depend on the windows that drew the equation last: their pixel sizes
// make the drawn box a few units wider or narrower, the saved box is the page's own.
TEST_F(Equations, TheSavedBoxIsTheSameWhicheverViewDrewTheEquation) {
    UserExpressC* e = Equation("gain = 3");
    PVvalT unfitted;
    e->Get("SelfSnapshot", unfitted, PVvalT::InitChars("g"));
    std::vector<std::string> saved;
    std::vector<int32_t> widths;
    for (int32_t pixel : {4, 8, 12}) {
        view->Set("PixelSize", PVvalT::InitInt(pixel));
        e->Draw(view.get(), nullptr);
        widths.push_back(e->GetBbox().right - e->GetBbox().left);
        PVvalT out;
        e->Get("SelfSnapshot", out, PVvalT::InitChars("g"));
        saved.push_back(out.AsString().str());
    }
    EXPECT_NE(widths.front(), widths.back()) << "the views do differ";
    EXPECT_EQ(saved[0], saved[1]);
    EXPECT_EQ(saved[1], saved[2]);
    // Saving leaves the drawn box as it was.
    EXPECT_EQ(e->GetBbox().right - e->GetBbox().left, widths.back());
    // An equation no view has drawn yet saves the same box: a window shown changes nothing saved.
    EXPECT_EQ(unfitted.AsString().str(), saved[0]);
    // (The box given has its bottom at 130; a bare "130" could also be found in the random Uid.)
    EXPECT_EQ(unfitted.AsString().str().find("\"Bottom\", 130)"), std::string::npos) << "the box given is not the page's";
}
