// A window whose page is drawn through the plot device, photographed from a real X server (Xvfb). The
// parent test starts Xvfb and runs this program again on it with only the child test selected.
#include "UiTestSupport.h"

#include "plotdev/GPlot.h"
#include "ui/GraphC.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include "XvfbChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const char* const kChildEnv = "PVS_UI_SCREENSHOT_PNG";

// The page: paper of colour 0 with a block of colour 2 in its lower-left part (a 1000 x 1000 view).
AvalT* DrawPage() {
    GraphC* g = ui::ToGraph(arun_peek_parm(1));
    GPlot* dev = g ? g->device() : nullptr;
    if (!dev) return nullptr;
    gplot_set_background_color(dev, 0);
    gplot_clear_clip_world(dev);
    gplot_set_foreground_color(dev, 2);
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(dev, {100, 100}, {500, 500});
    return nullptr;
}

TEST(ScreenshotChild, PageDrawnThroughThePlotDeviceIsOnScreen) {
    if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "runs only inside the Xvfb test";
    uitest::SetUp();
    static const AutilWordRowT rows[] = {{"test_draw_page", AutilFunctionE, {.function = DrawPage}, {}}};
    const AutilVocabularyT voc{"PVS_ZSL", 0, rows, 1};
    ASSERT_TRUE(autil_initialize(0, 0, 0, 1, &voc));
    ASSERT_TRUE(uitest::Script("w = api_create_window(PVS_WINDOW, \"Shot\", 50, 50, 500, 420);"
                               "g = api_get_window_graph(w);"
                               "api_add_graph_event_handler_raw(g, API_GRAPH_EXPOSE_EVENT, \"E\", "
                               "    \"test_draw_page\", w);"
                               "api_show_window(w, API_WINDOW_VISIBLE);"));
    WinInstC* win = uitest::Window("w");
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(pvsWaitFor([&] { return win->windowHandle() && win->windowHandle()->isExposed(); }, 5000));
    ViewWidgetC* view = win->view();
    ASSERT_TRUE(uitest::Script("api_set_graph_db_view_rect(g, 0, 0, 1000, 1000);"));
    pvsWaitFor([] { return false; }, 500);

    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(win->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(qEnvironmentVariable(kChildEnv));
    const QPoint origin = view->mapTo(win, QPoint(0, 0));
    const QSize size = view->size();
    // Inside the block (world 300, 300) and on the paper (world 800, 800).
    const QPoint block = origin + QPoint(size.width() * 3 / 10, size.height() * 7 / 10);
    const QPoint paper = origin + QPoint(size.width() * 8 / 10, size.height() * 2 / 10);
    const QImage own = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(block), own.pixelColor(block - origin));
    EXPECT_EQ(shot.pixelColor(paper), own.pixelColor(paper - origin));
    EXPECT_NE(shot.pixelColor(block), shot.pixelColor(paper));
    uitest::DestroyAllWindows();
}

TEST(ScreenshotTest, UnderXvfbTheWindowShowsThePage) {
    pvsCheckScreenshotChild("ScreenshotChild.*", kChildEnv);
}

} // namespace
