/*
 * Maps axis values to page coordinates through one shared scale, world units per logical unit.
 * Both range setters and the log switch recompute it from the stored extent and span, so the two
 * ranges may be set in either order.
 */
#include "plot/PVxformLogPhysC.h"

#include <cmath>

namespace {

double logOrFloor(double v, double floorValue) {
    return v <= 0 ? floorValue : std::log10(v);
}

} // namespace

double PVxformLogPhysC::ToLogical(int32_t coordinate, int32_t kind) const {
    // Vertical axes count down from the maximum: with range 0 to 10, origin 0 and scale 100,
    // coordinate 200 gives 8, but 2 horizontally.
    const double v = IsVerticalKind(kind) ? logicalMax_ - (coordinate - physOrigin_) / scale_
                                          : (coordinate - physOrigin_) / scale_ + logicalMin_;
    return log_ ? std::pow(10.0, v) : v;
}

double PVxformLogPhysC::SetPhysicalRange(double origin, double extent) {
    physOrigin_ = origin;
    physExtent_ = extent;
    physEnd_ = origin + extent;
    scale_ = extent / logicalSpan_;
    return 1;
}

double PVxformLogPhysC::SetLogicalRange(double minimum, double span) {
    linearMin_ = minimum;
    linearMax_ = minimum + span;
    // Keeps the scale's divisor off zero: minimum 5 with span 0 becomes 5 to 6.
    const double c = span > 0 ? span : 1;
    if (log_) {
        logicalMin_ = logOrFloor(minimum, kLogFloorMin);
        if (minimum + span <= 0) {
            logicalMax_ = kLogFloorMax;
            logicalSpan_ = kLogFloorMax - logicalMin_;
        } else {
            logicalMax_ = std::log10(minimum + c);
            logicalSpan_ = logicalMax_ - logicalMin_;
        }
    } else {
        logicalMin_ = minimum;
        logicalMax_ = minimum + c;
        logicalSpan_ = c;
    }
    scale_ = physExtent_ / logicalSpan_;
    return 1;
}

void PVxformLogPhysC::SetLog(int32_t on) {
    if ((on != 0) == (log_ != 0)) return;
    if (on) {
        // Keep the linear range in use so that switching off again restores it.
        linearMin_ = logicalMin_;
        linearMax_ = logicalMax_;
        // In log mode the logical limits are exponents: -5 to 100 becomes -300 to 2.
        logicalMin_ = logOrFloor(linearMin_, kLogFloorMin);
        logicalMax_ = logOrFloor(linearMax_, kLogFloorMax);
    } else {
        logicalMin_ = linearMin_;
        logicalMax_ = linearMax_;
    }
    logicalSpan_ = logicalMax_ - logicalMin_;
    scale_ = physExtent_ / logicalSpan_;
    log_ = on;
}
