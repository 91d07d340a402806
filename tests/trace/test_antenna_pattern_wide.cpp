// The pattern's points made four at a time are the points made one at a time (as a marker places them),
// in either angle mode, below and above the centre value, saturating far off the page; the four-at-a-time
// making stops before the first four that hold a value it leaves to the one-value way.
#include "plot/pvs_antenna_grid.h"
#include "render/PVtracePointMaker.h"
#include "trace/PVantennaPatternWide.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

PVpointT onePoint(double angle, double magnitude, double offset, int32_t mode, const pvs_points::LinearAxis& ax,
                  const pvs_points::LinearAxis& ay) {
    double x = 0, y = 0;
    pvs_antenna_point(angle, magnitude, offset, mode, x, y);
    return {ax(x), ay(y)};
}

} // namespace

TEST(AntennaPatternWide, FourAtATimeArePointForPointTheOneValuePoints) {
    if (!pvs_antenna_points_wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
    const pvs_points::LinearAxis ax{5000, -40, 37.25}, ay{9000, -40, -37.25};
    // A page scale that sends large magnitudes past the 32-bit world on both sides.
    const pvs_points::LinearAxis far{0, 0, 1e9};
    uint64_t seed = 7;
    auto uniform = [&](double lo, double hi) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + (hi - lo) * double(seed >> 11) / double(uint64_t(1) << 53);
    };
    std::vector<double> angles, magnitudes;
    for (int k = 0; k < 4001; ++k) {
        // Whole and half degrees (the table's seams), sweeps of many turns either way, and any angle.
        const double a = k % 5 == 0 ? std::round(uniform(-720, 720)) + (k % 2 ? 0.5 : 0)
                         : k % 5 == 1 ? uniform(-3.6e6, 3.6e6)
                                      : uniform(-360, 360);
        angles.push_back(a);
        magnitudes.push_back(uniform(-80, 30)); // many below the centre value: on the centre
    }
    for (const int32_t mode : {kAntennaThetaMode, kAntennaPhiMode}) {
        for (const double offset : {-40.0, 0.0, -1e-300}) {
            for (const auto& [axX, axY] : {std::pair{ax, ay}, std::pair{far, far}}) {
                std::vector<PVpointT> out(angles.size());
                int32_t low = INT32_MAX, high = INT32_MIN;
                const int64_t n = pvs_antenna_points_wide(angles.data(), magnitudes.data(), int64_t(angles.size()),
                                                          offset, mode, axX, axY, out.data(), low, high);
                EXPECT_EQ(n, 4000) << "all but the last, fewer than four";
                int32_t wantLow = INT32_MAX, wantHigh = INT32_MIN;
                for (int64_t k = 0; k < n; ++k) {
                    const PVpointT p = onePoint(angles[size_t(k)], magnitudes[size_t(k)], offset, mode, axX, axY);
                    ASSERT_TRUE(out[size_t(k)].x == p.x && out[size_t(k)].y == p.y)
                        << "mode " << mode << " offset " << offset << " angle " << angles[size_t(k)]
                        << " magnitude " << magnitudes[size_t(k)];
                    wantLow = std::min(wantLow, p.x), wantHigh = std::max(wantHigh, p.x);
                }
                EXPECT_EQ(low, wantLow);
                EXPECT_EQ(high, wantHigh);
            }
        }
    }
}

TEST(AntennaPatternWide, StopsBeforeTheFirstFourWithAValueForTheOneValueWay) {
    if (!pvs_antenna_points_wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const pvs_points::LinearAxis ax{500, 0, 2}, ay{900, 0, -2};
    const struct {
        const char* what;
        int at;          // where the value goes among 16
        bool inAngle;    // the angle, else the magnitude
        double value;
        int64_t made;    // points made four at a time
    } cases[] = {
        {"no number for a magnitude", 9, false, nan, 8},
        {"no number for an angle", 0, true, nan, 0},
        {"an unbounded magnitude", 15, false, inf, 12},
        {"an unbounded angle", 5, true, -inf, 4},
        {"an angle beyond the exact reduction", 6, true, 1e16, 4},
        {"a magnitude below the centre stays", 3, false, -inf, 16},
    };
    for (const auto& c : cases) {
        std::vector<double> angles(16), magnitudes(16);
        for (int k = 0; k < 16; ++k)
            angles[size_t(k)] = 10.0 * k, magnitudes[size_t(k)] = 5 + k;
        (c.inAngle ? angles : magnitudes)[size_t(c.at)] = c.value;
        std::vector<PVpointT> out(16);
        int32_t low = INT32_MAX, high = INT32_MIN;
        EXPECT_EQ(pvs_antenna_points_wide(angles.data(), magnitudes.data(), 16, 0, kAntennaPhiMode, ax, ay,
                                          out.data(), low, high),
                  c.made)
            << c.what;
    }
}
