// A page with a filled box shown in a display window, photographed from a real X server (Xvfb). The
// parent test starts Xvfb and runs this program again on it with only the child test selected.
#include "SysTestSupport.h"

#include "plotdev/GPlot.h"
#include "system/PVwinC.h"
#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "view/BoxC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include "XvfbChild.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>


namespace {

// Serves two purposes: its presence tells the child test that it was started for the screenshot,
// and its value is the path the picture is saved to.
const char* const kChildEnv = "WINTEST_SCREENSHOT_PNG";

class WinScreenshotChild : public SysTest {};

TEST_F(WinScreenshotChild, PageInAWindowIsOnScreen) {
    if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "runs only inside the Xvfb test";
    // Static, so the application object lives on until the program ends and outlasts the window
    // system let go at the end of the test.
    static ApplicationC app("wintest", "WT", nullptr, nullptr, nullptr, ApplicationC::StayWithoutWindowsF,
                            nullptr, 0, "PVS_ZSL", "");
    // The library is loaded by the bare name "pvswin", so the search path points at the library
    // folder for these loads and is put back afterwards.
    const std::string saved = AutilPath;
    AutilPath = PVS_ZSL_LIBRARY;
    ASSERT_TRUE(ui_register_words() &&
                autil_read_file("PVS_ZSL", PVS_FIXTURES "/windows/pvs_program_words.zsl") &&
                autil_load_file("PVS_ZSL", "pvswin"));
    AutilPath = saved;
    // Must be set before the script creates its window: the cast below needs that window to be a
    // PVwinC.
    PVsysC::SetWindowFactory(
        [](int32_t h, int32_t w, int32_t x, int32_t y) { return std::make_unique<PVwinC>(h, w, x, y); });
    ASSERT_TRUE(Run("o = get_new(sysId, \"Object\"); w = get_new(sysId, \"Window\", list(50, 50, 500, 420));"
                    "set(w, \"Object\", o);"));
    auto* win = dynamic_cast<PVwinC*>(sys->CurrentWindow());
    ASSERT_NE(win, nullptr);
    PVpageOwnerC* owner = win->Document()->PageOwner();
    PVpageC* page = owner->FindPage(win->CurrentPage());
    ASSERT_NE(page, nullptr);
    auto* box = new BoxC();
    box->SetBbox(PVrectT::Init(500, 500, 2500, 2500));
    box->Set("Color", PVvalT::InitInt(2));
    box->Set("FillColor", PVvalT::InitInt(2));
    box->Set("FillPattern", PVvalT::InitInt(GPLOT_FILL_SOLID));
    page->AddKid(box);

    win->Show();
    WinInstC* ui = ui::ToWindow(static_cast<const AvalT*>(win->WinInst()));
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(pvsWaitFor([&] { return ui->windowHandle() && ui->windowHandle()->isExposed(); }, 5000));
    win->ShowRect(PVrectT::Init(0, 0, 4000, 4000));
    win->EraseActivePage();
    win->DrawActivePage();
    // The condition stays false, so this waits the full 500 ms, giving the drawing time to reach
    // the screen before it is photographed.
    pvsWaitFor([] { return false; }, 500);

    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(ui->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(qEnvironmentVariable(kChildEnv));
    QWidget* view = win->ViewWidget();
    ASSERT_NE(view, nullptr);
    const PVrectT v = win->PageViewRect();
    // Scales a page position linearly into the view widget, then shifts it into the outer window,
    // which is what the picture covers. With a view from 0 to 4000 on a widget 400 wide, x = 1500
    // lands at 150.
    const auto pixel = [&](int32_t x, int32_t y) {
        return view->mapTo(ui, QPoint(int((x - v.left) * double(view->width()) / (v.right - v.left)),
                                      int((y - v.top) * double(view->height()) / (v.bottom - v.top))));
    };
    // The box spans 500 to 2500 both ways, so 1500 is inside it and 3500 is outside; the two
    // colours need only differ.
    const QPoint inBox = pixel(1500, 1500), onPaper = pixel(3500, 3500);
    EXPECT_NE(shot.pixelColor(inBox), shot.pixelColor(onPaper));
    sys.reset();
}

TEST(WinScreenshotTest, UnderXvfbTheWindowShowsItsPage) {
    pvsCheckScreenshotChild("WinScreenshotChild.*", kChildEnv);
}

} // namespace
