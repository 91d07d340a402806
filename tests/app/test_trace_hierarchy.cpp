// The Find sub-menu and the Equation Hierarchy window of a trace, by mouse on a real window: a trace's
// expression has a generated name no equation reads, so both show the equations the trace uses, through
// other equations down to the ones that use nothing; an equation's show the trace and its markers by the
// names the user knows. The program runs in a child run of this test program,
// as the window walk does, so that a crash names its test instead of ending the whole program.
#include "ProgramWorldT.h"
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "dialogs/equations/FindDialog.h"
#include "expr/aexpr.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/RcsC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_user_messages.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kTraceUsesChildEnv = "PVS_TRACE_USES_CHILD";
constexpr int32_t kUsesLevelUid = 2101, kUsesTopUid = 2102, kUsesSpareUid = 2103, kUsesPlotUid = 2104;

void UsesSettle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The tree as text: "a(b(c),d),e".
std::string UsesTreeText(const QTreeWidget& tree) {
    std::function<std::string(QTreeWidgetItem*)> item = [&item](QTreeWidgetItem* i) {
        std::string out = i->text(0).toStdString();
        if (i->childCount() == 0) return out;
        out += "(";
        for (int k = 0; k < i->childCount(); ++k) out += (k ? "," : "") + item(i->child(k));
        return out + ")";
    };
    std::string out;
    for (int k = 0; k < tree.topLevelItemCount(); ++k) out += (k ? "," : "") + item(tree.topLevelItem(k));
    return out;
}

class TraceHierarchyChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kTraceUsesChildEnv)) GTEST_SKIP() << "runs only inside its child run";
        ASSERT_TRUE(pvs_start_program_world());
        // The trace's equation uses the function libraries the program loads at start-up.
        static const bool functions = (genfunlib_init(1), amisc_initialize(), true);
        ASSERT_TRUE(functions);
        PVsysC::Root()->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::Root()->Set("UnlockCurrentContext", PVvalT::InitInt(1));
        const QString path = pvs_program_world().folder.filePath("uses.pvs");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/app/trace_uses.pvs", path));
        pvs_send_parent_command("OPEN_FILE " + path.toStdString());
        pvs_send_parent_command("MAP_WIN");
        UsesSettle(200);
        document = PVsysC::Root()->CurrentDocument();
        ASSERT_NE(document, nullptr);
        for (const auto& w : PVsysC::Root()->Windows())
            if (w->Document() == document) window = dynamic_cast<PVwinC*>(w.get());
        ASSERT_NE(window, nullptr);
        ui = ui::ToWindow(static_cast<const AvalT*>(window->WinInst()));
        ASSERT_NE(ui, nullptr);
        plot = dynamic_cast<RcsC*>(Object(kUsesPlotUid));
        ASSERT_NE(plot, nullptr);
        saved = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
            messages.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
    }
    void TearDown() override {
        if (!qEnvironmentVariableIsSet(kTraceUsesChildEnv)) return;
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            UsesSettle(20);
        }
        if (document) document->Set("PVOstateClear", PVvalT::InitInt(1));
        AvalT* result = nullptr;
        autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
        aval_free_value(result);
        pvs_set_message_answerer(std::move(saved));
        UsesSettle(50);
    }

    // The object with the uid on the page or inside a plot on it.
    PVgocC* Object(int32_t uid) const {
        for (PVpageC* page : document->PageOwner()->Pages())
            if (PVgocC* found = Find(page, uid)) return found;
        return nullptr;
    }
    static PVgocC* Find(PVbaseC* container, int32_t uid) {
        IterIdC it;
        for (int ok = container->GetFirst("Kid", it); ok && it.IsValid(); ok = container->GetNext(it)) {
            auto* kid = dynamic_cast<PVgocC*>(it.GetObject());
            if (!kid || kid->IsDeleted()) continue;
            if (kid->Uid() == uid) return kid;
            if (PVgocC* deeper = Find(kid, uid)) return deeper;
        }
        return nullptr;
    }
    bool Selected(const PVbaseC* object) const {
        for (PVpageC* page : document->PageOwner()->Pages())
            if (const PVgocC::SelectListT* list = page->SelectList())
                for (const auto& record : *list)
                    if (!record->IsEmpty() && record->Object().GetObject() == object) return true;
        return false;
    }
    // The window pixel of a data point on the plot's axes.
    QPoint DataPixel(double x, double y) const {
        const PVpointT inner = {plot->GetAxisXform("X Axis")->ToPhysical(x, 0),
                                plot->GetAxisXform("Y Axis")->ToPhysical(y, 2)};
        PVvalT view;
        plot->InnerViewOwner()->Get("ActiveView", view);
        const PVpointT d = window->ViewOwner()->ActiveView()->PortToDevice(view.GetView()->PortToExtent(inner));
        return QPoint(d.x, d.y);
    }
    QMenu* RightClick(const QPoint& at) {
        QTest::mouseClick(ui->view(), Qt::RightButton, Qt::NoModifier, at);
        UsesSettle(400);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static std::vector<std::string> Labels(const QMenu* menu) {
        std::vector<std::string> labels;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) labels.push_back(a->text().remove('&').toStdString());
        return labels;
    }
    static QMenu* SubMenu(const QMenu* menu, const char* label) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text().remove('&') == label) return a->menu();
        return nullptr;
    }
    static QTreeWidgetItem* Item(QTreeWidget* tree, const char* text) {
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    PVobjC* document = nullptr;
    PVwinC* window = nullptr;
    WinInstC* ui = nullptr;
    RcsC* plot = nullptr;
    std::vector<std::string> messages;
    PvsMessageAnswererT saved;
};

