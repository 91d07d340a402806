// The plot dialog's variable tree: its layout over datasets of every shape, the filter while typing,
// Cancel during a load, and the search line's hint.
#include "FakeScriptLibrary.h"
#include "VariableTreeSupport.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/TreeFilterModel.h"
#include "dialogs/plot/TreeWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds TreeWidget's tree from datasets held in memory and script answers that are faked, then
// reads it back as indented text. TreeFixture joins the widgets, script and link; a test adds
// datasets to the link, calls Build() and looks at the result. Outlines of the item model show the
// whole tree, while outlines of the view's model show what the filter leaves. The link's
// onVariableList hook runs in the middle of a build, which lets tests cancel it, ask for another
// or delete the tree there. The last tests compare the search line's painted hint and its font.
QStringList numbered(const QString& stem, int n) {
    QStringList names;
    for (int i = 0; i < n; ++i) names.append(stem + QString::number(i));
    return names;
}

// A plot dialog's tree widgets, with a script that lists one equation and two predefined ones.
struct TreeFixture {
    // Declared first, so the fake script exists before the widgets and is destroyed after them.
    FakeScriptLibrary script;
    QTreeView view;
    SearchLineEdit search{nullptr, "Search"};
    QCheckBox expand{"Expand All Datasets"};
    QPushButton add{"Add"}, addVs{"Add Vs"}, info{"Variable Info"};
    TreeWidget* tree;
    MemoryDatasetLink link;

    TreeFixture() {
        // One callback serves both lists: the first argument "Equations" gives eq1, any other
        // gives the two predefined names. Texts() makes an answer function, which is applied to
        // the call at once.
        script.Answer("dataset_predefined_list_callback", [](const FakeScriptLibrary::CallT& call) {
            if (call.Text(0) == "Equations") return FakeScriptLibrary::Texts({"eq1"})(call);
            return FakeScriptLibrary::Texts({"PVS_FileName", "DatasetTitle"})(call);
        });
        tree = new TreeWidget(&view, &search, &expand, &add, &addVs, &info, nullptr, nullptr);
    }
    bool Build() { return tree->buildVariableTree("/data", &link); }
    QStandardItem* Top(int row) const { return tree->itemModel()->item(row); }
    // Rows 0 and 1 are the two equation groups and row 2 holds the datasets. That third row is
    // missing when the link has no datasets, hence the null.
    QStandardItem* Dataset(int row) const { return Top(2) ? Top(2)->child(row) : nullptr; }
};

// The rows the view shows, as indented lines, depth-first.
QStringList visibleOutline(const QAbstractItemModel* model, const QModelIndex& parent = {}, int depth = 0) {
    // A parent's line comes before those of its children, and each level adds two spaces: a
    // variable directly under a dataset, at depth 2, is indented by four.
    QStringList lines;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        lines.append(QString(depth * 2, QLatin1Char(' ')) + index.data().toString());
        lines += visibleOutline(model, index, depth + 1);
    }
    return lines;
}

// The rows below index the model lets the user edit (the tree is for choosing names), as their texts.
QStringList editableRows(const QAbstractItemModel* model, const QModelIndex& parent) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // Rows that cannot be selected are listed as well, so an empty result means that each row
        // below index can be chosen but not edited.
        if (model->flags(index) & Qt::ItemIsEditable || !(model->flags(index) & Qt::ItemIsSelectable))
            rows.append(index.data().toString());
        rows += editableRows(model, index);
    }
    return rows;
}

// Turns an outline into one string, so that a failed comparison prints both trees in full. An
// empty list and a list of one empty line both give "".
std::string joined(const QStringList& lines) {
    return lines.join(" | ").toStdString();
}

// `variables` are the names in the order the link holds them; `outline` is what must appear below
// the dataset, without the dataset's own row.
struct LayoutCaseT {
    const char* what;
    QStringList variables;
    QStringList outline;
};

