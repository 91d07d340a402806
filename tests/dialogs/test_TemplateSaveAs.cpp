// The Save As Template dialog over temporary libraries: the index line a save enters, the overwrite
// question, the library and vendor offered again, Browse, and typed values or media that must not be
// written.
#include "MessageBoxTestSupport.h"
#include "TemplateLibrarySupport.h"

#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/LibraryBrowserWidget.h"
#include "dialogs/templates/TemplateDialog.h"
#include "dialogs/templates/TemplateNew.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace {

using namespace pvsTemplateBrowser;

// Fill sets the four text boxes and leaves the library box alone, so a test that wants another
// library than the preselected one has to choose it itself. The note is emptied unless one is
// given.
class TemplateSaveAs : public TemplateLibraryTest {
protected:
    static void Fill(TemplateNew& d, const QString& name, const QString& description = "description",
                     const QString& vendor = "vendor", const QString& note = QString()) {
        d.Name_Box->setText(name);
        d.Description_Box->setText(description);
        d.Vendor_Box->setText(vendor);
        d.Note_Box->setText(note);
    }
    static QStringList ComboItems(TemplateNew& d) {
        QStringList items;
        for (int i = 0; i < d.Library_Combox->count(); ++i)
            items << d.Library_Combox->itemText(i);
        return items;
    }
};

TEST_F(TemplateSaveAs, ANewTemplateGetsItsLineAndTheControlFileWithoutAQuestion) {
    UseLibraries({"Product", "User", "Customized"});
    TemplateNew d(nullptr);
    EXPECT_EQ(d.windowTitle(), "Plotview - Save As Template");
    EXPECT_EQ(d.Name_Box->text(), "NewTemplate");
    EXPECT_EQ(ComboItems(d), QStringList({"User", "Customized"})) << "installed libraries are never offered";
    EXPECT_EQ(d.Library_Combox->currentText(), "User");
    // The name saved is the one the index's readers find again: no blanks around it, and only a final
    // ".pvt" goes.
    const struct {
        // Blanks go before the suffix is looked at, and one ".pvt" is cut: "a.pvt.pvt " becomes
        // "a.pvt.pvt" and then "a.pvt". "n.pvtx" does not end in ".pvt" and stays whole.
        const char* typed;
        const char* note;
        const char* name;
        const char* line;
    } saves[] = {
        {"T1", "", "T1", "T1 | vendor | description | User | PVS_Templates | Available | N/A | N/A"},
        {"T2.pvt", "N", "T2", "T2 | vendor | description | User | PVS_Templates | Available,N | N/A | N/A"},
        {" T3 ", "", "T3", "T3 | vendor | description | User | PVS_Templates | Available | N/A | N/A"},
        {"n.pvtx", "", "n.pvtx", "n.pvtx | vendor | description | User | PVS_Templates | Available | N/A | N/A"},
        {"a.pvt.pvt ", "", "a.pvt", "a.pvt | vendor | description | User | PVS_Templates | Available | N/A | N/A"},
    };
    QStringList lines;
    for (const auto& s : saves) {
        SCOPED_TRACE(s.typed);
        // A successful save hides the dialog, so the same object is shown again for each round. No
        // box handler is set: the names are new, and a question here would go unanswered.
        d.show();
        Fill(d, s.typed, "description", "vendor", s.note);
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
        lines << s.line;
        EXPECT_EQ(IndexLines("User"), lines);
        EXPECT_FALSE(d.isVisible());
        // The save writes the index line and leaves name and folder for the caller to use; the
        // template file itself is not written by the dialog, as the next test does that by hand.
        EXPECT_EQ(d.templateName, s.name);
        EXPECT_EQ(d.templateFolder, Folder("User"));
    }
    QFile control(Folder("User") + "/User.ctl");
    ASSERT_TRUE(control.open(QIODevice::ReadOnly));
    EXPECT_EQ(control.readAll(), QByteArray("#@ \tUser \tUser.rec\n"));
}

// A name typed with a blank after it, saved twice: one line, and the browser lists the template with the
// details typed (the line and the file name the same template).
TEST_F(TemplateSaveAs, ANameTypedWithBlanksKeepsItsLineAndFile) {
    UseLibraries({"User"});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TemplateNew d(nullptr);
        Fill(d, "T6 ", "my description", "me", "note");
        d.show();
        bool asked = false;
        // The handler is set only in the second round, when the line and file of the first are
        // there; in the first round a question would be an error.
        if (i == 1)
            pvsWhenBoxOpens([&asked](QMessageBox& box) {
                asked = true;
                pvsPressOnBox(box, BoxPressE::YesE);
            });
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
        EXPECT_EQ(asked, i == 1) << "the second save replaces the first";
        ASSERT_EQ(d.templateName, "T6");
        // The test plays the caller's part and writes the file from the two values the dialog
        // left. The name has no blank, so the file is T6.pvt, which the line "T6" can be matched
        // to.
        QFile file(d.templateFolder + "/" + d.templateName + ".pvt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("// t\n");
    }
    EXPECT_EQ(IndexLines("User"),
              QStringList({"T6 | me | my description | User | PVS_Templates | Available,note | N/A | N/A"}));
    TemplateDialog browser(nullptr);
    QStandardItemModel* model = browser.templateModel();
    // One row carrying the typed details shows that line and file were joined under one name.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0, 0)->text(), "T6");
    EXPECT_EQ(model->item(0, 1)->text(), "my description");
    EXPECT_EQ(model->item(0, 5)->text(), "note");
}

