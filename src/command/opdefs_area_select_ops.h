// Selecting with a drag: the rubber band that opens on a drag start over empty space, the selection of
// what it encloses at the drop, and the pick of the object under a drag's first corner.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_area_select_setup(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                     OpContextT** context);
PVopResultE opdefs_area_select(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_hit_select_first_drag_point(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                               OpContextT** context);
