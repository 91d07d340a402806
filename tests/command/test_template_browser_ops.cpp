// Templates through the real controller: Insert > Template... picks from the template browser and inserts
// as one undo step, File > Save as Template... enters the index line and writes the template, a template
// that does not load leaves the page as it was.
#include "FileOpsTest.h"

#include "app/pvs_vocabulary.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/LibraryBrowserWidget.h"
#include "dialogs/templates/TemplateDialog.h"
#include "dialogs/templates/TemplateNew.h"
#include "model/TransactionC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

constexpr int32_t kSaveAsTemplateAction = 11;
constexpr int32_t kInsertTemplateAction = 71;

using namespace pvsTemplateBrowser;

// Gives each test two empty libraries, User and Customized, under the scratch folder. Tests drive
// the dialogs through WhenOpen, then check the page, the undo history, the files in userFolder and
// the script variable templateChoice.
class TemplateBrowserOps : public FileOpsTest {
protected:
    void SetUp() override {
        // The base goes first because the library folders below are made under its scratch path.
        FileOpsTest::SetUp();
        // Templates name the program's words (formats, axis kinds) as documents do.
        ASSERT_NE(pvs_register_vocabulary(), 0);
        pvs_register_plot_kinds();
        userFolder = scratch.path() + "/User";
        QDir().mkpath(userFolder);
        QDir().mkpath(scratch.path() + "/Customized");
        // The value is a list of name|folder pairs parted by semicolons, as in
        // User|<scratch>/User;Customized|<scratch>/Customized. The final 1 replaces a value the
        // process already has.
        setenv("QY_TEMPLATE_BROWSER_PATH",
               ("User|" + userFolder + ";Customized|" + scratch.path() + "/Customized")
                   .toLocal8Bit()
                   .constData(),
               1);
        // These script functions record the browser's outcome: a list of file and folder for a
        // pick, the string "cancel" otherwise. Starting from NULL keeps an earlier test's choice
        // from satisfying a later one.
        ASSERT_TRUE(Run("decl templateChoice = NULL;"
                        "defun pvs_set_template_path_name(f, d) { templateChoice = list(f, d); }"
                        "defun pvs_set_template_path_name_cancel() { templateChoice = \"cancel\"; }"));
    }
    // The environment variable and the stored settings outlive the fixture object, so both are
    // cleared here. Otherwise a library remembered in one test could be preselected in the next.
    void TearDown() override {
        unsetenv("QY_TEMPLATE_BROWSER_PATH");
        QSettings().remove("Template Browser");
        FileOpsTest::TearDown();
    }
    // Runs act on the modal dialog of type T as soon as it is open.
    template <typename T> static void WhenOpen(std::function<void(T&)> act) {
        // Call this before the action that opens the dialog: that action blocks in the dialog's
        // own event loop, and the queued zero timer fires there. The callback is captured by copy
        // because WhenOpen has returned by then.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the dialog did not open";
                // Closing an unexpected dialog lets the blocked action return, so the test reports
                // a failure instead of hanging.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            act(*dialog);
            // A callback that only looks, or stops early at a failed assertion, leaves the dialog
            // open; closing it here ends the modal loop.
            if (dialog->isVisible()) dialog->close();
        });
    }
    static size_t KidCount(PVpageC* page) {
        size_t n = 0;
        IterIdC it;
        for (int more = page->GetFirst("Kid", it); more; more = page->GetNext(it))
            ++n;
        return n;
    }
    // Looks the document up at each call, so after NewWindow it gives the page of the new current
    // document. The document must have at least one page.
    PVpageC* FirstPage() { return Document()->PageOwner()->Pages()[0]; }
    // Picks a library, types in the Name search box and double clicks the first row shown.
    static void PickByMouse(TemplateDialog& d, const QString& libraryName, const QString& search) {
        QTreeWidgetItem* item = d.libraryItem(libraryName);
        // A failed assertion leaves only this helper, not the test that called it; WhenOpen then
        // closes the dialog and the test's later checks run.
        ASSERT_NE(item, nullptr);
        // Item views take mouse input on their viewport, and visualItemRect is in viewport
        // coordinates too.
        QTest::mouseClick(d.templateTree->viewport(), Qt::LeftButton, {},
                          d.templateTree->visualItemRect(item).center());
        QTest::keyClicks(d.browser()->search_box(0), search);
        ComponentTableView* view = d.browser()->table_view();
        ASSERT_GE(view->model()->rowCount(), 1);
        // The cell is measured after the search text is typed, since filtering decides which
        // template stands in row 0.
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QString userFolder;
};

