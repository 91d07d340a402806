/*
 * Marks the areas of selected objects for erasing or drawing, and switches the selection
 * highlighting off and on. The four erase and draw operations differ only in the mode and the
 * extent they pass to redrawSelected, which marks each object's box with its owner and then lets
 * the windows of the page owner redraw. The two highlighting operations set a property on the
 * document instead, and leave it alone while the event's window is in on-screen edit mode.
 */
#include "command/opdefs_selection_draw_ops.h"

#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_selection_support.h"
#include "model/PVgocC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

namespace {

// The document's selection: erased (mode 12) or drawn (0), the first object or every one, then the
// windows of the current context's page owner redraw.
PVopResultE redrawSelected(PVobjC* document, int32_t mode, bool every) {
    // The items come from the document's handle; the entry is needed for its page owner, whose
    // windows redraw at the end.
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    IterIdC handle = opdefs_document_handle(document);
    IterIdC item;
    pvs_get_first_kid(item, handle, "Selected");
    // Stepping goes from a copy, because item is also where the next position is written.
    for (; item.Position(); pvs_get_next_kid(item, IterIdC(item))) {
        PVvalT object;
        pvs_get_property(object, item, "Iterator", PVvalT::Null());
        // A selected item that yields no graphic object, or one whose owner is not graphic, is
        // passed over without stopping the walk.
        auto* go = object.IterPtr() ? dynamic_cast<PVgocC*>(object.IterPtr()->GetObject()) : nullptr;
        auto* owner = go ? dynamic_cast<PVgocC*>(go->GetOwner()) : nullptr;
        if (owner) owner->MarkForRedraw(go->GetBbox(), 0, mode);
        // Stops after the first item even if that one could not be marked; no later item takes its
        // place.
        if (!every) break;
    }
    if (entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    // Answers cancel after a completed redraw too, so the answer does not tell whether anything
    // was marked.
    return PVopCancelE;
}

} // namespace

PVopResultE opdefs_erase_selected_object(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return redrawSelected(document, PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE, false);
}

PVopResultE opdefs_erase_selected_objects(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return redrawSelected(document, PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE, true);
}

PVopResultE opdefs_draw_selected_object(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return redrawSelected(document, PVgocC::MarkRedrawE, false);
}

PVopResultE opdefs_draw_selected_objects(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return redrawSelected(document, PVgocC::MarkRedrawE, true);
}

PVopResultE opdefs_unhighlite_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    // Cancel here means the highlighting was left as it was; the normal path answers null.
    if (opdefs_is_on_screen_edit_mode(window)) return PVopCancelE;
    if (document) document->Set("UnhighliteSelected", PVvalT::Null());
    return PVopNullE;
}

PVopResultE opdefs_highlite_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    // Unlike its counterpart above, this answers cancel whether or not the property was set.
    if (!opdefs_is_on_screen_edit_mode(window) && document) document->Set("HighliteSelected", PVvalT::Null());
    return PVopCancelE;
}
