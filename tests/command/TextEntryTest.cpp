/*
 * Places texts with the mouse and types them into the on-screen editor. Commands and clicks go
 * through the window's controller, while Type and Press send Qt key events straight to the visible
 * editor widget. SetUp registers an extra script word before it redefines the edit-mode question
 * in terms of it, and then loads the text functions. An edit left open is ended in TearDown before
 * the window goes.
 */
#include "TextEntryTest.h"

#include "CommandTestSupport.h"
#include "app/pvs_vocabulary.h"
#include "command/opdefs_onscreen_editor.h"
#include "model/PVdefaultsI.h"
#include "ui/GraphC.h"
#include "ui/ScreenEditC.h"
#include "ui/UiHandles.h"
#include "view/TextC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// The framework's own answer, under a name no test stands in for.
AvalT* graphEditsOnScreen() {
    GraphC* graph = ui::ToAnyGraph(arun_peek_parm(0));
    return aval_copy_boolean(graph && graph->editor() ? 1 : 0);
}

const AutilWordRowT kTextEntryTestWords[] = {
    {"text_entry_test_graph_edits", AutilFunctionE, {.function = graphEditsOnScreen}, {}},
};

} // namespace

void TextEntryTest::SetUp() {
    DragWorldTest::SetUp();
    ASSERT_NE(pvs_register_vocabulary(), 0);
    // Static, so the record stays valid if the script engine keeps the pointer after SetUp
    // returns.
    static const AutilVocabularyT words{"PVS_ZSL", 0, kTextEntryTestWords, 1};
    ASSERT_NE(autil_initialize(0, 0, 0, 1, &words), 0);
    // Other tests of this program stand in for the framework's edit-mode question; this one needs the
    // framework's own answer.
    ASSERT_TRUE(Script("defun api_is_graph_in_on_screen_edit_mode(g) { return text_entry_test_graph_edits(g); }"));
    // Fresh each test: a test may stand in for one of its functions.
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_text_entry.zsl"), 0);
    ASSERT_TRUE(Script("unpushed = 0; defun api_unpush_window_palette_item(w) { unpushed = unpushed + 1; }"));
}

void TextEntryTest::TearDown() {
    if (Editing()) Key(-1000);
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(0));
    DragWorldTest::TearDown();
    // Objects released with deleteLater live until their DeferredDelete event is delivered, so it
    // is forced here rather than left to a later test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TextEntryTest::Script(const std::string& text) {
    return autil_perform("PVS_ZSL", text.c_str()) != 0;
}

QPlainTextEdit* TextEntryTest::Editor() {
    // isHidden, unlike isVisible, does not depend on the parents, so the editor is found even when
    // the test window is not on the screen.
    for (auto* edit : win->ViewWidget()->findChildren<QPlainTextEdit*>("OnScreenEditor"))
        if (!edit->isHidden()) return edit;
    return nullptr;
}

ScreenEditC* TextEntryTest::EditorObject() {
    GraphC* graph = ui::ToAnyGraph(win->Graph());
    return graph ? graph->editor() : nullptr;
}

bool TextEntryTest::Editing() {
    return opdefs_window_edits_on_screen(win);
}

void TextEntryTest::Type(const QString& text) {
    for (const QChar c : text) {
        // The editor is looked up for each character, because a key may close or replace it. The
        // event goes with key code 0, so only the text carries the character.
        QPlainTextEdit* edit = Editor();
        ASSERT_NE(edit, nullptr);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

void TextEntryTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QPlainTextEdit* edit = Editor();
    ASSERT_NE(edit, nullptr);
    QString text;
    if (key == Qt::Key_Return) text = "\r";
    if (key == Qt::Key_Escape) text = "\x1b";
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(edit, &press);
}

void TextEntryTest::EnterText(PVpointT at, const QString& text) {
    Action(kTextTool);
    Mouse(MouseInC::MoveE, at.x, at.y);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
    Type(text);
    Press(Qt::Key_Return);
}

std::vector<TextC*> TextEntryTest::Texts() {
    std::vector<TextC*> texts;
    for (PVgocC* kid : Kids())
        if (auto* text = dynamic_cast<TextC*>(kid)) texts.push_back(text);
    return texts;
}

// Sets the gesture state by hand before the click, so no test has to wait out the double-click
// time.
void TextEntryTest::SlowSecondClick(PVpointT at) {
    opdefs_set_gesture_state(4);
    Mouse(MouseInC::LeftClickE, at.x, at.y);
}

MouseInC TextEntryTest::MouseAt(PVpointT at, int32_t type, int32_t modifiers) {
    MouseInC mouse;
    mouse.winInst = pvs_win_inst(win->WinInst());
    mouse.owner = win;
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.eventType = type, mouse.x = at.x, mouse.y = at.y, mouse.modifiers = modifiers;
    return mouse;
}