TEST(VariableTree, GroupsTheVariablesOfADatasetByTheLevelsOfTheirNames) {
    const QStringList notes = {"This dataset has too many variables", "to be displayed in \"hierarchy\" mode.",
                               "Please change to \"list\" mode to view", "the variables in this dataset."};
    QStringList fourHundred = numbered("v", 400);
    QStringList sortedFourHundred = fourHundred;
    // The order is that of text, not of numbers: v10 and v100 come before v2.
    sortedFourHundred.sort(Qt::CaseSensitive);
    // Names that tie over their first eight or sixteen characters, prefixes of each other among them.
    const QStringList longTies = {"subcircuitZ", "subcircuit", "subcircuitA", "subcircuit_output_node", "subcircu",
                                  "subcircuit_output_nod", "subcircuit_output_node2", "Subcircuit", QString::fromUtf8("subcircuit\xc3\xa9"),
                                  "subcircuit_output_node1", "subcirc"};
    QStringList sortedLongTies = longTies;
    // Qt's own case-sensitive sort supplies the expected order, in which "Subcircuit" with its
    // capital comes first and a prefix precedes the longer names.
    sortedLongTies.sort(Qt::CaseSensitive);
    const LayoutCaseT cases[] = {
        {"shared first level", {"a.x", "a.y", "b"}, {"a", "  x", "  y", "b"}},
        {"single chain joins", {"a.b.c"}, {"a.b.c"}},
        {"chain joins to its fork", {"a.b.c", "a.b.d"}, {"a.b", "  c", "  d"}},
        {"escaped dot keeps a level", {"a\\.b.c", "a\\.b.d"}, {"a\\.b", "  c", "  d"}},
        {"escaped dot in a single chain", {"a\\.b.c"}, {"a\\.b.c"}},
        {"colon keeps a level", {"x:y.p", "x:y.q", "x"}, {"x", "x:y", "  p", "  q"}},
        {"double dot joins the next level", {"a..b.c", "a..b.d"}, {"a..b", "  c", "  d"}},
        {"link order does not matter", {"b", "a.y", "a.x"}, {"a", "  x", "  y", "b"}},
        {"special name alone is shortened", {"zsle_x.gain", "out"}, {"gain", "out"}},
        {"special name kept when a plain one ends alike", {"zsle_x.gain", "again"}, {"again", "zsle_x.gain"}},
        {"two specials with one short name", {"HDF_a.v1", "HDF_b.v1"}, {"HDF_a.v1", "HDF_b.v1"}},
        {"no variables", {}, {""}},
        {"400 variables are grouped", fourHundred, sortedFourHundred},
        {"long shared beginnings sort as text", longTies, sortedLongTies},
        {"401 show the note", numbered("v", 401), notes},
    };
    for (const LayoutCaseT& c : cases) {
        TreeFixture f;
        f.link.Add("d", c.variables);
        ASSERT_TRUE(f.Build()) << c.what;
        ASSERT_NE(f.Dataset(0), nullptr) << c.what;
        EXPECT_EQ(f.Dataset(0)->text().toStdString(), "d") << c.what;
        EXPECT_EQ(joined(pvsTreeOutline(f.Dataset(0))), joined(c.outline)) << c.what;
        EXPECT_EQ(joined(editableRows(f.tree->itemModel(), f.Dataset(0)->index())), "") << c.what;
        // 400 variables are still shown and 401 are not, so the two cases on either side fix the
        // limit.
        EXPECT_EQ(joined(f.tree->tooManyVariablesLines()), c.variables.size() > 400 ? joined(notes) : "")
            << c.what;
    }
}

