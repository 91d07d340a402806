// Menu and palette items declared by scripts: actions with their codes, sensitivity, accelerators and
// the palette's pressed button.
#include "UiTestSupport.h"

#include "ui/UiIcons.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <gtest/gtest.h>

using uitest::Script;
using uitest::Value;

namespace {

// Declares a small window through the menu and palette words alone and then works its QAction
// objects as a user would. An action is found by its code with FindAction, and triggering it calls
// the script function on_action, which records the code, window, graph and name it was given. Menu
// entries and palette buttons share this path, so the tests compare records for what was sent and
// QAction state for what is shown. SetUp declares codes 6, 20, 80, 118 and 120 afresh for each
// test.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ASSERT_TRUE(
            Script("w = api_create_window(PVS_WINDOW, \"Menus\", 0, 0, 400, 300);"
                   "defun on_action(code, w, g, name) { test_record(\"action\", code, w, g, name); }"
                   "api_add_menu(w, \"File\", \"&File\");"
                   "api_add_menu(w, \"Recent\", \"Recent\", \"File\");"
                   "api_add_menu_item(w, \"File\", \"&Open...\", 6, \"on_action\", \"Ctrl+O\");"
                   "api_add_menu_separator(w, \"File\");"
                   "api_add_menu_item(w, \"File\", \"E&xit\", 20, \"on_action\");"
                   "api_add_menu_item(w, \"Recent\", \"a.pvs\", 80, \"on_action\", NULL, \"a.pvs\");"
                   "api_add_palette_item(w, \"Plot Types\", \"Rectangular Plot\", \"rectplot32\", 118, "
                   "    \"on_action\");"
                   "api_add_palette_item(w, \"Plot Types\", \"Polar\", NULL, 120, \"on_action\");"));
        win_ = uitest::Window("w");
        ASSERT_NE(win_, nullptr);
        // The tests compare the whole record list, so it has to be empty when they begin.
        uitest::Records().clear();
    }
    void TearDown() override { uitest::DestroyAllWindows(); }

    WinInstC* win_ = nullptr;
};

// The last field is the optional name given at declaration: "a.pvs" for code 80, and NULL for
// items declared without one.
TEST_F(MenusTest, ItemsSendTheirActionCodes) {
    struct Case {
        int code;
        const char* record;
    } cases[] = {
        {6, "action 6 WinInst Graph NULL"},     {20, "action 20 WinInst Graph NULL"},
        {80, "action 80 WinInst Graph a.pvs"},  {118, "action 118 WinInst Graph NULL"},
        {120, "action 120 WinInst Graph NULL"},
    };
    for (const Case& c : cases) {
        uitest::Records().clear();
        QAction* a = win_->menus()->FindAction(c.code);
        ASSERT_NE(a, nullptr) << c.code;
        a->trigger();
        EXPECT_EQ(uitest::Records(), std::vector<std::string>{c.record});
    }
}

// FALSE answers a well-formed call that cannot be carried out: a menu name already taken, an
// unknown parent or an unknown menu. NULL answers an argument of the wrong type, here a string
// where the code belongs.
TEST_F(MenusTest, DeclarationErrorsAreRefused) {
    EXPECT_EQ(Value("api_add_menu(w, \"File\", \"Again\")"), "FALSE");
    EXPECT_EQ(Value("api_add_menu(w, \"Sub\", \"Sub\", \"NoSuchMenu\")"), "FALSE");
    EXPECT_EQ(Value("api_add_menu_item(w, \"NoSuchMenu\", \"x\", 1, \"on_action\")"), "FALSE");
    EXPECT_EQ(Value("api_add_menu_item(w, \"File\", \"x\", \"one\", \"on_action\")"), "NULL");
}

TEST_F(MenusTest, SensitivityCallbackSetsEnabledAndChecked) {
    // The returned number is a sum of flags: 1 enables, 2 disables, 4 checks and 8 unchecks. So 5
    // gives enabled and checked, 9 enabled and unchecked, and 10 disabled and unchecked. A 4 alone
    // checks code 120 and says nothing about enabling.
    ASSERT_TRUE(Script("defun menu_sens(code, w, x, name) {"
                       "    test_record(\"sens\", code, name);"
                       "    if (code == 6) return 2;"
                       "    if (code == 80) return 5;"
                       "    if (code == 20) return 9;"
                       "    return 0; }"
                       "defun palette_sens(code, w, x, name) { if (code == 120) return 4; return 10; }"
                       "api_set_window_sensitivity_callbacks(w, \"menu_sens\", \"palette_sens\");"
                       "api_call_ui_functions();"));
    EXPECT_FALSE(win_->menus()->FindAction(6)->isEnabled());
    EXPECT_TRUE(win_->menus()->FindAction(20)->isEnabled());
    // "Unchecked" for a plain command shows no check box.
    EXPECT_FALSE(win_->menus()->FindAction(20)->isCheckable());
    EXPECT_TRUE(win_->menus()->FindAction(80)->isChecked());
    EXPECT_TRUE(win_->menus()->FindAction(120)->isChecked());
    EXPECT_FALSE(win_->menus()->FindAction(118)->isEnabled());
    // The callback gets the label without its ampersand, so "&Open..." arrives as "Open...".
    // Palette items are missing here because palette_sens records nothing.
    EXPECT_EQ(uitest::Records(),
              (std::vector<std::string>{"sens 6 Open...", "sens 20 Exit", "sens 80 a.pvs"}));
    // Showing a menu asks again, for its own items only.
    uitest::Records().clear();
    // Emitting the signal stands in for opening the menu, with no popup shown.
    emit win_->menus()->Menu("Recent")->aboutToShow();
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"sens 80 a.pvs"});
}

