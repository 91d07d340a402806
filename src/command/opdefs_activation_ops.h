// Switching equations and plots off and on, as one undoable step, and making selected equations
// evaluate again.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_toggle_object_activation(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context);
// The same for objects picked while the command waits; the command stays active.
PVopResultE opdefs_toggle_object_activation_special(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                                    KeyInC* key, OpContextT** context);
PVopResultE opdefs_calculate_object_activation(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                               KeyInC* key, OpContextT** context);
