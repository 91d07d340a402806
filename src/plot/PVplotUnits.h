// Lengths of the plot layout, as fractions of the drawing resolution (world units per inch).
#pragma once

#include <cstdint>

// The global default "DrawResolution"; 1000 without a registry.
int32_t pvs_draw_resolution();
// A double as a 32-bit integer: truncated toward zero, saturating, 0 for NaN.
int32_t pvs_saturate_int(double v);
// A 64-bit page length or coordinate back in the 32-bit world, saturated.
int32_t pvs_saturate_world(int64_t v);
// The dataset library's tune state (0 off): plots draw less while it is set.
int32_t pvs_tune_state();
