// Windows made and read back through the framework's words: title, tabs, frame, world and view
// rectangles, scrolling, cursors, event handlers, and values that outlive their window.
#include "UiTestSupport.h"

#include "plotdev/GPlot.h"
#include "ui/GraphC.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QTabBar>
#include <gtest/gtest.h>

using uitest::Script;
using uitest::Value;

namespace {

// Calls the framework's words from script and checks the outcome both by reading values back as
// text and by looking at the Qt objects behind them. SetUp leaves a window in the script global w
// and its graph in g; uitest::Window turns w back into the C++ window, or null once that is
// destroyed. Tests of events install script handlers that write to uitest::Records(), let the
// pending events run with uitest::Settle(), and compare the list. The records are shared state, so
// a test clears them between its steps to compare just what the last step caused.
class WinInstTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ASSERT_TRUE(Script("w = api_create_window(PVS_WINDOW, \"Plot\", 40, 50, 500, 400);"
                           "g = api_get_window_graph(w);"));
    }
    void TearDown() override { uitest::DestroyAllWindows(); }
};

TEST_F(WinInstTest, PropertiesReadBackAsSet) {
    ASSERT_TRUE(Script("api_set_window_title(w, \"doc.pvs* [page 1]\");"
                       "api_tabbar_set_tabs(w, list(\"page 1\", \"page \\\"2\\\"\"));"
                       "api_tabbar_set_current_tab(w, \"page \\\"2\\\"\");"
                       "api_set_window_instance_rect(w, 30, 60, 420, 310);"
                       "api_show_window(w, API_WINDOW_VISIBLE);"));
    WinInstC* win = uitest::Window("w");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle(), "doc.pvs* [page 1]");
    // The printed form does not escape quotes inside a string, so the tab page "2" shows its own
    // quotes bare between the outer ones.
    EXPECT_EQ(Value("api_tabbar_get_tabs(w)"), "list(\"page 1\", \"page \"2\"\")");
    EXPECT_EQ(win->tabBar()->currentIndex(), 1);
    EXPECT_EQ(Value("api_get_window_instance_rect(w)"), "list(30, 60, 420, 310)");
    EXPECT_EQ(Value("api_window_opened(w)"), "1");
    // An unknown tab name is answered with FALSE, not NULL: the arguments are of the right kind,
    // there is just no such tab.
    EXPECT_EQ(Value("api_tabbar_set_current_tab(w, \"page 9\")"), "FALSE");
    EXPECT_EQ(Value("api_windows_equal(w, api_get_graph_window(g))"), "TRUE");
}

TEST_F(WinInstTest, WorldAndViewRectanglesHaveYUp) {
    ASSERT_TRUE(Script("api_set_graph_uu2db_factor(g, 1);"
                       "api_set_graph_db_view_rect(g, 0, 2000, 4000, 8000);"
                       "api_justify_graph_db_world_rect(g, 0, 0, 11000, 8500);"));
    // The view of 0 to 4000 by 2000 to 8000 lies inside the rectangle asked for, so the world is
    // taken as given.
    EXPECT_EQ(Value("api_get_graph_db_world_rect(g)"), "list(0, 0, 11000, 8500)");
    EXPECT_EQ(Value("api_get_graph_db_view_rect(g)"), "list(0, 2000, 4000, 8000)");
    // Corners in any order give the same rectangle; the world grows to hold the view.
    ASSERT_TRUE(Script("api_set_graph_db_view_rect(g, 5000, 9000, 1000, 3000);"
                       "api_justify_graph_db_world_rect(g, 100, 100, 0, 0);"));
    EXPECT_EQ(Value("api_get_graph_db_view_rect(g)"), "list(1000, 3000, 5000, 9000)");
    // The corners 100, 100 and 0, 0 give the rectangle 0, 0, 100, 100. Joined with the view 1000,
    // 3000, 5000, 9000 it becomes 0, 0, 5000, 9000.
    EXPECT_EQ(Value("api_get_graph_db_world_rect(g)"), "list(0, 0, 5000, 9000)");
    // Unlike the justify word, this one takes the rectangle as it is, even though the view lies
    // wholly outside it.
    ASSERT_TRUE(Script("api_set_graph_db_world_rect(g, -10, -20, 30, 40);"));
    EXPECT_EQ(Value("api_get_graph_db_world_rect(g)"), "list(-10, -20, 30, 40)");
    // The device shows the view: its world follows.
    int32_t x0, y0, x1, y1;
    ASSERT_EQ(gplot_get_world(uitest::Window("w")->Graph()->device(), &x0, &y0, &x1, &y1), 0);
    EXPECT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{1000, 3000, 5000, 9000}));
    // An empty view is refused and changes nothing.
    EXPECT_EQ(Value("api_set_graph_db_view_rect(g, 0, 0, 0, 100)"), "FALSE");
    EXPECT_EQ(Value("api_get_graph_db_view_rect(g)"), "list(1000, 3000, 5000, 9000)");
}

