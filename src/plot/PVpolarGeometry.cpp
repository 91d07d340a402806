/*
 * Does the arithmetic of polar plots: squaring boxes, placing the title, writing range values,
 * counting rings and mirroring bounds. The functions keep no state between calls; results come
 * back as return values or through reference arguments. Coordinates grow downward, so top is the
 * smaller number. Range texts are rounded by round4 before a notation or prefix is chosen, so the
 * choice fits the digits shown.
 */
#include "plot/PVpolarGeometry.h"

#include "model/NumericLocaleScope.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// v to four significant digits.
double round4(double v) {
    // Zero and non-finite values have no usable decimal exponent and pass through unchanged.
    if (v == 0 || !std::isfinite(v)) return v;
    const int e = int(std::floor(std::log10(std::fabs(v))));
    // The factor leaves four digits before the point: 12346 has e = 4, becomes 1234.6, rounds to
    // 1235 and returns as 12350.
    const double f = std::pow(10.0, 3 - e);
    return std::round(v * f) / f;
}

// Up to four significant digits, no trailing zeros, "-0" as "0"; a point whatever the locale.
std::string shortNumber(double v) {
    char text[32];
    NumericLocaleScope point;
    std::snprintf(text, sizeof text, "%.4g", v == 0 ? 0.0 : v);
    return text;
}

