// What a polar plot decides before it draws: its square box and plot square, the rings its grid shows,
// the symmetric range all its axes share, and a bound typed as text. Pure functions, tested apart from
// the plot.
#pragma once

#include "model/NumberFormatT.h"
#include "model/PVrectT.h"
#include "sys/StringC.h"

#include <cstdint>

struct PVpolarMarginsT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The bounding box made square about its inner area: the longer inner side is shortened from the left
// or top, so right and bottom stay; a side shorter than `least` (the smallest inner width a plot keeps)
// is lengthened there instead, so that the square holds that width. False (box unchanged) when the
// inner area is already such a square.
bool pvs_polar_square_box(PVrectT& box, const PVpolarMarginsT& m, int64_t least = 0);

// The largest square inside the inner area of a box of that width and height, in the plot's own inner
// coordinates, anchored at the inner area's right and bottom edges.
PVrectT pvs_polar_plot_square(int32_t width, int32_t height, const PVpolarMarginsT& m);

// The title's box for a plot square: its lower left corner on the 45-degree line above and right of the
// circle, half a line clear of it. A title wider than the circle goes centred above the square instead,
// `gap` clear of it: beside a small chart it would run far out of the plot's box, over the labels of the
// plots next to it.
PVrectT pvs_polar_title_box(const PVrectT& square, int32_t width, int32_t height, int32_t gap);

// One end of the independent range a trace label shows under a polar plot ("1 GHz" of "1 GHz to
// 3 GHz"). A format the user chose for the axis is kept, followed by the unit. The automatic format gives
// the short form a reader takes in at once: with a unit the engineering form ("100 kHz"), without one the
// number itself up to four significant digits ("360", "0.5"), in powers of ten from 10^4 on and below
// 10^-3 ("1E9"); its full form printed a frequency as "1000000000.000".
StringC pvs_polar_range_value_text(double value, const NumberFormatT& axisFormat, const StringC& units);

// The number of rings a grid of that radius and ring step shows (0 for a step or radius below 1).
int32_t pvs_polar_ring_count(int32_t radius, int32_t step);

// The half-range a of [-a, a] that covers both values.
double pvs_polar_half_range(double a, double b);

// A bound typed as a text: `typed` becomes the minimum (isMin) or maximum, the other bound its negative,
// and the step keeps the old interval count. The count is at least 1 whatever the old step or bounds
// (a step of 0 or equal bounds never divide by zero). False when nothing changes, and for a typed 0.
bool pvs_polar_typed_bounds(double typed, bool isMin, double& minimum, double& maximum, double& step);