TEST(VariableTree, ListsEquationsPredefinedEquationsAndDatasetsAtTheTop) {
    TreeFixture f;
    ASSERT_TRUE(f.Build());
    EXPECT_EQ(joined(pvsTreeOutline(f.tree->itemModel()->invisibleRootItem())),
              "Equations |   eq1 | Predefined Equations |   Plotview Properties |     PVS_FileName |"
              "   Default Dataset Properties |     DatasetTitle");
    // The predefined list is the last one asked for.
    EXPECT_EQ(f.script.Last("dataset_predefined_list_callback")->Text(0), "Predefined Equations");

    f.link.Add("first", {"x"});
    f.link.Add("second", {});
    ASSERT_TRUE(f.Build());
    // The second build must replace the old rows; adding to them would give five rows instead of
    // three.
    EXPECT_EQ(f.tree->itemModel()->rowCount(), 3);
    // A dataset without variables still gets one child row with empty text.
    EXPECT_EQ(joined(pvsTreeOutline(f.Top(2))), "first |   x | second |   ");
    // The view shows the new tree through the filter, without header and without editing.
    EXPECT_EQ(f.view.model(), f.tree->filterModel());
    EXPECT_TRUE(f.view.isHeaderHidden());
    EXPECT_EQ(f.view.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(f.view.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST(VariableTree, NoteLinesGoWhenNoDatasetIsTooLargeAnyMore) {
    TreeFixture f;
    f.link.Add("big", numbered("v", 401));
    ASSERT_TRUE(f.Build());
    EXPECT_EQ(f.tree->tooManyVariablesLines().size(), 4);
    MemoryDatasetLink small;
    small.Add("small", {"x"});
    // The same tree is built again from another link, so the note lines of the first build would
    // show up here if they were kept.
    ASSERT_TRUE(f.tree->buildVariableTree("/data", &small));
    EXPECT_TRUE(f.tree->tooManyVariablesLines().isEmpty());
}

TEST(VariableTree, TypingKeepsMatchesWithTheirAncestorsAndClearingShowsAll) {
    TreeFixture f;
    f.link.Add("d1", {"vout", "vin", "iout"});
    f.link.Add("d2", {"x.y"});
    ASSERT_TRUE(f.Build());
    const QStringList all = visibleOutline(f.view.model());
    // Enabled by hand, so that finding the button disabled after typing shows that the filter did
    // it.
    f.add.setEnabled(true);

    // The star stands for any characters, so "vo*t" finds vout but neither vin nor iout. The keys
    // arrive one by one, and the tree is filtered on the way there too.
    QTest::keyClicks(&f.search, "vo*t");
    EXPECT_EQ(joined(visibleOutline(f.view.model())), "Datasets |   d1 |     vout");
    EXPECT_FALSE(f.add.isEnabled()) << "the action buttons wait for a new selection";
    EXPECT_FALSE(f.addVs.isEnabled());
    EXPECT_FALSE(f.info.isEnabled());

    // Case-insensitive, anywhere in the text, and a parent's match keeps the parent.
    f.search.setText("OUT");
    EXPECT_EQ(joined(visibleOutline(f.view.model())), "Datasets |   d1 |     iout |     vout");
    // A match keeps its ancestors but not its children: x.y does not contain "d2" and goes.
    f.search.setText("d2");
    EXPECT_EQ(joined(visibleOutline(f.view.model())), "Datasets |   d2");

    f.search.clear();
    EXPECT_EQ(joined(visibleOutline(f.view.model())), joined(all));
}

TEST(VariableTree, ExpandCheckBoxChoosesHowTheFilteredTreeIsShown) {
    TreeFixture f;
    f.link.Add("d1", {"a.b.c", "a.b.d"});
    ASSERT_TRUE(f.Build());
    f.view.show();
    f.expand.setChecked(true);
    f.search.setText("c");
    // The dataset group is taken as the last row because the filter can remove the groups before
    // it: with "c" it is row 0, with "d" it is row 1.
    const QModelIndex datasets = f.view.model()->index(f.view.model()->rowCount() - 1, 0);
    EXPECT_TRUE(f.view.isExpanded(datasets));
    f.expand.setChecked(false);
    // A new filter text is set after the box is cleared, because the check is about how a freshly
    // filtered tree is shown.
    f.search.setText("d");
    EXPECT_FALSE(f.view.isExpanded(f.view.model()->index(f.view.model()->rowCount() - 1, 0)));
}

// Cancel pressed while the variables of dataset `at` load.
struct CancelCaseT {
    const char* what;
    int at;
    QStringList outline;
};

// Datasets finished before the cancel stay, and one line saying so follows them. Cancelling at
// dataset 1 keeps "small" with its x, while nothing of "large" appears; cancelling at dataset 0
// leaves that line alone.
TEST(VariableTree, CancelKeepsTheDatasetsLoadedSoFarAndLeavesNoDialog) {
    const QString canceled = "[ Loading dataset variables canceled! ]";
    const CancelCaseT cases[] = {
        {"during the first dataset", 0, {canceled}},
        {"during the large second dataset", 1, {"small", "  x", canceled}},
    };
    for (const CancelCaseT& c : cases) {
        TreeFixture f;
        f.link.Add("small", {"x"});
        f.link.Add("large", numbered("n.v", 5000));
        f.link.Add("last", {"y"});
        int progressDialogs = 0;
        // Runs as the variables of a dataset are asked for, while the build is under way. The
        // progress dialog is found as a child of the tree, and the count kept is that of the
        // latest call.
        f.link.onVariableList = [&](int dataset) {
            const auto found = f.tree->findChildren<QProgressDialog*>();
            progressDialogs = found.size();
            if (dataset == c.at && !found.isEmpty()) found.first()->cancel();
        };
        EXPECT_FALSE(f.Build()) << c.what;
        EXPECT_EQ(progressDialogs, 1) << c.what;
        EXPECT_EQ(joined(pvsTreeOutline(f.Top(2))), joined(c.outline)) << c.what;
        QApplication::processEvents();
        EXPECT_TRUE(f.tree->findChildren<QProgressDialog*>().isEmpty()) << c.what;
        // Looks through the top-level windows as well, which catches a progress dialog that is no
        // longer a child of the tree.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QProgressDialog*>(w), nullptr) << c.what;
        // The partial tree is on the view and filters; a new build loads everything.
        f.search.setText("x");
        EXPECT_EQ(f.view.model(), f.tree->filterModel()) << c.what;
        // Without this the hook would cancel the second build at the same dataset.
        f.link.onVariableList = nullptr;
        EXPECT_TRUE(f.Build()) << c.what;
        EXPECT_EQ(f.Top(2)->rowCount(), 3) << c.what;
    }
}

TEST(VariableTree, ABuildAskedForDuringABuildIsRefused) {
    TreeFixture f;
    f.link.Add("d", {"x"});
    // Starts as true, so the check fails both when the inner build is accepted and when the hook
    // does not run at all.
    bool nested = true;
    f.link.onVariableList = [&](int) { nested = f.Build(); };
    EXPECT_TRUE(f.Build());
    EXPECT_FALSE(nested);
    EXPECT_EQ(joined(pvsTreeOutline(f.Top(2))), "d |   x");
}

TEST(VariableTree, TheTreeGoingDuringALoadStopsIt) {
    auto f = std::make_unique<TreeFixture>();
    f->link.Add("d", {"x"});
    f->link.Add("e", {"y"});
    QPointer<TreeWidget> tree = f->tree;
    // Deletes the tree from inside its own build, which must then return false without going on. A
    // second dataset is waiting, and asking for its variables would run this hook again on a
    // deleted tree.
    f->link.onVariableList = [&](int) { delete f->tree; };
    EXPECT_FALSE(f->tree->buildVariableTree("/data", &f->link));
    EXPECT_TRUE(tree.isNull());
}

TEST(SearchLineEdit, PaintsItsHintOnlyWhileEmptyAndUnfocused) {
    const QSize size(200, 26);
    // The line is drawn without being shown, so it has no focus. A plain QLineEdit of the same
    // size serves as the reference, so a difference in the pictures comes from what is painted.
    auto picture = [&](const QString& text, bool search) {
        std::unique_ptr<QLineEdit> line(search ? new SearchLineEdit(nullptr, "Search") : new QLineEdit);
        line->resize(size);
        line->setText(text);
        return line->grab().toImage();
    };
    EXPECT_NE(picture("", true), picture("", false)) << "the hint is painted over the empty line";
    EXPECT_EQ(picture("vout", true), picture("vout", false)) << "no hint over typed text";
}

TEST(SearchLineEdit, HintUsesTheApplicationsFontFamilyInItalic) {
    SearchLineEdit line(nullptr, "Search");
    EXPECT_EQ(line.hintText().toStdString(), "Search");
    EXPECT_EQ(line.hintFont().family(), QApplication::font().family());
    EXPECT_TRUE(line.hintFont().italic());
}

} // namespace