// A right click on the trace's line: its Find entries are the equations the trace uses, its hierarchy entry
// opens the window over the whole tree of them, a double click shows one on the page, the link shows the
// trace's plot, and a changed equation rebuilds the tree.
TEST_F(TraceHierarchyChild, ATracesFindEntryAndHierarchyShowWhatItUses) {
    QMenu* menu = RightClick(DataPixel(5, 20));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title().toStdString(), "DefaultTracePU");
    QMenu* find = SubMenu(menu, "Find");
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isEnabled());
    ASSERT_EQ(Labels(find), (std::vector<std::string>{"spare", "top", "Hierarchy..."}));
    find->actions().back()->trigger();
    UsesSettle(200);

    FindDialog* hierarchy = pvs_equation_hierarchy_dialog();
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_TRUE(hierarchy->isVisible());
    EXPECT_EQ(hierarchy->infoLabel()->text(), "Equations used by ");
    const QString expression = "plot_vs([top, top], [0, 10]) + spare";
    EXPECT_EQ(hierarchy->currentEquationLabel()->text(), "<a href=\"" + expression + "\">" + expression + "</a>");
    QTreeWidget* tree = hierarchy->tree();
    EXPECT_EQ(UsesTreeText(*tree), "spare,top(level)");

    QTreeWidgetItem* level = Item(tree, "level");
    ASSERT_NE(level, nullptr);
    level->parent()->setExpanded(true);
    UsesSettle(50);
    const QRect at = tree->visualItemRect(level);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    UsesSettle(200);
    EXPECT_TRUE(Selected(Object(kUsesLevelUid)));

    // The link finds the trace: its plot is shown selected.
    emit hierarchy->currentEquationLabel()->linkActivated(expression);
    UsesSettle(200);
    EXPECT_TRUE(Selected(plot));
    EXPECT_FALSE(Selected(Object(kUsesLevelUid)));

    // top no longer uses level: the tree follows, still the trace's.
    Object(kUsesTopUid)->Set("Expression", PVvalT::InitString(StringC("top = 20")));
    UsesSettle(200);
    EXPECT_EQ(UsesTreeText(*tree), "spare,top");
    EXPECT_EQ(hierarchy->infoLabel()->text(), "Equations used by ");
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// An equation's window after a trace's shows what uses the equation again.
TEST_F(TraceHierarchyChild, AnEquationsHierarchyAfterATracesShowsItsDependents) {
    QMenu* menu = RightClick(DataPixel(5, 20));
    ASSERT_NE(menu, nullptr);
    SubMenu(menu, "Find")->actions().back()->trigger();
    UsesSettle(200);
    FindDialog* hierarchy = pvs_equation_hierarchy_dialog();
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_EQ(UsesTreeText(*hierarchy->tree()), "spare,top(level)");

    AvalT* name = aval_copy_string("level");
    AvalT* result = nullptr;
    autil_callv(kPvsVocabularyName, "show_expression_hierarchy", &result, 1, &name);
    aval_free_value(result);
    aval_free_value(name);
    UsesSettle(100);
    EXPECT_EQ(hierarchy->infoLabel()->text(), "Equations found in ");
    EXPECT_EQ(hierarchy->currentEquationLabel()->text(), "<a href=\"level\">level</a>");
    ASSERT_NE(Item(hierarchy->tree(), "top"), nullptr);
    EXPECT_EQ(Item(hierarchy->tree(), "spare"), nullptr);
}