TEST_F(WinInstTest, ScrollingStaysInsideTheWorld) {
    // The world is 500 units wider than the view, which leaves room to scroll sideways, and the
    // view starts at the world's top edge of 5000.
    ASSERT_TRUE(Script("api_set_graph_db_view_rect(g, 0, 4000, 1000, 5000);"
                       "api_set_graph_db_world_rect(g, 0, 0, 1500, 5000);"));
    // The cases run on one graph and each starts from the view the last one left, so their order
    // matters. A step is a tenth of the view, 100 of 1000 units. With TRUE the scroll is vertical,
    // and a positive count moves the view down, from 4000 to 3900, because y points up.
    struct Case {
        const char* call;
        const char* view;
    } cases[] = {
        {"api_scroll_graph_view(g, FALSE, 0, 1, 0)", "list(100, 4000, 1100, 5000)"},
        {"api_scroll_graph_view(g, TRUE, 0, 1, 0)", "list(100, 3900, 1100, 4900)"},
        {"api_scroll_graph_view(g, TRUE, 0, -1, 0)", "list(100, 4000, 1100, 5000)"},
        {"api_scroll_graph_view(g, TRUE, 0, -1, 0)", "list(100, 4000, 1100, 5000)"}, // at the top already
        {"api_scroll_graph_view(g, FALSE, 0, -1, 0)", "list(0, 4000, 1000, 5000)"},
        {"api_scroll_graph_view(g, FALSE, 0, -1, 0)", "list(0, 4000, 1000, 5000)"}, // at the left edge
    };
    for (const Case& c : cases) {
        // The answer is not looked at; what counts is the view afterwards, which at an edge stays
        // as it was.
        Value(c.call);
        EXPECT_EQ(Value("api_get_graph_db_view_rect(g)"), c.view) << c.call;
    }
}

TEST_F(WinInstTest, ExposeAndResizeReachTheirHandlers) {
    ASSERT_TRUE(Script("api_show_window(w, API_WINDOW_VISIBLE);"));
    // The window is shown and settled before the handlers exist, so the exposures caused by
    // showing it are not recorded.
    uitest::Settle();
    ASSERT_TRUE(
        Script("defun on_expose(w, g, whole, a, b) { test_record(\"expose\", w, g, whole); }"
               "defun on_size(w, g, width, height) { test_record(\"size\", w, g, width > 0, height > 0); }"
               "api_add_graph_event_handler_raw(g, API_GRAPH_EXPOSE_EVENT, \"PVS_USER_WIN_EXPOSE\", "
               "    \"on_expose\", w);"
               "api_set_graph_db_view_rect(g, 0, 0, 1000, 800);"));
    uitest::Settle();
    // The new view first, then the area to draw.
    ASSERT_EQ(uitest::Records(),
              (std::vector<std::string>{"expose WinInst Graph TRUE", "expose WinInst Graph FALSE"}));
    uitest::Records().clear();
    ASSERT_TRUE(Script("api_add_graph_event_handler_raw(g, API_GRAPH_RESIZE_EVENT, \"PVS_USER_WIN_RESIZE\", "
                       "    \"on_size\", w);"));
    uitest::Window("w")->view()->resize(300, 200);
    uitest::Settle();
    // The size handler runs before the area is drawn. It sets no view here, so no exposure with
    // TRUE comes between.
    EXPECT_EQ(uitest::Records(),
              (std::vector<std::string>{"size WinInst Graph 1 1", "expose WinInst Graph FALSE"}));
    // The view keeps its scale and top-left corner.
    EXPECT_EQ(Value("nth(0, api_get_graph_db_view_rect(g))"), "0");
    // The list holds left, bottom, right and top, so items 0 and 3 are the top-left corner. Right
    // and bottom are left out because they move with the new size when the scale is kept.
    EXPECT_EQ(Value("nth(3, api_get_graph_db_view_rect(g))"), "800");
}

