// Hiding and showing the logo plots draw in a corner: for every open document at once, or for the
// selected plots as one undoable step.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_toggle_plot_logo(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
PVopResultE opdefs_hide_plot_logo(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);
PVopResultE opdefs_show_plot_logo(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);
