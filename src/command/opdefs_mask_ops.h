// Drawing masks and limit lines into plots: the trace of the shape's kind made in the plot under the
// drag, bound to the plot's x and y axes by name and given the shape in page units, as one undo step;
// and the short message that tells where the first click must go.
#pragma once
#include "command/PVopResultE.h"
#include "model/PVrectT.h"
#include "sys/StringC.h"

#include <cstdint>

class PVbaseC;

PVopResultE opdefs_insert_box_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_line_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_polygon_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_polyline_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_pointer_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_circle_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_check_mask_insert_first_click(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_check_limit_line_insert_first_click(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_remove_insert_message(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

PVopResultE opdefs_insert_limit_line_inside(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_limit_line_outside(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_limit_line_greater_than(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_limit_line_less_than(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_limit_line_equal(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

// The box a limit line of the type (inside 0, outside 1, greater than 2, less than 3, equal 4) dragged
// from start to drop gets: the dragged box, or for the one-sided goals the line at the drop's height.
PVrectT opdefs_limit_line_box(int32_t type, const PVpointT& start, const PVpointT& drop);
// The point moved into the region (a plot's data area, either corner order) along each axis it lies
// beyond; a point inside stays.
PVpointT opdefs_point_in_region(PVrectT region, const PVpointT& p);

// The names of the plot's first x axis (orientation 1) and first y axis (orientation 2); empty for a
// missing axis or an object that is no plot.
void opdefs_plot_axis_names(PVbaseC* plot, StringC& x, StringC& y);
