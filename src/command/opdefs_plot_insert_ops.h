// Placing a new plot with the mouse: the kind chosen on the palette or menu, the box that follows the
// pointer, and the insertion of the plot the set-up dialog keeps as one undo step.
#pragma once
#include "command/PVopResultE.h"

#include <cstdint>

class PVobjC;
class MouseInC;
class ActionInC;
class KeyInC;
struct PVrectT;
struct OpContextT;

PVopResultE opdefs_ins_plot_dlg(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_kill_plot_dlg(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_plot_drag_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_ins_plot_action(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_new_plot(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

// Puts the rectangle in order; true when it is at least half the drawing resolution wide and high.
bool opdefs_is_plot_rect_large_enough(PVrectT& rect);
// The kind the next plot insertion makes (a plot command id) and how it is placed (1 at a point with
// the default size, 2 over a dragged rectangle).
int32_t opdefs_plot_insert_kind();
int32_t opdefs_plot_placement_mode();
