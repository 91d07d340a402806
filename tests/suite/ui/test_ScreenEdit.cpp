// The on-screen text editor: installed over a graph, it reports the end of an edit to its callback.
#include "UiTestSupport.h"

#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <gtest/gtest.h>

using uitest::Script;
using uitest::Value;

namespace {

// Drives the editor through script words and synthetic key events, then checks the Qt widget and
// what the callback recorded. SetUp leaves the script globals w, g and e behind and finds the same
// editor as a QPlainTextEdit under the window's view, so the tests can address it from both sides.
// Key events go to edit_; when one ends the edit, on_edit writes a record with the key's code and
// the text, which the tests read from uitest::Records(). The test with a newline as end character
// builds its own window, because the fixture installs its editor with a carriage return.
class ScreenEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ASSERT_TRUE(
            Script("w = api_create_window(PVS_WINDOW, \"Edit\", 0, 0, 400, 300);"
                   "g = api_get_window_graph(w);"
                   "api_set_graph_db_view_rect(g, 0, 0, 4000, 3000);"
                   "defun on_edit(e, w, key) { test_record(\"edit\", key, api_sedit_get_text(e)); }"
                   "e = api_sedit_install(g, 100, 200, \"Gain\", 1, list(0), list(4), 100, 2000, NULL,"
                   "    120, 1, 0, 0.0, 1, \"on_edit\", w, \"\\r\", 1);"
                   "api_sedit_display(e);"));
        edit_ = uitest::Window("w")->view()->findChild<QPlainTextEdit*>("OnScreenEditor");
        ASSERT_NE(edit_, nullptr);
    }
    void TearDown() override { uitest::DestroyAllWindows(); }

    // sendEvent handles the event before it returns, so the text and the records can be checked on
    // the next line without running the event loop.
    void Key(int key, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit_, &e);
    }

    QPlainTextEdit* edit_ = nullptr;
};

TEST_F(ScreenEditTest, EditorTakesTheTextAndReportsTheEnd) {
    EXPECT_EQ(Value("api_is_graph_in_on_screen_edit_mode(g)"), "TRUE");
    // The install call passes list(0) and list(4), and all four characters of Gain come up
    // selected. The d typed next therefore replaces the text, which gives dB and not GaindB.
    EXPECT_EQ(edit_->textCursor().selectedText(), "Gain");
    Key(Qt::Key_D, "d");
    Key(Qt::Key_B, "B");
    EXPECT_EQ(Value("api_sedit_get_text(e)"), "\"dB\"");
    Key(Qt::Key_Return, "\r");
    // 13 is the code of the carriage return that ended the edit; the character itself does not get
    // into the text.
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"edit 13 dB"});
    // The origin is the first line's base line: x 100 units = 10 px, y 2000 units = 100 px from the top.
    // The box starts a frame and a margin before it, its first line's ascent above it.
    const int inset = edit_->frameWidth() + int(edit_->document()->documentMargin());
    // The view's top is 3000 and y points up, so y 2000 lies 1000 units below it, which is 100 px
    // at 10 units to the pixel.
    EXPECT_EQ(edit_->geometry().topLeft(), QPoint(10 - inset, 100 - edit_->fontMetrics().ascent() - inset));
}

TEST_F(ScreenEditTest, ShiftTypesAnEndCharacterIntoTheText) {
    // End drops the selection and puts the cursor behind Gain; otherwise the shifted Return would
    // replace the selected text.
    Key(Qt::Key_End, "");
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, "\r");
    QApplication::sendEvent(edit_, &shifted);
    EXPECT_TRUE(uitest::Records().empty());
    Key(Qt::Key_X, "x");
    EXPECT_EQ(edit_->toPlainText(), "Gain\nx");
}

TEST(ScreenEditEndCharacters, ReturnEndsAnEditThatEndsOnANewLine) {
    uitest::SetUp();
    // The end character here is a newline, while the Return key delivers a carriage return. The
    // key must still end the edit, and the callback gets 10, the code of the character the edit
    // was installed with.
    ASSERT_TRUE(Script("w = api_create_window(PVS_WINDOW, \"Edit\", 0, 0, 400, 300);"
                       "g = api_get_window_graph(w);"
                       "defun on_edit(e, w, key) { test_record(\"edit\", key, api_sedit_get_text(e)); }"
                       "e = api_sedit_install(g, 0, 0, \"x = 1\", 1, list(0), list(5), 100, 2000, NULL,"
                       "    120, 1, 0, 0.0, 1, \"on_edit\", w, \"\\n\", 1);"));
    auto* edit = uitest::Window("w")->view()->findChild<QPlainTextEdit*>("OnScreenEditor");
    ASSERT_NE(edit, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"edit 10 x = 1"});
    uitest::DestroyAllWindows();
}

TEST_F(ScreenEditTest, EscapeAbortsAndUninstallEndsTheEditor) {
    Key(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"edit 27 Gain"});
    // Escape has only reported 27 with the text as it stood. The editor is still installed, so e
    // stays usable until api_sedit_uninstall, after which its text reads as NULL.
    ASSERT_TRUE(Script("api_sedit_set_enable_flag(e, FALSE);"));
    EXPECT_FALSE(edit_->isEnabled());
    ASSERT_TRUE(Script("api_sedit_uninstall(e);"));
    EXPECT_EQ(Value("api_is_graph_in_on_screen_edit_mode(g)"), "FALSE");
    EXPECT_EQ(Value("api_sedit_get_text(e)"), "NULL");
    uitest::Settle();
}

TEST_F(ScreenEditTest, AnEditorNeedsItsGraphTextCallbackAndWindow) {
    // The first call has a window where the graph belongs and no window at the end, the second a
    // number as text, the third a number as graph.
    const char* calls[] = {
        "api_sedit_install(w, 0, 0, \"x\", 1, list(0), list(1), 0, 0, NULL, 1, 1, 0, 0.0, 1, \"cb\")",
        "api_sedit_install(g, 0, 0, 5, 1, list(0), list(1), 0, 0, NULL, 1, 1, 0, 0.0, 1, \"cb\", w)",
        "api_sedit_install(3, 0, 0, \"x\", 1, list(0), list(1), 0, 0, NULL, 1, 1, 0, 0.0, 1, \"cb\", w)",
    };
    for (const char* call : calls)
        EXPECT_EQ(Value(call), "NULL") << call;
}

} // namespace