TEST_F(WinInstTest, ResizeWhoseHandlerFitsTheViewIsDrawnOnce) {
    // As the program does when its window is first shown: the size handler fits the page to the new
    // size, which sets a new view; the area then drawn is already that view, so nothing is left to draw.
    ASSERT_TRUE(Script("api_show_window(w, API_WINDOW_VISIBLE);"));
    uitest::Settle();
    ASSERT_TRUE(Script("defun on_expose(w, g, whole, a, b) { test_record(\"expose\", whole); }"
                       "defun on_size(w, g, width, height) { test_record(\"size\");"
                       "    api_set_graph_db_view_rect(g, 0, 0, 2000, 1600); }"
                       "api_add_graph_event_handler_raw(g, API_GRAPH_EXPOSE_EVENT, \"E\", \"on_expose\", w);"
                       "api_set_graph_db_view_rect(g, 0, 0, 1000, 800);"));
    // Lets the exposures of the first view pass before the records are cleared, so that they are
    // not counted with those of the resize.
    uitest::Settle();
    uitest::Records().clear();
    ASSERT_TRUE(Script("api_add_graph_event_handler_raw(g, API_GRAPH_RESIZE_EVENT, \"S\", \"on_size\", w);"));
    uitest::Window("w")->view()->resize(300, 200);
    // Several rounds, so that a redraw asked for during an earlier round would also show up in the
    // records.
    for (int i = 0; i < 5; ++i)
        uitest::Settle();
    // The handler set a new view, yet there is no exposure with TRUE. The same word called outside
    // a resize, further down, does cause one.
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"size", "expose FALSE"}));
    EXPECT_EQ(Value("api_get_graph_db_view_rect(g)"), "list(0, 0, 2000, 1600)");
    // A view set later, on its own, is still drawn.
    uitest::Records().clear();
    ASSERT_TRUE(Script("api_set_graph_db_view_rect(g, 0, 0, 500, 400);"));
    uitest::Settle();
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"expose TRUE", "expose FALSE"}));
}

TEST_F(WinInstTest, AWindowDrawnWhileHiddenIsDrawnAtTheSizeItShowsWithAndOnlyThere) {
    // As the program opens a document: the window is made hidden, its page drawn, and then it is shown.
    ASSERT_TRUE(Script("defun on_expose(w, g, whole, a, b) {"
                       "    if (whole) test_record(\"expose\", a, b); else test_record(\"damage\"); }"
                       "api_add_graph_event_handler_raw(g, API_GRAPH_EXPOSE_EVENT, \"E\", \"on_expose\", w);"
                       "api_set_graph_db_view_rect(g, 0, 0, 1000, 800);"));
    uitest::Settle();
    ViewWidgetC* view = uitest::Window("w")->view();
    // Laid out below the tab bar and beside the scroll bars, not at the window's whole size it was made with.
    const QSize hidden = view->size();
    EXPECT_LT(hidden.width(), 500);
    EXPECT_LT(hidden.height(), 400);
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"expose " + std::to_string(hidden.width()) + " " +
                                                               std::to_string(hidden.height()),
                                                           "damage"}));
    // The device was drawn at that size.
    int deviceWidth = 0, deviceHeight = 0;
    float ppiX = 0, ppiY = 0;
    // Besides the resolution this call gives the device's size in pixels, which is what the test
    // compares with the view.
    gxwin_get_pixels_perinch(view->graph()->device(), &deviceWidth, &deviceHeight, &ppiX, &ppiY);
    EXPECT_EQ(QSize(deviceWidth, deviceHeight), hidden);
    // Shown, it keeps that size and picture: nothing is drawn again.
    uitest::Records().clear();
    ASSERT_TRUE(Script("api_show_window(w, API_WINDOW_VISIBLE);"));
    for (int i = 0; i < 5; ++i)
        uitest::Settle();
    EXPECT_EQ(view->size(), hidden);
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{});
    // A size of its own after the show is still drawn.
    view->resize(hidden.width() - 20, hidden.height() - 10);
    uitest::Settle();
    // No resize handler is installed here, and the new size arrives as a whole exposure that
    // carries it. In ExposeAndResizeReachTheirHandlers, where there is one, the size goes to that
    // handler and only the area follows.
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"expose " + std::to_string(hidden.width() - 20) +
                                                               " " + std::to_string(hidden.height() - 10),
                                                           "damage"}));
}

