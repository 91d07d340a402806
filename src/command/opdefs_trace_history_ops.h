// Trace history from the menu: switched on with the default depth for the selection or the whole
// document, off again, and paused document-wide.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_trace_history_on(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
PVopResultE opdefs_trace_history_off(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT** context);
PVopResultE opdefs_trace_history_off_selected(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                              KeyInC* key, OpContextT** context);
PVopResultE opdefs_trace_history_pause(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context);