// An equation the trace uses lists the trace in its Find entries and hierarchy by the name the user knows
// it by, and a marker on it by the marker's name, never by the names the program made for them; the
// entry still finds the trace.
TEST_F(TraceHierarchyChild, AnEquationsFindEntryNamesTheTraceAndTheMarkerThatUseIt) {
    const std::string trace = "plot_vs([top, top], [0, 10]) + spare (trace)";
    ASSERT_NE(
        autil_perform(kPvsVocabularyName,
                      "decl uses_plot;"
                      "for (uses_plot = get_first(get_first(get(get_pvs(), \"CurrentObject\"), \"Page\"), "
                      "\"Kid\"); get(uses_plot, \"Type\") != \"Plot\"; uses_plot = get_next(uses_plot)) {}"
                      "get_new(get_first(uses_plot, \"Trace\"), \"MarkerNew\", \"m1\", \"5\", 0, \"\", "
                      "\"\", 1, \"\");"
                      "uses_plot = NULL;"),
        0);
    UsesSettle(100);
    const PVrectT box = Object(kUsesSpareUid)->GetBbox();
    const PVpointT middle = window->ViewOwner()->ActiveView()->PortToDevice(
        PVpointT::Init((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    QMenu* menu = RightClick(QPoint(middle.x, middle.y));
    ASSERT_NE(menu, nullptr);
    QMenu* find = SubMenu(menu, "Find");
    ASSERT_NE(find, nullptr);
    ASSERT_EQ(Labels(find), (std::vector<std::string>{trace, "Hierarchy..."}));

    find->actions().back()->trigger();
    UsesSettle(200);
    FindDialog* hierarchy = pvs_equation_hierarchy_dialog();
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_EQ(UsesTreeText(*hierarchy->tree()), trace + "(m1 (marker)(m1))");

    // The trace's entry shows the trace: its plot, selected.
    menu = RightClick(QPoint(middle.x, middle.y));
    ASSERT_NE(menu, nullptr);
    SubMenu(menu, "Find")->actions().front()->trigger();
    UsesSettle(200);
    EXPECT_TRUE(Selected(plot));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST(TraceHierarchy, EveryCaseInAChildRun) {
    if (qEnvironmentVariableIsSet(kTraceUsesChildEnv)) GTEST_SKIP() << "the child runs only its own tests";
    const ChildRunT child = pvs_run_child_tests(kTraceUsesChildEnv, "TraceHierarchyChild.*", 120000);
    pvs_expect_child_passed(child, 3);
}

} // namespace
