// Picking objects with the mouse and keeping the current context's selection: the click that selects
// what lies under the pointer (falling through to outer contexts when nothing is hit there), the plain hit
// test, and selecting or unselecting everything.
#pragma once
#include "command/PVopResultE.h"
#include "model/PVrectT.h"

#include <cstdint>

PVopResultE opdefs_hit_select(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_hit_test(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_select_all(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_unselect_all(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                OpContextT**);

// The selection mode of a pick: 2 replaces the selection; with Shift a left click toggles (5) and a left
// drag start adds (1). firstDragPoint picks add with Shift whatever the event.
int32_t opdefs_pick_mode(int32_t eventType, int32_t modifiers, bool firstDragPoint);
// The pick shared by the click and the first corner of a drag: point is hit-tested (and mapped outwards
// while nothing is hit); the mouse and the op context's hit point follow the mapping.
PVopResultE opdefs_pick(PVobjC* document, MouseInC& mouse, OpContextT* context, PVpointT point,
                        bool firstDragPoint);
