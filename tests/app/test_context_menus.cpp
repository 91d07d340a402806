// Right-click menus, finding equations and traces, new expression texts by id, the equation manager's
// copy, cut, delete and paste, the equation hierarchy window, hot-key sets, named views from the View menu,
// and switching objects off and on, in a window showing a small document of a text, a box, two equations and a plot. The program runs in a child run of this test program, as the window
// walk does, so that a crash names its test instead of ending the whole program.
#include "ProgramWorldT.h"
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "dialogs/equations/FindDialog.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/pvs_hotkey_sets.h"
#include "model/HitRecordT.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_edit_text.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_user_messages.h"
#include "ui/UiHandles.h"
#include "ui/WinMenusC.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "view/PVeqItemListC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QClipboard>
#include <QLabel>
#include <QTreeWidget>
#include <QStandardItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Set only for the child process. With it the fixture's tests run and the test that starts the
// child skips itself; without it the reverse holds, so the child never starts a child of its own.
const char* const kMenuChildEnv = "PVS_CONTEXT_MENU_CHILD";
// Command codes passed to Action(), which sends them through the same dispatch for every test.
constexpr int32_t kFindExpression = 245;
constexpr int32_t kFindTrace = 246;
constexpr int32_t kModifyExpression = 248;
constexpr int32_t kManagerCopy = 249;
constexpr int32_t kManagerCut = 250;
constexpr int32_t kManagerDelete = 251;
constexpr int32_t kToggleActivation = 168;
constexpr int32_t kCalculate = 244;
constexpr int32_t kEquationGap = 120;

// Keeps the event loop turning for at least `ms` milliseconds. A plain sleep would not do, because
// posted events, timers and repaints are handled only while events are processed.
void MenuSettle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct MessageT {
    PvsMessageKindE kind;
    std::string title;
    std::string text;
};

constexpr int32_t kBoxUid = 2002;

