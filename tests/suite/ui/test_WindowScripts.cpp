// The script library's window functions over the framework: the window factory, its menus, palettes
// and handlers, the compare functions and the drawing data of a dialog.
#include "UiTestSupport.h"

#include "ui/GraphC.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using uitest::Script;
using uitest::Value;

namespace {

// Runs the script library's window functions against the real framework, with the program's own
// words taken from a fixture script. SetUp loads both, calls the window factory, and keeps the
// window in w and win_ and its graph in g. Menu actions, mouse events, exposures and closing then
// travel from Qt through the library's handlers to words such as pvsAction2C, pvsRedraw2C and
// pvsUI2C, whose calls the tests read from uitest::Records(). Other tests go the opposite way and
// check which C++ object a script value stands for.
class WindowScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        // The scripts are loaded once per process, and the result is kept, so after a failed load
        // the assertion below stops the later tests too. AutilPath points at the library only
        // while loading and is put back even on failure. The program's words are read first, and
        // pvswin is loaded only if that worked.
        static const bool loaded = [] {
            const std::string saved = AutilPath;
            AutilPath = PVS_ZSL_LIBRARY;
            const bool ok = autil_read_file("PVS_ZSL", PVS_FIXTURES "/ui/pvs_program_words.zsl") &&
                            autil_load_file("PVS_ZSL", "pvswin");
            AutilPath = saved;
            return ok;
        }();
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(Script("made = pvs_create_window_zsl(600, 400, 10, 20);"
                           "w = nth(0, made); g = nth(1, made);"));
        win_ = uitest::Window("w");
        ASSERT_NE(win_, nullptr);
        // Drops whatever was recorded while the window was being made, so that the tests start
        // from an empty list.
        uitest::Records().clear();
    }
    void TearDown() override { uitest::DestroyAllWindows(); }

    WinInstC* win_ = nullptr;
};

TEST_F(WindowScriptsTest, FactoryAnswersWindowGraphAndDevice) {
    EXPECT_EQ(Value("made"), "list(WinInst, Graph, GPlotDevice)");
    // The device value carries the graph's plot device.
    AvalT* size[] = {aval_copy_integer(300), aval_copy_integer(200), aval_copy_integer(0),
                     aval_copy_integer(0)};
    AvalT* device = nullptr;
    AvalT* list = nullptr;
    // Calls the factory from C++ to get at the values themselves and not their printed form. The
    // arguments remain the caller's and are freed right after the call.
    ASSERT_TRUE(autil_callv("PVS_ZSL", "pvs_create_window_zsl", &list, 4, size));
    aval_free_values(4, size);
    // The item fetched this way has to be freed on its own. The one from aval_nth_list below is
    // still held by the list and goes with it.
    ASSERT_TRUE(aval_get_list_item(list, 2, &device));
    GraphC* graph = ui::ToGraph(aval_nth_list(list, 1));
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(ui::ToDevice(device), nullptr);
    EXPECT_EQ(ui::ToDevice(device), graph->device());
    aval_free_value(device);
    aval_free_value(list);
    EXPECT_EQ(Value("api_get_window_instance_rect(w)"), "list(10, 20, 600, 400)");
    EXPECT_EQ(Value("compareWins(w, nth(0, made))"), "1");
    // The program finds the drawing widget as the first item of the central widget's layout.
    QLayoutItem* first = win_->centralWidget()->layout()->itemAt(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->widget(), nullptr);
    EXPECT_TRUE(first->widget()->inherits("ViewWidgetC"));
    ASSERT_TRUE(Script("other = nth(0, pvs_create_window_zsl(300, 200, 0, 0));"));
    EXPECT_EQ(Value("compareWins(w, other)"), "0");
}

TEST_F(WindowScriptsTest, MenuAndPaletteItemsSendTheirCodes) {
    struct Case {
        int code;
        const char* record;
    } cases[] = {
        {6, "pvsAction2C 6 WinInst Graph NULL"},   // File > Open
        {20, "pvsAction2C 20 WinInst Graph NULL"}, // File > Exit
        {118, "pvsAction2C 118 WinInst Graph NULL"},
        {133, "pvsAction2C 133 WinInst Graph NULL"},
    };
    for (const Case& c : cases) {
        uitest::Records().clear();
        // Actions are found by the code they send. trigger() runs the handler before it returns,
        // so the record can be compared at once.
        QAction* a = win_->menus()->FindAction(c.code);
        ASSERT_NE(a, nullptr) << c.code;
        a->trigger();
        EXPECT_EQ(uitest::Records(), std::vector<std::string>{c.record});
    }
    EXPECT_EQ(win_->menus()->FindAction(6)->shortcut(), QKeySequence("Ctrl+O"));
    for (const char* name : {"Plot Types:Rectangular Plot", "Plot Types:Polar", "Plot Types:Smith"})
        EXPECT_NE(win_->findChild<QToolButton*>(name), nullptr) << name;
}

