// The Insert Template dialog over temporary libraries: the rows its model builds, the library tree and
// its filter, the search row (filters, hidden columns, alignment), the column settings, the answers the
// script library hears, and libraries that cannot be read.
#include "TemplateLibrarySupport.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/templates/ComponentSortFilterProxyModel.h"
#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/LibraryBrowserWidget.h"
#include "dialogs/templates/TemplateDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using namespace pvsTemplateBrowser;

// Fixture for the Insert Template dialog. A test writes index and template files into temporary
// folders, names them with UseLibraries, and only then builds a TemplateDialog, since the dialog
// fills its model from the libraries as it is constructed. Rows reads that item model, which no
// filter changes; Column reads the table through the view, so it sees filtering and sorting. Type
// and PressLibrary work the dialog as a user would.
class TemplateBrowser : public TemplateLibraryTest {
protected:
    // The shown rows' texts of one column, top to bottom.
    static QStringList Column(TemplateDialog& d, int column) {
        QStringList texts;
        // The model is taken from the view, not from templateModel(), so hidden rows are missing
        // and the order is the sorted one. The column is a logical index: moving a column on
        // screen does not change what is read.
        QAbstractItemModel* shown = d.browser()->table_view()->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            texts << shown->index(r, column).data().toString();
        return texts;
    }
    // All rows of the item model, as "name|description|vendor|library|note|item-less columns".
    static QStringList Rows(TemplateDialog& d) {
        QStringList rows;
        QStandardItemModel* m = d.templateModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // Columns 4 and 6 hold folder paths and are left out. A missing item reads "-" and an
            // item without text reads "", so "Mixer|mix|V|Customized|-" has no note item, while
            // "T1|other|Vo|Other|" has an empty one.
            for (int c : {0, 1, 2, 3, 5})
                cells << (m->item(r, c) ? m->item(r, c)->text() : QString("-"));
            rows << cells.join('|');
        }
        return rows;
    }
    static void Type(TemplateDialog& d, int column, const QString& text) {
        SearchLineEdit* box = d.browser()->search_box(column);
        // Clearing first makes the new text replace the old one. An empty text types nothing and
        // so takes the column's filter away. The keys go straight to the box, so the dialog need
        // not be shown.
        box->clear();
        QTest::keyClicks(box, text);
    }
    static void PressLibrary(TemplateDialog& d, const QString& name) {
        QTreeWidgetItem* item = d.libraryItem(name);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(item, nullptr) << name.toStdString();
        QTreeWidget* tree = d.templateTree;
        // The rectangle is in viewport coordinates, so the click is sent to the viewport and not
        // to the tree. Callers show the dialog and wait for it first, so that the items are laid
        // out.
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Gives four rows in all: T1, T3, amplifier and Mixer. T2 has an index line but no file and is
    // not listed; T3 has a file but no line and is listed by name. Tests that expect a size of 4
    // rely on this, so a template added here changes them too.
    void StandardLibraries() {
        WriteIndex("User", {"T1 | V1 | first | User | PVS_Templates | Available,n1 | N/A | N/A",
                            "T2 | V2 | second | User | PVS_Templates | Available | N/A | N/A"});
        WriteTemplates("User", {"T1", "T3"});
        WriteIndex("Customized", {"amplifier.pvt | V | Amp | Customized | my note | x",
                                  "Mixer | V | mix | Customized | PVS_Templates | y"});
        WriteTemplates("Customized", {"amplifier", "Mixer"});
        UseLibraries({"User", "Customized"});
    }
};

