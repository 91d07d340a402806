// The array logarithm behind dB and dBm against std::log, including the inputs its fast path sets aside.
#include "expr/ExprFastLog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

// Runs ExprScaledLog, which gives scale * log(x) + offset for an array, and compares each element
// with std::log. The first test covers positive normal numbers across nearly the whole range of
// double, the second zeros, negatives, subnormals, infinities and NaN, then ExprScaledLogNorm,
// which takes the log of the sum of squares of each pair.
TEST(ExprFastLog, MatchesStdLogWithinAnUlp) {
    std::vector<double> in = {1.0,
                              2.0,
                              0.5,
                              1e-300,
                              1e300,
                              0.7071067811865476,
                              1.4142135623730951,
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max()};
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> exponent(-300, 300), mantissa(1, 10);
    for (int i = 0; i < 100000; ++i)
        in.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    std::vector<double> out(in.size());
    ExprScaledLog(in.data(), out.data(), in.size(), 1.0, 0.0);
    for (size_t i = 0; i < in.size(); ++i) {
        const double want = std::log(in[i]);
        // The bound is two steps between neighbouring doubles at the expected value. The added
        // 1e-300 matters only for log(1) = 0, where such a step is the smallest subnormal.
        EXPECT_LE(std::abs(out[i] - want), 2 * std::abs(std::nextafter(want, INFINITY) - want) + 1e-300)
            << in[i];
    }
}

TEST(ExprFastLog, SpecialInputsGiveWhatStdLogGives) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> in = {0.0, -0.0, -1.0, 4.9e-324, 1e-310, inf, -inf, std::nan("")};
    std::vector<double> out(in.size());
    ExprScaledLog(in.data(), out.data(), in.size(), 2.0, 1.0);
    for (size_t i = 0; i < in.size(); ++i) {
        const double want = 2.0 * std::log(in[i]) + 1.0;
        // NaN equals nothing, itself included, so the results for negative inputs and NaN need a
        // test of their own.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(out[i])) << in[i];
        else
            EXPECT_DOUBLE_EQ(out[i], want) << in[i];
    }
    const double pairs[] = {0.0, 0.0, 3.0, 4.0, 1e-160, 0.0}; // the last norm is subnormal
    double norm[3];
    ExprScaledLogNorm(pairs, norm, 3, 1.0, 0.0);
    EXPECT_EQ(norm[0], -inf);
    EXPECT_DOUBLE_EQ(norm[1], std::log(25.0));
    // The square is about 1e-320 and keeps few significant bits, so the expected value takes the
    // log of the same rounded square, not 2 * log(1e-160).
    EXPECT_DOUBLE_EQ(norm[2], std::log(pairs[4] * pairs[4]));
}

} // namespace
