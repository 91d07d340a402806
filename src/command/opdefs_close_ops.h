// A new window with a new document, and the ends of documents and windows: each close asks whether a
// modified document is to be saved first and runs the save chain itself when the user says yes.
#pragma once
#include "command/PVopResultE.h"
// askSaveChanges, the question each close asks.
#include "dialogs/common/pvsMessageBoxes.h"

PVopResultE opdefs_new_window_new_object(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
PVopResultE opdefs_file_close(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context);
PVopResultE opdefs_window_close(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                OpContextT** context);
PVopResultE opdefs_window_destroy(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);

// Before the program ends: every modified document is asked about as its last window's close asks, and
// saved on yes. False when the user cancelled or a save failed: the program must not end.
bool opdefs_ask_to_save_all(MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context);
