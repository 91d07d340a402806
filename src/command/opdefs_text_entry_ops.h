// Placing a new text or equation with the mouse: the one-line box that follows the pointer, the new
// object made at the click and held by the command until the on-screen editor or the dialog finishes it,
// and the end of the equation insertion when another tool is chosen.
#pragma once
#include "command/PVopResultE.h"

class PVobjC;
class MouseInC;
class ActionInC;
class KeyInC;
struct OpContextT;

PVopResultE opdefs_text_drag_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_equation_drag_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_new_text(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_new_equ(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_ins_exp_action(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