class ContextMenusChild : public ::testing::Test {
protected:
    // Opens a fresh copy of the stored document and finds its window, so a test may change the
    // document freely. The steps build on one another: the document is known only after OPEN_FILE,
    // and the window and its widgets only after the document. A failed ASSERT leaves the later
    // members null and the test body does not run.
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kMenuChildEnv)) GTEST_SKIP() << "runs only inside its child run";
        ASSERT_TRUE(pvs_start_program_world());
        PVsysC::Root()->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::Root()->Set("UnlockCurrentContext", PVvalT::InitInt(1));
        const QString path = pvs_program_world().folder.filePath("menus.pvs");
        // QFile::copy does not overwrite, and the folder is shared by all tests of the process, so
        // the copy left by the test before has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/app/context_menus.pvs", path));
        pvs_send_parent_command("OPEN_FILE " + path.toStdString());
        pvs_send_parent_command("MAP_WIN");
        MenuSettle(150);
        document = PVsysC::Root()->CurrentDocument();
        ASSERT_NE(document, nullptr);
        // Leaves `window` null when no window shows the document, or when the one that does is not
        // a PVwinC.
        for (const auto& w : PVsysC::Root()->Windows())
            if (w->Document() == document) window = dynamic_cast<PVwinC*>(w.get());
        ASSERT_NE(window, nullptr);
        ui = ui::ToWindow(static_cast<const AvalT*>(window->WinInst()));
        ASSERT_NE(ui, nullptr);
        // Installed only after the document is open, so `messages` holds what the test itself
        // causes and its size can be checked exactly. The lambda keeps `this`, so it must be
        // replaced before the fixture is destroyed, which TearDown does.
        saved = pvs_set_message_answerer([this](PvsMessageKindE kind, const QString& title, const QString& text) {
            messages.push_back({kind, title.toStdString(), text.toStdString()});
            return 0;
        });
        // Clears the bit that Modified() reads, so that each test starts with an unmodified
        // document.
        document->Set("PVOstateClear", PVvalT::InitInt(1));
    }
    // GoogleTest calls TearDown even after a skip in SetUp, when no program was started, hence the
    // same test of the variable here.
    void TearDown() override {
        if (!qEnvironmentVariableIsSet(kMenuChildEnv)) return;
        CloseMenu();
        // Messages raised while the documents close are answered with 0 and dropped. The answerer
        // of the program world returns only after the closing.
        pvs_set_message_answerer([](PvsMessageKindE, const QString&, const QString&) { return 0; });
        AvalT* result = nullptr;
        autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
        aval_free_value(result);
        pvs_set_message_answerer(std::move(saved));
        MenuSettle(50);
    }

    PVpageC* Page(const char* name) const {
        for (PVpageC* page : document->PageOwner()->Pages())
            if (page->Name() == StringC(name)) return page;
        return nullptr;
    }
    // Searches the kids of every page, shown or not. Deleted objects are passed over, so null
    // means either that the uid was never there or that the object has been cut or deleted; after
    // an undo it is found again.
    PVgocC* Object(int32_t uid) const {
        for (PVpageC* page : document->PageOwner()->Pages()) {
            IterIdC it;
            for (int ok = page->GetFirst("Kid", it); ok && it.IsValid(); ok = page->GetNext(it)) {
                auto* kid = dynamic_cast<PVgocC*>(it.GetObject());
                if (kid && !kid->IsDeleted() && kid->Uid() == uid) return kid;
            }
        }
        return nullptr;
    }
    // Gives an empty string when the document has no current page, so a comparison with a page
    // name fails instead of crashing.
    std::string ShownPage() const {
        PVvalT page;
        document->Get("CurrentPage", page);
        auto* shown = page.IterPtr() ? dynamic_cast<PVpageC*>(page.IterPtr()->GetObject()) : nullptr;
        return shown ? shown->Name().str() : "";
    }
    // Looks through the selections of all pages, since an object may be selected on a page that is
    // not shown. A page may have no list at all, and a list may hold empty records; both are
    // skipped. A null object is never reported as selected through an empty record.
    bool Selected(const PVbaseC* object) const {
        for (PVpageC* page : document->PageOwner()->Pages()) {
            const PVgocC::SelectListT* list = page->SelectList();
            if (!list) continue;
            for (const auto& record : *list)
                if (!record->IsEmpty() && record->Object().GetObject() == object) return true;
        }
        return false;
    }
    // An object that is not found gives an empty string, as does one without an expression.
    std::string Expression(int32_t uid) const {
        PVvalT text;
        if (PVgocC* object = Object(uid)) object->Get("Expression", text);
        return text.AsString().str();
    }
    bool Deactivated(int32_t uid) const {
        PVgocC* object = Object(uid);
        return object && object->IsDeactivatedGo();
    }
    bool Modified() const {
        PVvalT state;
        document->Get("PVOstate", state, PVvalT::InitInt(1));
        return state.AsInt() != 0;
    }
    // The undo stack belongs to the first entry of the current context; null when there is no
    // context or it is empty.
    TransactionC* History() const {
        PVcontextT* context = PVsysC::Root()->CurrentContext();
        return context && !context->empty() ? context->front().undoStack : nullptr;
    }
    // The newest step comes first, so front() names what the last command did and the size tells
    // how many steps it added. Empty without a history.
    std::vector<std::string> UndoNames() const {
        std::vector<std::string> names;
        if (TransactionC* history = History())
            for (const XactionIDC& x : history->UndoHistory())
                names.push_back(x.Name().c_str());
        return names;
    }
    void Undo() { Action(22); }

    // Turns page units into pixels through the view active at the moment of the call, so the
    // result is right after a zoom or a page change, but must not be kept across one.
    QPoint Pixel(int32_t x, int32_t y) const {
        const PVviewC* view = window->ViewOwner()->ActiveView();
        const PVpointT p = view->PortToDevice(PVpointT::Init(x, y));
        return QPoint(p.x, p.y);
    }
    // The middle of the object's box; the middle of its top edge for the box, which is hit on its edges.
    QPoint At(int32_t uid) const {
        const PVrectT b = Object(uid)->GetBbox();
        return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    // A real right click at the page point; the menu shown, or null.
    QMenu* RightClick(int32_t x, int32_t y) {
        // A menu left open would be the popup found below, or would take the click itself.
        CloseMenu();
        QTest::mouseClick(ui->view(), Qt::RightButton, Qt::NoModifier, Pixel(x, y));
        MenuSettle(400);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    void LeftClick(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(ui->view(), Qt::LeftButton, modifiers, Pixel(x, y));
        MenuSettle(400);
    }
    // Closing a sub-menu can leave its parent menu open, so this goes on until no popup is left.
    // The short settling lets each one disappear before the next is asked for.
    static void CloseMenu() {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            MenuSettle(20);
        }
    }
    // Sends a command straight to the program's dispatcher, with no menu or key involved. `name`
    // carries the command's text, such as an equation's name, and `target` an object it works on,
    // such as the manager's list. The answer is the dispatcher's own.
    int Action(int32_t command, const std::string& name = {}, PVbaseC* target = nullptr) {
        ActionInC action(command, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC(name), target);
        const int answer = PVsysC::Root()->DispatchActionEvent(action);
        MenuSettle(50);
        return answer;
    }
    // Leaves out separators and the "&" that marks a mnemonic, so the labels compare with what the
    // user reads.
    static std::vector<std::string> Labels(const QMenu* menu) {
        std::vector<std::string> labels;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) labels.push_back(a->text().remove('&').toStdString());
        return labels;
    }
    // Null both when no entry has the label and when the entry that has it opens no sub-menu.
    static QMenu* SubMenu(const QMenu* menu, const char* label) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text().remove('&') == label) return a->menu();
        return nullptr;
    }

    PVobjC* document = nullptr;
    PVwinC* window = nullptr;
    WinInstC* ui = nullptr;
    std::vector<MessageT> messages;
    // The answerer that was in force before SetUp replaced it, given back by TearDown.
    PvsMessageAnswererT saved;
};

