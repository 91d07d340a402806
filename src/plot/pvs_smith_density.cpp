/*
 * Maps a chart's width to a grid density by descending thresholds; only widths from 166 up also
 * weigh rho.
 */
#include "plot/pvs_smith_density.h"

int32_t pvs_smith_grid_density(int32_t d, double rho) {
    if (d >= 166) {
        if (rho > 99.9) return 4;
        if (rho > 3.0) return 5;
        // At rho = 1 a width of 400 gives exactly 200 and so 6, while 399 gives 5.
        return d / (rho + 1.0) >= 200.0 ? 6 : 5;
    }
    if (d >= 86) return 3;
    if (d >= 36) return 2;
    if (d >= 16) return 1;
    return 0;
}

double pvs_smith_autoscale_rho(double maxValue) {
    return maxValue > 1.01 ? maxValue : 1.0;
}
