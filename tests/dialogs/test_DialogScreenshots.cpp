// Pictures of the message boxes and the fading hint on a real X server at 1366x768, over a main window
// as the user sees them: nothing of a long text is cut off, the save question offers Yes as default.
#include "DialogScreenshot.h"
#include "MessageBoxTestSupport.h"
#include "XvfbChild.h"

#include "dialogs/common/PVfadingMessageBoxC.h"
#include "dialogs/common/pvsMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Every line of the box's text fits in its label, and the box lies on the screen.
void expectNothingClipped(QMessageBox& box) {
    // Qt gives the text label of a QMessageBox this object name. The text has no public accessor
    // as a widget, so the check depends on the name.
    const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    // A label with wrapped text needs a height that depends on its width, so it is asked for the
    // height at its present width; an unwrapped one reports it in its size hint.
    const int needed =
        label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    EXPECT_GE(label->height(), needed);
    // Wrapping cannot shorten a long word, so the width is checked separately against the least
    // the label asks for.
    EXPECT_GE(label->width(), label->minimumSizeHint().width());
    EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
    for (QAbstractButton* button : box.buttons())
        EXPECT_TRUE(box.rect().contains(
            button->geometry().translated(button->parentWidget()->mapTo(&box, QPoint()))));
}

TEST(DialogScreenshots, MessageBoxesAndTheHintOverTheMainWindow) {
    // The names must be those the child test passes to its picture calls.
    pvsCheckDialogScreenshots("DialogScreenshotsChild.*",
                              {"critical-long", "critical-long-screen", "save-question",
                               "save-question-screen", "fading-hint-screen"});
}

TEST(DialogScreenshotsChild, Pictures) {
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    QMainWindow main;
    main.setWindowTitle("amp.pvs");
    main.menuBar()->addMenu("File");
    main.menuBar()->addMenu("Edit");
    main.addToolBar("Tools")->addAction("Zoom");
    auto* page = new QTextEdit;
    page->setPlainText("The document's page.");
    main.setCentralWidget(page);
    main.statusBar()->showMessage("Ready");
    // Fixed numbers suffice at this single screen size: the window ends at (1160, 680) on a screen
    // of 1366x768.
    main.setGeometry(160, 60, 1000, 620);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(pvsWaitFor([&] { return QApplication::activeWindow() == &main; }, 5000));

    bool critical = false;
    // Set up before the box is opened, because showCriticalMessage returns only after the box is
    // closed. The handler takes the pictures, checks the box and then presses OK to let the call
    // return.
    pvsWhenBoxOpens([&](QMessageBox& box) {
        critical = true;
        EXPECT_FALSE(pvsDialogScreenshot(&box, "critical-long").isNull());
        pvsScreenScreenshot("critical-long-screen");
        expectNothingClipped(box);
        pvsPressOnBox(box, BoxPressE::OkE);
    });
    // The path has no blank at which a line could break, which puts the label's width to the test,
    // while the sentences after it test the height.
    showCriticalMessage(
        "Save Error",
        "The document \"/home/designer/projects/amplifier/simulations/2026-12/amp_final_revision_"
        "with_corrected_bias_network.pvs\" could not be saved.\nThe folder is write-protected: "
        "save the document under another name or into another folder with Save As.");
    // The checks are inside the handler, so without this flag the test would pass even if no box
    // had opened.
    EXPECT_TRUE(critical);

    bool save = false;
    pvsWhenBoxOpens([&](QMessageBox& box) {
        save = true;
        EXPECT_FALSE(pvsDialogScreenshot(&box, "save-question").isNull());
        pvsScreenScreenshot("save-question-screen");
        expectNothingClipped(box);
        auto* yes = qobject_cast<QPushButton*>(box.button(QMessageBox::Yes));
        ASSERT_NE(yes, nullptr);
        EXPECT_TRUE(yes->isDefault());
        pvsPressOnBox(box, BoxPressE::CancelE);
    });
    // Cancel, pressed by the handler, comes back as -1.
    EXPECT_EQ(askSaveChanges("amp.pvs"), -1);
    EXPECT_TRUE(save);

    // The boxes took activation away from the main window. It is active again before the hint is
    // shown, the case in which the hint could end up behind it.
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(pvsWaitFor([&] { return QApplication::activeWindow() == &main; }, 5000));
    pvs_show_fading_message("Insert Mask", "Click in a rectangular plot to place the mask.");
    PVfadingMessageBoxC* hint = pvs_fading_message_box();
    ASSERT_NE(hint, nullptr);
    const QImage screen = pvsScreenScreenshot("fading-hint-screen");
    // The hint is on top of the page, not hidden behind the main window that took activation back.
    const QPoint inHint = hint->Window()->pos() + QPoint(3, 3);
    // Two comparisons are needed: the pixel has the hint's own background colour, and that colour
    // differs from the page's, so the match cannot come from the page beneath.
    EXPECT_EQ(screen.pixelColor(inHint), hint->Window()->palette().color(QPalette::Window));
    EXPECT_NE(screen.pixelColor(inHint), page->palette().color(QPalette::Base));
    // The hint's top edge lies level with the page area, below the menu bar and the tool bar, both
    // taken in screen coordinates.
    EXPECT_EQ(hint->Window()->y(), main.mapToGlobal(main.centralWidget()->geometry().topLeft()).y());
    // Hidden explicitly, since the hint is reached through a global function and is not a local of
    // this test as the main window is.
    pvs_hide_fading_message();
}

} // namespace