// Uids of the fixture's objects.
constexpr int32_t kText = 2001, kBox = kBoxUid, kBase = 2003, kGain = 2004, kPlot = 2005, kFar = 2006;

struct MenuCaseT {
    const char* what;
    int32_t uid; // the object clicked at its middle (its top edge for the box), 0 for empty page
    const char* menu;
};

// Each case clicks one object, or an empty spot of the page for uid 0, and expects the menu by its
// title. RightClick closes the menu of the case before.
TEST_F(ContextMenusChild, ARightClickShowsTheMenuOfWhatIsUnderThePointer) {
    const MenuCaseT cases[] = {
        {"empty page", 0, "PagePopupMenu"},      {"text", kText, "TextPopupMenu"},
        {"box edge", kBox, "BoxPopupMenu"},      {"equation", kGain, "EquationPopupMenu"},
        {"plot", kPlot, "PlotPopupMenu"},
    };
    for (const MenuCaseT& c : cases) {
        const QPoint at = c.uid ? At(c.uid) : QPoint(6500, 2000);
        QMenu* menu = RightClick(at.x(), at.y());
        ASSERT_NE(menu, nullptr) << c.what;
        EXPECT_EQ(menu->title().toStdString(), c.menu) << c.what;
        EXPECT_FALSE(Labels(menu).empty()) << c.what;
    }
    // The menus follow the window's state: with nothing on the clipboard Paste is grey.
    QMenu* page = RightClick(6500, 2000);
    ASSERT_NE(page, nullptr);
    for (QAction* a : page->actions())
        if (a->text().remove('&') == "Paste") { EXPECT_FALSE(a->isEnabled()); }
}

TEST_F(ContextMenusChild, AnEquationsFindEntryGoesToTheEquationsThatUseIt) {
    QMenu* menu = RightClick(At(kGain).x(), At(kGain).y());
    ASSERT_NE(menu, nullptr);
    QMenu* find = SubMenu(menu, "Find");
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isEnabled());
    // The fixture has "gain = base * 2" on the first page and "far = gain + 1" on the second, so
    // the only user of gain is far, followed by the hierarchy entry.
    ASSERT_EQ(Labels(find), (std::vector<std::string>{"far", "Hierarchy..."}));
    find->actions().front()->trigger();
    MenuSettle(200);
    EXPECT_EQ(ShownPage(), "Second");
    EXPECT_TRUE(Selected(Object(kFar)));

    // An equation nothing uses offers a grey find entry.
    menu = RightClick(At(kFar).x(), At(kFar).y());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(SubMenu(menu, "Find"), nullptr);
    EXPECT_FALSE(SubMenu(menu, "Find")->isEnabled());
    CloseMenu();

    // So does a switched-off one.
    Action(kFindExpression, "base");
    // The test has moved to the second page; base must be on the shown page before it can be
    // clicked.
    EXPECT_EQ(ShownPage(), "First");
    Object(kBase)->Set("Deactivate", PVvalT::Null());
    menu = RightClick(At(kBase).x(), At(kBase).y());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(SubMenu(menu, "Find")->isEnabled());
}

