#include "plot/PVplotUnits.h"

#include "view/PVviewDefaults.h"

#include <cmath>

int32_t pvs_draw_resolution() {
    return pvs_view_global_default("DrawResolution", 1000);
}

int32_t pvs_saturate_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
    return int32_t(v);
}
