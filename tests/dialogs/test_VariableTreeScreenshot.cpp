// Pictures of the variable tree on a real X server at 1366x768: the band-pass example's dataset with a
// filter typed, and a dataset too large for the tree with its note lines.
#include "DialogScreenshot.h"
#include "FakeScriptLibrary.h"
#include "VariableTreeSupport.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/TreeWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Takes two pictures of the plot dialog's tree and checks that no visible label is wider than the
// view. The first test names the child suite and the pictures expected from it; the child fills a
// small dialog from a fake script and two datasets in memory. It takes one picture with a filter
// typed and one with the filter cleared and the tree fully open.
TEST(VariableTreeScreenshot, BandPassDatasetFilteredAndTheNoteLines) {
    pvsCheckDialogScreenshots("VariableTreeScreenshotChild.*", {"variable-tree-filtered", "variable-tree-note"});
}

// Every visible row's text fits the view's width.
void expectLabelsWhole(QTreeView& view) {
    // indexBelow() follows the rows as the view shows them, so rows under a collapsed parent are
    // not measured.
    for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index)) {
        const QRect rect = view.visualRect(index);
        const int needed = view.fontMetrics().horizontalAdvance(index.data().toString());
        // The row's left edge already includes the indentation: a label starting at 60 and 90
        // pixels wide needs a viewport of 150.
        EXPECT_LE(rect.left() + needed, view.viewport()->width()) << index.data().toString().toStdString();
    }
}

TEST(VariableTreeScreenshotChild, Pictures) {
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    FakeScriptLibrary script;
    script.Answer("dataset_predefined_list_callback", [](const FakeScriptLibrary::CallT& call) {
        if (call.Text(0) == "Equations") return FakeScriptLibrary::Texts({"gain_db", "bandwidth"})(call);
        return FakeScriptLibrary::Texts({"PVS_FileName", "DatasetTitle", "DatasetDate"})(call);
    });
    QDialog dialog;
    dialog.setWindowTitle("Plot Traces & Attributes");
    auto* layout = new QVBoxLayout(&dialog);
    auto* search = new SearchLineEdit(&dialog, "Search");
    search->setObjectName("Search_Box");
    auto* expand = new QCheckBox("Expand All Datasets", &dialog);
    expand->setObjectName("Expand_Hirarchy");
    auto* view = new QTreeView(&dialog);
    view->setObjectName("mDatasetsTree");
    auto* add = new QPushButton("Add", &dialog);
    layout->addWidget(search);
    layout->addWidget(expand);
    layout->addWidget(view);
    layout->addWidget(add);
    dialog.resize(440, 520);
    // The one button stands in for all three actions, since the picture needs no more.
    auto* tree = new TreeWidget(view, search, expand, add, add, add, nullptr, nullptr);
    MemoryDatasetLink link;
    // The variables of the band-pass example's simulation, and a sweep too large for the tree.
    link.Add("rlc_bandpass", {"frequency", "v(out)", "v(in)", "i(vsrc)", "zsle_meas.bw_3db"});
    QStringList sweep;
    // 600 names are above the 400 that the tree will show, so this dataset gets the note lines
    // instead.
    for (int i = 0; i < 600; ++i) sweep.append(QString("x%1.v(out)").arg(i));
    link.Add("rlc_bandpass_sweep", sweep);
    ASSERT_TRUE(tree->buildVariableTree("/data", &link));
    dialog.show();

    // Set before typing, so that the filtered tree opens and the matches can be seen.
    expand->setChecked(true);
    search->setFocus();
    QTest::keyClicks(search, "v(*)");
    expectLabelsWhole(*view);
    EXPECT_FALSE(pvsDialogScreenshot(&dialog, "variable-tree-filtered").isNull());

    search->clear();
    // The search line paints its hint only while it is empty and unfocused, so the focus moves
    // away before the picture.
    view->setFocus();
    // Opens every branch, so that the note lines are visible and are measured by the check that
    // follows.
    view->expandAll();
    expectLabelsWhole(*view);
    EXPECT_FALSE(pvsDialogScreenshot(&dialog, "variable-tree-note").isNull());
}

} // namespace