TEST_F(WinInstTest, RedrawThatSetsTheSameViewAsksForNoFurtherRedraw) {
    // As the program does: every redraw reads the device's world back into the view.
    ASSERT_TRUE(Script("defun on_expose(w, g, whole, a, b) {"
                       "    decl v = api_get_graph_db_view_rect(g);"
                       "    test_record(\"expose\");"
                       "    api_set_graph_db_view_rect(g, nth(0, v), nth(1, v), nth(2, v), nth(3, v)); }"
                       "api_add_graph_event_handler_raw(g, API_GRAPH_EXPOSE_EVENT, \"E\", \"on_expose\", w);"
                       "api_set_graph_db_view_rect(g, 0, 0, 1000, 800);"));
    for (int i = 0; i < 5; ++i)
        uitest::Settle();
    // One exposure: the new view and the area to draw, and no more.
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"expose", "expose"}));
    // Handlers are removed by the name they were added under. The second call finds none left and
    // answers FALSE.
    EXPECT_EQ(Value("api_remove_graph_event_handler(g, \"E\")"), "TRUE");
    EXPECT_EQ(Value("api_remove_graph_event_handler(g, \"E\")"), "FALSE");
}

TEST_F(WinInstTest, TemplateDestroyFunctionRunsOnClose) {
    ASSERT_TRUE(Script("defun on_destroy(v) { test_record(\"destroy\", v); }"));
    // This value belongs to the test, which frees it below. The template outlives it: t is used
    // again after the value has been freed.
    AvalT* win = ui::MakeWinInstValue(uitest::Window("w"));
    WinTemplateC* t = ui_window_template(win);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Plot");
    EXPECT_EQ(t->type(), 1000);
    // With a destroy function set, closing runs it with win as its argument and leaves the window
    // in place, as the checks after the close show. Destroying the window is then up to the
    // function.
    t->set_window_destroy_func("on_destroy", win);
    uitest::Window("w")->close();
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"destroy WinInst"});
    EXPECT_NE(uitest::Window("w"), nullptr);
    AvalT* number = aval_copy_integer(1);
    // A value that is not a window has no template; the answer is null.
    EXPECT_EQ(ui_window_template(number), nullptr);
    aval_free_value(number);
    aval_free_value(win);
    // Without a destroy function or close callback the close box destroys the window.
    t->set_window_destroy_func("", nullptr);
    uitest::Window("w")->close();
    EXPECT_EQ(uitest::Window("w"), nullptr);
}

