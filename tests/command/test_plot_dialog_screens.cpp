// Pictures of the "Plot Traces & Attributes" dialog on a real X server (1366x768), over the band-pass
// example's plot and a stacked plot: the guide's notes on the first opening, and the rectangular and
// stacked options tabs with every field whole.
#include "DialogShotFolder.h"
#include "DialogScreenshot.h"
#include "PlotDialogWorldTest.h"
#include "XvfbChild.h"

#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "guikit/OverlayWidget.h"
#include "zsl/Autil.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace {

TEST(PlotDialogScreens, GuideAndOptionsTabs) {
    pvsCheckDialogScreenshots("PlotDialogScreensChild.*",
                              {"plot-dialog-guide", "plot-options-rectangular", "plot-options-stacked"});
}

// Every field, label and button of the page is shown whole: inside the page and at least its own
// smallest size.
void expectWhole(QWidget* page) {
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) ||
                                 qobject_cast<QAbstractButton*>(w) || qobject_cast<QListWidget*>(w)))
            continue;
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(page->rect().contains(r)) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

// The world's set-up clears the program's own environment settings, the pictures' folder among them:
// it is read before any test runs and given back to the child test.

class PlotDialogScreensChild : public PlotDialogWorldTest {};

TEST_F(PlotDialogScreensChild, Pictures) {
    if (kShotFolder.isEmpty()) GTEST_SKIP() << "runs only inside the Xvfb test";
    qputenv("PVS_DIALOG_SHOT_CHILD_DIR", kShotFolder);
    PVgocC* plot = OpenBandPassExample();
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(autil_perform("PVS_ZSL", "pvs_plot_dialog_overlay = 1;"), 0);
    WhenTheDialogOpens([](PlotDialog& d) {
        EXPECT_FALSE(pvsDialogScreenshot(&d, "plot-dialog-guide").isNull());
        EXPECT_TRUE(d.screen()->availableGeometry().contains(d.frameGeometry()));
        // A click anywhere puts the guide away.
        for (OverlayWidget* guide : d.findChildren<OverlayWidget*>()) guide->hide();
        d.PlotDialog_Main->setCurrentIndex(1);
        d.options->Linear_Axis_List->setCurrentRow(1);
        EXPECT_FALSE(pvsDialogScreenshot(&d, "plot-options-rectangular").isNull());
        expectWhole(d.options->Linear_Plot);
        d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
    });
    DoubleClickOn(plot);
    ASSERT_EQ(dialogsWorked, 1);

    ASSERT_NE(autil_perform("PVS_ZSL",
                            "pageId = get(o, \"CurrentPage\"); s = get_new(pageId, \"StackedPlot\");"
                            "set(s, \"Left\", 1000); set(s, \"Top\", 6000); set(s, \"Right\", 7000);"
                            "set(s, \"Bottom\", 9500); q = get_new(s, \"Plot\"); a = get_new(q, \"Axis\", 1, \"X Axis\");"
                            "set(a, \"UIName\", \"Time\"); a = get_new(q, \"Axis\", 2, \"Y Axis\");"
                            "set(a, \"UIName\", \"Output voltage\"); q = get_new(s, \"Plot\");"
                            "a = get_new(q, \"Axis\", 2, \"Y Axis\"); set(a, \"UIName\", \"Input current\");"),
              0);
    WhenTheDialogOpens([](PlotDialog& d) {
        d.PlotDialog_Main->setCurrentIndex(1);
        EXPECT_FALSE(pvsDialogScreenshot(&d, "plot-options-stacked").isNull());
        expectWhole(d.options->Stack_Plot);
        d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
    });
    DoubleClickOn(Kids().back());
    ASSERT_EQ(dialogsWorked, 2);
}

} // namespace
