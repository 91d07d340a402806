// The Equation Hierarchy window over dependents lists made in the test: the tree the level entries give,
// a refresh with the same entries leaving the tree as the user left it, the names shown as typed, the
// marker cut from a dependent's name and the refusal to show equations of a document not current.
#include "FakeScriptLibrary.h"

#include "dialogs/equations/FindDialog.h"
#include "system/pvs_user_messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Packs the entries the way the window receives them. No entries give an empty list, which is not
// the same as PVvalT::Null(): the first shows an empty tree, the second reports the name as
// undefined.
PVvalT dependentsList(const std::vector<const char*>& entries) {
    PVvalT::ListT items;
    for (const char* e : entries) items.push_back(new PVvalT(PVvalT::InitString(StringC(e))));
    PVvalT list;
    list.SetList(items);
    return list;
}

// The tree as text: "a(b(c),d),e".
std::string treeText(const QTreeWidget& tree) {
    // The lambda has to call itself, so it is held in a std::function and captured by reference;
    // with auto it could not name itself.
    std::function<std::string(QTreeWidgetItem*)> item = [&item](QTreeWidgetItem* i) {
        std::string out = i->text(0).toStdString();
        if (i->childCount() == 0) return out;
        out += "(";
        // The comma goes before every child but the first. A leaf has returned above, so it gets
        // no empty parentheses.
        for (int k = 0; k < i->childCount(); ++k) out += (k ? "," : "") + item(i->child(k));
        return out + ")";
    };
    std::string out;
    for (int k = 0; k < tree.topLevelItemCount(); ++k) out += (k ? "," : "") + item(tree.topLevelItem(k));
    return out;
}

class EquationHierarchy : public ::testing::Test {
protected:
    void SetUp() override {
        // Both settings formats are sent to a temporary folder. The window stores its geometry, so
        // otherwise a test could change the user's settings or find the size left by an earlier
        // test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        library.AnswerNothing("pvs_select_and_show_object");
        library.AnswerNothing("pvs_select_and_show_exprId");
        // Records each message as "title: text" without opening a box. The earlier answerer is
        // kept for TearDown, since this one refers to the fixture.
        saved = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
            messages.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
    }
    void TearDown() override { pvs_set_message_answerer(std::move(saved)); }

    QTemporaryDir settingsDir;
    FakeScriptLibrary library;
    std::vector<std::string> messages;
    PvsMessageAnswererT saved;
};

TEST_F(EquationHierarchy, LevelEntriesMakeTheTree) {
    // An entry is cut at its first percent sign only: "0%v%1%" is level 0 with the name "v%1%". In
    // {"0%a", "2%b", "1%c"} b skips a level and goes under a, the last item; c at level 1 also
    // belongs to a, which gives a(b,c). The tree keeps a marker such as <invalid> in its text.
    const struct {
        const char* what;
        std::vector<const char*> entries;
        const char* tree;
    } cases[] = {
        {"nested", {"0%a", "1%b", "2%c", "1%d", "0%e"}, "a(b(c),d),e"},
        {"none", {}, ""},
        {"a deep step back", {"0%a", "1%b", "2%c", "3%d", "0%e", "1%f"}, "a(b(c(d))),e(f)"},
        {"first entry above level 0 stands under the root", {"2%x", "0%a", "1%b"}, "x,a(b)"},
        {"a skipped level hangs under the last item", {"0%a", "2%b", "1%c"}, "a(b,c)"},
        {"a generated name keeps its own %", {"0%v%1%", "1%w <invalid>"}, "v%1%(w <invalid>)"},
        {"no level", {"plain"}, "plain"},
    };
    for (const auto& c : cases) {
        // A new window for each case, so no tree is compared with the one before it and every case
        // builds from nothing.
        FindDialog d(dependentsList(c.entries), StringC("eq1"), IterIdC(), nullptr);
        EXPECT_EQ(treeText(*d.tree()), c.tree) << c.what;
        EXPECT_EQ(d.infoLabel()->text(), "Equations found in ") << c.what;
        EXPECT_EQ(d.currentEquationLabel()->text(), "<a href=\"eq1\">eq1</a>") << c.what;
    }
}

TEST_F(EquationHierarchy, TheFormAsTheWindowShowsIt) {
    FindDialog d(dependentsList({"0%a"}), StringC("eq1"), IterIdC(), nullptr);
    EXPECT_EQ(d.windowTitle(), "Equation Hierarchy");
    EXPECT_EQ(d.objectName(), "FindDialog");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(d.tree()->isHeaderHidden());
    // A double click on an item must not fold or unfold its branch.
    EXPECT_FALSE(d.tree()->expandsOnDoubleClick());
    EXPECT_EQ(d.buttonBox()->standardButtons(), QDialogButtonBox::Ok);
    EXPECT_EQ(d.currentEquationLabel()->textFormat(), Qt::RichText);
    // The link's target is an equation's name and not a web address, so the label must not pass it
    // to the desktop's browser.
    EXPECT_FALSE(d.currentEquationLabel()->openExternalLinks());
}

