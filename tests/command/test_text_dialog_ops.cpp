// Texts and equations finished in their dialogs, through the real controller and window: the equation
// tool, the move of a new text into the dialog, and the dialogs opened on a selected text or equation.
// The dialogs are script stand-ins that record what they were handed and answer what the case asks.
#include "TextEntryTest.h"

#include "CommandTestSupport.h"
#include "command/OpContextT.h"
#include "command/opdefs_text_dialog_ops.h"
#include "command/opdefs_text_entry_ops.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "system/ActionInC.h"
#include "system/pvs_user_messages.h"
#include "view/TextC.h"
#include "view/UserExpressC.h"

#include <QPlainTextEdit>

namespace {

class TextDialogs : public TextEntryTest {
protected:
    void SetUp() override {
        TextEntryTest::SetUp();
        // new_text_item answers text_answer (NULL: cancelled) and sets nothing; new_equation_item sets the
        // String of the equation it was handed to equation_answer unless that is NULL (cancelled).
        ASSERT_TRUE(Script(
            "text_answer = NULL; equation_answer = NULL; text_seen = NULL; equation_seen = NULL;"
            "defun new_text_item(obj, dx, dy, px, py, text, win, doc) {"
            "  text_seen = list(text, px, py, is_null(obj) ? NULL : get(obj, \"Right\") - get(obj, \"Left\"),"
            "                   is_null(obj) ? NULL : get(obj, \"FontSize\"));"
            "  return text_answer; }"
            "defun new_equation_item(dx, dy, text, win, doc, obj) {"
            "  equation_seen = list(text, is_null(obj) ? NULL : get(obj, \"TypeID\"));"
            "  if (is_null(equation_answer)) return TRUE;"
            "  set(obj, \"String\", equation_answer); return FALSE; }"));
    }
    std::vector<UserExpressC*> Equations() {
        std::vector<UserExpressC*> out;
        for (PVgocC* kid : Kids())
            if (auto* e = dynamic_cast<UserExpressC*>(kid)) out.push_back(e);
        return out;
    }
    void Click(PVpointT at) {
        Mouse(MouseInC::MoveE, at.x, at.y);
        Mouse(MouseInC::LeftClickE, at.x, at.y);
    }
};

// The equation tool: a click, the dialog, and the equation on the page as one undo step.
TEST_F(TextDialogs, TheEquationToolPlacesTheEquationTheDialogTook) {
    ASSERT_TRUE(Script("equation_answer = \"x = 3\";"));
    Action(kEquationTool);
    Click({1000, 1000});
    ASSERT_EQ(Equations().size(), 1u);
    EXPECT_EQ(Equations().front()->GetString().str(), "x = 3");
    // The dialog had the very equation that was being entered, empty.
    EXPECT_EQ(EvalZsl("nth(0, equation_seen)"), "");
    EXPECT_EQ(EvalZsl("nth(1, equation_seen)"), "8");
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Insert Equation (dialog)");
    EXPECT_FALSE(Editing());
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});

    // A second equation goes beside it; each undo takes one away.
    ASSERT_TRUE(Script("equation_answer = \"g = x * 2\";"));
    Action(kEquationTool);
    Click({1000, 3000});
    ASSERT_EQ(Equations().size(), 2u);
    EXPECT_EQ(Equations().back()->GetString().str(), "g = x * 2");
    Entry().undoStack->Undo();
    EXPECT_EQ(Equations().size(), 1u);
    Entry().undoStack->Undo();
    EXPECT_TRUE(Kids().empty());
}

