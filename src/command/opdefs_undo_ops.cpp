/*
 * Undo and redo step the history that belongs to the current context and then set the document's
 * state, while the end command releases the palette button of the window an event came from.
 */
#include "command/opdefs_undo_ops.h"

#include "command/opdefs_selection_support.h"
#include "model/TransactionC.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"

namespace {

// Null when there is no current context or it has no history; undo and redo then skip the step but
// still set the document's state.
TransactionC* currentHistory() {
    const PVctxEntryT* entry = opdefs_current_entry();
    return entry ? entry->undoStack : nullptr;
}

} // namespace

PVopResultE opdefs_edit_undo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopNullE;
    if (TransactionC* history = currentHistory()) history->Undo();
    opdefs_update_window_page_sizes(document);
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    return PVopNullE;
}

PVopResultE opdefs_edit_redo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopNullE;
    if (TransactionC* history = currentHistory()) history->Redo();
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    return PVopNullE;
}

PVopResultE opdefs_end_command(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    // Order matters: the first event present decides alone. If the action exists but names no
    // window, the mouse event's window is not tried.
    const FromUIC* events[] = {action, mouse, key};
    for (const FromUIC* event : events) {
        if (!event) continue;
        // Palette buttons belong to windows; other framework values have none to release.
        if (event->winInst.handle() && !event->winInst.IsNotWinInst())
            pvs_call_script("PVS_ZSL", "api_unpush_window_palette_item",
                            {aval_dup_value(event->winInst.handle())});
        return PVopNullE;
    }
    return PVopNullE;
}
