// Mouse, key and focus input of the drawing widget as the raw codes its handlers receive.
#include "UiTestSupport.h"

#include "ui/GraphC.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

using uitest::Script;
using uitest::Value;

namespace {

// Sends Qt events straight to the drawing widget of a fresh window. Script handlers turn what they
// receive into record lines, which the tests compare with the expected codes.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        // A mouse line holds the modifiers, x, y and the code; a key line holds the modifiers and
        // the key code. The window and graph arguments are left out, as their texts would add
        // nothing to compare.
        ASSERT_TRUE(
            Script("w = api_create_window(PVS_WINDOW, \"Input\", 0, 0, 400, 300);"
                   "g = api_get_window_graph(w);"
                   "defun on_mouse(w, g, m, x, y, code) { test_record(\"mouse\", m, x, y, code); }"
                   "defun on_key(w, g, m, key) { test_record(\"key\", m, key); }"
                   "api_add_graph_event_handler_raw(g, API_GRAPH_MOUSE_EVENT, \"M\", \"on_mouse\", w);"
                   "api_add_graph_event_handler_raw(g, API_GRAPH_KEY_EVENT, \"K\", \"on_key\", w);"));
        view_ = uitest::Window("w")->view();
        // Laid out first, as its first drawing would lay it out, so that the area keeps the size given.
        view_->SettleHiddenSize();
        // The scale depends on this size: 4000 by 3000 units over 400 by 300 pixels make 10 units
        // per pixel. Another size would change the expected coordinates.
        view_->resize(400, 300);
        // 10 units per pixel, the top-left pixel at (0, 3000).
        ASSERT_TRUE(Script("api_set_graph_db_view_rect(g, 0, 0, 4000, 3000);"
                           "api_set_graph_db_world_rect(g, 0, -3000, 8000, 3000);"));
        // Pending window events are worked off before the records are cleared, so that nothing
        // from the set-up shows up in a test.
        uitest::Settle();
        uitest::Records().clear();
    }
    // Deletes the window; view_ must not be used after this.
    void TearDown() override { uitest::DestroyAllWindows(); }

    // The first button is the one that changed, the second argument the set still held after the
    // event; a move therefore passes NoButton and the held set. sendEvent delivers at once, so the
    // record is there when this returns.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, p, view_->mapToGlobal(p), button, buttons, mods);
        QApplication::sendEvent(view_, &e);
    }

    ViewWidgetC* view_ = nullptr;
};

// Pixel (10, 20) is x = 10 * 10 = 100 and y = 3000 - 20 * 10 = 2800, as y grows upwards in graph
// units. Shift reads 1 and Control 2; the codes are 1 for the press and 2 for the release.
TEST_F(InputTest, PressAndReleaseArriveWithTheirCodesInGraphUnits) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 20}, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {12, 20}, Qt::ControlModifier);
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"mouse 1 100 2800 1", "mouse 2 120 2800 2"}));
}

TEST_F(InputTest, ASnapFunctionMovesEveryPositionUntilItIsRemoved) {
    // A grid of 250 units.
    ASSERT_TRUE(
        Script("defun snap250(x, y) { return list(250 * floor(x / 250 + 0.5), 250 * floor(y / 250 + 0.5)); }"
               "defun snap_bad(x, y) { return \"no point\"; }"));
    EXPECT_EQ(Value("api_set_graph_snap(g, \"snap250\")"), "TRUE");
    // Pixel (14, 20) is (140, 2800). The snap takes 140 / 250 + 0.5 = 1.06 down to 1, giving 250,
    // and 2800 / 250 + 0.5 = 11.7 down to 11, giving 2750.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {14, 20});
    // A snap function without a point leaves the position as it is.
    ASSERT_TRUE(Script("api_set_graph_snap(g, \"snap_bad\");"));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {14, 20});
    // NULL removes the function, so the next press arrives at its plain position again.
    ASSERT_TRUE(Script("api_set_graph_snap(g, NULL);"));
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {14, 20});
    EXPECT_EQ(uitest::Records(),
              (std::vector<std::string>{"mouse 0 250 2750 1", "mouse 0 140 2800 2", "mouse 0 140 2800 1"}));
    EXPECT_EQ(Value("api_set_graph_snap(NULL, \"snap250\")"), "NULL");
}