// Compares item pointers as well as texts: a rebuilt tree would read the same but have new items,
// losing the expansion and the current item.
TEST_F(EquationHierarchy, TheSameEntriesKeepExpansionAndSelectionAChangedOneRebuilds) {
    const std::vector<const char*> entries = {"0%a", "1%b", "2%c", "1%d", "0%e"};
    FindDialog d(dependentsList(entries), StringC("eq1"), IterIdC(), nullptr);
    QTreeWidgetItem* a = d.tree()->topLevelItem(0);
    a->setExpanded(true);
    d.tree()->setCurrentItem(a->child(1));
    // A new list object with equal entries, so the window has to compare the contents to find that
    // nothing changed.
    d.showHierarchyList(dependentsList(entries));
    EXPECT_EQ(d.tree()->topLevelItem(0), a) << "the items stay";
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(d.tree()->currentItem()->text(0), "d");

    // One changed name, d to d2, is enough for a full rebuild. The new items are collapsed, as the
    // next check on the first item shows.
    d.showHierarchyList(dependentsList({"0%a", "1%b", "2%c", "1%d2", "0%e"}));
    EXPECT_EQ(treeText(*d.tree()), "a(b(c),d2),e");
    EXPECT_FALSE(d.tree()->topLevelItem(0)->isExpanded());

    // Not a list: the name is undefined and the tree empty.
    d.showHierarchyList(PVvalT::Null());
    EXPECT_EQ(d.infoLabel()->text(), " \"eq1\" is undefined.");
    EXPECT_EQ(d.currentEquationLabel()->text(), "");
    EXPECT_EQ(d.tree()->topLevelItemCount(), 0);
}

TEST_F(EquationHierarchy, ANameWithMarkupCharactersShowsAsTyped) {
    FindDialog d(dependentsList({"0%a"}), StringC("x<b>&y"), IterIdC(), nullptr);
    // The name is escaped in the link's target and in its visible text alike. Unescaped, the
    // rich-text label would take <b> as the start of bold text.
    EXPECT_EQ(d.currentEquationLabel()->text(), "<a href=\"x&lt;b&gt;&amp;y\">x&lt;b&gt;&amp;y</a>");
    // Shown again unchanged, the tree is left alone (the stored link is compared escaped).
    QTreeWidgetItem* a = d.tree()->topLevelItem(0);
    d.showHierarchyList(dependentsList({"0%a"}));
    EXPECT_EQ(d.tree()->topLevelItem(0), a);
}

TEST(HierarchyEntries, ADependentsNameLosesItsMarker) {
    // The name ends where the first marker begins, so "a <invalid> <deactivated>" gives "a", and
    // outer blanks are trimmed. A text that consists only of "<invalid>" stays whole, as cutting
    // it would leave no name.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"eq3 <not calculated>", "eq3"}, {"eq3 <invalid>", "eq3"},    {" eq3 <deactivated> ", "eq3"},
        {"eq3", "eq3"},                  {"<invalid>", "<invalid>"}, {"a <invalid> <deactivated>", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(pvs_hierarchy_item_name(c.text).toStdString(), c.name) << c.text;
}

TEST_F(EquationHierarchy, AnotherDocumentCurrentRefusesToShowEquations) {
    // The address of this local serves as a document other than the current one; the tests that do
    // not need this pass null.
    int here = 0;
    FindDialog d(dependentsList({"0%a"}), StringC("eq1"), IterIdC(), &here);
    // An item is made current first, so that showSelection has something to show and the refusal
    // is due to the document alone.
    d.tree()->setCurrentItem(d.tree()->topLevelItem(0));
    d.showSelection();
    d.showCurrentEquation("eq1");
    // One message from each of the two calls: the tree's selection and the link to the equation
    // are refused in the same way.
    EXPECT_EQ(messages, std::vector<std::string>(2, "Find Equation Hierarchy Error: This equation is not found in "
                                                    "the current window."));
    // The refusal comes before any script function is called, so nothing is selected in the wrong
    // document.
    EXPECT_TRUE(library.Calls().empty());
}

// The geometry is written on closing and read by the next window, even one for a different
// equation. It goes through the settings that SetUp sent to the temporary folder.
TEST_F(EquationHierarchy, ClosingKeepsTheGeometryForTheNextWindow) {
    {
        FindDialog d(dependentsList({"0%a"}), StringC("eq1"), IterIdC(), nullptr);
        d.show();
        d.setGeometry(40, 50, 333, 222);
        d.close();
    }
    FindDialog again(dependentsList({"0%a"}), StringC("eq2"), IterIdC(), nullptr);
    // Only the size is compared, since a window system may move a window from the position it
    // asked for.
    EXPECT_EQ(again.size(), QSize(333, 222));
}

} // namespace
