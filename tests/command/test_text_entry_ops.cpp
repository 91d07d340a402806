// Texts typed on the page through the real controller, window and on-screen editor: the text tool's
// click and the typed text, Return and Escape, the second click that edits a text in place, what other
// commands do to a running edit, and where the editor's caret and origin go for a text's angle.
#include "TextEntryTest.h"

#include "CommandTestSupport.h"
#include "command/CmdVenturiC.h"
#include "command/OpContextT.h"
#include "command/opdefs_onscreen_edit_actions.h"
#include "command/opdefs_onscreen_edit_ops.h"
#include "command/opdefs_onscreen_editor.h"
#include "command/opdefs_text_entry_ops.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "model/TransactionC.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "system/ActionInC.h"
#include "model/ZslValueC.h"
#include "ui/ScreenEditC.h"
#include "zsl/Autil.h"
#include "view/TextC.h"

#include <QPlainTextEdit>

#include <numbers>

namespace {

using TextEntry = TextEntryTest;

std::string stringOf(TextC* text) {
    return text ? text->GetString().str() : std::string("<none>");
}

// The whole way of a text: the tool, a click, typing, Return; then a slow second click edits it in place.
TEST_F(TextEntry, TypedTextStandsOnThePageAndASlowSecondClickEditsItEachAsOneUndoStep) {
    Action(kTextTool);
    Mouse(MouseInC::MoveE, 1000, 2000);
    Mouse(MouseInC::LeftClickE, 1000, 2000);
    ASSERT_NE(Editor(), nullptr);
    // Until the edit ends the new text belongs to the command, not to the page.
    EXPECT_TRUE(Texts().empty());
    Type("Gain");
    Press(Qt::Key_Return);
    ASSERT_EQ(Texts().size(), 1u);
    TextC* text = Texts().front();
    EXPECT_EQ(stringOf(text), "Gain");
    EXPECT_EQ(text->GetTextBox().left, 1000);
    EXPECT_EQ(text->GetTextBox().top, 2000);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Insert Text");
    // The text tool's button is released.
    EXPECT_NE(EvalZsl("unpushed"), "0");

    const PVpointT inside{1050, 2050};
    Mouse(MouseInC::LeftClickE, inside.x, inside.y);
    // The first click selects and arms; only the second one edits.
    EXPECT_FALSE(Editing());
    SlowSecondClick(inside);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->toPlainText().toStdString(), "Gain");
    Press(Qt::Key_End);
    Type(" (dB)");
    Press(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(stringOf(text), "Gain (dB)");
    EXPECT_EQ(UndoNames().front(), "Edit Text");
    Entry().undoStack->Undo();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(stringOf(Texts().front()), "Gain");
    Entry().undoStack->Undo();
    EXPECT_TRUE(Texts().empty());
}

// Escape keeps what was typed; nothing typed is no text.
TEST_F(TextEntry, EscapeCommitsTheTypedTextAndDropsAnEmptyEntry) {
    const struct {
        const char* typed;
        size_t texts;
    } cases[] = {{"Vout", 1}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t undo = UndoNames().size();
        Action(kTextTool);
        Mouse(MouseInC::MoveE, 3000, 3000);
        Mouse(MouseInC::LeftClickE, 3000, 3000);
        Type(c.typed);
        Press(Qt::Key_Escape);
        EXPECT_FALSE(Editing());
        ASSERT_EQ(Texts().size(), c.texts);
        if (c.texts) { EXPECT_EQ(stringOf(Texts().front()), c.typed); }
        EXPECT_EQ(UndoNames().size(), undo + c.texts);
        EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
        if (c.texts) Entry().undoStack->Undo();
    }
}

// Shift+Return starts a new line of the text; Return ends it.
TEST_F(TextEntry, ShiftReturnTypesANewLine) {
    Action(kTextTool);
    Mouse(MouseInC::MoveE, 1000, 1000);
    Mouse(MouseInC::LeftClickE, 1000, 1000);
    Type("Peak");
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(Editing());
    Type("gain");
    Press(Qt::Key_Return);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(stringOf(Texts().front()), "Peak\ngain");
}

// Characters beyond ASCII go onto the page as typed and come back from the saved script.
TEST_F(TextEntry, CharactersBeyondAsciiSurviveTheScriptTheDocumentSaves) {
    const QString typed = QString::fromUtf8("R = 50 Ω, µA ± 5 %, é, 中文");
    EnterText({1000, 1000}, typed);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(stringOf(Texts().front()), typed.toUtf8().toStdString());
    PVvalT script;
    Texts().front()->Get("SelfSnapshot", script, PVvalT::InitChars("t"));
    const std::string text = script.AsString().str();
    const size_t from = text.find("set(t, \"String\"");
    ASSERT_NE(from, std::string::npos) << text;
    // The document's own line, run on a fresh text, makes the same text again.
    const std::string line = text.substr(from, text.find('\n', from) - from);
    ASSERT_TRUE(Script("defun remake_text_string(t) { " + line + " }"));
    IterIdC fresh;
    ASSERT_TRUE(Page().GetNew("Text", fresh, PVvalT::Null(), PVvalT::Null()));
    ZslValueC handle = ZslValueC::FromIterId(fresh);
    const AvalT* args[] = {handle.value()};
    ASSERT_NE(autil_callv("PVS_ZSL", "remake_text_string", nullptr, 1, args), 0);
    auto* remade = dynamic_cast<TextC*>(fresh.GetObject());
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(stringOf(remade), typed.toUtf8().toStdString());
}

// Commands that arrive while a new text is typed: the table of what each does to the edit.
TEST_F(TextEntry, CommandsDuringAnEditSuspendAbortOrCommitIt) {
    const struct {
        int32_t command;
        PVopResultE result;
        bool editing;
        size_t texts;
    } cases[] = {
        {130, PVopSuspendPushE, true, 0},  {134, PVopSuspendPushE, true, 0}, // zoom tools: the edit goes on
        {22, PVopCancelE, false, 0},       {23, PVopCancelE, false, 0},      // undo and redo abort first
        {25, PVopCancelE, false, 0},       {26, PVopCancelE, false, 0},      // cut, copy
        {27, PVopCancelE, false, 0},       {30, PVopCancelE, false, 0},      // paste, delete
        {21, PVopCancelPushE, false, 0},                                     // the window goes
        {124, PVopCancelPushE, false, 1},                                    // another tool commits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        OpContextT op;
        OpContextT* context = &op;
        MouseInC click = MouseAt({2000, 2000});
        ASSERT_EQ(opdefs_new_text(doc, &click, nullptr, nullptr, &context), PVopNullE);
        ASSERT_TRUE(Editing());
        Type("x");
        ActionInC action(c.command, pvs_win_inst(win->WinInst()), ZslWinInstC());
        action.owner = win;
        EXPECT_EQ(opdefs_onscreen_text_edit_action(doc, nullptr, &action, nullptr, &context), c.result);
        EXPECT_EQ(Editing(), c.editing);
        EXPECT_EQ(Texts().size(), c.texts);
        if (c.editing) {
            // Suspended: the editor is disabled until the command's redraw enables it again.
            ASSERT_NE(Editor(), nullptr);
            EXPECT_FALSE(Editor()->isEnabled());
            opdefs_onscreen_text_edit_redraw(doc, nullptr, nullptr, nullptr, &context);
            EXPECT_TRUE(Editor()->isEnabled());
            opdefs_onscreen_text_edit_abort(doc, &click, nullptr, nullptr, &context);
        }
        EXPECT_EQ(op.value.GetGo(), c.texts ? op.value.GetGo() : nullptr);
        EXPECT_FALSE(op.flags & OpContextT::OnscreenEditPendingE);
        if (c.texts) Entry().undoStack->Undo();
        ASSERT_TRUE(Texts().empty());
    }
}

TEST_F(TextEntry, AClickWhileTheWindowEditsMakesNoSecondText) {
    OpContextT op;
    OpContextT* context = &op;
    MouseInC click = MouseAt({2000, 2000});
    ASSERT_EQ(opdefs_new_text(doc, &click, nullptr, nullptr, &context), PVopNullE);
    PVbaseC* first = op.value.GetGo();
    MouseInC again = MouseAt({4000, 4000});
    EXPECT_EQ(opdefs_new_text(doc, &again, nullptr, nullptr, &context), PVopNullE);
    EXPECT_EQ(op.value.GetGo(), first);
    opdefs_onscreen_text_edit_abort(doc, &click, nullptr, nullptr, &context);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(op.value.GetGo(), nullptr);
}

// The box that follows the pointer before the click is one entry line of ten characters' width.
TEST_F(TextEntry, TheEntryImageIsTenFontSizesWideAndAtLeastAQuarterOfTheResolutionHigh) {
    Action(kTextTool);
    Mouse(MouseInC::MoveE, 1000, 1000);
    auto* venturi = static_cast<CmdVenturiC*>(sys->CmdVenturi());
    OpContextT* op = venturi->Top().TopContext();
    ASSERT_NE(op, nullptr);
    ASSERT_NE(op->drag, nullptr);
    ASSERT_FALSE(op->drag->Images().empty());
    auto* box = dynamic_cast<DragImage2ptC*>(op->drag->Images().front().get());
    ASSERT_NE(box, nullptr);
    const int32_t size = pvs_get_default(TextC::kGoType, "FontSize").AsInt();
    EXPECT_EQ(box->base1.x - box->base0.x, 10 * size);
    EXPECT_GE(box->base1.y - box->base0.y, 250);
    Key(-1000);
}

// A text is selected by the first click; a shift-click never edits it.
TEST_F(TextEntry, AShiftClickInASelectedTextNeverStartsTheEditor) {
    EnterText({1000, 1000}, "Title");
    ASSERT_EQ(Texts().size(), 1u);
    Mouse(MouseInC::LeftClickE, 1050, 1050);
    ASSERT_EQ(opdefs_onscreen_edit_candidate(), Texts().front()->Uid());
    opdefs_set_gesture_state(4);
    MouseInC shifted = MouseAt({1050, 1050}, MouseInC::LeftClickE, MouseInC::ShiftE);
    EXPECT_EQ(opdefs_edit_text_onscreen(doc, &shifted, nullptr, nullptr, nullptr), PVopCancelE);
    EXPECT_FALSE(Editing());
}

// The last install value tells the editor whether the old double-click rule holds.
TEST_F(TextEntry, TheOldEditFlagReachesTheEditorAsTheLastInstallValue) {
    const struct {
        int32_t flag;
        bool newStyle;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        pvs_defaults()->SetGlobalDefault("OldOnscreenEditFlag", PVvalT::InitInt(c.flag));
        OpContextT op;
        OpContextT* context = &op;
        MouseInC click = MouseAt({2000, 2000});
        ASSERT_EQ(opdefs_new_text(doc, &click, nullptr, nullptr, &context), PVopNullE);
        ASSERT_NE(EditorObject(), nullptr);
        EXPECT_EQ(EditorObject()->NewStyle(), c.newStyle);
        opdefs_onscreen_text_edit_abort(doc, &click, nullptr, nullptr, &context);
    }
    pvs_defaults()->SetGlobalDefault("OldOnscreenEditFlag", PVvalT::InitInt(0));
}

// Where the text starts and where the caret goes for each angle; the box is {top, left, bottom, right}.
TEST(OnscreenCaret, OriginAndCaretFollowTheTextsAngle) {
    const double pi = std::numbers::pi;
    const PVrectT box = PVrectT::Init(1000, 2000, 1500, 4000);
    const int32_t fs = 167;
    const struct {
        double angle;
        PVpointT click, origin, caret;
    } cases[] = {
        // Upright: the origin on the first base line; a click below the box goes to the end.
        {0, {2500, 1200}, {2000, 1167}, {2500, 1200}},
        {0, {1000, 1200}, {2000, 1167}, {2000, 1200}},
        {0, {3000, 1700}, {2000, 1167}, {4000, 1500}},
        // A quarter turn: one font size right of the left edge, at the bottom; right of the box is the end.
        {pi / 2, {2500, 1200}, {2167, 1500}, {2500, 1200}},
        {pi / 2, {4500, 1200}, {2167, 1500}, {4000, 1000}},
        {pi / 2, {2500, 900}, {2167, 1500}, {2500, 1000}},
        {-pi / 2, {1500, 1200}, {3833, 1000}, {2000, 1500}},
        // Upside down: a click inside stays inside; above the box is the end.
        {pi, {2500, 1200}, {4000, 1333}, {2500, 1200}},
        {pi, {2500, 1400}, {4000, 1333}, {2500, 1400}},
        {pi, {2500, 800}, {4000, 1333}, {2000, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.click.x << "," << c.click.y);
        const OnscreenCaretT placed = opdefs_onscreen_caret(c.angle, box, fs, c.click);
        EXPECT_EQ(placed.origin, c.origin);
        EXPECT_EQ(placed.caret, c.caret);
    }
}

} // namespace
