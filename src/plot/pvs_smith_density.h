// The grid density of a Smith chart (0 no grid .. 6 finest) from the chart's width in device pixels and
// its display radius rho: wide charts get the fine grid unless zoomed far out.
#pragma once

#include <cstdint>

int32_t pvs_smith_grid_density(int32_t devicePixels, double rho);
// The display radius of an autoscaled chart: the largest magnitude shown when above 1.01, else 1.
double pvs_smith_autoscale_rho(double maxValue);