TEST_F(WinInstTest, GraphCursorsByCode) {
    // The arrow case has to stay last: the check after the loop expects the arrow to survive an
    // unknown code.
    struct Case {
        int code;
        Qt::CursorShape shape;
    } cases[] = {{1, Qt::CrossCursor},      {8, Qt::WaitCursor},          {9, Qt::IBeamCursor},
                 {10, Qt::ForbiddenCursor}, {11, Qt::PointingHandCursor}, {-1, Qt::ArrowCursor}};
    ViewWidgetC* view = uitest::Window("w")->view();
    for (const Case& c : cases) {
        EXPECT_EQ(Value("api_set_graph_cursor(g, " + std::to_string(c.code) + ")"), "TRUE");
        EXPECT_EQ(view->cursor().shape(), c.shape) << c.code;
    }
    // An unknown code is refused with NULL and leaves the cursor as the last valid call set it.
    EXPECT_EQ(Value("api_set_graph_cursor(g, 77)"), "NULL");
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WinInstTest, WorkingCursorCoversTheApplicationOnce) {
    // Qt keeps override cursors on a stack. If both calls pushed one, a single
    // api_set_normal_cursor would leave a wait cursor behind, and the null check below would fail.
    ASSERT_TRUE(Script("api_set_working_cursor(); api_set_working_cursor();"));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(Script("api_set_normal_cursor();"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Going back to normal with no working cursor set must be accepted too.
    ASSERT_TRUE(Script("api_set_normal_cursor();"));
}

TEST_F(WinInstTest, ValuesOfADestroyedWindowResolveToNothing) {
    // The script variables w and g still hold their values after this; only the objects behind
    // them are gone, so the words must find that out and answer NULL.
    ASSERT_TRUE(Script("api_destroy_window(w);"));
    EXPECT_EQ(uitest::Window("w"), nullptr);
    EXPECT_EQ(Value("api_get_window_instance_rect(w)"), "NULL");
    EXPECT_EQ(Value("api_get_graph_db_view_rect(g)"), "NULL");
    EXPECT_EQ(Value("api_tabbar_get_tabs(w)"), "NULL");
    // Asks once more after pending events have run, so the answer is checked both right after the
    // destruction and later.
    uitest::Settle();
    EXPECT_EQ(Value("api_set_graph_db_view_rect(g, 0, 0, 10, 10)"), "NULL");
}

TEST_F(WinInstTest, WrongArgumentsAnswerNoValue) {
    // The calls cover a missing argument, a wrong kind of value, a list with one wrong item, a
    // width of zero, and graph and window values swapped. The answer is NULL throughout, whereas
    // an empty view rectangle with proper arguments is answered with FALSE.
    const char* calls[] = {
        "api_set_graph_db_view_rect(w, 0, 0, 10)",
        "api_set_graph_db_view_rect(g, \"0\", 0, 10, 10)",
        "api_tabbar_set_tabs(w, list(\"a\", 2))",
        "api_set_window_instance_rect(w, 0, 0, 0, 10)",
        "api_get_window_graph(g)",
        "api_create_window(PVS_WINDOW, 3, 0, 0, 10, 10)",
        "api_show_window(g, API_WINDOW_VISIBLE)",
    };
    for (const char* call : calls)
        EXPECT_EQ(Value(call), "NULL") << call;
}

TEST_F(WinInstTest, ModalDialogsAreCounted) {
    EXPECT_EQ(Value("api_get_num_modal()"), "0");
    // The dialog lives on the stack although the window is its parent. It is gone before TearDown
    // destroys the window, so the parent does not delete it a second time.
    QDialog dialog(uitest::Window("w"));
    dialog.setModal(true);
    dialog.show();
    EXPECT_EQ(Value("api_get_num_modal()"), "1");
    // Only dialogs on screen count: a hidden one drops out though it still exists and is still
    // modal.
    dialog.hide();
    EXPECT_EQ(Value("api_get_num_modal()"), "0");
}

TEST_F(WinInstTest, CloseCallbackDecidesInsteadOfClosing) {
    ASSERT_TRUE(Script("defun on_close(v, w, code) { test_record(\"close\", v, w, code); }"
                       "api_dlg_add_callback(w, \"on_close\", API_WINDOW_CLOSE_EVENT, 7);"
                       "api_show_window(w, API_WINDOW_VISIBLE);"));
    WinInstC* win = uitest::Window("w");
    win->close();
    uitest::Settle();
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"close 7 WinInst 50012"});
    // With a callback installed the close box only asks: on_close does nothing to the window, so
    // it stays, and stays visible.
    EXPECT_EQ(uitest::Window("w"), win);
    EXPECT_TRUE(win->isVisible());
}

} // namespace
