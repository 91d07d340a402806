// Pictures of the data view's and the markers' dialogs for the developer to look at, taken on a private
// Xvfb display at a laptop's and a desktop's screen size: the logo dialog over the band-pass plot and
// the reference-marker choice.
#include "BandPassWorldTest.h"
#include "DialogScreenshot.h"
#include "XvfbChild.h"

#include "dialogs/misc/PVrefMarkerDialogC.h"
#include "dialogs/misc/pvPlotLogoDialogC.h"
#include "model/ZslValueC.h"
#include "plot/LcsC.h"
#include "plot/RcsC.h"
#include "system/PVsysC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The window itself is not shown in the test world; the program's own window is photographed by
// running it (see the README's screenshot tool).
const QStringList kPictures = {"data-view-logo-dialog", "data-view-reference-marker"};

QStringList named(const QString& size) {
    QStringList out;
    for (const QString& p : kPictures)
        out << p + "-" + size;
    return out;
}

TEST(DataViewScreens, Laptop) {
    pvsCheckDialogScreenshots("DataViewScreensChild.*", named("1366"), "1366x768x24");
}

TEST(DataViewScreens, Desktop) {
    pvsCheckDialogScreenshots("DataViewScreensChild.*", named("1920"), "1920x1080x24");
}

const QByteArray kDataViewShotFolder = qgetenv("PVS_DIALOG_SHOT_CHILD_DIR");

class DataViewScreensChild : public BandPassWorldTest {
protected:
    void SetUp() override {
        pvs_register_plot_logo();
        BandPassWorldTest::SetUp();
    }
    void TearDown() override {
        BandPassWorldTest::TearDown();
        LcsC::InstallLogoMaker(nullptr);
    }
    QString Name(const char* picture) {
        return QString(picture) + "-" + QString::number(QGuiApplication::primaryScreen()->size().width());
    }
    // Works the first visible dialog of the kind as soon as it shows.
    template <typename DialogT>
    void WhenShown(std::function<void(DialogT&)> work, QTimer& timer, bool& worked) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&, work] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DialogT*>(w); d && d->isVisible() && !worked) {
                    worked = true;
                    work(*d);
                }
        });
        timer.start();
    }
};

TEST_F(DataViewScreensChild, Pictures) {
    if (kDataViewShotFolder.isEmpty()) GTEST_SKIP() << "runs only inside the Xvfb test";
    qputenv("PVS_DIALOG_SHOT_CHILD_DIR", kDataViewShotFolder);
    // The logo dialog over a plot with memory traces and history.
    Action(176);
    Action(194);
    Redraw();
    ASSERT_TRUE(plot->PlotLogo());
    IterIdC logo;
    ASSERT_TRUE(plot->GetIterOn(logo, "Kid", plot->PlotLogo()));
    QTimer logoTimer;
    bool logoShown = false;
    WhenShown<pvPlotLogoDialogC>(
        [&](pvPlotLogoDialogC& d) {
            EXPECT_FALSE(pvsDialogScreenshot(&d, Name("data-view-logo-dialog")).isNull());
            d.Cancel_Button->button(QDialogButtonBox::Cancel)->click();
        },
        logoTimer, logoShown);
    ZslValueC handle = ZslValueC::FromIterId(logo);
    AvalT* value = handle.Release();
    const AvalT* args[] = {value};
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "pvs_open_plot_logo_dialog", &result, 1, args);
    aval_free_value(result);
    aval_free_value(value);
    EXPECT_TRUE(logoShown);

    QTimer refTimer;
    bool refShown = false;
    WhenShown<PVrefMarkerDialogC>(
        [&](PVrefMarkerDialogC& d) {
            EXPECT_FALSE(pvsDialogScreenshot(&d, Name("data-view-reference-marker")).isNull());
            d.buttons->button(QDialogButtonBox::Cancel)->click();
        },
        refTimer, refShown);
    EXPECT_NE(autil_perform("PVS_ZSL", "shot_choice = pvs_ref_marker_dialog(list(\"m1\", \"m2\", \"m3\"));"),
              0);
    EXPECT_TRUE(refShown);
}

} // namespace
