// Entering a polyline or polygon vertex by vertex: a rubber segment from the last vertex to the pointer,
// the committed segments drawn on the page, the vertices kept in the op context until the shape is made.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_poly_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_trace_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_segment(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_update_graphics(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_erase(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_trace_erase(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_action(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_poly_clean(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
