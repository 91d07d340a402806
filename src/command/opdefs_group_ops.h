// Grouping the selected objects of one container into a group and dissolving selected groups, each as
// one undo step; and inserting a view box in two rubber-band steps: the area of the page it shows, then
// its own place.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_group(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_ungroup(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_box_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_box_control(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
