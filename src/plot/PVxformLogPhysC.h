// The transform an axis owns: a value (linear or log10) to an integer page coordinate and back. Vertical
// axes (kinds 2 and 4) run upward: their logical minimum lies at the physical end. A small value object:
// numbers only, copied field by field.
#pragma once

#include "plot/PVxformC.h"

#include <cmath>

class PVxformLogPhysC : public PVxform2dC {
public:
    // Log values of a minimum and a maximum that are <= 0; they differ so such a range never has span 0.
    static constexpr double kLogFloorMin = -300.0;
    static constexpr double kLogFloorMax = -299.0;

    PVxformLogPhysC() = default;
    PVxformLogPhysC(const PVxformLogPhysC&) = default;
    PVxformLogPhysC& operator=(const PVxformLogPhysC&) = default;

    void SetLog(int32_t on) override;
    // Always inline where called directly: point creation converts every value of a trace through it,
    // and a call per value would cost as much again as the conversion.
    [[gnu::always_inline]] int32_t ToPhysical(double value, int32_t kind) const override {
        if (log_) value = value <= 0 ? kLogFloorMin : std::log10(value);
        if (!std::isfinite(value)) {
            // +infinity goes to the physical end, NaN and -infinity to the origin, whatever the kind.
            return ToWorld(value > 0 ? physEnd_ : physOrigin_);
        }
        const double d = value - logicalMin_;
        const double r = IsVerticalKind(kind) ? physEnd_ - d * scale_ : physOrigin_ + d * scale_;
        if (std::isnan(r)) return ToWorld(physOrigin_);
        return ToWorld(r);
    }
    double ToLogical(int32_t coordinate, int32_t kind) const override;
    // The value range in linear units; a span <= 0 counts as 1. Answers 1.
    virtual double SetLogicalRange(double minimum, double span);
    // The world range. Answers 1.
    virtual double SetPhysicalRange(double origin, double extent);

    double GetScale() const { return scale_; }
    double LogicalMinimum() const { return logicalMin_; }
    double LogicalMaximum() const { return logicalMax_; }
    double LogicalSpan() const { return logicalSpan_; }
    double LinearMinimum() const { return linearMin_; }
    double LinearMaximum() const { return linearMax_; }
    double PhysicalOrigin() const { return physOrigin_; }
    double PhysicalEnd() const { return physEnd_; }
    double PhysicalExtent() const { return physExtent_; }

    static bool IsVerticalKind(int32_t kind) { return kind == 2 || kind == 4; }
    // A world coordinate from a double: saturates at the 32-bit limits, rounds half up.
    [[gnu::always_inline]] static int32_t ToWorld(double v) {
        // A degenerate range (span rounding to 0) can give NaN; it lands where NaN values land, at 0 offset.
        if (std::isnan(v)) return 0;
        if (v > 2147483647.0) return 2147483647;
        if (v < -2147483648.0) return int32_t(-2147483647 - 1);
        // floor(v + 0.5) without a library call: v + 0.5 is finite and within 64-bit range here, and
        // truncation is corrected by one for negative fractions. This runs once per trace point.
        const double t = v + 0.5;
        int64_t i = int64_t(t);
        if (double(i) > t) --i;
        return int32_t(i);
    }

private:
    double linearMin_ = 0;
    double linearMax_ = 0;
    double logicalMin_ = 0;
    double physOrigin_ = 0;
    double physEnd_ = 1;
    double logicalMax_ = 1;
    double logicalSpan_ = 1;
    double physExtent_ = 1;
    double scale_ = 1;
};