TEST_F(ContextMenusChild, FindingAnEquationShowsItsPageSelectsItAndZoomsOntoIt) {
    EXPECT_EQ(ShownPage(), "First");
    Action(kFindExpression, "far");
    EXPECT_EQ(ShownPage(), "Second");
    EXPECT_TRUE(Selected(Object(kFar)));
    // The view holds the equation's box with a margin of 1000 page units.
    const PVrectT port = window->ViewOwner()->ActiveView()->Port();
    // The equation's box reaches from 1000 to 3000 across, so with the margin the view must cover
    // 0 to 4000. It may cover more, hence the inequalities.
    EXPECT_LE(port.left, 1000 - 1000);
    EXPECT_GE(port.right, 3000 + 1000);
    EXPECT_TRUE(messages.empty());

    // Found again while selected, it ends selected: the selection is cleared first.
    Action(kFindExpression, "far");
    EXPECT_TRUE(Selected(Object(kFar)));

    Action(kFindExpression, "nothing");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, PvsMessageKindE::CriticalE);
    EXPECT_EQ(messages[0].title, "Find Equation Error");
    EXPECT_EQ(messages[0].text, "The equation \"nothing\" is not found.");
    // A search clears the selection before it looks, so one that finds nothing leaves nothing
    // selected.
    EXPECT_FALSE(Selected(Object(kFar)));

    Action(kFindTrace, "nothing");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "Find Trace Error");
    EXPECT_EQ(messages[1].text, "The trace \"nothing\" is not found.");
}

TEST_F(ContextMenusChild, NewTextsByIdAreOneStepThatUndoes) {
    // Entries are parted by "##". The doubled separator between these two must not count as an
    // empty entry, and neither must the one at the end.
    const std::string both = pvs_edit_text_entry("base", "base = 20", "Equation") + "####" +
                             pvs_edit_text_entry("gain", "gain = base * 3", "Equation") + "##";
    Action(kModifyExpression, both);
    EXPECT_EQ(Expression(kBase), "base = 20");
    EXPECT_EQ(Expression(kGain), "gain = base * 3");
    EXPECT_TRUE(Modified());
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Edit Text");
    // One undo brings back both texts, which shows that the two edits were written as a single
    // step.
    Undo();
    EXPECT_EQ(Expression(kBase), "base = 10");
    EXPECT_EQ(Expression(kGain), "gain = base * 2");

    // A "#" inside a text arrives whole.
    Action(kModifyExpression, pvs_edit_text_entry("base", "base = 10 // #1", "Equation"));
    EXPECT_EQ(Expression(kBase), "base = 10 // #1");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContextMenusChild, AnEntryNotFoundStopsTheEditAndKeepsWhatWasWrittenMarked) {
    struct {
        const char* what;
        std::string text;
        const char* message;
        bool written;
    } cases[] = {
        {"unknown id after a good one",
         pvs_edit_text_entry("base", "base = 30", "Equation") + "##" + pvs_edit_text_entry("nope", "x", "Equation"),
         "The Equation \"nope\" is not found.", true},
        {"kind Text", pvs_edit_text_entry("base", "base = 40", "Text"), "The Text \"base\" is not found.", false},
    };
    // Entries are written in order until one fails. In the first case base is already 30 when
    // "nope" is missed, so the document is modified and the write can be undone. In the second the
    // kind does not fit base, so nothing is written and the text stays "base = 10".
    for (const auto& c : cases) {
        messages.clear();
        document->Set("PVOstateClear", PVvalT::InitInt(1));
        Action(kModifyExpression, c.text);
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].title, "Edit Expression Error") << c.what;
        EXPECT_EQ(messages[0].text, c.message) << c.what;
        EXPECT_EQ(Modified(), c.written) << c.what;
        EXPECT_EQ(Expression(kBase), c.written ? "base = 30" : "base = 10") << c.what;
        // Gives the next case "base = 10" to start from.
        if (c.written) Undo();
    }
}

