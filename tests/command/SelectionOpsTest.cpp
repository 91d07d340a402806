/*
 * Sends clicks, keys and menu actions to the root's dispatch calls, or runs one operation
 * directly, then reads back the selection, the document text and the script calls made. SetUp
 * loads the script library before it defines the recorders, so a library function of the same name
 * gives way to its recorder. The window is pushed on the context stack last, once the controller
 * and the scripts are in place. The recorders and Called() share the script list "called", which
 * each look empties.
 */
#include "SelectionOpsTest.h"

#include "CommandTestSupport.h"
#include "command/CmdVenturiC.h"
#include "command/OpDefTable.h"
#include "model/HitRecordT.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVshapeKinds.h"
#include "zsl/Autil.h"

namespace {

// Script functions the operations call; missing arguments are NULL.
const char* const kRecorded[] = {
    "api_call_ui_functions",
    "pvs_set_data_scroll_arrow_sensitivities",
    "install_popup",
    "pvs_deinstall_cross_hair",
    "pvs_deinstall_snap_for_insert",
    "api_unpush_window_palette_item",
    "editPropCB",
    "pvs_default_uparrow_key",
    "pvs_default_ctrl_uparrow_key",
    "pvs_create_mouse_click_event",
};

// For install_popup this builds defun install_popup(a0, ..., a6) { called = append(called,
// list("install_popup", a0, a2, a3)); }, so the second argument and those after the fourth are
// dropped.
std::string recorder(const char* name) {
    return "defun " + std::string(name) + "(a0, a1, a2, a3, a4, a5, a6) { called = append(called, list(\"" +
           name + "\", a0, a2, a3)); }";
}

} // namespace

void SelectionOpsTest::SetUp() {
    WindowTest::SetUp();
    pvs_register_shape_kinds();
    CmdVenturiC::Install();
    sys->SetCmdVenturi(nullptr);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_log.zsl"), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/PVOSnapShot.zsl"), 0);
    std::string script =
        "called = list();"
        "defun calledNames() { decl s = \"\", i;"
        "  for (i = 0; i < listlen(called); i = i + 1) s = s + \" \" + nth(0, nth(i, called));"
        "  return s; }";
    for (const char* name : kRecorded)
        script += recorder(name);
    ASSERT_TRUE(Run(script));
    sys->Contexts().PushWindow(win, 1);
}

// The factory outlives the fixture, so it is cleared here, or a later test would get this
// controller.
void SelectionOpsTest::TearDown() {
    CmdVenturiI::SetFactory(nullptr);
    Run("called = NULL;");
    WindowTest::TearDown();
}

PVpageC* SelectionOpsTest::Page() const {
    return doc->PageOwner()->FindPage(win->CurrentPage());
}

BoxC* SelectionOpsTest::AddBox(const PVrectT& bbox) {
    auto* box = new BoxC;
    EXPECT_FALSE(Page()->AddKid(box).IsEmpty());
    box->SetBbox(bbox);
    return box;
}

int SelectionOpsTest::Mouse(int32_t type, int32_t x, int32_t y, int32_t modifiers) {
    MouseInC mouse;
    mouse.winInst = pvs_win_inst(win->WinInst());
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.eventType = type, mouse.x = x, mouse.y = y, mouse.modifiers = modifiers;
    return sys->DispatchMouseEvent(mouse);
}

int SelectionOpsTest::Action(int32_t command) {
    ActionInC action(command, pvs_win_inst(win->WinInst()), ZslWinInstC());
    return sys->DispatchActionEvent(action);
}

int SelectionOpsTest::Key(int32_t code, int32_t flags) {
    KeyInC key;
    key.winInst = pvs_win_inst(win->WinInst());
    key.key = code;
    key.flags = flags;
    return sys->DispatchKeyEvent(key);
}

// Goes round the root and the controller, so it sets the mouse owner itself. With NoneE the
// operation gets a null mouse input. opContext belongs to the fixture, so what one operation
// leaves there is seen by the next call in the same test.
PVopResultE SelectionOpsTest::RunOp(const char* name, int32_t type, int32_t x, int32_t y, int32_t modifiers) {
    MouseInC mouse;
    mouse.winInst = pvs_win_inst(win->WinInst());
    mouse.owner = win;
    mouse.eventType = type, mouse.x = x, mouse.y = y, mouse.modifiers = modifiers;
    OpContextT* context = &opContext;
    return LookupOp(name, nullptr)(doc, type == MouseInC::NoneE ? nullptr : &mouse, nullptr, nullptr,
                                   &context);
}

// A page without a selection list counts as zero. Empty records are counted here but skipped by
// IsSelected.
size_t SelectionOpsTest::SelectedCount() const {
    const PVgocC::SelectListT* list = Page()->SelectList();
    return list ? list->size() : 0;
}

bool SelectionOpsTest::IsSelected(const PVbaseC* object) const {
    const PVgocC::SelectListT* list = Page()->SelectList();
    if (!list) return false;
    for (const auto& record : *list)
        if (!record->IsEmpty() && record->Object().GetObject() == object) return true;
    return false;
}

std::string SelectionOpsTest::DocumentText() {
    PVvalT text;
    doc->Get("KidSnapshot", text, PVvalT::InitChars("doc"));
    return text.AsString().str();
}

std::string SelectionOpsTest::Called() {
    const std::string names = EvalZsl("calledNames()");
    Run("called = list();");
    return names;
}
