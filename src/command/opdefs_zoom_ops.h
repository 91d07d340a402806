// Zoom operations: the window view by a factor, to its default zoom, to a dragged box and to the page
// contents, and the inner view of a selected plot.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_zoom_in_x2(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_out_x2(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_scale1(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_box(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_all(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_in_x2_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_out_x2_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_scale1_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_box_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_zoom_all_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
