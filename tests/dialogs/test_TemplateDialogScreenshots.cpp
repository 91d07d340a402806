// Pictures of the template browser's dialogs on a real X server at 1366x768 and 1920x1080: the Insert
// Template dialog with a library chosen and a search typed (tree, search row and table line up), the Save
// As Template dialog, the property dialog and the deletion question. Each lies whole on the screen with
// its fields and buttons inside it.
#include "DialogScreenshot.h"
#include "TemplateLibrarySupport.h"
#include "XvfbChild.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/DeleteConfirm.h"
#include "dialogs/templates/LibraryBrowserWidget.h"
#include "dialogs/templates/TemplateDialog.h"
#include "dialogs/templates/TemplateNew.h"
#include "dialogs/templates/TemplateProperty.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace pvsTemplateBrowser;

const QStringList kTemplatePictures = {"insert-template", "save-as-template", "template-property",
                                       "delete-templates"};

QStringList templatePicturesAt(const QString& size) {
    QStringList names;
    for (const QString& name : kTemplatePictures)
        names << name + "-" + size;
    return names;
}

TEST(TemplateDialogScreenshots, AtTwoScreenSizes) {
    pvsCheckDialogScreenshots("TemplateDialogScreenshotsChild.*", templatePicturesAt("1366x768"),
                              "1366x768x24");
    pvsCheckDialogScreenshots("TemplateDialogScreenshotsChild.*", templatePicturesAt("1920x1080"),
                              "1920x1080x24");
}

// The dialog lies on the screen and every shown field and button lies whole inside it.
void expectTemplateDialogWhole(QWidget* dialog) {
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()))
        << dialog->objectName().toStdString();
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w))) continue;
        if (qobject_cast<SearchLineEdit*>(w)) continue; // the search row scrolls with the table
        const QRect place = w->geometry().translated(w->parentWidget()->mapTo(dialog, QPoint()));
        EXPECT_TRUE(dialog->rect().contains(place)) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

// The widgets the Tab key visits from the first one, up to and including last.
QStringList tabOrder(QWidget* first, QWidget* last) {
    QStringList names;
    QWidget* w = first;
    for (int guard = 0; w && guard < 30; ++guard) {
        if (w->focusPolicy() & Qt::TabFocus && w->isEnabled()) names << w->objectName();
        if (w == last) break;
        w = w->nextInFocusChain();
    }
    return names;
}

class TemplateDialogScreenshotsChild : public TemplateLibraryTest {};

TEST_F(TemplateDialogScreenshotsChild, Pictures) {
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = QString("%1x%2").arg(screen.width()).arg(screen.height());
    WriteIndex("User",
               {"BandPass | Acme Filters | Band-pass response with a -3 dB marker | User | PVS_Templates | "
                "Available,fc = 1 MHz | N/A | N/A",
                "LowNoiseAmp | Acme RF | Gain and noise figure of an LNA | User",
                "Mixer | Acme RF | Conversion gain | User | PVS_Templates | Available,tuned | N/A | N/A"});
    WriteTemplates("User", {"BandPass", "LowNoiseAmp", "Mixer", "Scratch"});
    WriteIndex("Customized", {"SmithMatch | Lab | Input match on a Smith chart | Customized"});
    WriteTemplates("Customized", {"SmithMatch"});
    UseLibraries({"Product", "Customized", "User"});

    TemplateDialog browser(nullptr);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QTreeWidgetItem* user = browser.libraryItem("User");
    QTest::mouseClick(browser.templateTree->viewport(), Qt::LeftButton, {},
                      browser.templateTree->visualItemRect(user).center());
    QTest::keyClicks(browser.browser()->search_box(2), "acme");
    browser.browser()->table_view()->selectRow(0);
    EXPECT_FALSE(pvsDialogScreenshot(&browser, "insert-template-" + size).isNull());
    expectTemplateDialogWhole(&browser);
    // Each search box sits over its column, at the same place and width.
    LibraryBrowserWidget* w = browser.browser();
    QHeaderView* header = w->table_view()->horizontalHeader();
    for (int c = 0; c < 6; ++c) {
        const QRect box = w->search_box(c)->geometry();
        EXPECT_EQ(w->search_row()->columnViewportPosition(c), header->sectionViewportPosition(c)) << c;
        EXPECT_NEAR(box.width(), header->sectionSize(c), 1) << c; // less the grid line
    }
    EXPECT_EQ(w->search_row()->viewport()->mapToGlobal(QPoint()).x(),
              w->table_view()->viewport()->mapToGlobal(QPoint()).x());
    browser.close();

    TemplateNew save(nullptr);
    save.show();
    QTest::keyClicks(save.Description_Box, "Band-pass response");
    EXPECT_FALSE(pvsDialogScreenshot(&save, "save-as-template-" + size).isNull());
    expectTemplateDialogWhole(&save);
    EXPECT_EQ(tabOrder(save.Name_Box, save.Ok_Button),
              QStringList(
                  {"Name_Box", "Description_Box", "Vendor_Box", "Library_Combox", "Note_Box", "Ok_Button"}));
    save.close();

    TemplateProperty property(nullptr);
    property.set_template("BandPass", "Band-pass response with a -3 dB marker", "Acme Filters", "User",
                          "fc = 1 MHz", Folder("User") + "/User.rec");
    property.show();
    EXPECT_FALSE(pvsDialogScreenshot(&property, "template-property-" + size).isNull());
    expectTemplateDialogWhole(&property);
    EXPECT_EQ(tabOrder(property.Name_Box, property.Ok_Button),
              QStringList({"Name_Box", "Descrip_Box", "Vendor_Box", "Note_Box", "Ok_Button"}));
    property.close();

    DeleteConfirm confirm(nullptr);
    confirm.set_template_list("LowNoiseAmp\nMixer\n");
    confirm.show();
    EXPECT_FALSE(pvsDialogScreenshot(&confirm, "delete-templates-" + size).isNull());
    expectTemplateDialogWhole(&confirm);
    confirm.close();
}

} // namespace