TEST_F(ContextMenusChild, TheManagerCopiesCutsAndDeletesTheEquationsItLists) {
    // Stands in for the manager's window: the commands read the names of the equations from the
    // list passed as their target.
    PVeqItemListC list;
    Action(kManagerCopy, {}, &list);
    EXPECT_TRUE(PVsysC::Root()->Clipboard().empty()) << "an empty list copies nothing";

    list.list.items = {{StringC("base")}, {StringC("gain")}, {StringC("far")}};
    Action(kManagerCopy, {}, &list);
    ASSERT_EQ(PVsysC::Root()->Clipboard().size(), 3u);
    // The copies stand in one column, 120 page units apart.
    std::vector<PVrectT> boxes;
    for (const auto& copy : PVsysC::Root()->Clipboard())
        boxes.push_back(dynamic_cast<PVgocC*>(copy.get())->GetBbox());
    // Page y grows downward here, so the gap is the top of one copy less the bottom of the copy
    // above it. The far equation comes from another page, yet joins the same column.
    for (size_t i = 1; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].left, boxes[0].left);
        EXPECT_EQ(boxes[i].top - boxes[i - 1].bottom, kEquationGap);
    }
    EXPECT_FALSE(Object(kBase)->IsDeleted());

    const size_t steps = UndoNames().size();
    Action(kManagerCut, {}, &list);
    EXPECT_TRUE(Object(kBase) == nullptr && Object(kGain) == nullptr && Object(kFar) == nullptr);
    // Three equations on two pages go in one step, so the single undo below brings all of them
    // back.
    ASSERT_EQ(UndoNames().size(), steps + 1);
    EXPECT_EQ(UndoNames().front(), "Delete");
    Undo();
    EXPECT_NE(Object(kBase), nullptr);
    EXPECT_NE(Object(kFar), nullptr);

    list.list.items = {{StringC("gain")}};
    Action(kManagerDelete, {}, &list);
    EXPECT_EQ(Object(kGain), nullptr);
    EXPECT_NE(Object(kBase), nullptr);
}

TEST_F(ContextMenusChild, SwitchingOffAndOnIsOneStepAndLeavesOtherObjectsAlone) {
    // An equation, the plot and the box, picked with shift.
    LeftClick(At(kBox).x(), At(kBox).y());
    LeftClick(At(kBase).x(), At(kBase).y(), Qt::ShiftModifier);
    LeftClick(At(kPlot).x(), At(kPlot).y(), Qt::ShiftModifier);
    ASSERT_TRUE(Selected(Object(kBase)) && Selected(Object(kPlot)) && Selected(Object(kBox)));
    Action(kToggleActivation);
    EXPECT_TRUE(Deactivated(kBase));
    EXPECT_TRUE(Deactivated(kPlot));
    // A box cannot be switched off; it stays as it was although it was part of the selection.
    EXPECT_FALSE(Deactivated(kBox));
    // The command also drops the selection, which is why the next use of it finds nothing selected
    // and waits for clicks.
    EXPECT_FALSE(Selected(Object(kBase)));
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Edit:ToggleActivation");
    Undo();
    EXPECT_FALSE(Deactivated(kBase));
    EXPECT_FALSE(Deactivated(kPlot));

    // With nothing selected the command waits for clicks: each switches what it picks.
    Action(kToggleActivation);
    LeftClick(At(kPlot).x(), At(kPlot).y());
    EXPECT_TRUE(Deactivated(kPlot));
    LeftClick(At(kPlot).x(), At(kPlot).y());
    EXPECT_FALSE(Deactivated(kPlot));
    // Ends the waiting command. Otherwise the click on the box below would still go to it instead
    // of selecting the box.
    QTest::keyClick(ui->view(), Qt::Key_Escape);
    MenuSettle(100);

    // Calculating again over a selection without equations marks nothing modified.
    document->Set("PVOstateClear", PVvalT::InitInt(1));
    LeftClick(At(kBox).x(), At(kBox).y());
    Action(kCalculate);
    EXPECT_FALSE(Modified());
}

