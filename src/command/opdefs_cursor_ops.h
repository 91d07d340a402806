// Cursor and cross-hair operations: the drawing area's mouse cursor and its cross-hair lines, changed
// through the framework's and the script library's functions as commands move between their states.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_set_normal_cursor(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_set_cross_cursor(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_set_wait_cursor(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_set_stop_cursor(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_set_text_cursor(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_enable_cross_hairs(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_clear_cross_hairs(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_reset_cross_hairs(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
