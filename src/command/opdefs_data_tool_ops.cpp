#include "command/opdefs_data_tool_ops.h"

#include "command/opdefs_script_call.h"
#include "model/PVdefaultsI.h"
#include "system/ActionInC.h"
#include "system/MouseInC.h"

PVopResultE opdefs_create_scroll_data_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC*,
                                             OpContextT**) {
    const FromUIC* event = mouse && mouse->winInst.handle()     ? static_cast<const FromUIC*>(mouse)
                           : action && action->winInst.handle() ? static_cast<const FromUIC*>(action)
                                                                : nullptr;
    if (!event) return PVopCancelE;
    pvs_call_script("PVS_ZSL", "pvs_scroll_data_dialog",
                    {aval_dup_value(event->winInst.handle()), pvs_document_handle_value(document)});
    return PVopCancelE;
}

PVopResultE opdefs_start_instrument_server(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_call_script("PVS_ZSL", "pvs_inst_server_cb", {pvs_document_handle_value(document)});
    return PVopCancelE;
}

PVopResultE opdefs_start_data_file_tool(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    const int32_t flag = pvs_get_default(-1, "IsZQ").IsInt(1) ? 1 : 0;
    pvs_call_script("PVS_ZSL", "pvs_data_file_tool_cb",
                    {pvs_document_handle_value(document), aval_copy_integer(flag)});
    return PVopCancelE;
}
