/*
 * Turns mouse points into changes of the current context's selection. The click operation passes
 * its event to opdefs_pick, which hit-tests the current entry, moves to outer contexts while
 * nothing is hit, and gives the record to the entry's select owner. The plain hit test runs the
 * same container test but never reaches AddToSelection. Selecting or unselecting everything is
 * left to a property of the document, after which the user interface functions are called.
 */
#include "command/opdefs_select_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_selection_support.h"
#include "model/PVgocC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVvoC.h"

namespace {

constexpr int32_t kReplaceMode = 2;
constexpr int32_t kAddMode = 1;
constexpr int32_t kToggleAddMode = 5;

// The entry may be picked in: it keeps a selection and its view owner shows a page.
bool canPickIn(const PVctxEntryT& entry) {
    // Only whether the view owner answers counts; the page id itself is dropped.
    PVvalT pageId;
    return opdefs_select_owner(entry) && entry.ViewOwner() &&
           entry.ViewOwner()->Get("ActiveViewPageId", pageId);
}

// The hit test of the entry's container at the point; the record stays empty when nothing is hit.
void hitTest(const PVctxEntryT& entry, const PVpointT& point, int32_t command, HitRecordT& record) {
    if (PVgocC* container = opdefs_hit_container(entry))
        container->HitTestPtRecord(point, entry.MainView(), record, command);
}

OpContextT* contextOf(OpContextT** slot) {
    return slot ? *slot : nullptr;
}

} // namespace

// Shift is tested first, so a first drag corner without it still gives 2. With Shift,
// firstDragPoint wins over the event type: a left click then gives 1, where it would otherwise
// give 5.
int32_t opdefs_pick_mode(int32_t eventType, int32_t modifiers, bool firstDragPoint) {
    if (!(modifiers & MouseInC::ShiftE)) return kReplaceMode;
    if (firstDragPoint) return kAddMode;
    if (eventType == MouseInC::LeftClickE) return kToggleAddMode;
    if (eventType == MouseInC::LeftDragStartE) return kAddMode;
    return kReplaceMode;
}

PVopResultE opdefs_pick(PVobjC* document, MouseInC& mouse, OpContextT* context, PVpointT point,
                        bool firstDragPoint) {
    PVsysC* root = PVsysC::Root();
    PVctxEntryT* entry = opdefs_current_entry();
    if (!root || !entry) return PVopCancelE;
    if (!canPickIn(*entry)) return PVopErrorE;
    if (context) {
        // This is the mouse's own position, which may differ from point when a drag calls; it is
        // replaced by point only once an outer context is tried.
        context->hitPoint = PVpointT{mouse.x, mouse.y};
        context->clickModifiers = mouse.modifiers;
    }
    const int32_t mode = opdefs_pick_mode(mouse.eventType, mouse.modifiers, firstDragPoint);
    const int32_t command = context ? context->command : 0;
    HitRecordT record;
    // The record's mode is the event type; the selection mode goes to AddToSelection separately.
    record.mode = mouse.eventType;
    hitTest(*entry, point, command, record);
    // Nothing hit here: the click may belong to the container that holds this context.
    while (record.IsEmpty() && root->PopContext(point)) {
        mouse.x = point.x;
        mouse.y = point.y;
        // The current context has changed, so the old entry no longer applies and the new one must
        // pass the same checks before its container is tested.
        entry = opdefs_current_entry();
        if (!entry) return PVopCancelE;
        if (!canPickIn(*entry)) return PVopErrorE;
        if (context) context->hitPoint = point;
        hitTest(*entry, point, command, record);
    }
    // Not null here: canPickIn has accepted this entry, whether it is the first one or one reached
    // by popping.
    PVgocC* owner = opdefs_select_owner(*entry);
    // An empty record is still handed over in the add modes. A Shift-click on empty ground has
    // mode 5 and reaches AddToSelection; a plain click there has mode 2 and only marks the owner
    // dirty.
    if (!record.IsEmpty() || mode != kReplaceMode) {
        // Taken after any popping, so the list describes the context in which the object was hit.
        record.SetContextList(opdefs_current_context_list());
        owner->AddToSelection(record, mode);
        opdefs_call_ui_functions();
        opdefs_refresh_scroll_arrows(document, &mouse, nullptr, nullptr);
    } else {
        owner->SetGECdirty();
        if (!firstDragPoint) opdefs_call_ui_functions();
    }
    return PVopNullE;
}

PVopResultE opdefs_hit_select(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    if (!mouse || !document) return PVopErrorE;
    return opdefs_pick(document, *mouse, contextOf(context), PVpointT{mouse->x, mouse->y}, false);
}

PVopResultE opdefs_hit_test(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    if (!mouse || !document) return PVopErrorE;
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    OpContextT* op = contextOf(context);
    HitRecordT record;
    record.mode = mouse->eventType;
    hitTest(*entry, PVpointT{mouse->x, mouse->y}, op ? op->command : 0, record);
    return PVopNullE;
}

PVopResultE opdefs_select_all(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Without a document nothing is selected, yet the interface is still refreshed and the answer
    // is the same.
    if (document) document->Set("SelectAll", PVvalT::Null());
    opdefs_call_ui_functions();
    return PVopNullE;
}

PVopResultE opdefs_unselect_all(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                OpContextT**) {
    if (document) document->Set("UnselectAll", PVvalT::Null());
    opdefs_call_ui_functions();
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    return PVopNullE;
}
