/*
 * Reads the drawing defaults plots share and narrows wide numbers to 32 bits without wrapping.
 */
#include "plot/PVplotUnits.h"

#include "model/PVdefaultsI.h"
#include "view/PVviewDefaults.h"

#include <algorithm>
#include <climits>

#include <cmath>

int32_t pvs_draw_resolution() {
    return pvs_view_global_default("DrawResolution", 1000);
}

int32_t pvs_saturate_int(double v) {
    if (std::isnan(v)) return 0;
    // Limits are tested before the cast, which is undefined for a double out of range; 3e9 gives
    // 2147483647.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
    return int32_t(v);
}

int32_t pvs_saturate_world(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t pvs_tune_state() {
    PVdefaultsI* d = pvs_defaults();
    return d ? d->DatasetBusyState() : 0;
}
