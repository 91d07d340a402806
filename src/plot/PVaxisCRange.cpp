// The axis range: trial ranges, typed ends that keep the interval count, geometry defaults.
#include "plot/PVaxisC.h"

#include "plot/PVaxisKids.h"
#include "plot/PVtickC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int PVaxisC::NotifyAxisChanged() {
    return plot_ ? plot_->AxisChanged(this) : 1;
}

int PVaxisC::SetTrialRange(double a, double b) {
    const double dmin = dataMinimum_;
    const double dmax = dataMaximum_;
    autoscale_ = 1;
    if (tick_) tick_->SetMode(PVtickC::kAutomatic);
    dataMinimum_ = a;
    dataMaximum_ = b;
    LayoutTicks();
    autoscale_ = 0;
    if (tick_) tick_->SetMode(PVtickC::kManual);
    dataMinimum_ = dmin;
    dataMaximum_ = dmax;
    return NotifyAxisChanged();
}

namespace {

enum class EndE { Min, Max };

// The number of whole steps in [lo, hi]; at least 1, so a step of 0, NaN, infinity or one wider than
// twice the range never divides by zero.
int32_t intervalCount(double lo, double hi, double step) {
    const double n = (hi - lo) / step + 0.5;
    if (!(n >= 1) || !std::isfinite(n)) return 1;
    return n >= 2147483647.0 ? 2147483647 : int32_t(n);
}

} // namespace

static int setEnd(PVaxisC& axis, const PVvalT& value, EndE which) {
    const double minimum = axis.Minimum();
    const double maximum = axis.Maximum();
    switch (value.Type()) {
    case PVintE:
    case PVrealE: {
        const double v = value.AsReal();
        if (v == (which == EndE::Min ? minimum : maximum)) return 0;
        if (which == EndE::Min)
            axis.SetRange(v, maximum);
        else
            axis.SetRange(minimum, v);
        break;
    }
    case PVcharE:
    case PVstrE: {
        // A text typed into an end label: in the axis's format and prefix, keeping the interval count.
        const double v = parseEngineeringNumber(value.AsString(), axis.NumberFormat()) / axis.PrefixScale();
        const double step = axis.Step();
        const double other = which == EndE::Min ? maximum : minimum;
        double lo = std::min(v, other);
        const double hi = std::max(v, other);
        if (lo == hi) lo = hi - step;
        const int32_t n = intervalCount(minimum, maximum, step);
        const double newStep = (hi - lo) / n;
        if (hi != maximum || lo != minimum || newStep != step) {
            axis.SetRange(lo, hi);
            if (axis.Tick()) axis.Tick()->SetStep(newStep);
        }
        break;
    }
    default:
        return 0;
    }
    return axis.NotifyAxisChanged(), 1;
}

int PVaxisC::SetMinValue(const PVvalT& value) {
    return setEnd(*this, value, EndE::Min);
}

int PVaxisC::SetMaxValue(const PVvalT& value) {
    return setEnd(*this, value, EndE::Max);
}

double PVaxisC::GetTitleAngle() const {
    if (orientation_ == kLeftYAxis) return std::numbers::pi / 2;
    if (orientation_ == kRightYAxis) return -std::numbers::pi / 2;
    return 0;
}

int PVaxisC::SetGeometry(const PVrectT&, int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

int PVaxisC::LayoutTicks() {
    return 0;
}

PVpointT PVaxisC::GetMidPoint(PVviewC*) {
    return {0, 0};
}

void PVaxisC::MergeKidTexts(PVaxisC&) {}

void PVaxisC::SetBbox(const PVrectT& r) {
    // The end points come from the rectangle as given, before it is ordered.
    switch (orientation_) {
    case kXAxis:
        start_ = {r.left, r.top};
        end_ = {r.right, r.top};
        break;
    case kLeftYAxis:
        start_ = {r.right, r.bottom};
        end_ = {r.right, r.top};
        break;
    case kRightYAxis:
        start_ = {r.left, r.bottom};
        end_ = {r.left, r.top};
        break;
    default:
        break;
    }
    GraphObjC::SetBbox(r);
}

void PVaxisC::ClearBbox() {
    SetFlags(Flags() | 0xa000);
    GraphObjC::SetBbox(PVrectT::Init(-10000, -10000, -10000, -10000));
}

int PVaxisC::Draw(PVviewC*, CallContextT*) {
    return 0;
}
