// Changing placed markers from the marker menu: their search type, delta and offset modes against a
// reference the user picks, and stepping them one data point along their traces; each one undo step.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_marker_normal(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context);
PVopResultE opdefs_marker_peak(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context);
PVopResultE opdefs_marker_valley(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context);
PVopResultE opdefs_marker_max(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context);
PVopResultE opdefs_marker_min(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context);
PVopResultE opdefs_marker_delta_on(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
PVopResultE opdefs_marker_offset_on(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
PVopResultE opdefs_marker_mode_off(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
// Steps the selected markers by the key: Up and Right one point forwards, Down and Left backwards.
PVopResultE opdefs_marker_step(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context);
PVopResultE opdefs_marker_next(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context);
PVopResultE opdefs_marker_previous(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
