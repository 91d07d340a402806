// Cut, copy and paste of graphic objects through the root's clipboard list, which every window shares;
// copy also puts a picture of the selection on the system clipboard.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_copy_to_clipboard(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_cut_to_clipboard(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT**);
// Pastes copies of the clipboard objects into the current context, moved by the paste command's drag.
PVopResultE opdefs_paste_from_clipboard(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT** context);
