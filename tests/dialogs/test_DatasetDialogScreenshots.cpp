// Pictures of the dataset and named-view dialogs on a real X server at 1366x768 and 1920x1080, over a main
// window: the RDX-to-dataset dialog with its proposals, the translation's progress box, the datasets to
// delete, the alias manager and the three named-view dialogs. Each must lie whole on the screen with its
// buttons inside it.
#include "DialogScreenshot.h"
#include "RdxStandIn.h"
#include "XvfbChild.h"

#include "dialogs/misc/PVdatasetAliasManagerC.h"
#include "dialogs/misc/PVdeleteDatasetsDialogC.h"
#include "dialogs/misc/PVdeleteNamedViewsC.h"
#include "dialogs/misc/PVrdxToDsDialogC.h"
#include "dialogs/misc/PVrdxToDsExecuteDialogC.h"
#include "dialogs/misc/PVstoreNamedViewsC.h"
#include "dialogs/misc/PVviewNamedViewsC.h"
#include "view/PVnamedViewC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The base names the parent test waits for. picturesAt adds the screen size, and the child must
// pass the same finished names to its picture calls, so renaming a picture means changing it both
// here and in the child.
const QStringList kPictures = {"rdx-dialog",          "rdx-dialog-screen", "rdx-progress",
                               "rdx-progress-screen", "delete-datasets",   "dataset-aliases"};

// Joins each base name and the size with a dash: "rdx-dialog" and "1366x768" give
// "rdx-dialog-1366x768".
QStringList picturesAt(const QString& size) {
    QStringList names;
    for (const QString& name : kPictures)
        names << name + "-" + size;
    return names;
}

TEST(DatasetDialogScreenshots, AtTwoScreenSizes) {
    // The last argument is the Xvfb screen as width, height and colour depth. The name suffix
    // leaves the depth out because the child builds its suffix from the width and height alone.
    pvsCheckDialogScreenshots("DatasetDialogScreenshotsChild.*", picturesAt("1366x768"), "1366x768x24");
    pvsCheckDialogScreenshots("DatasetDialogScreenshotsChild.*", picturesAt("1920x1080"), "1920x1080x24");
}

// The dialog lies on the screen and every button inside it.
void expectWhole(QWidget* dialog) {
    // frameGeometry includes the window frame, so a title bar pushed off the screen fails as well.
    // The object name in the message tells which dialog it was.
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()))
        << dialog->objectName().toStdString();
    // findChildren searches the whole widget tree, so buttons inside nested panels and button
    // boxes are checked too.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // A button counts as visible only once its window is shown. Called before the dialog is
        // shown, this loop would skip every button and check nothing.
        if (!button->isVisible()) continue;
        // geometry() is relative to the button's parent, so the parent's origin in the dialog is
        // added. A button at (10, 5) in a panel at (0, 200) is checked at (10, 205).
        const QRect place = button->geometry().translated(button->parentWidget()->mapTo(dialog, QPoint()));
        EXPECT_TRUE(dialog->rect().contains(place)) << button->text().toStdString();
    }
}

TEST(DatasetDialogScreenshotsChild, Pictures) {
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Taken from the real screen, so the same child code names its pictures correctly for both
    // runs of the parent.
    const QString size = QString("%1x%2").arg(screen.width()).arg(screen.height());
    QMainWindow main;
    main.setWindowTitle("bandpass.pvs");
    main.menuBar()->addMenu("File");
    main.menuBar()->addMenu("Run");
    main.setCentralWidget(new QTextEdit("The document's page."));
    main.statusBar()->showMessage("Ready");
    // Three quarters of the screen in integer arithmetic: at 1366x768 the window is 1024x576 and
    // ends at (1144, 636), still on the screen.
    main.setGeometry(120, 60, screen.width() * 3 / 4, screen.height() * 3 / 4);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    // The dialogs are to be pictured over an active main window, so the test stops here if it does
    // not become active within five seconds.
    ASSERT_TRUE(pvsWaitFor([&] { return QApplication::activeWindow() == &main; }, 5000));

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("data");
    QDir(dir.path()).mkpath("results");
    testsupport::RdxStandIn::WriteRdx(dir.filePath("results/bandpass.1.rdx"), "exit 0");
    PVobjC doc;
    {
        // Each dialog lives in its own block, so it is destroyed before the next one opens and
        // cannot show up in a later picture of the whole screen.
        PVrdxToDsDialogC dialog(&main, &doc, dir.filePath("data"));
        dialog.SetRdxFileName(StringC(dir.filePath("results/bandpass.1.rdx").toStdString()));
        dialog.ui_DsLineEdit->setText(QDir::toNativeSeparators(dir.filePath("results/bandpass.ds")));
        // QLineEdit::setText does not emit textEdited, which is sent only for typing. Emitting it
        // by hand makes the dialog treat the name as the user's own.
        emit dialog.ui_DsLineEdit->textEdited(dialog.ui_DsLineEdit->text());
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, "rdx-dialog-" + size).isNull());
        pvsScreenScreenshot("rdx-dialog-screen-" + size);
        expectWhole(&dialog);
    }
    {
        PVrdxToDsExecuteDialogC execute(StringC(dir.filePath("results/bandpass.1.rdx").toStdString()),
                                        StringC(dir.filePath("data/bandpass.ds").toStdString()));
        EXPECT_FALSE(pvsDialogScreenshot(execute.ProgressBox(), "rdx-progress-" + size).isNull());
        pvsScreenScreenshot("rdx-progress-screen-" + size);
        expectWhole(execute.ProgressBox());
    }
    {
        PVdeleteDatasetsDialogC dialog(&main, dir.filePath("data"),
                                       {"bandpass", "bandpass_mc", "lowpass", "rectifier"});
        dialog.SelectAll(false);
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, "delete-datasets-" + size).isNull());
        expectWhole(&dialog);
    }
    {
        // The empty last argument is where the AliasManager tests pass their check for equation
        // names. OK is not pressed here, so no check is needed.
        PVdatasetAliasManagerC dialog(
            &main, dir.filePath("data"),
            {{"sweep", "/home/designer/runs/sweep.ds"}, {"corner_ss", "/home/designer/runs/corners/ss.ds"}},
            {});
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, "dataset-aliases-" + size).isNull());
        expectWhole(&dialog);
    }
    // Declared outside the blocks below because two dialogs receive its address and must be gone
    // before it is.
    PVpageOwnerC owner;
    // Three views are needed: the dialogs below pick item(1) and item(2), and QListWidget::item
    // returns null for a row that does not exist.
    for (const char* name : {"full band", "passband", "stopband edge"}) {
        auto* view = new PVnamedViewC;
        owner.Pages()[0]->AddKid(view);
        view->Set("Name", PVvalT::InitChars(name));
    }
    {
        PVstoreNamedViewsC dialog(&main, StringC("passband"));
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, "save-named-view-" + size).isNull());
        expectWhole(&dialog);
    }
    {
        PVviewNamedViewsC dialog(&main, &owner, nullptr);
        // The slot is called directly with the second row, so the dialog is pictured as it looks
        // after a choice without a mouse click.
        dialog.SelectionChangedSlot(dialog.listWidget->item(1));
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, "restore-named-view-" + size).isNull());
        expectWhole(&dialog);
    }
    {
        PVdeleteNamedViewsC dialog(&main, &owner);
        dialog.listWidget->item(2)->setSelected(true);
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, "delete-named-views-" + size).isNull());
        expectWhole(&dialog);
    }
}

} // namespace