TEST_F(TemplateSaveAs, AListedNameIsAskedForEvenWithoutItsFile) {
    UseLibraries({"User"});
    // T1 is listed twice, once in the full layout and once short, and has no template file, so the
    // question can only come from the index.
    const QStringList before = {"T1 | a | old | User | K | Hidden,x | r6 | r7", "T9 | b | other | User",
                                "T1 | c | again | User"};
    WriteIndex("User", before);
    // No answers Cancel afterwards: nothing saved, nothing written.
    {
        TemplateNew d(nullptr);
        d.show();
        Fill(d, "T1", "new");
        pvsWhenBoxOpens([](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Template Exists");
            EXPECT_EQ(box.text(), "Overwrite existing template \"T1\"?");
            pvsPressOnBox(box, BoxPressE::NoE);
        });
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // An empty templateName is how a caller can tell that nothing was saved, both while the
        // dialog is open and after Cancel.
        EXPECT_TRUE(d.templateName.isEmpty());
        QTest::mouseClick(d.Cancel_Button, Qt::LeftButton);
        EXPECT_TRUE(d.templateName.isEmpty());
        EXPECT_TRUE(d.templateFolder.isEmpty());
        EXPECT_EQ(IndexLines("User"), before);
    }
    // Yes rewrites every line of that name in place and keeps the others in their order.
    TemplateNew d(nullptr);
    d.show();
    Fill(d, "T1", "new");
    pvsWhenBoxOpens([](QMessageBox& box) { pvsPressOnBox(box, BoxPressE::YesE); });
    QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
    // Each T1 line is rebuilt from its own old line: the first keeps K, Hidden, r6 and r7 and
    // loses the note "x", since none was typed, while the short one gets the defaults.
    EXPECT_EQ(IndexLines("User"),
              QStringList({"T1 | vendor | new | User | K | Hidden | r6 | r7", "T9 | b | other | User",
                           "T1 | vendor | new | User | PVS_Templates | Available | N/A | N/A"}));
    EXPECT_EQ(d.templateName, "T1");
}

TEST_F(TemplateSaveAs, AnExistingFileIsAskedForAndANewLineNeverInheritsTheLastOne) {
    UseLibraries({"User"});
    // The last line in the index has Hidden and a note, which a new line must not pick up. T1 has
    // a file but no line, so here the question comes from the file.
    WriteIndex("User", {"Old | v | d | User | PVS_Templates | Hidden,secret | r6 | r7"});
    WriteTemplates("User", {"T1"});
    TemplateNew d(nullptr);
    d.show();
    Fill(d, "T1");
    bool asked = false;
    pvsWhenBoxOpens([&asked](QMessageBox& box) {
        asked = true;
        pvsPressOnBox(box, BoxPressE::YesE);
    });
    QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(IndexLines("User").last(),
              "T1 | vendor | description | User | PVS_Templates | Available | N/A | N/A");
}

TEST_F(TemplateSaveAs, LibraryAndVendorOfLastTimeAreOffered) {
    UseLibraries({"User", "Customized"});
    {
        TemplateNew d(nullptr);
        // The vendor is empty only while nothing has been remembered, so the test depends on
        // starting with no stored vendor.
        EXPECT_TRUE(d.Vendor_Box->text().isEmpty());
        d.Library_Combox->setCurrentText("Customized");
        d.show();
        // Refused for its name, the vendor and library are still remembered.
        Fill(d, "", "d", "Acme");
        pvsWhenBoxOpens([](QMessageBox& box) { pvsPressOnBox(box, BoxPressE::OkE); });
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
    }
    // The first dialog has gone out of scope, so what this one offers was stored outside it. It is
    // offered right after construction, without show.
    TemplateNew d(nullptr);
    EXPECT_EQ(d.Vendor_Box->text(), "Acme");
    EXPECT_EQ(d.Library_Combox->currentText(), "Customized");
}

