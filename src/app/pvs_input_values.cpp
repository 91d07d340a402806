// Reals from the window scripts become integers the way the event records hold them.
#include "app/pvs_input_values.h"

#include "zsl/Aval.h"

#include <cmath>
#include <limits>

int32_t pvs_trunc_to_int32(double x) {
    // Points far outside any window still give a defined coordinate.
    if (std::isnan(x)) return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    if (x <= lowest) return std::numeric_limits<int32_t>::min();
    if (x >= highest) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(x));
}

bool pvs_value_to_int32(const AvalT* value, int32_t& out) {
    const AvalTypeT* type = aval_type(value);
    if (type == AvalInteger || type == AvalBoolean) {
        out = pvs_trunc_to_int32(double(aval_integer_value(value)));
        return true;
    }
    if (type == AvalReal) {
        out = pvs_trunc_to_int32(aval_real_value(value));
        return true;
    }
    return false;
}
