// Operations on the root's context stack: its modes (base context only, frozen during a drag), the
// marks that keep selected containers from opening a nested context, and the lock of the current
// context while a command inserts into it.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_set_base_context_only(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_clear_context_flags(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_freeze_drag_context(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_set_context_fail(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_clear_context_fail(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_lock_current_context(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT**);
PVopResultE opdefs_unlock_current_context(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT**);
