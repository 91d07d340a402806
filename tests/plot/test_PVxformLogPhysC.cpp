// The axis transform: linear and log mappings, the sentinels of values <= 0, vertical axes, saturation.
#include "plot/PVxformLogPhysC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kLogInf = std::numeric_limits<double>::infinity();
constexpr double kLogNaN = std::numeric_limits<double>::quiet_NaN();

// Log axis over [1, 100] drawn on world [100, 300]: logical range [0, 2], scale 100.
PVxformLogPhysC logDecades() {
    // Both ranges are given as a start and a span, not as two ends: 100 and 200 mean [100, 300], 1
    // and 99 mean [1, 100].
    PVxformLogPhysC x;
    x.SetLog(1);
    x.SetPhysicalRange(100, 200);
    x.SetLogicalRange(1, 99);
    return x;
}

struct MapCase {
    const char* what;
    double value;
    // In the cases below 0 and 1 map horizontally, while 2 and 4 map vertically, with larger
    // values at smaller coordinates.
    int32_t kind;
    int32_t expected;
};

class LogMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(LogMapping, ValueToWorld) {
    const MapCase& c = GetParam();
    const PVxformLogPhysC x = logDecades();
    EXPECT_EQ(x.ToPhysical(c.value, c.kind), c.expected) << c.what;
}

// The value 10 is one decade up, 100 + 1 * 100 = 200, which is also the middle and so the same on
// y. Zero is taken as -300 decades: 100 - 300 * 100 = -29900. Positive infinity gives 300 on both
// axes without the vertical flip, unlike the finite 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogMapping,
    ::testing::Values(MapCase{"10 on x", 10, 1, 200}, MapCase{"10 on left y", 10, 2, 200},
                      MapCase{"100 on x", 100, 1, 300}, MapCase{"100 on left y", 100, 2, 100},
                      MapCase{"100 on right y", 100, 4, 100}, MapCase{"kind 0 is horizontal", 100, 0, 300},
                      MapCase{"0 uses the -300 floor", 0, 1, -29900}, MapCase{"negatives too", -5, 1, -29900},
                      MapCase{"+inf on x at the end", kLogInf, 1, 300},
                      MapCase{"+inf on y at the end", kLogInf, 2, 300},
                      MapCase{"NaN at the origin", kLogNaN, 2, 100},
                      MapCase{"-inf is <= 0 in log mode", -kLogInf, 1, -29900}));

TEST(PVxformLogPhysC, NewTransformIsIdentityOnXAndFlippedOnY) {
    const PVxformLogPhysC x;
    for (double v : {-3.5, -0.5, 0.0, 0.49, 2.5, 1e6}) {
        // Halves round upwards, also below zero: -3.5 gives -3, where rounding away from zero
        // would give -4. On y, 2.5 becomes 1 - 2.5 = -1.5 and then -1.
        EXPECT_EQ(x.ToPhysical(v, 1), int32_t(std::floor(v + 0.5))) << v;
        EXPECT_EQ(x.ToPhysical(v, 2), int32_t(std::floor(1 - v + 0.5))) << v;
    }
}

TEST(PVxformLogPhysC, SaturatesInsteadOfWrapping) {
    PVxformLogPhysC x;
    x.SetPhysicalRange(0, 1e6);
    x.SetLogicalRange(0, 1);
    // The scale is 1e6, so the result would be 1e15, far beyond 32 bits, and is held at the
    // largest integer.
    EXPECT_EQ(x.ToPhysical(1e9, 1), 2147483647);
    EXPECT_EQ(x.ToPhysical(-1e9, 1), -2147483647 - 1);
    EXPECT_EQ(x.ToPhysical(1e300, 2), -2147483647 - 1);
    // This lands one below the limit and must come through unclamped.
    EXPECT_EQ(x.ToPhysical(2147.483646, 1), 2147483646);
    EXPECT_EQ(x.ToPhysical(kLogNaN, 1), 0);
    // An infinite input goes to an end of the physical range, not to the integer limits.
    EXPECT_EQ(x.ToPhysical(kLogInf, 1), 1000000);
    EXPECT_EQ(x.ToPhysical(-kLogInf, 2), 0);
}

