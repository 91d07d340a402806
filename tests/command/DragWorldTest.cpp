/*
 * Turns test calls into mouse, key and action events for the test window and sends them through
 * the root's dispatch functions, so the installed controller handles them as it would live input.
 * What the inputs did is read back from the front entry of the current context: its page,
 * selection owner and undo stack. SetUp clears the root's controller after installing the factory,
 * so that one set earlier is not kept. TearDown needs that controller and the window for its last
 * two inputs, and therefore sends them before it removes either.
 */
#include "DragWorldTest.h"

#include "command/CmdVenturiC.h"
#include "model/HitRecordT.h"
#include "model/TransactionC.h"
#include "system/MouseInC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVshapeKinds.h"

void DragWorldTest::SetUp() {
    WindowTest::SetUp();
    pvs_register_shape_kinds();
    CmdVenturiC::Install();
    sys->SetCmdVenturi(nullptr);
    doc->Set("SnapEnabled", PVvalT::InitInt(0));
}

void DragWorldTest::TearDown() {
    // The next input's clean-up lets the last drag go.
    Key(-1000);
    Mouse(MouseInC::MoveE, 0, 0);
    CmdVenturiI::SetFactory(nullptr);
    WindowTest::TearDown();
}

void DragWorldTest::Mouse(int32_t type, int32_t x, int32_t y, int32_t modifiers) {
    MouseInC mouse;
    mouse.winInst = pvs_win_inst(win->WinInst());
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.eventType = type, mouse.x = x, mouse.y = y, mouse.modifiers = modifiers;
    sys->DispatchMouseEvent(mouse);
}

void DragWorldTest::Action(int32_t command) {
    ActionInC action(command, pvs_win_inst(win->WinInst()), ZslWinInstC());
    sys->DispatchActionEvent(action);
}

void DragWorldTest::Key(int32_t code) {
    KeyInC key;
    key.winInst = pvs_win_inst(win->WinInst());
    key.key = code;
    sys->DispatchKeyEvent(key);
}

// Sends four events, the two moves giving an operation both an intermediate and a final position.
// From (100, 100) to (300, 200) the moves are at (200, 150) and (300, 200), and the button is
// released at (300, 200).
void DragWorldTest::DragFromTo(PVpointT from, PVpointT to, int32_t modifiers) {
    Mouse(MouseInC::LeftDragStartE, from.x, from.y, modifiers);
    Mouse(MouseInC::LeftDragE, (from.x + to.x) / 2, (from.y + to.y) / 2, modifiers);
    Mouse(MouseInC::LeftDragE, to.x, to.y, modifiers);
    Mouse(MouseInC::LeftDragStopE, to.x, to.y, modifiers);
}

// The context must hold an entry here. The helpers below fetch it again on every call instead of
// keeping the reference, as an input may change the context.
PVctxEntryT& DragWorldTest::Entry() {
    return sys->CurrentContext()->front();
}

PVgocC& DragWorldTest::Page() {
    return *dynamic_cast<PVgocC*>(Entry().contextObject);
}

std::vector<PVgocC*> DragWorldTest::Kids() {
    std::vector<PVgocC*> kids;
    IterIdC it;
    // Kids that are not a PVgocC are left out, so an index into the result need not be the kid's
    // index on the page.
    for (int more = Page().GetFirst("Kid", it); more; more = Page().GetNext(it))
        if (auto* kid = dynamic_cast<PVgocC*>(it.GetObject())) kids.push_back(kid);
    return kids;
}

PVgocC* DragWorldTest::SelectedBox(const PVrectT& box) {
    IterIdC it;
    EXPECT_TRUE(Page().GetNew("Box", it, PVvalT::Null(), PVvalT::Null()));
    auto* made = dynamic_cast<PVgocC*>(it.GetObject());
    made->Set("Bbox", PVvalT::InitRect(box));
    // Selected as a click in its middle selects it.
    HitRecordT hit;
    // The hit test goes through the middle of the box: for left 100, right 300, top 50, bottom 150
    // that is (200, 100). The context list is put in the record before the selection owner
    // receives it.
    hit.mode = 1;
    Page().HitTestPtRecord(PVpointT::Init((box.left + box.right) / 2, (box.top + box.bottom) / 2),
                           Entry().MainView(), hit, 0);
    EXPECT_FALSE(hit.IsEmpty());
    hit.SetContextList(PVvalT::InitCtxList(PVctxListT(*sys->CurrentContext())));
    dynamic_cast<PVgocC*>(Entry().selectOwner)->AddToSelection(hit, 2);
    return made;
}

std::vector<std::string> DragWorldTest::UndoNames() {
    std::vector<std::string> names;
    for (const XactionIDC& x : Entry().undoStack->UndoHistory())
        names.push_back(x.Name().c_str());
    return names;
}

std::vector<std::string> DragWorldTest::CommandStack() {
    std::vector<std::string> names;
    // The cast is unchecked and holds because SetUp installed CmdVenturiC as the controller.
    auto* venturi = static_cast<CmdVenturiC*>(sys->CmdVenturi());
    for (const StringC& name : venturi->Top().Names())
        names.push_back(name.c_str());
    return names;
}
