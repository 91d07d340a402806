// Redrawing the selected objects around changes scripts make to them, and hiding and restoring the
// selection highlighting.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_erase_selected_object(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_erase_selected_objects(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_draw_selected_object(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_draw_selected_objects(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_unhighlite_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT**);
PVopResultE opdefs_highlite_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT**);