TEST_F(TemplateBrowser, ListedTemplatesShowTheirLinesAndUnlistedFilesTheirNameAlone) {
    StandardLibraries();
    // The same name in two libraries is shown once per library. ".pvt" inside a name is part of it; a line
    // without a library field shows the library that holds it.
    WriteIndex("Other", {"T1 | Vo | other | Other", "n.pvtx | Vn | inside | Other", "NoLib | Vl | nolib"});
    WriteTemplates("Other", {"T1", "n.pvtx", "NoLib"});
    // Replaces the list set by StandardLibraries; the order given here is the order of the rows
    // and of the tree.
    UseLibraries({"User", "Customized", "Other"});
    TemplateDialog d(nullptr);
    EXPECT_EQ(d.windowTitle(), "Plotview - Insert Template");
    EXPECT_EQ(d.templateModel()->columnCount(), 7);
    EXPECT_EQ(d.templateModel()->horizontalHeaderItem(6)->text(), "InternalPath");
    // Listed rows first, library by library; then the unlisted files. T2 has no file.
    EXPECT_EQ(Rows(d), QStringList({"T1|first|V1|User|n1", "amplifier|Amp|V|Customized|my note",
                                    "Mixer|mix|V|Customized|-", "T1|other|Vo|Other|", "n.pvtx|inside|Vn|Other|",
                                    "NoLib|nolib|Vl|Other|", "T3|-|-|User|-"}));
    // Row 6 is T3, the unlisted file. It has no description, vendor or note item, but its folder
    // is still filled in, in the shown column 4 and in InternalPath.
    EXPECT_EQ(d.templateModel()->item(6, 4)->text(), Folder("User"));
    EXPECT_EQ(d.templateModel()->item(6, 6)->text(), Folder("User"));
    // The tree: root, then the named libraries with their folders as tool tips.
    QTreeWidgetItem* root = d.templateTree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->text(0), "PVS Template Libraries");
    EXPECT_EQ(root->child(1)->text(0), "Customized");
    EXPECT_EQ(root->child(1)->toolTip(0), Folder("Customized"));
}

