// The text and equation dialogs of the script library: opened on the selected text or equation, or
// taking over a new one that is being typed on the page, which then goes onto the page as one undo step.
#pragma once
#include "command/PVopResultE.h"

class PVobjC;
class MouseInC;
class ActionInC;
class KeyInC;
struct OpContextT;

PVopResultE opdefs_edit_text(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_edit_equation(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_switch_text_entry_to_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_switch_equ_entry_to_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