TEST_F(MenusTest, PaletteButtonStaysPressedUntilUnpushed) {
    QAction* rect = win_->menus()->FindAction(118);
    QAction* polar = win_->menus()->FindAction(120);
    // Palette actions exclude one another: triggering the second releases the first without a call
    // from the script. The last one stays pressed until the script unpushes it.
    rect->trigger();
    EXPECT_TRUE(rect->isChecked());
    polar->trigger();
    EXPECT_FALSE(rect->isChecked());
    EXPECT_TRUE(polar->isChecked());
    ASSERT_TRUE(Script("api_unpush_window_palette_item(w);"));
    EXPECT_FALSE(polar->isChecked());
    auto* button = win_->findChild<QToolButton*>("Plot Types:Rectangular Plot");
    ASSERT_NE(button, nullptr);
    // The button works through the very same QAction, so its pressed and enabled state follow the
    // action.
    EXPECT_EQ(button->defaultAction(), rect);
    EXPECT_NE(win_->menus()->Palette("Plot Types"), nullptr);
    // A click on a palette button leaves the keyboard focus on the drawing area, where the window's
    // keys (Ctrl+Z, Ctrl+Y ...) work.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

// A tool chosen while another part of the window holds the keyboard (a window just opened focuses its
// dataset box) takes the keys to the drawing area: else Escape would not end the tool and Ctrl+Z would
// not undo until the page was clicked.
TEST_F(MenusTest, APaletteToolTakesTheKeysToTheDrawingArea) {
    // The window is its parent and deletes it, so the test must not.
    auto* box = new QLineEdit(win_);
    for (int code : {118, 120}) {
        box->setFocus(Qt::OtherFocusReason);
        // Asks the window for its own focus child, which is known even when the window is not the
        // active one. The ASSERT makes sure the focus really starts in the box, or the check after
        // the trigger would prove nothing.
        ASSERT_EQ(win_->focusWidget(), box);
        win_->menus()->FindAction(code)->trigger();
        EXPECT_EQ(win_->focusWidget(), win_->view()) << code;
    }
    // A menu command leaves the focus where it was.
    box->setFocus(Qt::OtherFocusReason);
    win_->menus()->FindAction(6)->trigger();
    EXPECT_EQ(win_->focusWidget(), box);
}

TEST_F(MenusTest, PaletteIconsComeByName) {
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    // Must come before the palette item that uses the name. The registration belongs to no window,
    // so it is not undone by destroying them.
    api_register_icon("polar32", pixmap);
    QPixmap found;
    EXPECT_TRUE(api_get_icon(found, "polar32", 16));
    // The registered picture is 8 by 8, so it has been scaled to the size asked for.
    EXPECT_EQ(found.size(), QSize(16, 16));
    EXPECT_FALSE(api_get_icon(found, "no-such-icon"));
    // The pixmap held polar32 from the call before; a failed lookup empties it, so a caller never
    // keeps the old picture by mistake.
    EXPECT_TRUE(found.isNull());
    ASSERT_TRUE(
        Script("api_add_palette_item(w, \"Plot Types\", \"Polar 2\", \"polar32\", 121, \"on_action\");"));
    EXPECT_FALSE(win_->menus()->FindAction(121)->icon().isNull());
    // A name without an icon leaves the button its text.
    ASSERT_TRUE(
        Script("api_add_palette_item(w, \"Plot Types\", \"Polar 3\", \"no-such-icon\", 122, \"on_action\");"));
    EXPECT_TRUE(win_->menus()->FindAction(122)->icon().isNull());
    auto* button = win_->findChild<QToolButton*>("Plot Types:Polar 3");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(api_icon("no-such-icon").isNull());
    // Samples the middle of the 8 by 8 picture to show that the registered image itself comes
    // back, not just some icon.
    EXPECT_EQ(api_icon("polar32").pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(MenusTest, UnavailableItemsStayDisabledAndSayWhyOnTheStatusLine) {
    // The callback enables everything, so an item that is still disabled can only be so because it
    // was marked unavailable.
    ASSERT_TRUE(Script("defun all_on(code, w, x, name) { return 1; }"
                       "api_set_window_sensitivity_callbacks(w, \"all_on\", \"all_on\");"));
    EXPECT_EQ(Value("api_set_item_unavailable(w, 118, \"plots are not built yet\")"), "TRUE");
    // No item has the code 999, and the word reports that with FALSE.
    EXPECT_EQ(Value("api_set_item_unavailable(w, 999, \"nothing\")"), "FALSE");
    ASSERT_TRUE(Script("api_call_ui_functions();"));
    QAction* rect = win_->menus()->FindAction(118);
    EXPECT_FALSE(rect->isEnabled()) << "the sensitivity callback cannot enable it";
    EXPECT_TRUE(win_->menus()->FindAction(6)->isEnabled());
    // The reason is added to the label, in parentheses for the tooltip and after a colon on the
    // status line.
    EXPECT_EQ(rect->toolTip().toStdString(), "Rectangular Plot (plots are not built yet)");
    auto* button = win_->findChild<QToolButton*>("Plot Types:Rectangular Plot");
    ASSERT_NE(button, nullptr);
    // Sends the enter event directly, in place of a mouse moving over the button.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(win_->statusBar()->currentMessage().toStdString(), "Rectangular Plot: plots are not built yet");
    // An empty reason gives the item back to the sensitivity callback.
    EXPECT_EQ(Value("api_set_item_unavailable(w, 118, \"\")"), "TRUE");
    // Clearing the reason only hands the item back; this call asks the callback, whose answer 1
    // enables it.
    ASSERT_TRUE(Script("api_call_ui_functions();"));
    EXPECT_TRUE(rect->isEnabled());
}

TEST_F(MenusTest, PointerStatusStaysBesideTheToolPrompt) {
    // The last argument is the prompt shown while the tool is active. The NULL before it is the
    // optional name for the callback.
    ASSERT_TRUE(Script("api_add_palette_item(w, \"Draw\", \"Line\", NULL, 124, \"on_action\", NULL,"
                       "    \"Drag from one end to the other\");"));
    win_->menus()->FindAction(124)->trigger();
    EXPECT_EQ(win_->statusBar()->currentMessage().toStdString(), "Drag from one end to the other");
    ASSERT_TRUE(Script("api_set_window_pointer_status(w, \"Box frame\");"));
    // The pointer text is kept apart from the status bar's message, so neither replaces the other
    // and each can be cleared alone.
    EXPECT_EQ(win_->PointerText().toStdString(), "Box frame");
    EXPECT_EQ(win_->statusBar()->currentMessage().toStdString(), "Drag from one end to the other");
    // The command ends: its prompt goes, the pointer's status stays.
    ASSERT_TRUE(Script("api_unpush_window_palette_item(w);"));
    EXPECT_EQ(win_->statusBar()->currentMessage().toStdString(), "");
    EXPECT_EQ(win_->PointerText().toStdString(), "Box frame");
}

TEST_F(MenusTest, AcceleratorsResetByWindowType) {
    ASSERT_TRUE(Script("api_set_menu_accel(w, 6, \"Ctrl+K\");"));
    EXPECT_EQ(win_->menus()->FindAction(6)->shortcut(), QKeySequence("Ctrl+K"));
    // No window here has the type 999, so the changed key must survive this reset.
    ASSERT_TRUE(Script("api_reset_hotkeys_to_default_by_window_type(999);"));
    EXPECT_EQ(win_->menus()->FindAction(6)->shortcut(), QKeySequence("Ctrl+K"));
    ASSERT_TRUE(Script("api_reset_hotkeys_to_default_by_window_type(PVS_WINDOW);"));
    // The key returns to the one given when the item was declared, so that default has to be kept
    // after api_set_menu_accel changes the shortcut.
    EXPECT_EQ(win_->menus()->FindAction(6)->shortcut(), QKeySequence("Ctrl+O"));
}

TEST_F(MenusTest, ClearedMenuLosesItsItems) {
    ASSERT_TRUE(Script("api_clear_menu(w, \"Recent\");"
                       "api_add_menu_item(w, \"Recent\", \"b.pvs\", 81, \"on_action\");"));
    // The lookup by code forgets the cleared item too, so a QAction pointer fetched before the
    // clearing must not be used after it.
    EXPECT_EQ(win_->menus()->FindAction(80), nullptr);
    ASSERT_NE(win_->menus()->FindAction(81), nullptr);
    // One action is left, which shows that the new item took the old one's place instead of
    // joining it.
    EXPECT_EQ(win_->menus()->Menu("Recent")->actions().size(), 1);
}

} // namespace