TEST_F(TemplateBrowser, SearchBoxesFilterBySubstringInAnyCaseAndTogether) {
    WriteIndex("User", {"Amp1 | acme | lna | User", "preAMP | other | pa | User", "Filter | acme | bp | User",
                        "a*b | x | star | User"});
    WriteTemplates("User", {"Amp1", "preAMP", "Filter", "a*b"});
    UseLibraries({"User"});
    TemplateDialog d(nullptr);
    // The expected names are sorted without regard to case: "a*b" comes before "Amp1", though a
    // plain character comparison would put capitals first. Read as a wildcard, "a*" would also
    // match Amp1 and preAMP, so that case tells a literal match from a pattern.
    const struct {
        const char* what;
        const char* name;
        const char* vendor;
        QStringList shown;
    } cases[] = {
        {"no filter", "", "", {"a*b", "Amp1", "Filter", "preAMP"}},
        {"amp in any case", "amp", "", {"Amp1", "preAMP"}},
        {"an asterisk is a character", "a*", "", {"a*b"}},
        {"two boxes together", "amp", "acme", {"Amp1"}},
        {"vendor alone", "", "ACME", {"Amp1", "Filter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both boxes are set in each round, even to nothing, so no text is left from the case
        // before. With "amp" and "acme" the name box passes Amp1 and preAMP, the vendor box Amp1
        // and Filter, and only Amp1 passes both.
        Type(d, 0, c.name);
        Type(d, 2, c.vendor);
        EXPECT_EQ(Column(d, 0), c.shown);
    }
}

TEST_F(TemplateBrowser, HiddenColumnsDropTheirFilterAndTheLastColumnStays) {
    StandardLibraries();
    TemplateDialog d(nullptr);
    LibraryBrowserWidget* w = d.browser();
    const QList<QAction*>& actions = w->header_actions();
    // The actions are indexed by column number below, so a wrong count has to end the test here.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_FALSE(actions[6]->isVisible()) << "the menu never lists InternalPath";
    EXPECT_TRUE(w->table_view()->isColumnHidden(6));
    // Of the four rows only T1 has a vendor containing "V1"; the two Customized templates have "V"
    // and T3 has none.
    Type(d, 2, "V1");
    EXPECT_EQ(Column(d, 0), QStringList({"T1"}));
    actions[2]->setChecked(false);
    EXPECT_TRUE(w->table_view()->isColumnHidden(2));
    EXPECT_TRUE(w->search_row()->isColumnHidden(2));
    EXPECT_EQ(Column(d, 0).size(), 4) << "hiding the Vendor column drops its filter";
    actions[2]->setChecked(true);
    EXPECT_EQ(Column(d, 0), QStringList({"T1"})) << "showing it filters with the box's text again";
    Type(d, 2, "");
    // Unchecking every column leaves Name checked and shown.
    for (QAction* action : actions)
        if (action->isVisible()) action->setChecked(false);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(w->table_view()->isColumnHidden(0));
    // Name was the first to be unchecked in the loop, yet it is the one left, so the column that
    // stays is not simply the last one unchecked.
    for (int c = 1; c < 7; ++c)
        EXPECT_TRUE(w->table_view()->isColumnHidden(c)) << c;
}

TEST_F(TemplateBrowser, SearchBoxesFollowColumnMovesResizesAndSidewaysScrolling) {
    StandardLibraries();
    TemplateDialog d(nullptr);
    d.resize(600, 350);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    LibraryBrowserWidget* w = d.browser();
    QHeaderView* header = w->table_view()->horizontalHeader();
    QHeaderView* boxes = w->search_row()->horizontalHeader();
    header->resizeSection(2, 170);
    EXPECT_EQ(w->search_row()->columnWidth(2), 170);
    // moveSection takes visual positions, so logical column 3 is translated first. The loop below
    // leaves out column 6, which is hidden.
    header->moveSection(header->visualIndex(3), 0);
    EXPECT_EQ(boxes->logicalIndex(0), 3) << "the Library box moved to the front with its column";
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(boxes->visualIndex(c), header->visualIndex(c)) << c;
    QScrollBar* bar = w->table_view()->horizontalScrollBar();
    // With nothing to scroll, setValue would change nothing and the comparison below would hold as
    // 0 == 0.
    ASSERT_GT(bar->maximum(), 0) << "the table is wider than the dialog";
    bar->setValue(bar->maximum());
    // The header's offset is in pixels, so the search row's scroll bar has to count pixels as
    // well, not columns.
    EXPECT_EQ(w->search_row()->horizontalScrollBar()->value(), header->offset());
    EXPECT_GT(header->offset(), 0);
}

TEST_F(TemplateBrowser, LibraryFilterTakesTheWholeFolderAndSurvivesColumnChanges) {
    const QString lib = Folder("lib");
    const QString lib2 = Folder("lib2");
    WriteIndex("A", {"a1 | v | d | A"}, lib);
    WriteTemplates("A", {"a1"}, lib);
    WriteIndex("B", {"b1 | v | d | B"}, lib2);
    WriteTemplates("B", {"b1"}, lib2);
    // An entry "name|folder" names the folder outright; a bare name, as in the other tests, stands
    // for the folder of that name.
    UseLibraries({"A|" + lib, "B|" + lib2});
    TemplateDialog d(nullptr);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    PressLibrary(d, "A");
    // The path of lib is the beginning of the path of lib2, so comparing by prefix or substring
    // would let b1 through.
    EXPECT_EQ(Column(d, 0), QStringList({"a1"})) << "the folder /lib never shows /lib2";
    d.browser()->header_actions()[1]->setChecked(false);
    d.browser()->header_actions()[1]->setChecked(true);
    EXPECT_EQ(Column(d, 0), QStringList({"a1"})) << "showing and hiding columns keeps the library";
    // The root item stands for every library, so pressing it lifts the library filter.
    PressLibrary(d, "PVS Template Libraries");
    EXPECT_EQ(Column(d, 0), QStringList({"a1", "b1"}));
}

TEST_F(TemplateBrowser, OkTellsTheChoiceAndRemembersLibraryAndColumns) {
    StandardLibraries();
    {
        TemplateDialog d(nullptr);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        PressLibrary(d, "User");
        EXPECT_EQ(Column(d, 0), QStringList({"T1", "T3"}));
        d.browser()->table_view()->horizontalHeader()->resizeSection(1, 123);
        d.browser()->header_actions()[2]->setChecked(false);
        // Row 1 is counted in the filtered table, where it is T3. In the item model row 1 is
        // amplifier, so the dialog must map the shown row back before it reports the choice.
        d.browser()->table_view()->selectRow(1);
        QTest::mouseClick(d.Template_Ok, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.selectedTemplateName(), "T3");
        EXPECT_EQ(d.selectedTemplateFolder(), Folder("User"));
        EXPECT_EQ(d.selectedTemplateLibrary(), "User");
    }
    ASSERT_EQ(library.Names(), std::vector<std::string>{"pvs_set_template_path_name"});
    // The script library gets the file name with ".pvt" and the folder with a closing slash, while
    // the dialog's own getters return both without them.
    EXPECT_EQ(library.Last("pvs_set_template_path_name")->ArgsText(),
              "\"T3.pvt\", \"" + (Folder("User") + "/").toStdString() + "\"");
    QSettings settings;
    EXPECT_EQ(settings.value("Template Browser/Browser/Version").toInt(), 1);
    EXPECT_EQ(settings.value("Template Browser/Browser/Library Name").toString(), "User");
    // A second dialog reads back what OK stored. The restored library must filter the table as
    // well as be selected, with no click on the tree.
    TemplateDialog again(nullptr);
    EXPECT_TRUE(again.libraryItem("User")->isSelected());
    EXPECT_EQ(Column(again, 0), QStringList({"T1", "T3"}));
    EXPECT_EQ(again.browser()->table_view()->horizontalHeader()->sectionSize(1), 123);
    EXPECT_TRUE(again.browser()->table_view()->isColumnHidden(2));
    EXPECT_FALSE(again.browser()->header_actions()[2]->isChecked());
}

TEST_F(TemplateBrowser, SettingsOfAnotherVersionOrUnevenListsRestoreNothing) {
    StandardLibraries();
    const struct {
        const char* what;
        int version;
        QVariantList names, sizes;
    } cases[] = {
        {"other version", 2, {"Name", "Description"}, {50, 60}},
        {"uneven lists", 1, {"Name", "Description"}, {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings settings;
        settings.clear();
        settings.beginGroup("Template Browser/Browser");
        settings.setValue("Version", c.version);
        settings.setValue("Library Name", "User");
        // The lists are parallel: entry i of each describes the same column. Had they been
        // applied, Name would be 50 wide, hidden and at position 1, which the three checks below
        // would notice.
        settings.setValue("ver1/columnNames", c.names);
        settings.setValue("ver1/columnSizes", c.sizes);
        settings.setValue("ver1/columnsHidden", QVariantList{true, true});
        settings.setValue("ver1/columnVisualIndexes", QVariantList{1, 0});
        settings.endGroup();
        settings.sync();
        TemplateDialog d(nullptr);
        QHeaderView* header = d.browser()->table_view()->horizontalHeader();
        EXPECT_EQ(header->sectionSize(0), 200);
        EXPECT_EQ(header->visualIndex(0), 0);
        EXPECT_FALSE(header->isSectionHidden(0));
        // The library name is stored apart from the column lists, so it is checked only where the
        // version itself does not match.
        if (c.version != 1) {
            EXPECT_FALSE(d.libraryItem("User")->isSelected());
        }
    }
}

TEST_F(TemplateBrowser, StoredLayoutSkipsUnknownNamesAndZeroSizes) {
    StandardLibraries();
    QSettings settings;
    settings.beginGroup("Template Browser/Browser");
    settings.setValue("Version", 1);
    settings.setValue("ver1/columnNames", QVariantList{"Gone", "Vendor", "Name", "Note"});
    settings.setValue("ver1/columnSizes", QVariantList{90, 0, 150, 80});
    settings.setValue("ver1/columnsHidden", QVariantList{false, false, false, true});
    // Positions are applied one after another in list order, not as a finished layout: Vendor is
    // stored at 1 but ends at 0 once Name has moved past it. Note's position 3 lies behind both
    // and does not disturb them.
    settings.setValue("ver1/columnVisualIndexes", QVariantList{0, 1, 2, 3});
    settings.endGroup();
    settings.sync();
    TemplateDialog d(nullptr);
    QHeaderView* header = d.browser()->table_view()->horizontalHeader();
    // Vendor went to position 1, then Name from 0 to 2, which moved Vendor to the front.
    EXPECT_EQ(header->visualIndex(0), 2);
    EXPECT_EQ(header->visualIndex(2), 0);
    EXPECT_EQ(header->sectionSize(0), 150);
    EXPECT_EQ(header->sectionSize(2), d.browser()->search_row()->columnWidth(2)) << "size 0 left alone";
    EXPECT_TRUE(header->isSectionHidden(5));
    EXPECT_EQ(d.browser()->search_row()->horizontalHeader()->visualIndex(0), 2);
}

TEST_F(TemplateBrowser, EveryWayOfCancellingTellsTheScriptLibrary) {
    StandardLibraries();
    const struct {
        const char* what;
        std::function<void(TemplateDialog&)> cancel;
    } ways[] = {
        {"Cancel", [](TemplateDialog& d) { QTest::mouseClick(d.Template_Cancel, Qt::LeftButton); }},
        {"Escape", [](TemplateDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close button", [](TemplateDialog& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Forgets the calls of the round before, so the check below means exactly one cancel call
        // for each way of leaving.
        library.ClearCalls();
        TemplateDialog d(nullptr);
        // exec() blocks until the dialog closes, so the cancel is queued beforehand and runs once
        // the dialog's event loop has started. The captured references stay valid, as exec()
        // returns before either object goes.
        QTimer::singleShot(0, [&] { way.cancel(d); });
        d.exec();
        EXPECT_EQ(library.Names(), std::vector<std::string>{"pvs_set_template_path_name_cancel"});
        EXPECT_TRUE(d.selectedTemplateName().isEmpty());
    }
    EXPECT_FALSE(QSettings().contains("Template Browser/Browser/Version")) << "a cancel saves nothing";
}

TEST_F(TemplateBrowser, UnreadableLibrariesAreMarkedWhileTheOthersList) {
    StandardLibraries();
    // An index that is a folder cannot be read whoever runs the test.
    const QString broken = Folder("Broken");
    QDir().mkpath(broken + "/Broken.rec");
    UseLibraries({"User", "Missing|" + scratch.path() + "/nowhere", "Broken|" + broken, "Customized"});
    TemplateDialog d(nullptr);
    // The tool tip names what could not be read: the folder when that is missing, the index file
    // when the folder exists but its index cannot be opened.
    const struct {
        const char* library;
        QString named;
    } marked[] = {{"Missing", scratch.path() + "/nowhere"}, {"Broken", broken + "/Broken.rec"}};
    for (const auto& m : marked) {
        SCOPED_TRACE(m.library);
        QTreeWidgetItem* item = d.libraryItem(m.library);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->toolTip(0).contains("\"" + m.named + "\"")) << item->toolTip(0).toStdString();
        EXPECT_FALSE(item->icon(0).isNull());
    }
    EXPECT_TRUE(d.libraryItem("User")->icon(0).isNull());
    EXPECT_EQ(Column(d, 0).size(), 4) << "User and Customized still list";
}

// The row menu: nothing selected disables both entries; installed libraries never enable Delete, and the
// entry says why.
TEST_F(TemplateBrowser, RowMenuEnablesDeleteOnlyForTemplatesThatMayGo) {
    // Both libraries are written alike and differ only in name and folder, yet P1 counts as
    // installed and U1 as the user's own. Sorted by name, P1 is row 0 and U1 row 1, which the
    // cases below use.
    WriteIndex("Product", {"P1 | v | d | Product"});
    WriteTemplates("Product", {"P1"});
    WriteIndex("User", {"U1 | v | d | User"});
    WriteTemplates("User", {"U1"});
    UseLibraries({"Product", "User"});
    TemplateDialog d(nullptr);
    ComponentTableView* view = d.browser()->table_view();
    const struct {
        const char* what;
        QList<int> rows;
        // Delete is enabled as soon as one selected template may go, so a mixed selection enables
        // it and the text says which are kept. The properties entry needs only a selection,
        // installed or not.
        bool canDelete, canEdit;
        const char* deleteText;
    } cases[] = {
        {"nothing selected", {}, false, false, "Delete"},
        {"installed only", {0}, false, true, "Delete (installed templates cannot be deleted)"},
        {"user only", {1}, true, true, "Delete"},
        {"both", {0, 1}, true, true, "Delete (installed templates are kept)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Select adds to what is already selected, so rows of the case before would otherwise stay
        // in.
        view->clearSelection();
        for (int r : c.rows)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // No menu is opened here, so the entries are brought up to date by hand before they are
        // read.
        view->update_menu_actions();
        EXPECT_EQ(view->delete_action()->isEnabled(), c.canDelete);
        EXPECT_EQ(view->properties_action()->isEnabled(), c.canEdit);
        EXPECT_EQ(view->delete_action()->text(), c.deleteText);
    }
}

} // namespace
