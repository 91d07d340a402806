// Moving the selection by the distance a drag travelled, or copying it when Ctrl was held at the start
// of the drag, as one undo step of the context the drag started in.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_move_init(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_move_do(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_move_do_or_area_select(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