TEST(PVxformLogPhysC, ToLogicalInvertsToPhysical) {
    PVxformLogPhysC lin;
    lin.SetPhysicalRange(1000, 5000);
    lin.SetLogicalRange(-2, 10);
    for (int32_t kind : {1, 2, 4}) {
        // The logical range is [-2, 8] at scale 500, so 3 lies in the middle, at 3500 for the
        // three kinds. That is a whole number, so rounding loses nothing on the way back.
        const int32_t w = lin.ToPhysical(3, kind);
        EXPECT_DOUBLE_EQ(lin.ToLogical(w, kind), 3) << kind;
    }
    const PVxformLogPhysC lg = logDecades();
    EXPECT_DOUBLE_EQ(lg.ToLogical(200, 1), 10);
    EXPECT_DOUBLE_EQ(lg.ToLogical(100, 2), 100);
}

TEST(PVxformLogPhysC, EmptySpanCountsAsOneAndSwitchingLogRestoresTheRangeInUse) {
    PVxformLogPhysC x;
    // The span in use becomes 1, while the linear maximum still reports the 5 that was given.
    x.SetLogicalRange(5, 0);
    EXPECT_EQ(x.LogicalMinimum(), 5);
    EXPECT_EQ(x.LogicalMaximum(), 6);
    EXPECT_EQ(x.LogicalSpan(), 1);
    EXPECT_EQ(x.LinearMinimum(), 5);
    EXPECT_EQ(x.LinearMaximum(), 5);
    // The logarithms are taken of 5 and 6, the range in use; 5 and 5 would have given an empty log
    // range.
    x.SetLog(1);
    EXPECT_DOUBLE_EQ(x.LogicalMinimum(), std::log10(5.0));
    EXPECT_DOUBLE_EQ(x.LogicalMaximum(), std::log10(6.0));
    x.SetLog(0);
    EXPECT_EQ(x.LogicalMinimum(), 5);
    EXPECT_EQ(x.LogicalMaximum(), 6);
    EXPECT_EQ(x.IsLog(), 0);
}

TEST(PVxformLogPhysC, NonPositiveLogRangeUsesTheTwoSentinels) {
    PVxformLogPhysC x;
    x.SetLog(1);
    x.SetPhysicalRange(0, 100);
    // Both ends, -2 and -1, have no logarithm. Two different sentinels keep the span at 1, so the
    // scale stays finite at 100 / 1.
    x.SetLogicalRange(-2, 1);
    EXPECT_EQ(x.LogicalMinimum(), -300);
    EXPECT_EQ(x.LogicalMaximum(), -299);
    EXPECT_EQ(x.LogicalSpan(), 1);
    EXPECT_EQ(x.GetScale(), 100);

    PVxformLogPhysC y;
    // The same must hold when the range is set before log mode is switched on.
    y.SetLogicalRange(-4, 2);
    y.SetLog(1);
    EXPECT_EQ(y.LogicalMinimum(), -300);
    EXPECT_EQ(y.LogicalMaximum(), -299);
}

TEST(PVxformLogPhysC, SetLogKeepsTheFlagWhenTheTruthIsUnchanged) {
    PVxformLogPhysC x;
    x.SetLog(1);
    // Log is already on, so the stored 1 stays; coming from 0, the same call stores 2.
    x.SetLog(2);
    EXPECT_EQ(x.IsLog(), 1);
    x.SetLog(0);
    x.SetLog(2);
    EXPECT_EQ(x.IsLog(), 2);
}

TEST(PVxformLogPhysC, CollapsedLogRangeNeverAnswersGarbage) {
    // log10(1e20 + 1) == log10(1e20): the logical span is 0 and the scale infinite.
    PVxformLogPhysC x;
    x.SetLog(1);
    x.SetPhysicalRange(100, 200);
    x.SetLogicalRange(1e20, 1);
    // The offset of zero times an infinite scale is not a number, which maps to the origin.
    EXPECT_EQ(x.ToPhysical(1e20, 1), 100);
    // One decade times the infinite scale is infinite, and saturates.
    EXPECT_EQ(x.ToPhysical(1e21, 1), 2147483647);
}

TEST(PVxformLogPhysC, CopiesEveryField) {
    const PVxformLogPhysC a = logDecades();
    PVxformLogPhysC b(a);
    EXPECT_EQ(b.IsLog(), 1);
    EXPECT_EQ(b.GetScale(), 100);
    EXPECT_EQ(b.ToPhysical(10, 1), 200);
}

} // namespace
