// The save operations: choosing the name, checking that the file can be written, writing a document, a
// copy of it or a template through the safe save, and recording the saved file in the history.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_file_save_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
PVopResultE opdefs_file_save_as_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context);
PVopResultE opdefs_file_set_name(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context);
PVopResultE opdefs_check_save_name_and_path(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context);
PVopResultE opdefs_pvobject_write(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);
PVopResultE opdefs_pvobject_copy_write(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context);
PVopResultE opdefs_template_write(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);
PVopResultE opdefs_update_window_recent_file_list(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                                  KeyInC* key, OpContextT** context);