// A refused equation leaves nothing behind, and nothing touches it afterwards.
TEST_F(TextDialogs, ACancelledEquationIsGoneAndTheCommandHoldsNoneOfIt) {
    Action(kEquationTool);
    Click({1000, 1000});
    EXPECT_TRUE(Kids().empty());
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    // Inputs after the refusal find no equation to draw or end.
    Mouse(MouseInC::MoveE, 2000, 2000);
    Key(-1000);
    Action(kEquationTool);
    OpContextT op;
    OpContextT* context = &op;
    MouseInC click = MouseAt({1500, 1500});
    ASSERT_EQ(opdefs_new_equ(doc, &click, nullptr, nullptr, &context), PVopNullE);
    EXPECT_EQ(opdefs_switch_equ_entry_to_dialog(doc, &click, nullptr, nullptr, &context), PVopCancelE);
    EXPECT_EQ(op.value.GetGo(), nullptr);
    EXPECT_FALSE(op.flags & OpContextT::OnscreenEditPendingE);
    EXPECT_TRUE(Kids().empty());
    Key(-1000);
}

// A double click while a text is typed moves it into the dialog: a fresh text of the global font size,
// thirty sizes wide, with what was typed so far.
TEST_F(TextDialogs, SwitchingAnEntryOpensTheDialogWithWhatWasTyped) {
    pvs_defaults()->SetGlobalDefault("FontSize", PVvalT::InitInt(166));
    const struct {
        const char* typed;
        const char* answer;
        size_t texts;
    } cases[] = {{"", "\"Notes\"", 1}, {"Vo", "\"Vout\"", 1}, {"Vo", "NULL", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Script(std::string("text_answer = ") + c.answer + ";"));
        Action(kTextTool);
        Click({1000, 2000});
        Type(c.typed);
        Mouse(MouseInC::LeftDoubleClickE, 1000, 2000);
        EXPECT_FALSE(Editing());
        EXPECT_EQ(EvalZsl("nth(0, text_seen)"), c.typed);
        EXPECT_EQ(EvalZsl("nth(3, text_seen)"), "4980");
        EXPECT_EQ(EvalZsl("nth(4, text_seen)"), "166");
        ASSERT_EQ(Texts().size(), c.texts);
        if (!c.texts) continue;
        EXPECT_EQ("\"" + Texts().front()->GetString().str() + "\"", c.answer);
        EXPECT_EQ(UndoNames().front(), "Insert Text (dialog)");
        Entry().undoStack->Undo();
        ASSERT_TRUE(Texts().empty());
    }
    pvs_defaults()->SetGlobalDefault("FontSize", PVvalT::InitInt(167));
}

// The dialogs on a selected object: the text dialog changes a text, not an equation; the equation dialog
// answers 0 for a text; with nothing selected neither opens and nothing changes.
TEST_F(TextDialogs, EachDialogOpensOnlyOnItsOwnKindOfObject) {
    ASSERT_TRUE(Script("text_answer = \"Gain (dB)\";"));
    MouseInC none = MouseAt({0, 0});
    OpContextT op;
    OpContextT* context = &op;
    EXPECT_EQ(opdefs_edit_text(doc, &none, nullptr, nullptr, &context), PVopNullE);
    EXPECT_EQ(opdefs_edit_equation(doc, &none, nullptr, nullptr, &context), PVopErrorE);
    EXPECT_EQ(EvalZsl("text_seen"), "NULL");
    EXPECT_EQ(EvalZsl("equation_seen"), "NULL");
    PVvalT rootString;
    EXPECT_FALSE(sys->Get("String", rootString) && rootString.IsText());

    EnterText({1000, 1000}, "Gain");
    ASSERT_EQ(Texts().size(), 1u);
    Mouse(MouseInC::LeftClickE, 1050, 1050);
    MouseInC at = MouseAt({1050, 1050});
    EXPECT_EQ(opdefs_edit_equation(doc, &at, nullptr, nullptr, &context), PVopNullE);
    EXPECT_EQ(EvalZsl("equation_seen"), "NULL");
    EXPECT_EQ(opdefs_edit_text(doc, &at, nullptr, nullptr, &context), PVopCancelE);
    // The dialog gets the text and its page point.
    EXPECT_EQ(EvalZsl("nth(0, text_seen)"), "Gain");
    EXPECT_EQ(EvalZsl("nth(1, text_seen)"), "1000");
    EXPECT_EQ(EvalZsl("nth(2, text_seen)"), "1000");
    EXPECT_EQ(Texts().front()->GetString().str(), "Gain (dB)");
    ASSERT_TRUE(Script("text_answer = NULL;"));
    EXPECT_EQ(opdefs_edit_text(doc, &at, nullptr, nullptr, &context), PVopNullE);
    EXPECT_EQ(Texts().front()->GetString().str(), "Gain (dB)");
}

