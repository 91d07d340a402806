// Pictures of the current page (SVG or EMF) and the root's debug dump written to a file.
#pragma once
#include "command/PVopResultE.h"

// The current page, or the rectangle in the op context's value when its flags are 1, as an SVG or EMF
// file at the op context's directory followed by its file name: 5 when written, -1 otherwise.
PVopResultE opdefs_export_svg_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
PVopResultE opdefs_export_emf_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
// The root's dump into the file the op context names; a file that does not open is reported to the user.
PVopResultE opdefs_debug_print(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context);
