// Placing markers by mouse: the prompt and marker cursor of the marker tools, a point marker (normal,
// peak, valley, maximum, minimum) on the clicked trace, a line marker across the clicked plot's traces.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_marker_prompt(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context);
PVopResultE opdefs_insert_marker_new(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT** context);
PVopResultE opdefs_insert_marker_new_peak(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
PVopResultE opdefs_insert_marker_new_valley(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context);
PVopResultE opdefs_insert_marker_new_max(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
PVopResultE opdefs_insert_marker_new_min(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
PVopResultE opdefs_insert_marker_new_line(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
