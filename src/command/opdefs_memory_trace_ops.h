// The data menu's global modes (how new dataset links reach the data, how expression data are read) and
// its memory traces: frozen copies of the current page's traces, made and removed as one undo step each.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_set_dss_mode(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                OpContextT** context);
PVopResultE opdefs_set_expression_data_mode(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context);
PVopResultE opdefs_add_memory_trace(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
PVopResultE opdefs_delete_memory_trace(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context);

// True where the program serves its datasets itself: no server of another process to link to.
bool opdefs_dss_is_merged();
