// The operations that bring files in: choosing a file, reading a document, script or template by its
// name, and inserting a template into the current page as one undo step.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_file_open_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
PVopResultE opdefs_pvobject_read(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context);
PVopResultE opdefs_template_read(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context);
