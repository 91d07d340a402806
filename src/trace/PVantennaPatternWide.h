// A radiation pattern's points four at a time where the processor has AVX2: the same arithmetic in the
// same order as pvs_antenna_point and the axes' rounding (no fused multiply-add), so every point is the
// one its value makes on its own, as a marker places it, in about a third of the time.
#pragma once

#include "render/PVtracePointMaker.h"

#include <cstdint>

// Whether the processor runs pvs_antenna_points_wide.
bool pvs_antenna_points_wide_available();

// Points out[0, k) of the angles (degrees) and magnitudes [0, k) on linear axes for the centre value
// `offset` in that angle mode, their X extent folded into lowX and highX; k, a multiple of four, ends
// where fewer than four values are left or before the first four of which one makes no finite point or
// has an angle beyond the exact reduction (from there, the one-value way).
int64_t pvs_antenna_points_wide(const double* angles, const double* magnitudes, int64_t n, double offset,
                                int32_t mode, const pvs_points::LinearAxis& onX,
                                const pvs_points::LinearAxis& onY, PVpointT* out, int32_t& lowX,
                                int32_t& highX);
