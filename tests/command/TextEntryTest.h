// A window with the real controller, the user interface's on-screen editor and the script library's
// text functions: texts are placed with the mouse and typed into the editor as a user types them.
#pragma once
#include "DragWorldTest.h"

#include "command/PVopResultE.h"
#include "system/MouseInC.h"

#include <QString>
#include <Qt>

class QPlainTextEdit;
class ScreenEditC;
class TextC;
struct OpContextT;

class TextEntryTest : public DragWorldTest {
protected:
    // Command ids the tests start.
    static constexpr int32_t kTextTool = 129, kEquationTool = 123;

    void SetUp() override;
    void TearDown() override;

    // The editor shown in the window, or null.
    QPlainTextEdit* Editor();
    ScreenEditC* EditorObject();
    bool Editing();
    // Keys into the editor: each character of the text, then special keys.
    void Type(const QString& text);
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The text tool: a click at the point, the text typed and Return.
    void EnterText(PVpointT at, const QString& text);
    // The page's texts and equations in display order.
    std::vector<TextC*> Texts();
    // A click on the object that the recogniser delivers after the double-click time: the second click
    // of a slow double click.
    void SlowSecondClick(PVpointT at);
    // A mouse event of the window at the point, as the dispatcher hands it to operations.
    MouseInC MouseAt(PVpointT at, int32_t type = 1, int32_t modifiers = 0);
    // Runs a script in "PVS_ZSL"; false when it failed.
    bool Script(const std::string& text);
};