// Left press, release, drag and double click give 1, 2, 3 and 4; right press, release and drag
// give 5, 6 and 7; motion without buttons gives 8. Qt sends the double click in place of the
// second press, so code 4 stands where another 1 might be expected.
TEST_F(InputTest, GesturesGiveTheRawCodeSequence) {
    using T = QEvent::Type;
    struct Step {
        T type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> codes;
    } cases[] = {
        {"double click",
         {{T::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
          {T::MouseButtonRelease, Qt::LeftButton, Qt::NoButton},
          {T::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton},
          {T::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}},
         {1, 2, 4, 2}},
        {"left drag",
         {{T::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
          {T::MouseMove, Qt::NoButton, Qt::LeftButton},
          {T::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}},
         {1, 3, 2}},
        {"right drag",
         {{T::MouseButtonPress, Qt::RightButton, Qt::RightButton},
          {T::MouseMove, Qt::NoButton, Qt::RightButton},
          {T::MouseButtonRelease, Qt::RightButton, Qt::NoButton}},
         {5, 7, 6}},
        {"motion without buttons", {{T::MouseMove, Qt::NoButton, Qt::NoButton}}, {8}},
        {"middle button is not delivered",
         {{T::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton},
          {T::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton}},
         {}},
    };
    for (const Case& c : cases) {
        // Without this, lines of the previous case would count towards this one.
        uitest::Records().clear();
        for (const Step& s : c.steps)
            Mouse(s.type, s.button, s.buttons, {5, 5});
        std::vector<std::string> expected;
        // Pixel (5, 5) is x = 50 and y = 3000 - 50 = 2950.
        for (int code : c.codes)
            expected.push_back("mouse 0 50 2950 " + std::to_string(code));
        EXPECT_EQ(uitest::Records(), expected) << c.name;
    }
}

// The window getting the focus (to the front, or clicked into) gives code 9; the focus coming back from a
// menu, or given by a palette tool or a key, gives nothing.
TEST_F(InputTest, TheWindowGettingTheFocusGivesCodeNine) {
    const struct {
        Qt::FocusReason reason;
        bool delivered;
    } cases[] = {{Qt::MouseFocusReason, true},   {Qt::ActiveWindowFocusReason, true}, {Qt::PopupFocusReason, false},
                 {Qt::OtherFocusReason, false},  {Qt::TabFocusReason, false},         {Qt::ShortcutFocusReason, false}};
    for (const auto& c : cases) {
        uitest::Records().clear();
        QFocusEvent e(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(view_, &e);
        // Must stop the test on a mismatch, because the next line reads the first record.
        ASSERT_EQ(uitest::Records().size(), c.delivered ? 1u : 0u) << c.reason;
        // Compares just the text from the last blank on, which is the code; a focus event carries
        // no position to check.
        if (c.delivered) EXPECT_EQ(uitest::Records()[0].substr(uitest::Records()[0].rfind(' ')), " 9") << c.reason;
    }
}

// A scroll during a drag changes the graph position under a pointer that has not moved, and the
// handler learns of it through code 10. Once the button is up, the same scroll sends nothing.
TEST_F(InputTest, ScrollDuringADragSendsTheResetCode) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
    // Leaves the pointer at pixel 399, which is x = 3990 and y = 2900. The scroll adds 400, a
    // tenth of the view's width, and so gives 4390.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {399, 10});
    uitest::Records().clear();
    EXPECT_EQ(Value("api_scroll_graph_view(g, FALSE, 0, 1, 0)"), "TRUE");
    // The view moved 400 units: the same pixel now lies 400 units further right.
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"mouse 0 4390 2900 10"});
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {399, 10});
    uitest::Records().clear();
    Value("api_scroll_graph_view(g, FALSE, 0, 1, 0)");
    EXPECT_TRUE(uitest::Records().empty());
}

// Arrows, Escape, paging keys, Home and End have codes of their own, whereas "A" and the blank
// give their character codes, 65 and 32. Escape gives 170 although its text is character 27, so
// the key must be looked at before the text. Shift and Control add up to 3. F5, which has no text,
// and a letter outside ASCII give nothing.
TEST_F(InputTest, KeysGiveTheirCodes) {
    struct Case {
        int qtKey;
        const char* text;
        Qt::KeyboardModifiers mods;
        const char* record; // empty: not delivered
    } cases[] = {
        {Qt::Key_Left, "", Qt::NoModifier, "key 0 150"},
        {Qt::Key_Right, "", Qt::ControlModifier, "key 2 151"},
        {Qt::Key_Up, "", Qt::ShiftModifier, "key 1 152"},
        {Qt::Key_Down, "", Qt::ShiftModifier | Qt::ControlModifier, "key 3 153"},
        {Qt::Key_Escape, "\x1b", Qt::NoModifier, "key 0 170"},
        {Qt::Key_PageUp, "", Qt::NoModifier, "key 0 172"},
        {Qt::Key_PageDown, "", Qt::NoModifier, "key 0 173"},
        {Qt::Key_Home, "", Qt::NoModifier, "key 0 174"},
        {Qt::Key_End, "", Qt::NoModifier, "key 0 175"},
        {Qt::Key_A, "A", Qt::ShiftModifier, "key 1 65"},
        {Qt::Key_Space, " ", Qt::NoModifier, "key 0 32"},
        {Qt::Key_F5, "", Qt::NoModifier, ""},
        {Qt::Key_Eacute, "\xc3\xa9", Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        uitest::Records().clear();
        QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, QString::fromUtf8(c.text));
        QApplication::sendEvent(view_, &e);
        // An empty expectation becomes an empty list, not a list with one empty line, so it
        // matches just when nothing was recorded.
        const std::vector<std::string> expected =
            *c.record ? std::vector<std::string>{c.record} : std::vector<std::string>{};
        EXPECT_EQ(uitest::Records(), expected) << c.qtKey;
    }
}

} // namespace