// Engineering prefixes for 1e-18 up to below 1e15, as the engineering number format has them.
struct PrefixT {
    double factor;
    const char* letter;
};
constexpr PrefixT kPrefixes[] = {{1e12, "T"}, {1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"},
                                 {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"}};

// The value must be finite and nonzero, since the logarithm is cast to int;
// pvs_polar_range_value_text handles the other values before it calls this.
std::string withExponent(double v, bool upperCase) {
    int e = int(std::floor(std::log10(std::fabs(v))));
    // Rounding to four digits may carry into the next power (9.99996E3 is 1E4).
    if (std::fabs(round4(v / std::pow(10.0, e))) >= 10) ++e;
    return shortNumber(round4(v / std::pow(10.0, e))) + (upperCase ? "E" : "e") + std::to_string(e);
}

} // namespace

// Right and bottom stay fixed while left and top move. A 500 by 400 box at 0, 0 with margins of 50
// has 400 by 300 inside, so its left moves to 450 - 50 - 300 = 100. The side is never below least,
// which can make the box grow. False means the inside was already square and the box is untouched.
bool pvs_polar_square_box(PVrectT& box, const PVpolarMarginsT& m, int64_t least) {
    const int64_t left = int64_t(box.left) + m.left;
    const int64_t top = int64_t(box.top) + m.top;
    const int64_t right = int64_t(box.right) - m.right;
    const int64_t bottom = int64_t(box.bottom) - m.bottom;
    const int64_t w = right - left;
    const int64_t h = bottom - top;
    const int64_t side = std::max(std::min(w, h), least);
    if (w == side && h == side) return false;
    box.left = int32_t(std::clamp<int64_t>(right - m.left - side, INT32_MIN, INT32_MAX));
    box.top = int32_t(std::clamp<int64_t>(bottom - m.top - side, INT32_MIN, INT32_MAX));
    return true;
}

PVrectT pvs_polar_plot_square(int32_t width, int32_t height, const PVpolarMarginsT& m) {
    PVrectT s;
    s.left = m.left;
    s.top = m.top;
    s.right = width - m.right;
    s.bottom = height - m.bottom;
    // Margins larger than the page turn the edges around; swapping them keeps both sides from
    // being negative.
    if (s.right < s.left) std::swap(s.left, s.right);
    if (s.bottom < s.top) std::swap(s.top, s.bottom);
    const int32_t w = s.right - s.left;
    const int32_t h = s.bottom - s.top;
    // The longer side is cut at its left or top end, so the square stays against the right and
    // bottom margins.
    if (h < w)
        s.left = s.right - h;
    else if (w < h)
        s.top = s.bottom - w;
    return s;
}

PVrectT pvs_polar_title_box(const PVrectT& s, int32_t width, int32_t height, int32_t gap) {
    const int64_t cx = (int64_t(s.left) + s.right) / 2;
    PVrectT box;
    // A title wider than the square cannot fit beside the circle, so it is centred above; only
    // this case uses gap.
    if (int64_t(width) > int64_t(s.right) - s.left) {
        box.bottom = int32_t(std::clamp<int64_t>(int64_t(s.top) - gap, INT32_MIN, INT32_MAX));
        box.top = int32_t(std::clamp<int64_t>(int64_t(box.bottom) - height, INT32_MIN, INT32_MAX));
        box.left = int32_t(std::clamp<int64_t>(cx - width / 2, INT32_MIN, INT32_MAX));
        box.right = int32_t(std::clamp<int64_t>(int64_t(box.left) + width, INT32_MIN, INT32_MAX));
        return box;
    }
    const int64_t cy = (int64_t(s.top) + s.bottom) / 2;
    // The title's lower left corner goes on the upper right diagonal, half a title height outside
    // the circle. With r = 100 and height 20, c is the square root of 110 * 110 / 2, rounded to
    // 78, which puts the corner about 110 from the centre.
    const double r = double(s.right) - double(cx);
    // A corner on the circle itself would touch the outer circle.
    const auto c = int64_t(std::trunc(std::sqrt((r + height / 2) * (r + height / 2) * 0.5) + 0.5));
    box.bottom = int32_t(std::clamp<int64_t>(cy - c, INT32_MIN, INT32_MAX));
    box.top = int32_t(std::clamp<int64_t>(int64_t(box.bottom) - height, INT32_MIN, INT32_MAX));
    box.left = int32_t(std::clamp<int64_t>(cx + c, INT32_MIN, INT32_MAX));
    box.right = int32_t(std::clamp<int64_t>(int64_t(box.left) + width, INT32_MIN, INT32_MAX));
    return box;
}

StringC pvs_polar_range_value_text(double v, const NumberFormatT& axisFormat, const StringC& units) {
    if (!std::isfinite(v)) return formatRealValue(v, axisFormat, StringC());
    if (axisFormat.type != pvsFormatAutomatic) {
        NumberFormatT f = axisFormat;
        // The fallback depends on the units: full notation without them, engineering with them.
        f.fallbackType = units.IsEmpty() ? pvsFormatFull : pvsFormatEngineering;
        return formatRealValue(v, f, StringC()) + units;
    }
    const double m = std::fabs(v);
    if (!units.IsEmpty()) {
        if (m == 0) return StringC("0 ") + units;
        // Factors run from large to small, and the first that leaves 1 to below 1000 wins: 0.0025
        // with unit "V" reads "2.5 mV".
        if (m >= 1e-18 && m < 1e15)
            for (const PrefixT& p : kPrefixes) {
                // Rounded first: 999.99996 reads as 1 k, not as 1000.
                const double scaled = round4(v / p.factor);
                if (std::fabs(scaled) >= 1 && std::fabs(scaled) < 1000)
                    return StringC(shortNumber(scaled) + " " + p.letter) + units;
            }
        // Reached outside the prefix range, and also just below its top: 9.99996e14 rounds to 1000
        // T, which no prefix accepts, and reads 1e15.
        return StringC(withExponent(v, axisFormat.upperCase != 0) + " ") + units;
    }
    // The upper limit tests the rounded value, so 9999.6 is written as 1e4 and not as 10000.
    if (m == 0 || (m >= 1e-3 && std::fabs(round4(v)) < 1e4)) return StringC(shortNumber(round4(v)));
    return StringC(withExponent(v, axisFormat.upperCase != 0));
}

int32_t pvs_polar_ring_count(int32_t radius, int32_t step) {
    // Beyond guarding the division, this gives no rings for an empty radius. Only full steps
    // count: radius 250 with step 100 has 2.
    if (radius <= 0 || step <= 0) return 0;
    return radius / step;
}

double pvs_polar_half_range(double a, double b) {
    return std::max(std::fabs(a), std::fabs(b));
}

bool pvs_polar_typed_bounds(double typed, bool isMin, double& minimum, double& maximum, double& step) {
    // A radius of 0 (or not a number) would collapse every ring onto the centre.
    if (!(typed != 0) || !std::isfinite(typed)) return false;
    // The present number of steps is kept and the step stretched: -5 to 5 in steps of 1 has 10, so
    // typing 10 as the maximum gives -10 to 10 in steps of 2.
    double n = (maximum - minimum) / step + 0.5;
    // Written as a negated test so that NaN is caught too; a step of 0 also ends up as a single
    // division.
    if (!(n >= 1) || !std::isfinite(n)) n = 1;
    const double count = std::trunc(std::min(n, 2147483647.0));
    double lo = isMin ? typed : -typed;
    double hi = isMin ? -typed : typed;
    // A sign that does not suit the bound is harmless: -10 typed as the maximum still gives -10 to
    // 10.
    if (lo > hi) std::swap(lo, hi);
    const double newStep = (hi - lo) / count;
    if (lo == minimum && hi == maximum && newStep == step) return false;
    minimum = lo;
    maximum = hi;
    step = newStep;
    return true;
}
