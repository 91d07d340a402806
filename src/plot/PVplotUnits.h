// Lengths of the plot layout, as fractions of the drawing resolution (world units per inch).
#pragma once

#include <cstdint>

// The global default "DrawResolution"; 1000 without a registry.
int32_t pvs_draw_resolution();
// A double as a 32-bit integer: truncated toward zero, saturating, 0 for NaN.
int32_t pvs_saturate_int(double v);
