// What the menu rules and the actions read of the current context: its main entry's select owner and
// the state of its undo stack.
#pragma once

#include <cstdint>

class PVbaseC;

// The select owner of the main entry of the root's current context; null without one.
PVbaseC* pvs_context_select_owner();
// The select owner's state flags, re-derived from its selection; 0 without a select owner.
uint32_t pvs_context_selection_flags();
// The state bits of the main entry's undo stack (2 something to undo, 4 something to redo); 0 when there
// is none.
int32_t pvs_context_undo_state();