TEST_F(TemplateSaveAs, ValuesThatWouldBreakTheIndexAreRefusedByField) {
    UseLibraries({"User"});
    const struct {
        const char* what;
        QString name, description, vendor, note;
        const char* field;
    } cases[] = {
        {"empty name", "", "d", "v", "", "Name"},
        {"bar in name", "a|b", "d", "v", "", "Name"},
        {"slash in name", "lib/a", "d", "v", "", "Name"},
        {"line break in name", "a\nb", "d", "v", "", "Name"},
        {"bar in vendor", "T", "d", "v|w", "", "Vendor"},
        {"line break in description", "T", "one\ntwo", "v", "", "Description"},
        {"line break in note", "T", "d", "v", "a\r\nb", "Note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateNew d(nullptr);
        d.show();
        Fill(d, c.name, c.description, c.vendor, c.note);
        QString text;
        pvsWhenBoxOpens([&text](QMessageBox& box) {
            text = box.text();
            pvsPressOnBox(box, BoxPressE::OkE);
        });
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
        EXPECT_TRUE(text.startsWith(QString(c.field) + ":")) << text.toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.templateName.isEmpty());
        EXPECT_EQ(IndexLines("User"), QStringList({"<none>"}));
    }
}

TEST_F(TemplateSaveAs, NoLibraryOrAReadOnlyMediumWritesNothing) {
    // Only installed libraries: nothing to save into, and no index anywhere else.
    UseLibraries({"Product"});
    {
        TemplateNew d(nullptr);
        d.show();
        EXPECT_EQ(d.Library_Combox->count(), 0);
        // The name is still the valid "NewTemplate" the dialog starts with, so the refusal can
        // only be about the library.
        QString text;
        pvsWhenBoxOpens([&text](QMessageBox& box) {
            text = box.text();
            pvsPressOnBox(box, BoxPressE::OkE);
        });
        QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
        EXPECT_TRUE(text.startsWith("Library:")) << text.toStdString();
        EXPECT_TRUE(d.templateFolder.isEmpty());
        // With neither folder nor library name, an index path put together as folder, slash, name
        // and ".rec" would be "/.rec" or, relative to the working folder, ".rec".
        EXPECT_FALSE(QFile::exists("/.rec"));
        EXPECT_FALSE(QFile::exists(".rec"));
    }
    UseLibraries({"User"});
    WriteIndex("User", {"A | v | d | User"});
    // The values typed below are valid and the library exists, so the gate is what stops this
    // save. It is put back before the checks, because it is shared by the class.
    const auto previous = TemplateBaseC::setWriteGate([](const QString&) { return false; });
    TemplateNew d(nullptr);
    d.show();
    Fill(d, "T1");
    QString title;
    pvsWhenBoxOpens([&title](QMessageBox& box) {
        title = box.windowTitle();
        pvsPressOnBox(box, BoxPressE::OkE);
    });
    QTest::mouseClick(d.Ok_Button, Qt::LeftButton);
    TemplateBaseC::setWriteGate(previous);
    EXPECT_EQ(title, "Template Browser File Readonly");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.templateName.isEmpty());
    EXPECT_EQ(IndexLines("User"), QStringList({"A | v | d | User"}));
}

TEST_F(TemplateSaveAs, BrowseCopiesAChosenTemplatesFieldsAndACancelNone) {
    UseLibraries({"User"});
    WriteIndex("User", {"Amp | Acme | lna | User | PVS_Templates | Available,tuned | N/A | N/A"});
    WriteTemplates("User", {"Amp"});
    TemplateNew d(nullptr);
    d.show();
    Fill(d, "Mine", "mine", "me", "x");
    // The click on Browse returns only when the browser has closed, so the answer is queued first
    // and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* browser = qobject_cast<TemplateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        QTest::mouseClick(browser->Template_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(d.Browser_Button, Qt::LeftButton);
    EXPECT_EQ(d.Name_Box->text(), "Mine");
    EXPECT_EQ(d.Note_Box->text(), "x");
    QTimer::singleShot(0, [] {
        auto* browser = qobject_cast<TemplateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        // The one library holds one template, so row 0 is Amp.
        browser->browser()->table_view()->selectRow(0);
        QTest::mouseClick(browser->Template_Ok, Qt::LeftButton);
    });
    QTest::mouseClick(d.Browser_Button, Qt::LeftButton);
    // Ok replaces what was typed, name and note included. The note box gets "tuned" without the
    // status, since "Available,tuned" is split at the comma.
    EXPECT_EQ(d.Name_Box->text(), "Amp");
    EXPECT_EQ(d.Description_Box->text(), "lna");
    EXPECT_EQ(d.Vendor_Box->text(), "Acme");
    EXPECT_EQ(d.Note_Box->text(), "tuned");
    EXPECT_EQ(d.Library_Combox->currentText(), "User");
}

} // namespace
