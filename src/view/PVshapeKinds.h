// The drawing shapes as kinds of the graphic-object factory.
#pragma once

// Registers "Line", "Box", "Circle", "Arc", "Polyline", "Polygon", "Text" and "Equation" with the
// factory; start-up calls it once before any document is read.
void pvs_register_shape_kinds();
