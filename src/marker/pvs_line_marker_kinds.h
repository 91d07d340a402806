// The line marker and its readout view box as the kinds a line makes.
#pragma once

// Installs the makers a line uses for "Marker", "LineMarker" and "ViewBox"; start-up calls it once.
void pvs_register_line_marker_kinds();
