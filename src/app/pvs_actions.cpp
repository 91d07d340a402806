// Actions by code. The select owner learns the code so that its next edit knows which command made it.
#include "app/pvs_actions.h"

#include "app/pvs_context_selection.h"
#include "app/pvs_document_ops.h"
#include "app/pvs_input_values.h"
#include "app/pvs_window_of_handle.h"
#include "model/PVbaseC.h"
#include "model/PVdefaultsI.h"
#include "model/ZslValueC.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "zsl/Arun.h"

namespace {

StringC textOf(const AvalT* value) {
    return StringC(ZslValueC::Wrap(const_cast<AvalT*>(value), false).GetString());
}

} // namespace

bool pvs_onscreen_edit_running() {
    const int32_t op = pvs_get_default(-1, "SysOperation").AsInt();
    return op == kPvsTextOnscreenEdit || op == kPvsEquationOnscreenEdit;
}

int pvs_dispatch_action(int32_t code, const AvalT* window, const AvalT* view, const AvalT* name,
                        PVbaseC* target) {
    // Without a root the codes are still recorded where they can be and only the dispatch is left
    // out.
    PVsysC* root = PVsysC::Root();
    // The window's own value, so that the dispatch finds the window; an unknown one finds nothing.
    const PVwinBaseC* found = pvs_window_of_handle(window);
    ZslWinInstC viewValue;
    viewValue.Set(const_cast<AvalT*>(view));
    ActionInC event(code, pvs_win_inst(found ? found->WinInst() : window), viewValue,
                    name ? textOf(name) : StringC(), target);
    // The owner is asked for only while there is a current context. Without an owner "Operation"
    // is recorded nowhere, yet the action is still sent.
    if (root && root->CurrentContext())
        if (PVbaseC* owner = pvs_context_select_owner()) owner->Set("Operation", PVvalT::InitInt(code));
    // Ending an edit must not overwrite the code pvs_onscreen_edit_running tests: with 151 stored,
    // sending 153 leaves 151 in place, so the edit still counts as running when the dispatch
    // begins. Any other code replaces it before the dispatch, so that handlers read the new one.
    if (code != kPvsEndOnscreenEdit && code != kPvsAbortOnscreenEdit) pvs_set_sys_operation(code);
    if (root) root->DispatchActionEvent(event);
    return 0;
}

AvalT* pvsAction2C() {
    const int n = arun_num_parm();
    if (n < 3) return nullptr;
    const AvalT* code = arun_peek_parm(0);
    const AvalT* window = arun_peek_parm(1);
    const AvalT* view = arun_peek_parm(2);
    const AvalT* name = n >= 4 ? arun_peek_parm(3) : nullptr;
    int32_t number = 0;
    // A fourth argument that is present but null rejects the call, while one left out just means
    // no name. The script gets no value in either case, so it cannot tell a rejected call from a
    // sent one.
    if (!window || !view || (n >= 4 && !name) || !pvs_value_to_int32(code, number)) return nullptr;
    pvs_dispatch_action(number, window, view, name, nullptr);
    return nullptr;
}

AvalT* pvsFontAction2C() {
    if (arun_num_parm() != 4) return nullptr;
    const AvalT* window = arun_peek_parm(1);
    const AvalT* view = arun_peek_parm(2);
    const AvalT* font = arun_peek_parm(3);
    int32_t code = 0;
    if (!window || !view || !font || !pvs_value_to_int32(arun_peek_parm(0), code)) return nullptr;
    // Other codes pass the argument checks and are then dropped without a message.
    if (code == kPvsMenuTextFont) pvs_dispatch_action(code, window, view, font, nullptr);
    return nullptr;
}
