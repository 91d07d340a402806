// Stepping the current context's undo history back and forth, and the end of an insertion command that
// releases its palette button.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_edit_undo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_edit_redo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_end_command(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**);