TEST_F(TemplateBrowserOps, TemplateChoiceGivesNameAndLibraryFolder) {
    // An empty file is enough, as this op only reports the choice and loads nothing. The test
    // writes no index, so the row comes from the file in the folder.
    QFile(userFolder + "/amp.pvt").open(QIODevice::WriteOnly);
    WhenOpen<TemplateDialog>([](TemplateDialog& d) {
        d.browser()->table_view()->selectRow(0);
        QTest::mouseClick(d.Template_Ok, Qt::LeftButton);
    });
    EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), kInsertTemplateAction, ""), PVopNullE);
    // The context gets the bare name and a folder ending in a slash, while the script function in
    // the next test is handed "amp.pvt" with its extension.
    EXPECT_EQ(lastContext.fileName.str(), "amp");
    EXPECT_EQ(lastContext.directory.str(), userFolder.toStdString() + "/");
    WhenOpen<TemplateDialog>([](TemplateDialog& d) { QTest::mouseClick(d.Template_Cancel, Qt::LeftButton); });
    EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), kInsertTemplateAction, ""), PVopCancelE);
    EXPECT_TRUE(chooserTitles.empty()) << "no plain file dialog any more";
}

TEST_F(TemplateBrowserOps, InsertTemplatePicksFromTheBrowserAndInsertsAsOneStep) {
    // A template of two boxes in the User library, listed in its index.
    AddBox();
    AddBox();
    const std::string folder = userFolder.toStdString() + "/";
    ASSERT_EQ(RunOp("TEMPLATEWRITE", Document(), kSaveAsTemplateAction, "amp", &folder), PVopNullE);
    QFile index(userFolder + "/User.rec");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The third field is the description. Four fields are enough for a line here, although Save as
    // Template writes eight.
    index.write("amp | acme | two boxes | User\nzeta | acme | none | User\n");
    index.close();
    QFile(userFolder + "/amp.pvt").copy(userFolder + "/zeta.pvt");
    // The source document is closed and a new one gets a single box, so the counts below are 1
    // before the insert, 1 + 2 = 3 after it and 1 again after one undo.
    sys->CloseObject(Document());
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    AddBox();
    const size_t steps = Document()->History()->UndoHistory().size();
    // The capitals in "AM" must still match "amp"; if they did not, no row would be left and the
    // row count check in PickByMouse would fail.
    WhenOpen<TemplateDialog>([](TemplateDialog& d) { PickByMouse(d, "User", "AM"); });
    Action(kInsertTemplateAction);
    EXPECT_EQ(KidCount(FirstPage()), 3u);
    ASSERT_EQ(Document()->History()->UndoHistory().size(), steps + 1);
    EXPECT_EQ(Document()->History()->UndoHistory().front().Name().str(), "Insert Template");
    EXPECT_EQ(Eval("templateChoice"), "list(\"amp.pvt\", \"" + folder + "\")");
    Document()->Set("Undo", PVvalT());
    EXPECT_EQ(KidCount(FirstPage()), 1u);
    // Next time the browser opens on the library chosen, and a cancel inserts nothing.
    bool remembered = false;
    // The flag starts false and is checked outside the callback, so the test also fails if the
    // browser never opens.
    WhenOpen<TemplateDialog>([&remembered](TemplateDialog& d) {
        remembered = d.libraryItem("User")->isSelected();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    Action(kInsertTemplateAction);
    EXPECT_TRUE(remembered);
    EXPECT_EQ(KidCount(FirstPage()), 1u);
    EXPECT_EQ(Eval("templateChoice"), "cancel");
}

TEST_F(TemplateBrowserOps, ATemplateThatDoesNotLoadIsNamedAndChangesNothing) {
    AddBox();
    // The script makes a box, then fails.
    QFile broken(userFolder + "/broken.pvt");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("decl g = get_new(get_first(pvoId, \"Page\"), \"Box\");\nthis is not a script (;\n");
    broken.close();
    const size_t steps = Document()->History()->UndoHistory().size();
    const std::string folder = userFolder.toStdString() + "/";
    EXPECT_EQ(RunOp("TEMPLATEREAD", Document(), kInsertTemplateAction, "broken", &folder), PVopCancelE);
    // The one kid is the box added at the start; the box made by the script's first line must not
    // stay.
    EXPECT_EQ(KidCount(FirstPage()), 1u);
    EXPECT_EQ(Document()->History()->UndoHistory().size(), steps);
    // A partial load that was merely undone could leave a redo entry, so the redo side has to be
    // empty as well.
    EXPECT_TRUE(Document()->History()->RedoHistory().empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.find(userFolder.toStdString() + "/broken.pvt"), std::string::npos)
        << messages.back().text;
}

TEST_F(TemplateBrowserOps, SaveAsTemplateThenInsertItIntoAnotherDocument) {
    AddBox();
    AddBox();
    WhenOpen<TemplateNew>([](TemplateNew& d) {
        // Typed keys add to whatever the box holds, so it is emptied first to make the name
        // exactly T1.
        d.Name_Box->clear();
        QTest::keyClicks(d.Name_Box, "T1");
        QTest::keyClicks(d.Description_Box, "two boxes");
        d.Library_Combox->setCurrentText("User");
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
    });
    Action(kSaveAsTemplateAction);
    ASSERT_TRUE(QFile::exists(userFolder + "/T1.pvt"));
    QFile index(userFolder + "/User.rec");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // The comparison is exact, down to the spaces and the line end. The second field is empty
    // because the test enters nothing for it, and the fields after the library name are filled in
    // without typing.
    EXPECT_EQ(index.readAll(),
              QByteArray("T1 |  | two boxes | User | PVS_Templates | Available | N/A | N/A\n"));
    // Cancelling the dialog saves nothing.
    WhenOpen<TemplateNew>([](TemplateNew& d) { QTest::mouseClick(d.Cancel_Button, Qt::LeftButton); });
    Action(kSaveAsTemplateAction);
    // T1.pvt from the first save must be the only template left after the cancel.
    EXPECT_EQ(QDir(userFolder).entryList({"*.pvt"}), QStringList({"T1.pvt"}));

    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVobjC* other = Document();
    ASSERT_EQ(KidCount(FirstPage()), 0u);
    bool listed = false;
    WhenOpen<TemplateDialog>([&listed](TemplateDialog& d) {
        // The row count is tested first, so item(0, 1) is read only when a row exists. Column 1
        // holds the description.
        listed = d.templateModel()->rowCount() == 1 && d.templateModel()->item(0, 1)->text() == "two boxes";
        PickByMouse(d, "User", "T1");
    });
    Action(kInsertTemplateAction);
    EXPECT_TRUE(listed);
    // The insert must go into the current document and not open another one.
    EXPECT_EQ(Document(), other);
    EXPECT_EQ(KidCount(FirstPage()), 2u) << "the page holds what was saved";
}

} // namespace

namespace {

// The installed library: every template its index lists is there and loads into a new document.
TEST_F(TemplateBrowserOps, InstalledTemplatesAreListedAndLoad) {
    const QString installed = QString(PVS_EXAMPLES) + "/../circuit/templates";
    // Replaces the fixture's two libraries with this single one; TearDown unsets the variable as
    // usual.
    setenv("QY_TEMPLATE_BROWSER_PATH", ("Product|" + installed).toLocal8Bit().constData(), 1);
    QStringList names;
    {
        // The dialog is never shown: constructing it is enough to fill the model. The block
        // destroys it before documents are closed and opened below.
        TemplateDialog d(nullptr);
        for (int r = 0; r < d.templateModel()->rowCount(); ++r) {
            EXPECT_FALSE(d.templateModel()->item(r, 1)->text().isEmpty()) << "listed with a description";
            names << d.templateModel()->item(r, 0)->text();
        }
    }
    // Names and order must both match, so a change to the installed index needs the same change
    // here.
    EXPECT_EQ(names, QStringList({"BandPassResponse", "SmithChartMatch"}));
    const std::string folder = installed.toStdString() + "/";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // A fresh document for each template keeps the kids of one from counting towards the next.
        sys->CloseObject(Document());
        ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
        EXPECT_EQ(RunOp("TEMPLATEREAD", Document(), kInsertTemplateAction, name.toStdString(), &folder),
                  PVopNullE);
        EXPECT_GE(KidCount(FirstPage()), 2u);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list. Clearing afterwards keeps one template's messages from failing the next.
        EXPECT_TRUE(messages.empty()) << messages.front().text;
        messages.clear();
    }
}

} // namespace
