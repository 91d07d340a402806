// Deleting templates and editing their properties from the template table's row menu, over temporary
// libraries: index lines, template files and rows, renames over other templates, several templates at
// once, and what is refused or cannot be written.
#include "MessageBoxTestSupport.h"
#include "TemplateLibrarySupport.h"

#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/DeleteConfirm.h"
#include "dialogs/templates/LibraryBrowserWidget.h"
#include "dialogs/templates/TemplateDialog.h"
#include "dialogs/templates/TemplateProperty.h"

#include <QAction>
#include <QFile>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace pvsTemplateBrowser;

// A dialog over two temporary libraries with five rows: T1 to T3 and C1 have index lines, and
// Loose is a template file without one. A test that writes its own index files builds the dialog
// anew and fetches view again.
class TemplateProperties : public TemplateLibraryTest {
protected:
    void SetUp() override {
        TemplateLibraryTest::SetUp();
        // T3's line stops after the library, so a rewrite of it shows the defaults being filled
        // in. T2 is Hidden and still has a row in the table.
        WriteIndex("User",
                   {"T1 | v1 | one | User | PVS_Templates | Available,n1 | N/A | N/A",
                    "T2 | v2 | two | User | PVS_Templates | Hidden | N/A | N/A", "T3 | v3 | three | User"});
        WriteTemplates("User", {"T1", "T2", "T3", "Loose"});
        WriteIndex("Customized", {"C1 | vc | c | Customized"});
        WriteTemplates("Customized", {"C1"});
        UseLibraries({"User", "Customized"});
        dialog = std::make_unique<TemplateDialog>(nullptr);
        view = dialog->browser()->table_view();
    }
    void TearDown() override {
        dialog.reset();
        TemplateLibraryTest::TearDown();
    }
    // Selects the shown rows of these names (in this order; a name as "Library:Name" picks its library).
    void Select(const QStringList& names) {
        view->clearSelection();
        for (const QString& wanted : names) {
            // section with -1 takes the part after the last colon, or the whole string when there
            // is none, so "T1" and "User:T1" both give the name "T1".
            const QString library = wanted.contains(':') ? wanted.section(':', 0, 0) : QString();
            const QString name = wanted.section(':', -1);
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex at = view->model()->index(r, 0);
                if (at.data().toString() != name) continue;
                if (!library.isEmpty() && at.siblingAtColumn(3).data().toString() != library) continue;
                // Rows are added to the selection one by one, which is why the old selection is
                // cleared first and why the order of names matters. The loop stops at the first
                // match, so a name shown twice picks one row, and a name that is not shown picks
                // none without failing.
                view->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                break;
            }
        }
    }
    QStringList Shown() const {
        QStringList names;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            names << view->model()->index(r, 3).data().toString() + ":" +
                         view->model()->index(r, 0).data().toString();
        names.sort();
        return names;
    }
    // The first row of that name counts, whatever its library. Columns used in these tests are 0
    // name, 1 description, 2 vendor, 3 library and 5 note; "<no row>" keeps a missing row apart
    // from an empty cell.
    QString Cell(const QString& name, int column) const {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == name)
                return view->model()->index(r, column).data().toString();
        return "<no row>";
    }
    // Opens the property dialog for the selection and acts on it while it runs.
    void EditProperties(std::function<void(TemplateProperty&)> act) {
        // The call is queued before prop_dialog, which returns only when the dialog has closed, so
        // the timer fires inside the dialog's own event loop. The ASSERT in the lambda leaves the
        // lambda and not the test.
        QTimer::singleShot(0, [this, act] {
            TemplateProperty* p = view->property_dialog();
            ASSERT_NE(p, nullptr);
            act(*p);
            // A dialog left open by a refusal or an answer of No would keep prop_dialog from
            // returning, so it is closed here.
            if (p && p->isVisible()) p->close();
        });
        view->prop_dialog();
    }
    // Runs the deletion question and answers it; beforeAnswer runs while it is open.
    void Delete(bool confirm = true, std::function<void()> beforeAnswer = {}) {
        // Use this only when the selection holds something that can be deleted: for installed
        // templates alone no question opens, and the ASSERT would fail. beforeAnswer is the place
        // to read the question or to prepare for a message box that follows the answer.
        QTimer::singleShot(0, [this, confirm, beforeAnswer] {
            DeleteConfirm* c = view->delete_dialog();
            ASSERT_NE(c, nullptr);
            if (beforeAnswer) beforeAnswer();
            QTest::mouseClick(c->buttonBox->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        view->delete_row();
    }

    std::unique_ptr<TemplateDialog> dialog;
    ComponentTableView* view = nullptr;
};

TEST_F(TemplateProperties, DeletingRemovesLinesFilesAndRowsOfEachLibrary) {
    Select({"T3", "C1", "T1"});
    QString listed;
    // This timer is queued ahead of the one in Delete, so it reads the question before Cancel
    // closes it. The names come in the order they were selected, not sorted.
    QTimer::singleShot(0, [this, &listed] {
        listed = view->delete_dialog()->textEdit->toPlainText();
        EXPECT_EQ(view->delete_dialog()->windowTitle(), "Confirm Template Deletion");
    });
    Delete(false);
    EXPECT_EQ(listed, "T3\nC1\nT1\n");
    EXPECT_EQ(Shown().size(), 5) << "Cancel deletes nothing";
    Delete();
    EXPECT_EQ(IndexLines("User"), QStringList({"T2 | v2 | two | User | PVS_Templates | Hidden | N/A | N/A"}));
    EXPECT_EQ(IndexLines("Customized"), QStringList());
    for (const char* gone : {"User/T1", "User/T3", "Customized/C1"})
        EXPECT_FALSE(TemplateExists(QString(gone).section('/', 0, 0), QString(gone).section('/', 1))) << gone;
    EXPECT_EQ(Shown(), QStringList({"User:Loose", "User:T2"}));
}

TEST_F(TemplateProperties, DeletionGoesByFolderKeepsInstalledTemplatesAndReadsNamesUpToTheBar) {
    // Two libraries named User in two folders, an installed library, and a line written without spaces.
    const QString other = Folder("elsewhere");
    WriteIndex("User", {"T1|x|y|User", "K | v | keep | User"}, other);
    WriteTemplates("User", {"T1", "K"}, other);
    WriteIndex("Product", {"P1 | v | p | Product"});
    WriteTemplates("Product", {"P1"});
    UseLibraries({"User", "User|" + other, "Product"});
    // view still points into the old dialog, which this assignment destroys, so it has to be
    // fetched again before use.
    dialog = std::make_unique<TemplateDialog>(nullptr);
    view = dialog->browser()->table_view();
    view->clearSelection();
    // Rows are picked here by hand, because Select stops at the first match and both T1 rows, one
    // from each folder, have to be selected.
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex at = view->model()->index(r, 0);
        if (at.data().toString() == "T1" || at.data().toString() == "P1")
            view->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    Delete();
    EXPECT_EQ(IndexLines("User", other), QStringList({"K | v | keep | User"}));
    EXPECT_FALSE(QFile::exists(other + "/T1.pvt"));
    EXPECT_FALSE(TemplateExists("User", "T1"));
    EXPECT_EQ(IndexLines("User").size(), 2);
    EXPECT_TRUE(TemplateExists("Product", "P1")) << "installed templates stay";
    EXPECT_EQ(IndexLines("Product"), QStringList({"P1 | v | p | Product"}));
    EXPECT_TRUE(Shown().contains("Product:P1"));
    EXPECT_FALSE(Shown().contains("User:T1"));
}

// A row is deleted from, and its properties written to, the index file of the library that holds its
// template, whatever its line says; an installed library's template stays even when its line names no
// library.
TEST_F(TemplateProperties, RowsGoByTheLibraryThatHoldsThem) {
    // P1 and U3 name no library in their lines, and U1 names "Mine", which is not in the list, so
    // the line's text cannot lead to the right index file; the folder has to.
    WriteIndex("Product", {"P1 | vendor | installed one"});
    WriteTemplates("Product", {"P1"});
    WriteIndex("User", {"U1 | v | one | Mine", "U2 | v | two | User", "U3 | v | three"});
    WriteTemplates("User", {"U1", "U2", "U3"});
    UseLibraries({"Product", "User"});
    dialog = std::make_unique<TemplateDialog>(nullptr);
    view = dialog->browser()->table_view();
    // The Library column shows the line's library, or the one that holds it where the line names none.
    EXPECT_EQ(Cell("P1", 3), "Product");
    EXPECT_EQ(Cell("U1", 3), "Mine");
    EXPECT_EQ(Cell("U3", 3), "User");

    // An installed template alone: no question, a message that says why, nothing deleted.
    Select({"P1"});
    view->update_menu_actions();
    EXPECT_FALSE(view->delete_action()->isEnabled());
    QString told;
    pvsWhenBoxOpens([&told](QMessageBox& box) {
        told = box.text();
        pvsPressOnBox(box, BoxPressE::OkE);
    });
    view->delete_row();
    EXPECT_TRUE(told.contains("Installed templates cannot be deleted")) << told.toStdString();
    EXPECT_TRUE(told.contains("P1")) << told.toStdString();
    EXPECT_TRUE(TemplateExists("Product", "P1"));
    EXPECT_EQ(IndexLines("Product"), QStringList({"P1 | vendor | installed one"}));

    // The properties of a template whose line names another library rewrite its own library's line.
    Select({"U1"});
    EditProperties([](TemplateProperty& p) {
        p.Descrip_Box->setText("first");
        QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
    });
    // The line is written out in the full layout with its own library text "Mine" kept, and no
    // Mine.rec appears, so that text does not choose the file.
    EXPECT_EQ(IndexLines("User")[0], "U1 | v | first | Mine | PVS_Templates | Available | N/A | N/A");
    EXPECT_FALSE(QFile::exists(Folder("User") + "/Mine.rec"));

    // Deleting it takes its line and its file; the installed template selected with it is named in the
    // question and stays.
    Select({"U1", "P1"});
    QString label, listed;
    Delete(true, [this, &label, &listed] {
        label = view->delete_dialog()->label->text();
        listed = view->delete_dialog()->textEdit->toPlainText();
    });
    EXPECT_EQ(listed, "U1\n");
    EXPECT_TRUE(label.contains("installed templates stay: P1")) << label.toStdString();
    EXPECT_FALSE(TemplateExists("User", "U1"));
    EXPECT_EQ(IndexLines("User"), QStringList({"U2 | v | two | User", "U3 | v | three"}));
    EXPECT_TRUE(TemplateExists("Product", "P1"));
    EXPECT_EQ(Cell("U1", 0), "<no row>");
}

TEST_F(TemplateProperties, AFailedDeletionKeepsItsRowsAndSaysSo) {
    Select({"T1", "C1"});
    const auto previous =
        TemplateBaseC::setWriteGate([](const QString& path) { return !path.contains("/User/"); });
    QString text;
    Delete(true, [&text] {
        // The handler is set while the question is open, since the message about the failure comes
        // only after the answer.
        pvsWhenBoxOpens([&text](QMessageBox& box) {
            text = box.text();
            pvsPressOnBox(box, BoxPressE::OkE);
        });
    });
    TemplateBaseC::setWriteGate(previous);
    EXPECT_TRUE(text.contains("User.rec")) << text.toStdString();
    // Where the index cannot be rewritten, the template file stays as well, so line, file and row
    // still agree.
    EXPECT_TRUE(TemplateExists("User", "T1"));
    EXPECT_EQ(IndexLines("User").size(), 3);
    EXPECT_TRUE(Shown().contains("User:T1"));
    EXPECT_FALSE(Shown().contains("Customized:C1")) << "the other library's deletion went through";
}

TEST_F(TemplateProperties, RenamingOverAnotherTemplateAsksFirst) {
    // No comes first because it must leave everything as it was for the second round; Yes uses up
    // T1.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Select({"T1"});
        QFile::remove(Folder("User") + "/T2.pvt.bak");
        EditProperties([yes](TemplateProperty& p) {
            EXPECT_EQ(p.Name_Box->text(), "T1");
            EXPECT_EQ(p.Note_Box->text(), "n1");
            EXPECT_FALSE(p.Library_Box->isEnabled());
            // The typed suffix is dropped before the name is compared, so "T2.pvt" asks about "T2"
            // and the file becomes T2.pvt, not T2.pvt.pvt.
            p.Name_Box->setText("T2.pvt");
            pvsWhenBoxOpens([yes](QMessageBox& box) {
                EXPECT_EQ(box.text(), "Overwrite existing template \"T2\"?");
                pvsPressOnBox(box, yes ? BoxPressE::YesE : BoxPressE::NoE);
            });
            QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
        });
        if (!yes) {
            EXPECT_EQ(IndexLines("User").size(), 3);
            EXPECT_TRUE(TemplateExists("User", "T1"));
            EXPECT_EQ(Cell("T1", 1), "one");
            EXPECT_EQ(Cell("T2", 1), "two");
        }
    }
    // T1's line takes the new name in its own place and the old T2 line goes, which makes three
    // lines two. "Available,n1" comes from T1; the T2 replaced was Hidden.
    EXPECT_EQ(IndexLines("User"),
              QStringList({"T2 | v1 | one | User | PVS_Templates | Available,n1 | N/A | N/A",
                           "T3 | v3 | three | User"}));
    EXPECT_FALSE(TemplateExists("User", "T1"));
    QFile file(Folder("User") + "/T2.pvt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("// template T1\n"));
    EXPECT_EQ(Shown(), QStringList({"Customized:C1", "User:Loose", "User:T2", "User:T3"}));
    EXPECT_EQ(Cell("T2", 1), "one") << "the renamed row carries its own values";
}

TEST_F(TemplateProperties, RenamingOntoAListedNameWithoutFileAsksAndTouchesOnlyItsLibrary) {
    // Ghost has a line but no file in User and a file but no line in Customized. The question has
    // to come from the line in User, and the overwrite must not reach the row in Customized.
    WriteIndex("User", {"T1 | v1 | one | User", "Ghost | g | listed only | User"});
    WriteTemplates("Customized", {"Ghost"});
    dialog = std::make_unique<TemplateDialog>(nullptr);
    view = dialog->browser()->table_view();
    Select({"User:T1"});
    bool asked = false;
    EditProperties([&asked](TemplateProperty& p) {
        p.Name_Box->setText("Ghost");
        pvsWhenBoxOpens([&asked](QMessageBox& box) {
            asked = true;
            pvsPressOnBox(box, BoxPressE::YesE);
        });
        QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(IndexLines("User"),
              QStringList({"Ghost | v1 | one | User | PVS_Templates | Available | N/A | N/A"}));
    EXPECT_TRUE(Shown().contains("Customized:Ghost")) << "another library's row of that name stays";
    EXPECT_TRUE(Shown().contains("User:Ghost"));
}

TEST_F(TemplateProperties, SeveralTemplatesChangeOnlyTheFieldsEdited) {
    Select({"T1", "T2", "T3"});
    EditProperties([](TemplateProperty& p) {
        // One name cannot serve several templates, so the box is disabled. Boxes left alone keep
        // each template's own value: T1 keeps its note, T2 its status, and T3's short line is
        // filled up with defaults.
        EXPECT_FALSE(p.Name_Box->isEnabled());
        EXPECT_TRUE(p.Name_Box->text().isEmpty());
        p.Vendor_Box->setText("Acme");
        QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
    });
    EXPECT_EQ(IndexLines("User"),
              QStringList({"T1 | Acme | one | User | PVS_Templates | Available,n1 | N/A | N/A",
                           "T2 | Acme | two | User | PVS_Templates | Hidden | N/A | N/A",
                           "T3 | Acme | three | User | PVS_Templates | Available | N/A | N/A"}));
    for (const char* name : {"T1", "T2", "T3"})
        EXPECT_EQ(Cell(name, 2), "Acme") << name;
    EXPECT_EQ(Cell("T1", 1), "one");
    EXPECT_EQ(Cell("T1", 5), "n1");
}

TEST_F(TemplateProperties, AnUnlistedTemplateGetsALineAndOtherLibrariesOnlyAMessage) {
    Select({"Loose"});
    EditProperties([](TemplateProperty& p) {
        p.Descrip_Box->setText("found");
        QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
    });
    // The new line is added at the end. The vendor is empty, so its two separators meet as "|  |".
    EXPECT_EQ(IndexLines("User").last(), "Loose |  | found | User | PVS_Templates | Available | N/A | N/A");
    EXPECT_EQ(Cell("Loose", 1), "found");
    Select({"T1", "C1"});
    QString title;
    pvsWhenBoxOpens([&title](QMessageBox& box) {
        title = box.windowTitle();
        pvsPressOnBox(box, BoxPressE::OkE);
    });
    // A selection across two libraries gets a message and no property dialog, so prop_dialog is
    // called directly; EditProperties would fail on the missing dialog.
    view->prop_dialog();
    EXPECT_EQ(title, "Update Properties Failed");
    EXPECT_EQ(view->property_dialog(), nullptr);
}

TEST_F(TemplateProperties, RefusedValuesAndReadOnlyMediaChangeNothing) {
    const QStringList before = IndexLines("User");
    const struct {
        const char* what;
        const char* box;
        QString value;
        const char* field;
    } cases[] = {
        {"empty name", "Name", "", "Name"},
        {"bar in name", "Name", "a|b", "Name"},
        {"slash in name", "Name", "../x", "Name"},
        {"bar in vendor", "Vendor", "a|b", "Vendor"},
        {"line break in note", "Note", "a\nb", "Note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select({"T1"});
        QString text;
        bool stayedOpen = false;
        EditProperties([&](TemplateProperty& p) {
            // The boxes are found by object name, so "Name" leads to Name_Box; renaming a box
            // breaks this lookup at run time, not when compiling.
            QLineEdit* box = p.findChild<QLineEdit*>(QString(c.box) + "_Box");
            ASSERT_NE(box, nullptr);
            box->setText(c.value);
            pvsWhenBoxOpens([&text](QMessageBox& b) {
                text = b.text();
                pvsPressOnBox(b, BoxPressE::OkE);
            });
            QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
            // Read inside the callback, because EditProperties closes a dialog that is still open
            // as soon as the callback returns.
            stayedOpen = p.isVisible();
        });
        EXPECT_TRUE(text.startsWith(QString(c.field) + ":")) << text.toStdString();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(IndexLines("User"), before);
        EXPECT_EQ(Cell("T1", 1), "one");
    }
    Select({"T1"});
    const auto previous = TemplateBaseC::setWriteGate([](const QString&) { return false; });
    QString title;
    EditProperties([&title](TemplateProperty& p) {
        // The value is a valid one, so the message must come from the refused write and not from
        // the check of the fields.
        p.Descrip_Box->setText("changed");
        pvsWhenBoxOpens([&title](QMessageBox& b) {
            title = b.windowTitle();
            pvsPressOnBox(b, BoxPressE::OkE);
        });
        QTest::mouseClick(p.Ok_Button, Qt::LeftButton);
    });
    TemplateBaseC::setWriteGate(previous);
    EXPECT_EQ(title, "Template Browser File Readonly");
    EXPECT_EQ(IndexLines("User"), before);
    EXPECT_EQ(Cell("T1", 1), "one");
}

} // namespace
