/*
 * Deals with NaN and the infinities: one function tests for them, one words the refusal, one
 * writes them as script text.
 */
#include "model/pvs_finite_values.h"

#include "sys/NumberText.h"

#include <cmath>

bool pvs_is_finite_value(const PVvalT& value) {
    return value.Type() != PVrealE || std::isfinite(value.AsReal());
}

std::string pvs_non_finite_refusal(const char* name, const PVvalT& value) {
    const double v = value.AsReal();
    // NaN is tested before the sign, since v > 0 is false for it and would give "-infinity".
    const char* shown = std::isnan(v) ? "NaN" : v > 0 ? "infinity" : "-infinity";
    return std::string("\"") + name + "\" " + shown +
           " is refused: a document keeps only finite numbers, and this one could not be saved";
}

std::string pvs_script_real_text(double value, const char* format) {
    if (std::isnan(value)) return "(0.0/0.0)";
    if (std::isinf(value)) return value > 0 ? "1e999" : "-1e999";
    return sys_format_number(format, value);
}
