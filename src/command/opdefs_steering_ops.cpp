/*
 * Answers the controller with fixed results, or runs whatever an action names. The first character
 * of the name decides the route in opdefs_action_by_name: script function, script file, or an
 * operation found through LookupOp.
 */
#include "command/opdefs_steering_ops.h"

#include "command/OpDefTable.h"
#include "command/opdefs_script_call.h"
#include "system/ActionInC.h"

PVopResultE opdefs_null(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopNullE;
}

PVopResultE opdefs_cancel(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopCancelE;
}

PVopResultE opdefs_suspend_push(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopSuspendPushE;
}

PVopResultE opdefs_cancel_push(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopCancelPushE;
}

PVopResultE opdefs_not_available(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopErrorE;
}

PVopResultE opdefs_action_by_name(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    if (!action) return PVopErrorE;
    const StringC& name = action->name;
    if (name.c_str()[0] == '~') {
        // The prefix is skipped and no arguments are passed: "~refresh" calls refresh with an
        // empty list.
        pvs_call_script("PVS_ZSL", name.c_str() + 1, {});
        return PVopDoneE;
    }
    if (name.c_str()[0] == '!') {
        pvs_run_op_list_file(name.c_str() + 1);
        return PVopDoneE;
    }
    const OpHandlerT handler = LookupOp(name.c_str(), nullptr);
    // Naming this operation itself would run it again with the same action, without end.
    if (handler == opdefs_action_by_name) return PVopErrorE;
    // The operation's own answer is dropped, so even its cancel or error is reported as done.
    handler(document, mouse, action, key, context);
    return PVopDoneE;
}
