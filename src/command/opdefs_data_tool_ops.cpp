/*
 * Serves the data tools, mostly by handing a window or document handle to a function of the script
 * library and ignoring its answer. The default dataset change does more: it switches the dataset
 * object to the named dataset, marks the document, has the script library test the version, zooms
 * if the dataset gets displayed and redraws the page.
 */
#include "command/opdefs_data_tool_ops.h"

#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_view_ops.h"
#include "command/opdefs_zoom_ops.h"
#include "data/PVdssObjC.h"
#include "model/PVdefaultsI.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

PVopResultE opdefs_create_scroll_data_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC*,
                                             OpContextT**) {
    // The mouse's window goes before the action's; the key input is not asked.
    const FromUIC* event = mouse && mouse->winInst.handle()     ? static_cast<const FromUIC*>(mouse)
                           : action && action->winInst.handle() ? static_cast<const FromUIC*>(action)
                                                                : nullptr;
    if (!event) return PVopCancelE;
    pvs_call_script("PVS_ZSL", "pvs_scroll_data_dialog",
                    {aval_dup_value(event->winInst.handle()), pvs_document_handle_value(document)});
    return PVopCancelE;
}

PVopResultE opdefs_change_default_dataset(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    PVdssObjC* dataset = owner ? owner->GetDatasetObject() : nullptr;
    // The dataset's name travels as the name of the action, so a call without an action or with an
    // empty name changes nothing.
    if (!dataset || !action || action->name.IsEmpty()) return PVopCancelE;
    const StringC chosen = action->name;
    // Default name and folder are read before MonitorDatasetDirectory, so the comparison below is
    // with the default as it stood on entry.
    const StringC current = dataset->DefaultDataset();
    const StringC directory = dataset->DefaultDatasetPath();
    // Called even when the chosen name is already the default; only the steps after the comparison
    // are skipped then.
    dataset->MonitorDatasetDirectory(directory, chosen);
    // Choosing the dataset that is already the default changes nothing the document keeps.
    if (chosen == current) return PVopCancelE;
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    // Here the key input is a third choice. The action was checked above, so it needs no null test
    // of its own.
    const FromUIC* event = mouse && mouse->winInst.handle()     ? static_cast<const FromUIC*>(mouse)
                           : action->winInst.handle()           ? static_cast<const FromUIC*>(action)
                           : key && key->winInst.handle()       ? static_cast<const FromUIC*>(key)
                                                                : nullptr;
    // Only the version test needs a window; without one the change still goes on to the display
    // and the redraw.
    if (event)
        pvs_call_script("PVS_ZSL", "pvs_test_dataset_version",
                        {aval_dup_value(event->winInst.handle()), aval_dup_value(event->winInst.handle()),
                         aval_copy_string(directory.c_str()), aval_copy_string(chosen.c_str())});
    // The zoom follows only if AutoDisplayDataset answers true. The view owner's active zoom is
    // set to the default before opdefs_zoom_all runs, and a missing entry or view owner skips just
    // that first part.
    if (dataset->AutoDisplayDataset(true, false)) {
        if (PVctxEntryT* entry = opdefs_current_entry(); entry && entry->ViewOwner())
            entry->ViewOwner()->Set("ActiveToDefaultZoom", PVvalT::Null());
        opdefs_zoom_all(document, mouse, action, key, context);
    }
    // Every plot and text of the document now reads another dataset: the whole page is drawn again, not
    // only the areas something marked.
    opdefs_view_redraw_view(document, nullptr, nullptr, nullptr, nullptr);
    return PVopCancelE;
}

PVopResultE opdefs_start_instrument_server(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_call_script("PVS_ZSL", "pvs_inst_server_cb", {pvs_document_handle_value(document)});
    return PVopCancelE;
}

PVopResultE opdefs_start_data_file_tool(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Reduces the default to 0 or 1 for the script: only the integer 1 gives 1, so a value of
    // another kind gives 0.
    const int32_t flag = pvs_get_default(-1, "IsZQ").IsInt(1) ? 1 : 0;
    pvs_call_script("PVS_ZSL", "pvs_data_file_tool_cb",
                    {pvs_document_handle_value(document), aval_copy_integer(flag)});
    return PVopCancelE;
}