TEST_F(ContextMenusChild, TheExpressionManagerWritesAnEditBackAsOneStepThatUndoes) {
    // Opens the expression manager, a window that stays open beside the document and is fetched by
    // pvs_expression_manager().
    Action(247);
    FindEquationDialog* manager = pvs_expression_manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
    QStandardItemModel* rows = manager->rowModel();
    std::vector<std::string> texts;
    for (int r = 0; r < rows->rowCount(); ++r)
        texts.push_back(rows->item(r, 0)->text().toStdString());
    // The rows cover the whole document: far is listed although its page is not shown.
    EXPECT_EQ(texts, (std::vector<std::string>{"base = 10", "gain = base * 2", "far = gain + 1"}));

    manager->jumpBox()->setChecked(false);
    // Changing the item's text is what an edit in the table does, and sets off the write to the
    // document without any further command.
    rows->item(1, 0)->setText("gain = base * 4");
    MenuSettle(50);
    EXPECT_EQ(Expression(kGain), "gain = base * 4");
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Edit Text");
    Undo();
    MenuSettle(50);
    EXPECT_EQ(Expression(kGain), "gain = base * 2");
    EXPECT_EQ(rows->item(1, 0)->text().toStdString(), "gain = base * 2") << "the row follows the undo";

    // A text the document refuses (a name already used) leaves the row showing the document's text.
    rows->item(1, 0)->setText("base = 3");
    // The first row already defines base, so gain's row cannot take that name. The text goes back
    // to whatever the document holds, and no second definition is left in the table.
    MenuSettle(50);
    EXPECT_EQ(rows->item(1, 0)->text().toStdString(), Expression(kGain));
    manager->close();
}

// The manager's keys on the real window: the copy action runs and the texts reach the real clipboard, a cut
// equation comes back by the window's paste, changed lines write back one step each, and Control+Z and
// Control+Y undo and redo in the document while the rows follow.
TEST_F(ContextMenusChild, TheExpressionManagersKeysCopyPasteUndoAndRedoInTheDocument) {
    // This is the real clipboard of the session, so its text is kept and put back at the end.
    const QString clipboardBefore = QApplication::clipboard()->text();
    // The state outlives the manager's window and may come from an earlier test, so it is reset
    // before the window opens.
    pvs_expression_manager_run_state() = {};
    Action(247);
    FindEquationDialog* manager = pvs_expression_manager();
    ASSERT_NE(manager, nullptr);
    manager->jumpBox()->setChecked(false);
    QAbstractItemView* view = manager->tableView();
    // Picks rows by their text, one at a time in the order given. The order matters: the copied
    // text follows the order of selection, not that of the rows. A text that matches no row is
    // passed over.
    auto select = [&](std::vector<std::string> texts) {
        view->selectionModel()->clearSelection();
        for (const std::string& t : texts)
            for (int r = 0; r < manager->filterModel()->rowCount(); ++r)
                if (manager->filterModel()->index(r, 0).data().toString().toStdString() == t)
                    view->selectionModel()->select(manager->filterModel()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    auto rowTexts = [&] {
        std::vector<std::string> texts;
        for (int r = 0; r < manager->rowModel()->rowCount(); ++r)
            texts.push_back(manager->rowModel()->item(r, 0)->text().toStdString());
        return texts;
    };

    select({"gain = base * 2", "base = 10"});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    MenuSettle(50);
    // gain was selected first and so comes first, although base stands above it in the table.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "gain = base * 2\nbase = 10");
    EXPECT_EQ(PVsysC::Root()->Clipboard().size(), 2u) << "the window's copy ran";

    // Cut far, then paste with nothing selected: the lines do not update the rows, so the window's own
    // paste starts (it places the cut equation where the user clicks next).
    select({"far = gain + 1"});
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    MenuSettle(100);
    EXPECT_EQ(Object(kFar), nullptr);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"base = 10", "gain = base * 2"}));
    view->selectionModel()->clearSelection();
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    MenuSettle(100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Paste Warning");
    EXPECT_EQ(pvs_get_default(-1, "SysOperation").AsInt(), 27) << "the window's paste ran";
    // The paste still waits for a click that places the equation. Escape ends it, so that the undo
    // that follows takes back the cut.
    QTest::keyClick(ui->view(), Qt::Key_Escape);
    MenuSettle(100);
    Undo();
    EXPECT_NE(Object(kFar), nullptr);

    // Two changed lines onto two rows: one write-back each.
    const size_t steps = UndoNames().size();
    select({"base = 10", "gain = base * 2"});
    QApplication::clipboard()->setText("base = 11\ngain = base * 3");
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    MenuSettle(100);
    EXPECT_EQ(Expression(kBase), "base = 11");
    EXPECT_EQ(Expression(kGain), "gain = base * 3");
    // The lines are written one by one, unlike an edit of several entries by id, which is one
    // step.
    EXPECT_EQ(UndoNames().size(), steps + 2);

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    MenuSettle(100);
    // Only the last of the two steps is undone: gain is back at "base * 2", while base keeps its
    // 11.
    EXPECT_EQ(Expression(kGain), "gain = base * 2");
    EXPECT_EQ(rowTexts()[1], "gain = base * 2") << "the row follows the undo";
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    MenuSettle(100);
    EXPECT_EQ(Expression(kGain), "gain = base * 3");
    EXPECT_EQ(rowTexts()[1], "gain = base * 3");
    EXPECT_EQ(messages.size(), 1u);
    manager->close();
    QApplication::clipboard()->setText(clipboardBefore);
}

