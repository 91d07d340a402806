#include "plot/PVtickRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// A whole power by squaring, as the nice steps are built (0.1 for negative exponents).
double powerOfTen(int n) {
    double base = n < 0 ? 0.1 : 10.0;
    unsigned e = n < 0 ? unsigned(-(long long)n) : unsigned(n);
    double r = 1.0;
    while (e) {
        if (e & 1u) r *= base;
        base *= base;
        e >>= 1;
    }
    return r;
}

bool fitsIndex(double v) {
    return std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0;
}

constexpr std::array<double, 4> kCandidates = {1.0, 2.0, 5.0, 10.0};

} // namespace

double tickDecadeOf(double x) {
    if (std::isnan(x) || x == std::numeric_limits<double>::infinity()) return powerOfTen(-300);
    if (x == -std::numeric_limits<double>::infinity()) return powerOfTen(300);
    if (x <= 0) return std::numeric_limits<double>::infinity();
    const double d = powerOfTen(int(std::floor(std::log10(x))));
    return x >= 10 * d ? 10 * d : d;
}

bool tickIndexBounds(double a, double b, double e, int32_t& i, int32_t& j) {
    const double qa = a / e;
    const double qb = b / e;
    const double fa = std::floor(qa);
    const double cb = std::ceil(qb);
    if (!fitsIndex(fa) || !fitsIndex(cb)) return false;
    // 64-bit while adjusting, so that no step of the rule can wrap.
    int64_t lo = int64_t(fa);
    int64_t hi = int64_t(cb);
    // Ends that miss a multiple only by rounding (simulated data ending a few ulps past a round time or
    // frequency) lie on it rather than costing a whole step.
    if (double(lo) + 1 - qa <= kTickSnap) ++lo;
    if (qb - (double(hi) - 1) <= kTickSnap) --hi;
    const double q = std::fabs(b / a);
    if (std::fabs(a) > 1e-300 && q > 0.9999999999999987 && q < 1.0000000000000013 && lo != -hi) {
        // Keep a symmetric range symmetric, with the smaller of the two magnitudes.
        if (std::abs(lo) < hi)
            hi = -lo;
        else
            lo = -hi;
    }
    if (!fitsIndex(double(lo)) || !fitsIndex(double(hi))) return false;
    i = int32_t(lo);
    j = int32_t(hi);
    return true;
}

PVtickRangeT niceTickRange(double a, double b, int32_t c) {
    const PVtickRangeT fail{a, b, c};
    const double d = (b - a) / c;
    const double h = tickDecadeOf(d);
    double e = kCandidates.back() * h;
    for (size_t k = 0; k + 1 < kCandidates.size(); ++k) {
        // The window of a candidate ends at the geometric mean with the next one.
        if (d <= std::sqrt(kCandidates[k] * kCandidates[k + 1]) * h) {
            e = kCandidates[k] * h;
            break;
        }
    }
    int32_t i = 0;
    int32_t j = 0;
    if (!tickIndexBounds(a, b, e, i, j)) return fail;
    const int64_t n = int64_t(j) - i;
    if (n > 2147483647) return fail;
    const PVtickRangeT r{i * e, j * e, int32_t(n)};
    // Covered up to the rounding the index bounds forgive.
    const double slack = kTickSnap * e;
    const bool covers = r.lo <= a + slack && r.hi >= b - slack;
    return covers ? r : fail;
}

// Below twice the smallest normal double a range counts as empty.
void pvs_widen_empty_range(double& lo, double& hi) {
    constexpr double kEmptyRange = 4.450147717014403e-307;
    constexpr double kTinyValue = 2.2250738585072014e-293;
    if (lo > hi) std::swap(lo, hi);
    if (std::fabs(hi - lo) >= kEmptyRange) return;
    // Widened symmetrically, ever faster; the ends stay finite, so the loop always ends.
    double step = std::fabs(hi) > kTinyValue ? std::fabs(hi * 1e-14) : 1e-300;
    do {
        hi = std::min(hi + step, std::numeric_limits<double>::max());
        lo = std::max(lo - step, -std::numeric_limits<double>::max());
        step *= 10;
    } while (std::fabs(hi - lo) < kEmptyRange);
}
