// The value tool tip: the document's switch, and the readout a plot under the resting pointer shows.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_display_dynamic_readout(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT** context);
PVopResultE opdefs_enable_value_tool_tip(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
PVopResultE opdefs_disable_value_tool_tip(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
PVopResultE opdefs_toggle_value_tool_tip(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