// The hierarchy window by mouse: the Find sub-menu's entry opens it over the equation's dependents, a double
// click shows a dependent on its page, the name's link shows the equation, a change of the dependents
// rebuilds the tree and with no document left the window closes.
TEST_F(ContextMenusChild, TheHierarchyWindowShowsWhatUsesAnEquation) {
    QMenu* menu = RightClick(At(kBase).x(), At(kBase).y());
    ASSERT_NE(menu, nullptr);
    QMenu* find = SubMenu(menu, "Find");
    ASSERT_NE(find, nullptr);
    ASSERT_EQ(Labels(find), (std::vector<std::string>{"gain", "Hierarchy..."}));
    // The hierarchy entry stands last, after the names of the dependents.
    find->actions().back()->trigger();
    MenuSettle(200);
    // Hides the fixture's member of the same name for the rest of this test.
    FindDialog* window = pvs_equation_hierarchy_dialog();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentEquationLabel()->text(), "<a href=\"base\">base</a>");
    QTreeWidget* tree = window->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* gain = tree->topLevelItem(0);
    EXPECT_EQ(gain->text(0), "gain");
    // The tree goes on through the dependents: base is used by gain, and gain by far, so far
    // stands below gain and not at the top level.
    ASSERT_EQ(gain->childCount(), 1);
    EXPECT_EQ(gain->child(0)->text(0), "far");

    // A child of a collapsed item has no rectangle on the screen, so there would be no place to
    // click.
    gain->setExpanded(true);
    MenuSettle(50);
    const QRect far = tree->visualItemRect(gain->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, far.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, far.center());
    MenuSettle(200);
    EXPECT_EQ(ShownPage(), "Second");
    EXPECT_TRUE(Selected(Object(kFar)));

    // Emitted directly, as a click on the link would do it; the string is the link's target, here
    // the equation's name.
    emit window->currentEquationLabel()->linkActivated("base");
    MenuSettle(200);
    EXPECT_EQ(ShownPage(), "First");
    EXPECT_TRUE(Selected(Object(kBase)));

    // far no longer uses gain: the tree follows.
    Object(kFar)->Set("Expression", PVvalT::InitString(StringC("far = 1")));
    // The tree is rebuilt here, so the items fetched above, gain among them, must not be used any
    // more. The checks below ask the tree anew.
    MenuSettle(200);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(messages.empty());

    AvalT* result = nullptr;
    autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
    // The result of the call belongs to the caller and has to be freed, also when it is not looked
    // at.
    aval_free_value(result);
    MenuSettle(200);
    EXPECT_FALSE(window->isVisible()) << "no document left";
}

// Installing the first preconfigured hot-key set gives the window its accelerators at once; the reset
// gives back the declared ones. The user's folder is the run's own.
TEST_F(ContextMenusChild, AHotkeySetInstalledShowsInTheWindowsMenusAtOnce) {
    qputenv("QYVAXIM_DIR", QByteArray(PVS_EXAMPLES "/.."));
    const QAction* redo = ui->menus()->FindAction(23);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->shortcut(), QKeySequence("Ctrl+Y"));
    // The action fetched above is used again after each change of set: its shortcut is changed in
    // place, with no new menu or restart.
    applyHotkeySet(1);
    EXPECT_EQ(redo->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(detectHotkeySet(), 1);
    applyHotkeySet(0);
    EXPECT_EQ(redo->shortcut(), QKeySequence("Ctrl+Y"));
    EXPECT_EQ(detectHotkeySet(), 0);
    EXPECT_TRUE(messages.empty());
}