// A double click on a text opens its dialog as the text's default, one undo step.
TEST_F(TextDialogs, ADoubleClickOnATextChangesItThroughItsDialog) {
    EnterText({1000, 1000}, "Gain");
    ASSERT_TRUE(Script("text_answer = \"Loss\";"));
    Mouse(MouseInC::LeftClickE, 1050, 1050);
    Mouse(MouseInC::LeftDoubleClickE, 1050, 1050);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front()->GetString().str(), "Loss");
    Entry().undoStack->Undo();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front()->GetString().str(), "Gain");
}

// An equation on the page is changed in place as a text is: a slow second click, the typed text, Return.
TEST_F(TextDialogs, ASlowSecondClickEditsAnEquationInPlace) {
    ASSERT_TRUE(Script("equation_answer = \"x = 3\";"));
    Action(kEquationTool);
    Click({1000, 1000});
    ASSERT_EQ(Equations().size(), 1u);
    UserExpressC* equation = Equations().front();
    PVrectT box;
    equation->CalcTextRect(box, Entry().MainView());
    const PVpointT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    Mouse(MouseInC::LeftClickE, inside.x, inside.y);
    EXPECT_FALSE(Editing());
    SlowSecondClick(inside);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->toPlainText().toStdString(), "x = 3");
    Press(Qt::Key_End);
    Type("0");
    Press(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(equation->GetString().str(), "x = 30");
    EXPECT_EQ(UndoNames().front(), "Edit Text");
    Entry().undoStack->Undo();
    ASSERT_EQ(Equations().size(), 1u);
    EXPECT_EQ(Equations().front()->GetString().str(), "x = 3");
}

// An equation edited on the page into one without a name is kept (nothing typed is lost) under the name the
// program makes up, and the user hears why at once, with the text it was kept as.
TEST_F(TextDialogs, AnEquationTypedWithoutANameSaysWhy) {
    std::vector<std::string> told;
    const PvsMessageAnswererT previous =
        pvs_set_message_answerer([&told](PvsMessageKindE, const QString& title, const QString& text) {
            told.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
    ASSERT_TRUE(Script("equation_answer = \"x = 3\";"));
    Action(kEquationTool);
    Click({1000, 1000});
    ASSERT_EQ(Equations().size(), 1u);
    UserExpressC* equation = Equations().front();
    PVrectT box;
    equation->CalcTextRect(box, Entry().MainView());
    const PVpointT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    Mouse(MouseInC::LeftClickE, inside.x, inside.y);
    SlowSecondClick(inside);
    ASSERT_NE(Editor(), nullptr);
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Delete);
    Press(Qt::Key_End);
    Type("5");
    Press(Qt::Key_Return);
    pvs_set_message_answerer(previous);
    EXPECT_FALSE(Editing());
    const std::string kept = equation->GetString().str();
    EXPECT_EQ(kept.rfind("InvalidExpressionName", 0), 0u) << kept;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Equation: An equation needs a name before \"=\", as in x = 5."), std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find("It was kept as \"" + kept + "\""), std::string::npos) << told[0];
}

// Another tool ends the equation tool; only tools without their own button handling pop its button.
TEST_F(TextDialogs, AnotherToolEndsTheEquationTool) {
    const struct {
        int32_t command;
        const char* unpushed;
    } cases[] = {{117, "0"}, {118, "0"}, {123, "0"}, {220, "0"}, {223, "1"}, {124, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Script("unpushed = 0;"));
        ActionInC action(c.command, pvs_win_inst(win->WinInst()), ZslWinInstC());
        EXPECT_EQ(opdefs_ins_exp_action(doc, nullptr, &action, nullptr, nullptr), PVopCancelPushE);
        EXPECT_EQ(EvalZsl("unpushed"), c.unpushed);
    }
}

} // namespace
