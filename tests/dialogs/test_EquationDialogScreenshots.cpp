// Pictures of the Expression Manager's context menu over its rows and of the Equation Hierarchy window,
// on a real X server at 1366x768 and 1920x1080: the menu's entries whole, the tree and its link readable.
#include "DialogScreenshot.h"
#include "FakeScriptLibrary.h"
#include "XvfbChild.h"

#include "dialogs/equations/FindDialog.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScreen>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(EquationDialogScreenshots, ContextMenuAndHierarchyAtTwoScreenSizes) {
    // The width alone tells the two sets of pictures apart, for example "equation-hierarchy-1366";
    // the child derives the same suffix from its screen.
    for (const char* width : {"1366", "1920"}) {
        QStringList names;
        for (const char* name : {"expression-manager-menu-screen", "equation-hierarchy", "equation-hierarchy-screen"})
            names << QString("%1-%2").arg(name, width);
        pvsCheckDialogScreenshots("EquationDialogScreenshotsChild.*", names,
                                  QString(width) == "1366" ? "1366x768x24" : "1920x1080x24");
    }
}

TEST(EquationDialogScreenshotsChild, Pictures) {
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    // The pictures of each screen size carry its width.
    const QString width = QString::number(QApplication::primaryScreen()->size().width());
    auto named = [&width](const char* name) { return QString("%1-%2").arg(name, width); };
    FakeScriptLibrary library;
    library.AnswerNothing("pvs_select_and_show_object");
    const std::vector<ExpressionEntryT> entries = {
        {"base = 10", "", 8, "base", "Valid"},
        {"gain = base * 2", "base", 8, "gain", "Valid"},
        {"far = gain + 1", "gain", 8, "far", "Needs Update"},
        {"dB(v(out))", "", 118, "dB(v(out))", "Valid"},
    };
    // Only the address of this variable is used: it serves both windows as the document they
    // belong to.
    int document = 0;
    FindEquationDialog manager(entries, &document);
    manager.jumpBox()->setChecked(false);
    manager.move(120, 80);
    manager.resize(480, 420);
    manager.show();
    // An exposed window has been put on the screen by the window system; a picture taken earlier
    // could show it empty.
    ASSERT_TRUE(pvsWaitFor([&] { return manager.isVisible() && manager.windowHandle()->isExposed(); }, 5000));
    // The row is selected before the menu is built, because BuildContextMenu enables Cut, Copy and
    // Delete according to the selection at that moment.
    manager.tableView()->selectRow(1);
    std::unique_ptr<QMenu> menu(manager.BuildContextMenu());
    const QRect cell = manager.tableView()->visualRect(manager.filterModel()->index(1, 0));
    // popup() returns at once, where exec() would block until the menu closes and leave no chance
    // to take the picture.
    menu->popup(manager.tableView()->viewport()->mapToGlobal(cell.center()));
    ASSERT_TRUE(pvsWaitFor([&] { return menu->isVisible(); }, 5000));
    // Every entry has its full text on the menu.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        // The ampersand only marks the shortcut letter and is not drawn, so "&Cut" is measured as
        // "Cut".
        EXPECT_GE(menu->actionGeometry(a).width(), menu->fontMetrics().horizontalAdvance(a->text().remove('&')));
    }
    pvsScreenScreenshot(named("expression-manager-menu-screen"));
    // Closed so that it does not cover the hierarchy window in the next picture of the screen.
    menu->close();

    PVvalT::ListT items;
    // The number before the percent sign is the level. "far" and "ratio" stand under "gain",
    // "farther" under "far", and "offset" is a second top item. Two entries carry a marker so that
    // the picture shows one of each kind.
    for (const char* e : {"0%gain", "1%far", "2%farther <not calculated>", "1%ratio <invalid>", "0%offset"})
        items.push_back(new PVvalT(PVvalT::InitString(StringC(e))));
    PVvalT list;
    list.SetList(items);
    FindDialog hierarchy(list, StringC("base"), IterIdC(), &document);
    hierarchy.move(640, 120);
    hierarchy.show();
    // Items start collapsed, which would hide all but the two top rows from the picture.
    hierarchy.tree()->expandAll();
    ASSERT_TRUE(pvsWaitFor([&] { return hierarchy.windowHandle() && hierarchy.windowHandle()->isExposed(); }, 5000));
    EXPECT_FALSE(pvsDialogScreenshot(&hierarchy, named("equation-hierarchy")).isNull());
    pvsScreenScreenshot(named("equation-hierarchy-screen"));
}

} // namespace
