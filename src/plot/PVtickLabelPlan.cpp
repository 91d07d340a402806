#include "plot/PVtickLabelPlan.h"

#include "plot/PVaxisC.h"
#include "plot/PVtickC.h"

#include <cfloat>
#include <cmath>

namespace {

struct PrefixRowT {
    double fromExponent;
    char letter;
    double scale;
};

// From the largest decade down; below the last row no prefix is used.
constexpr PrefixRowT kPrefixes[] = {
    {15, 0, 1.0},     {12, 'T', 1e-12}, {9, 'G', 1e-9},   {6, 'M', 1e-6},   {3, 'K', 1e-3},   {0, 0, 1.0},
    {-3, 'm', 1e3},   {-6, 'u', 1e6},   {-9, 'n', 1e9},   {-12, 'p', 1e12}, {-15, 'f', 1e15}, {-18, 'a', 1e18},
};

// The retry of a too-short label scales down by ten each time; past this many the step cannot give a
// decimal at all (0, NaN or infinite) and the last answer stands.
constexpr int kMaxScaleRetries = 700;
// Repeated texts raise the digits up to this many.
constexpr int32_t kMaxRetryDigits = 6;

} // namespace

PVaxisPrefixT pvs_axis_prefix(double m) {
    PVaxisPrefixT p;
    if (!(m > DBL_MIN)) return p;
    p.exponent = std::floor(std::log10(m));
    for (const PrefixRowT& row : kPrefixes) {
        if (p.exponent >= row.fromExponent) {
            p.letter = row.letter;
            p.scale = row.scale;
            return p;
        }
    }
    return p;
}

NumberFormatT pvs_tick_label_format(const PVaxisC& axis, const PVtickC& tick, double scale, double exponent) {
    NumberFormatT f = axis.NumberFormat();
    if (f.type != pvsFormatAutomatic) return f;
    if (axis.Logarithmic()) {
        f.digits = 0;
        f.fallbackType = pvsFormatScientific;
        return f;
    }
    int32_t width = 0;
    int32_t digits = 0;
    tick.GetLabelDigits(&width, &digits, scale);
    if (digits <= 6 && f.digits < width) {
        double s = scale;
        for (int k = 0; digits < 1 && k < kMaxScaleRetries; ++k) {
            s /= 10;
            tick.GetLabelDigits(&width, &digits, s);
        }
        f.digits = width;
        f.fallbackType = pvsFormatScientific;
    } else if (digits <= 6) {
        f.digits = digits;
        f.fallbackType = pvsFormatFull;
    } else {
        tick.GetLabelDigits(&width, &digits, std::pow(10.0, -exponent));
        f.digits = std::min(digits, 6);
        f.fallbackType = pvsFormatScientific;
    }
    return f;
}

PVtickLabelPlanT pvs_plan_tick_labels(const PVaxisC& axis, const PVtickC& tick, bool allowPrefix) {
    PVtickLabelPlanT plan;
    plan.prefix = pvs_axis_prefix(std::fmax(std::fabs(axis.Minimum()), std::fabs(axis.Maximum())));
    if (axis.NumberFormat().type != pvsFormatAutomatic || axis.Logarithmic() || !allowPrefix) {
        plan.prefix.letter = 0;
        plan.prefix.scale = 1.0;
    }
    plan.format = pvs_tick_label_format(axis, tick, plan.prefix.scale, plan.prefix.exponent);
    const bool automatic = plan.format.type == pvsFormatAutomatic;
    const int32_t count = int32_t(std::fmin(std::fmax(tick.Count(), 0.0), 501.0));
    // A tick that stands for zero is often a rounding error away from it (a start plus steps): it prints
    // as 0, never as "-0.0".
    const double step = count >= 2 ? std::fabs(tick.GetTickValue(1) - tick.GetTickValue(0)) : 0.0;
    const auto zeroed = [&](double v) { return v == 0.0 || std::fabs(v) < step * 1e-9 ? 0.0 : v; };
    for (;;) {
        plan.texts.clear();
        // Neighbours that print alike need one more digit, up to seven.
        const bool mayRetry = automatic && plan.format.digits <= kMaxRetryDigits;
        bool repeated = false;
        double previous = 0;
        int32_t lastNonEmpty = -1;
        for (int32_t i = 0; i < count && !repeated; ++i) {
            const double v = axis.Logarithmic() ? tick.GetTickValue(i) : zeroed(tick.GetTickValue(i));
            if (i >= 1 && v == previous) break;
            previous = v;
            StringC text = formatRealValue(plan.prefix.letter ? v * plan.prefix.scale : v, plan.format);
            repeated = mayRetry && lastNonEmpty >= 0 && text == plan.texts[size_t(lastNonEmpty)];
            if (!text.IsEmpty()) lastNonEmpty = int32_t(plan.texts.size());
            plan.texts.push_back(std::move(text));
        }
        if (!repeated) break;
        ++plan.format.digits;
    }
    return plan;
}
