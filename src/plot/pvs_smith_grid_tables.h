// The constant value tables of the Smith chart grid and the walkers over its zoom rows. A row applies to
// a display radius rho when low <= rho < high; E is where the curve stops: for a circle the reactance
// magnitude, for an arc the resistance.
#pragma once

#include <cstddef>

struct PVsmithRowT {
    double value;
    double low;
    double high;
    double end;
};

struct PVsmithTableT {
    const PVsmithRowT* rows;
    size_t count;
};

// Static rows 0-19 are the fine set (density 6), 20-26 the coarse set (densities 3 and 5).
PVsmithTableT pvs_smith_static_circles();
PVsmithTableT pvs_smith_static_arcs();
PVsmithTableT pvs_smith_zoom_circles();
PVsmithTableT pvs_smith_fine_zoom_circles();
PVsmithTableT pvs_smith_zoom_arcs();
// High-zoom rows (rho >= 100): value = the table's b or c, end = e or a, scaled by rho in the walkers.
PVsmithTableT pvs_smith_high_zoom_circles();
PVsmithTableT pvs_smith_high_zoom_arcs();

inline bool pvs_smith_row_applies(const PVsmithRowT& row, double rho) {
    return row.low <= rho && rho < row.high;
}

// Circle rows for rho > 1: first the unit circle (r = 0), then the zoom rows whose window holds rho
// (the fine set when `fine`), or from rho = 100 on the seven high-zoom circles. `position` starts at 0.
bool NextResistanceRow(double rho, int& position, bool fine, double& value, double& end);
// Arc rows for rho > 1: the zoom arcs whose window holds rho, or the seven high-zoom arcs.
bool NextReactanceRow(double rho, int& position, double& value, double& end);
