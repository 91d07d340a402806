// The sine and cosine of an angle given in degrees, as an antenna pattern's every point needs at each
// zoom: from a table of the whole degrees and a short series for the rest (at most half a degree), about
// twice as fast as the library's sincos of the angle in radians. Exact where the angle is a multiple of
// 90 degrees (a pattern's points on an axis lie on it, not a rounding off it); elsewhere within about
// 1e-16 of the true values, as the library's are.
#pragma once

#include <array>
#include <cmath>

namespace pvs_degrees {

struct SinCosT {
    double s, c;
};

// sin and cos of x radians for |x| <= pi/4 by their series, in the wider type: the terms left out lie
// below its last place.
constexpr void series(long double x, long double& s, long double& c) {
    long double term = x;
    s = 0;
    for (int n = 1; n <= 29; n += 2) {
        s += term;
        term *= -x * x / ((n + 1) * (n + 2));
    }
    term = 1;
    c = 0;
    for (int n = 0; n <= 28; n += 2) {
        c += term;
        term *= -x * x / ((n + 1) * (n + 2));
    }
}

// Entry k: the sine and cosine of k - 180 degrees, each rounded once to a double.
constexpr std::array<SinCosT, 361> makeTable() {
    constexpr long double kPi = 3.141592653589793238462643383279502884L;
    std::array<SinCosT, 361> table{};
    for (int k = 0; k <= 360; ++k) {
        const int d = (k + 180) % 360;     // the same angle in [0, 360)
        const int quarter = (d + 45) / 90; // nearest multiple of 90, 0 to 4
        long double s = 0, c = 0;
        series((d - 90 * quarter) * kPi / 180, s, c);
        switch (quarter & 3) {
        case 0: table[size_t(k)] = {double(s), double(c)}; break;
        case 1: table[size_t(k)] = {double(c), double(-s)}; break;
        case 2: table[size_t(k)] = {double(-s), double(-c)}; break;
        default: table[size_t(k)] = {double(-c), double(s)}; break;
        }
    }
    return table;
}

inline constexpr std::array<SinCosT, 361> kWholeDegrees = makeTable();

} // namespace pvs_degrees

inline void pvs_sincos_degrees(double degrees, double& sine, double& cosine) {
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    if (!(std::fabs(degrees) < 1e15)) { // beyond the exact reduction below, or not a number
        ::sincos(degrees * kRadiansPerDegree, &sine, &cosine);
        return;
    }
    // Rounded to the nearest whole by adding and taking away 1.5 * 2^52 (no call, no branch).
    constexpr double kRound = 6755399441055744.0;
    const double turns = (degrees * (1.0 / 360) + kRound) - kRound;
    const double r = degrees - turns * 360; // exact: the two lie within a factor of two
    const double whole = (r + kRound) - kRound;
    const double x = (r - whole) * kRadiansPerDegree; // r - whole exact, at most half a degree
    const double x2 = x * x;
    const double sx = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120 - x2 * (1.0 / 5040)));
    const double cx1 = x2 * (-0.5 + x2 * (1.0 / 24 - x2 * (1.0 / 720))); // cos x - 1
    const pvs_degrees::SinCosT& w = pvs_degrees::kWholeDegrees[size_t(int(whole) + 180)];
    // The whole degrees' values plus the small turn's corrections.
    sine = w.s + (w.s * cx1 + w.c * sx);
    cosine = w.c + (w.c * cx1 - w.s * sx);
}
