// Editing a text or equation in place on the page: the click gesture on a selected text that starts the
// edit, the start of the user interface's editor over the object and its repaint.
#pragma once
#include "command/PVopResultE.h"

#include <cstdint>

class PVobjC;
class MouseInC;
class ActionInC;
class KeyInC;
struct OpContextT;

PVopResultE opdefs_edit_text_onscreen(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_edit_equation_onscreen(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_start_onscreen_edit(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_onscreen_text_edit_redraw(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

// The Uid of the text or equation the start gesture saw last (0 once an edit started).
int32_t opdefs_onscreen_edit_candidate();
