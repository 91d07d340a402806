// Placing lines, boxes, circles, polylines and polygons with the mouse: the rubber bands that follow
// the pointer, and the insertion of the finished shape as one undo step.
#pragma once
#include "command/PVopResultE.h"

// The commands work in two stages that share the drag in the OpContextT. An init command sets up
// the rubber band and answers PVopPushDragCmdE, and an insert command later reads the finished
// drag and adds the shape. Polylines and polygons take their points from the context's polyPoints
// and need a drag ended by a double click.
PVopResultE opdefs_line_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_box_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_circle_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_line_trace_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_box_trace_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_circle_trace_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_limit_line_rubber_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_box_rubber_no_scale_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// The size is fixed beforehand by the PlotWidth and PlotHeight defaults instead of being drawn
// with the pointer.
PVopResultE opdefs_box_fixed_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_circle_fixed_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_line(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_box(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_circle(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_polyline(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_polygon(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