TEST_F(WindowScriptsTest, PageMenuListsTheDocumentsPages) {
    // The menu is built twice on purpose: the second build must replace the entries of the first,
    // which leaves two pages and not four.
    ASSERT_TRUE(Script("pvs_build_page_menu(\"doc\", w); pvs_build_page_menu(\"doc\", w);"));
    QMenu* pages = win_->menus()->Menu("PageList");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->actions().size(), 2);
    pages->actions()[1]->trigger();
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"pvsAction2C 80 WinInst Graph page 2"});
}

TEST_F(WindowScriptsTest, MouseExposeAndCloseReachTheProgram) {
    ASSERT_TRUE(Script("api_show_window(w, API_WINDOW_VISIBLE);"
                       "api_set_graph_db_view_rect(g, 0, 0, 1000, 1000);"));
    uitest::Settle();
    // Only the last two records are compared, because showing the window may have caused exposures
    // of its own before them.
    ASSERT_GE(uitest::Records().size(), 2u);
    EXPECT_EQ(uitest::Records().end()[-2], "pvsRedraw2C WinInst Graph TRUE");
    EXPECT_EQ(uitest::Records().back(), "pvsRedraw2C WinInst Graph FALSE");
    uitest::Records().clear();
    ViewWidgetC* view = win_->view();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Pixel (0, 0) is the view's top-left corner, which with y up is (0, 1000) in the view set
        // above. The last number recorded is 1 for the press and 2 for the release. On release no
        // button is down any more, so the event's button state is empty.
        QMouseEvent e(type, QPointF(0, 0), view->mapToGlobal(QPoint(0, 0)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"pvsUI2C WinInst Graph 0 0 1000 1",
                                                           "pvsUI2C WinInst Graph 0 0 1000 2"}));
    uitest::Records().clear();
    win_->close();
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"pvsAction2C 21 WinInst Graph NULL"});
    // The program did not refuse: the window goes.
    EXPECT_EQ(uitest::Window("w"), nullptr);
}

// A program's native word reading framework values among its arguments.
QWidget* gDialogParm = nullptr;
// A native word takes its arguments from the interpreter, so it hands what it read to the test
// through these globals.
QWidget* gWidgetParm = nullptr;
AvalT* ReadParms() {
    // Both are reset on each call, so that an argument that is refused shows as null and not as
    // the widget of the case before.
    gDialogParm = gWidgetParm = nullptr;
    api_get_dialog_parm(0, gDialogParm);
    api_get_widget_parm(0, gWidgetParm);
    return nullptr;
}

TEST_F(WindowScriptsTest, NativeWordsReadFrameworkValues) {
    static const AutilWordRowT rows[] = {{"test_read_parms", AutilFunctionE, {.function = ReadParms}, {}}};
    const AutilVocabularyT voc{"PVS_ZSL", 0, rows, 1};
    ASSERT_TRUE(autil_initialize(0, 0, 0, 1, &voc));
    // The window owns the dialog, so the test does not delete it.
    auto* dialog = new QDialog(win_);
    dialog->setObjectName("Dlg");
    // A window and a graph yield their widgets but no dialog, and a dialog counts as both. A
    // number, or no argument at all, yields neither.
    struct Case {
        const char* arg;
        QWidget* dialog;
        QWidget* widget;
    } cases[] = {
        {"w", nullptr, win_},
        {"g", nullptr, win_->view()},
        {"api_find_dialog(w, \"Dlg\")", dialog, dialog},
        {"3", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Script(std::string("test_read_parms(") + c.arg + ");"));
        EXPECT_EQ(gDialogParm, c.dialog) << c.arg;
        EXPECT_EQ(gWidgetParm, c.widget) << c.arg;
    }
}

TEST_F(WindowScriptsTest, DialogDrawingDataComesFromItsDrawingArea) {
    auto* dialog = new QDialog(win_);
    dialog->setObjectName("Dlg");
    auto* area = new CustomQWidgetC(dialog, 200, 100);
    area->setObjectName("Drawing");
    auto* label = new QWidget(dialog);
    label->setObjectName("Label");
    // The second argument decides: the drawing area has a graph and a device to give, while the
    // plain widget named Label in the same dialog is answered with NULL.
    EXPECT_EQ(Value("pvs_get_dialog_drawing_data(api_find_dialog(w, \"Dlg\"), "
                    "api_dlg_find_item(api_find_dialog(w, \"Dlg\"), \"Drawing\"))"),
              "list(Graph, GPlotDevice)");
    EXPECT_EQ(Value("pvs_get_dialog_drawing_data(api_find_dialog(w, \"Dlg\"), "
                    "api_dlg_find_item(api_find_dialog(w, \"Dlg\"), \"Label\"))"),
              "NULL");
    EXPECT_EQ(Value("api_find_dialog(w, \"NoDialog\")"), "NULL");
    EXPECT_EQ(Value("compareDialogs(api_find_dialog(w, \"Dlg\"), api_find_dialog(w, \"Dlg\"))"), "1");
}

} // namespace
