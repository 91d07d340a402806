// Nice tick ranges: a step of 1, 2, 5 or 10 times a power of ten, and a range of whole steps covering
// the data.
#pragma once

#include <cstdint>

// An end within this fraction of a step of a multiple counts as lying on it: far below what a page can
// show, far above the rounding of data that a simulator accumulated.
constexpr double kTickSnap = 1e-6;

struct PVtickRangeT {
    double lo = 0;
    double hi = 0;
    int32_t count = 0;
};

// The power of ten at or just below x (> 0, finite). +infinity and NaN give 1e-300, -infinity 1e300, a
// finite x <= 0 +infinity.
double tickDecadeOf(double x);
// The step indices (i, j) whose multiples of e cover [a, b] (up to kTickSnap of a step); false when an
// index would leave the 32-bit range or is not finite.
bool tickIndexBounds(double a, double b, double e, int32_t& i, int32_t& j);
// A nice range of about c intervals covering [a, b] (a < b); [a, b] with c intervals when no nice range
// covers it.
PVtickRangeT niceTickRange(double a, double b, int32_t c);

// An empty range (both ends equal, or nearly so) widened symmetrically until it has a usable span; the
// ends stay finite.
void pvs_widen_empty_range(double& lo, double& hi);
