/*
 * Finds the window an operation's input came from, and passes that window with the document to the
 * script that updates the data-scroll arrows.
 */
#include "command/opdefs_event_window.h"

#include "model/pvsZslIdType.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/pvs_script_call.h"

PVwinBaseC* opdefs_event_window(const MouseInC* mouse, const ActionInC* action, const KeyInC* key) {
    if (mouse && mouse->owner) return mouse->owner;
    if (action && action->owner) return action->owner;
    if (key) return key->owner;
    return nullptr;
}

void opdefs_set_data_scroll_arrows(IterIdC document, const MouseInC* mouse, const ActionInC* action,
                                   const KeyInC* key) {
    // The first event given is chosen even if its window value is empty; unlike
    // opdefs_event_window, the search does not go on to the next one.
    const FromUIC* event = mouse    ? static_cast<const FromUIC*>(mouse)
                           : action ? static_cast<const FromUIC*>(action)
                                    : static_cast<const FromUIC*>(key);
    if (!event || !event->winInst.handle()) return;
    AvalT* documentValue = pvs_make_zsl_id_value(document);
    pvs_call_script("PVS_ZSL", "pvs_set_data_scroll_arrow_sensitivities",
                    {aval_dup_value(event->winInst.handle()), documentValue});
}