// Named views from the View menu: a view saved while zoomed in comes back after zooming out.
TEST_F(ContextMenusChild, AViewSavedFromTheViewMenuComesBackAfterZoomingOut) {
    // An ASSERT inside a lambda leaves only the lambda. A missing entry is reported with its code
    // and the test goes on.
    auto choose = [this](int32_t code) {
        QAction* entry = ui->menus()->FindAction(code);
        ASSERT_NE(entry, nullptr) << code;
        entry->trigger();
        MenuSettle(200);
    };
    // The visible part of the page as four plain numbers, which can be compared as a whole and are
    // printed when a check fails.
    auto shown = [this] {
        const PVrectT r = window->PageViewRect();
        return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
    };
    const std::vector<int32_t> whole = shown();
    choose(130); // Zoom In: the tool zooms where the user clicks
    LeftClick(2500, 4500);
    // Hides the fixture's member of the same name, which holds the answerer for TearDown.
    const std::vector<int32_t> saved = shown();
    ASSERT_NE(saved, whole) << "zoomed in";
    // The hook has to be in place before the menu entry is triggered, because the dialog opens
    // during that call. It fills in the name and presses OK in the user's place. The blanks around
    // the name are trimmed, as the list shows later.
    pvs_set_dialog_open_hook([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("lineEdit")->setText(" close up ");
        dialog->findChild<QPushButton*>("PushButton_ok")->click();
    });
    choose(226); // Save Named View...
    choose(131); // Zoom Out
    LeftClick(2500, 4500);
    // Ends the zoom tool, so that it takes no further clicks.
    QTest::keyClick(ui->view(), Qt::Key_Escape);
    MenuSettle(100);
    // Makes sure that the view really changed; otherwise the restore below would prove nothing.
    EXPECT_NE(shown(), saved);
    pvs_set_dialog_open_hook([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("listWidget");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "close up");
        // Reports a click on the only entry, so that OK has a chosen view to restore.
        emit list->itemClicked(list->item(0));
        dialog->findChild<QPushButton*>("PushButton_ok")->click();
    });
    choose(227); // Restore Named View...
    // The hook is shared by the process and would otherwise act on dialogs of later tests.
    pvs_set_dialog_open_hook({});
    EXPECT_EQ(shown(), saved);
}

TEST(ContextMenus, EveryCaseInAChildRun) {
    if (qEnvironmentVariableIsSet(kMenuChildEnv)) GTEST_SKIP() << "the child runs only its own tests";
    const ChildRunT child = pvs_run_child_tests(kMenuChildEnv, "ContextMenusChild.*", 180000);
    // The number of tests of the ContextMenusChild fixture. It must change with each test added or
    // removed, since the check compares it with the count the child prints.
    pvs_expect_child_passed(child, 12);
}

// Fields are parted by "#" and entries by "##", and a last "##" may be missing. Missing fields
// come out empty, and empty text gives no entries. In the text field "\#" becomes "#" and a double
// backslash a single one, while an id keeps its backslashes, as "a\.b" shows.
TEST(EditText, FieldsSplitAtSeparatorsAndEscapesKeepTheirCharacters) {
    struct {
        std::string text;
        std::vector<std::vector<std::string>> entries;
    } cases[] = {
        {"a#1#Equation##b#2#Equation##", {{"a", "1", "Equation"}, {"b", "2", "Equation"}}},
        {"a#1#Equation####b#2#Equation", {{"a", "1", "Equation"}, {"b", "2", "Equation"}}},
        {"a##", {{"a", "", ""}}},
        {"a#x \\# y#Trace", {{"a", "x # y", "Trace"}}},
        {"a\\.b#c\\\\d#Equation", {{"a\\.b", "c\\d", "Equation"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> got;
        for (const PVeditEntryT& e : pvs_split_edit_text(c.text))
            got.push_back({e.id, e.text, e.kind});
        EXPECT_EQ(got, c.entries) << c.text;
    }
    const std::string written = pvs_edit_text_entry("n\\#", "x = #1 \\ 2", "Equation");
    // Written twice in a row to show that neither the "#" in the id nor the one in the text is
    // taken for a separator: exactly two entries come back, and the second is whole.
    const std::vector<PVeditEntryT> back = pvs_split_edit_text(written + "##" + written);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].id, "n\\#");
    EXPECT_EQ(back[1].text, "x = #1 \\ 2");
}

} // namespace
