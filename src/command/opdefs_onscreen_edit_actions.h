// The end of an on-screen edit: the commands that arrive while a text or equation is edited in place
// commit the typed text (one undo step "Insert Text" or "Edit Text"), abort it, hand it to the dialog,
// suspend the editor for a zoom or redraw the selection.
#pragma once
#include "command/PVopResultE.h"

class PVobjC;
class MouseInC;
class ActionInC;
class KeyInC;
struct OpContextT;

PVopResultE opdefs_onscreen_text_edit_action(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_onscreen_text_edit_abort(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_onscreen_text_edit_double_click(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
