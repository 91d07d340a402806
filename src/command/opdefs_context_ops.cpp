/*
 * Changes how the root and the selected containers treat contexts. One group of handlers sets the
 * root's context flags, another marks the selected items of the current context, and the last asks
 * the root to lock or unlock that context. Flags and marks do nothing when there is no root and
 * still return PVopNullE; locking needs a window behind the event.
 */
#include "command/opdefs_context_ops.h"

#include "command/opdefs_event_window.h"
#include "system/PVsysC.h"

namespace {

// Context flags of the root's context stack, set as one value each time.
constexpr int32_t kBaseContextOnly = 4;
constexpr int32_t kFrozen = 8;
// Container state: never becomes a nested context.
constexpr int32_t kContextFail = 16;

// The argument is the whole state, not a bit to add: freezing after the base-only setting passes
// 8, not 4 | 8 = 12.
PVopResultE setContextFlags(int32_t flags) {
    if (PVsysC* root = PVsysC::Root()) root->SetContextFlags(flags);
    return PVopNullE;
}

// Sets the container-state property on every selected item of the current context.
PVopResultE markSelected(const char* property) {
    // The select owner comes from the front entry of the current context; a missing link on the
    // way there means nothing to mark.
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    PVbaseC* owner = context && !context->empty() ? context->front().selectOwner : nullptr;
    if (!owner) return PVopNullE;
    IterIdC it;
    for (int more = owner->GetFirst("Selected", it); more; more = owner->GetNext(it))
        if (PVbaseC* item = it.GetObject()) item->Set(property, PVvalT::InitInt(kContextFail));
    return PVopNullE;
}

// The property's name decides between lock and unlock; the value written is 1 for both.
PVopResultE setLock(const char* property, MouseInC* mouse, ActionInC* action, KeyInC* key) {
    if (!opdefs_event_window(mouse, action, key)) return PVopErrorE;
    if (PVsysC* root = PVsysC::Root()) root->Set(property, PVvalT::InitInt(1));
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_set_base_context_only(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return setContextFlags(kBaseContextOnly);
}

PVopResultE opdefs_clear_context_flags(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return setContextFlags(0);
}

PVopResultE opdefs_freeze_drag_context(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return setContextFlags(kFrozen);
}

PVopResultE opdefs_set_context_fail(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return markSelected("GOCstateSet");
}

PVopResultE opdefs_clear_context_fail(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Passes the same state bit, 16, as the setting handler; only the property differs.
    return markSelected("GOCstateClear");
}

PVopResultE opdefs_lock_current_context(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT**) {
    return setLock("LockCurrentContext", mouse, action, key);
}

PVopResultE opdefs_unlock_current_context(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT**) {
    return setLock("UnlockCurrentContext", mouse, action, key);
}
