/*
 * Puts a document with several pages in a display window and lets a test run page operations on it
 * in two ways: RunOp calls one handler directly, while Dispatch sends an action through the root
 * and the controller. Questions and messages raised on the way are recorded and answered from the
 * fixture's queues. The remaining helpers read the outcome from the document, the window and its
 * tab bar, which lets a test check that the three agree.
 */
#include "PageWindowTest.h"

#include "command/CmdVenturiC.h"
#include "command/OpDefTable.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/pvs_user_messages.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVshapeKinds.h"

#include <QTabBar>

void PageWindowTest::SetUp() {
    WindowTest::SetUp();
    pvs_register_shape_kinds();
    CmdVenturiC::Install();
    sys->SetCmdVenturi(nullptr);
    pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
        messages.push_back({title.toStdString(), text.toStdString()});
        return 1;
    });
    ui::SetInputAnswerer([this](const ui::InputQuestionT& question) {
        asked.push_back(question);
        // The question is recorded even when no reply is left. With one reply "A" queued, the
        // first question gets "A" and the second gets an empty optional, which means cancelled.
        if (replies.empty()) return std::optional<QString>();
        std::optional<QString> reply = replies.front();
        replies.pop_front();
        return reply;
    });
    // Comes last, once the shape kinds, the controller and both answerers are in place.
    sys->RefreshWindowContext(win, 1);
}

void PageWindowTest::TearDown() {
    // Both answerers capture this fixture and must be gone before it is.
    ui::SetInputAnswerer(nullptr);
    pvs_set_message_answerer(nullptr);
    CmdVenturiI::SetFactory(nullptr);
    WindowTest::TearDown();
}

void PageWindowTest::AddPages(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        IterIdC page;
        ASSERT_TRUE(doc->GetNew("Page", page, PVvalT::Null(), PVvalT::Null()));
        page.GetObject()->Set("Name", PVvalT::InitChars(name));
    }
    // The tabs are rebuilt once, after the pages have their names. A page that cannot be made ends
    // the method before this point and leaves the tabs as they were.
    win->RebuildTabBar();
}

PVpageOwnerC* PageWindowTest::Pages() const {
    return doc->PageOwner();
}

std::vector<std::string> PageWindowTest::PageNames() const {
    std::vector<std::string> names;
    for (PVpageC* page : Pages()->Pages())
        names.push_back(page->Name().str());
    return names;
}

PVpageC* PageWindowTest::PageNamed(const std::string& name) const {
    // When pages share a name, the first in page order is returned; null means that no page has
    // it.
    for (PVpageC* page : Pages()->Pages())
        if (page->Name().str() == name) return page;
    return nullptr;
}

std::string PageWindowTest::Shown() const {
    PVpageC* page = Pages()->FindPage(win->CurrentPage());
    return page ? page->Name().str() : "<none>";
}

std::vector<std::string> PageWindowTest::Tabs() const {
    std::vector<std::string> tabs;
    QTabBar* bar = Ui() ? Ui()->tabBar() : nullptr;
    for (int i = 0; bar && i < bar->count(); ++i)
        tabs.push_back(bar->tabText(i).toStdString());
    return tabs;
}

PVctxEntryT* PageWindowTest::Entry() const {
    PVcontextT* context = sys->CurrentContext();
    // Null both when there is no context and when it is empty, so a test can check for either with
    // one comparison.
    return context && !context->empty() ? &context->front() : nullptr;
}

bool PageWindowTest::Modified() const {
    PVvalT state;
    // A failed read of the state counts as not modified.
    return doc->Get("PVOstate", state) && (state.AsInt() & 1);
}

int PageWindowTest::RunOp(const char* operation, int32_t code, const char* name, OpContextT* context) {
    OpContextT own;
    // Unlike a null action for code 0, the operation is never given a null context: a fresh one
    // stands in, and what the operation writes to it is lost on return. Pass a context to see
    // those changes.
    OpContextT* slot = context ? context : &own;
    ActionInC action(code, pvs_win_inst(win->WinInst()), ZslWinInstC(), StringC(name));
    action.owner = win;
    return LookupOp(operation, nullptr)(doc, nullptr, code ? &action : nullptr, nullptr, &slot);
}

int PageWindowTest::Dispatch(int32_t code, const char* name) {
    ActionInC action(code, pvs_win_inst(win->WinInst()), ZslWinInstC(), StringC(name));
    return sys->DispatchActionEvent(action);
}
