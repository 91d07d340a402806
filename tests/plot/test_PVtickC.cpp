// Tick computation: the automatic, manual and log rules, the tick walks and the label digits.
#include "plot/PVaxisC.h"
#include "plot/PVtickC.h"
#include "plot/PVtickRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An axis of a given length placed from the world origin, with its tick laid out on it.
struct PlacedAxis {
    // The tick is given this member's address in Layout and ComputeTicks later runs without an
    // axis argument, so both members have to stay where they were built; the tick of a copied
    // PlacedAxis would still work on the original's axis.
    PVaxisC axis;
    PVtickC tick;

    // Orientation, log switch and data range are all set before Place, because the layout inside
    // it already computes the ticks. Tests can therefore read range, step and count right after
    // construction.
    PlacedAxis(int32_t orientation, int32_t length, double dmin, double dmax, int32_t log = 0) {
        axis.SetOrientation(orientation);
        axis.SetLog(log);
        axis.SetDataRange(dmin, dmax);
        Place(length);
    }
    // Can be called again to lay the same axis out at another length; a length of 0 puts both ends
    // on one point. The transform gets its physical range before Layout runs.
    void Place(int32_t length) {
        const int32_t o = axis.Orientation();
        // x axes run left to right; y axes from the bottom end up to the top end.
        const PVpointT start = o == 1 ? PVpointT{0, 0} : PVpointT{0, length};
        // Only orientation 1 counts as an x axis; any other value, such as 2 or 4, is placed as a
        // y axis. World y grows downward, so the bottom end has the larger y.
        const PVpointT end = o == 1 ? PVpointT{length, 0} : PVpointT{0, 0};
        axis.SetEndPoints(start, end);
        axis.Transform().SetPhysicalRange(0, length);
        tick.Layout(&axis, start, end, o, 0);
    }
    // The step is only a request until ComputeTicks runs at the end: 0.1 over [0, 10] comes out as
    // 0.2. Autoscale has to be off first, or the data limits could replace the given range.
    void Manual(double minimum, double maximum, double step) {
        axis.SetAutoscale(0);
        tick.SetMode(PVtickC::kManual);
        axis.SetRange(minimum, maximum);
        tick.SetStep(step);
        tick.ComputeTicks();
    }
    // n may exceed the number of distinct ticks, since GetTickValue stays at the maximum; the
    // surplus entries then repeat it.
    std::vector<double> Ticks(int32_t n) const {
        std::vector<double> v;
        for (int32_t i = 0; i < n; ++i)
            v.push_back(tick.GetTickValue(i));
        return v;
    }
};

// The expected count includes the ticks at both ends, so it is one more than the number of
// intervals: 7.5 / 0.5 = 15 intervals give 16 ticks.
struct AutoCase {
    const char* what;
    int32_t orientation;
    int32_t length;
    double dmin, dmax;
    double min, max, step;
    double count;
};

class AutomaticTicks : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutomaticTicks, RangeStepAndCount) {
    const AutoCase& c = GetParam();
    PlacedAxis p(c.orientation, c.length, c.dmin, c.dmax);
    // DOUBLE_EQ accepts a difference of 4 units in the last place, so -0.30000000000000004 and
    // -0.3 pass as equal here. An axis that dropped a whole step to -0.4 would still fail.
    EXPECT_DOUBLE_EQ(p.axis.Minimum(), c.min) << c.what;
    EXPECT_DOUBLE_EQ(p.axis.Maximum(), c.max) << c.what;
    EXPECT_DOUBLE_EQ(p.tick.Step(), c.step) << c.what;
    EXPECT_EQ(p.tick.Count(), c.count) << c.what;
    // The transform follows the range the rule chose.
    EXPECT_DOUBLE_EQ(p.axis.Transform().LogicalMinimum(), c.min) << c.what;
}

// Infinite and NaN limits are replaced by -1e300 or 1e300, and the range is then cut into 9 equal
// intervals. A start of 1e9 with step 0.25 has index 4e9, more than an int32_t holds. Near 1e9
// doubles lie about 1.2e-7 apart, so the expected step for the 1e-6 span is written as a
// subtraction, to carry the same rounding as the real span.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticTicks,
    ::testing::Values(
        AutoCase{"[0, 7.3] on 10000", 1, 10000, 0, 7.3, 0, 7.5, 0.5, 16},
        AutoCase{"[0, 7.3] on a left y axis", 2, 10000, 0, 7.3, 0, 7.5, 0.5, 16},
        AutoCase{"[0, 7.3] on a right y axis", 4, 10000, 0, 7.3, 0, 7.5, 0.5, 16},
        AutoCase{"[-1, 1] on 10000", 1, 10000, -1, 1, -1, 1, 0.1, 21},
        AutoCase{"a minimum a rounding past a step is snapped", 1, 6000, -0.30000000000000004, 1, -0.3, 1, 0.1, 14},
        AutoCase{"a simulated sweep ending a rounding past a step", 1, 6000, 0, 5.0000000000081586, 0, 5, 0.5, 11},
        AutoCase{"data really past a step get the next one", 1, 6000, 0, 1.00001, 0, 1.1, 0.1, 12},
        AutoCase{"indices beyond 32 bits stay unsnapped", 1, 2000, 1e9, 1e9 + 1, 1e9, 1e9 + 1, 0.25, 5},
        AutoCase{"an infinite maximum", 1, 10000, 0, kInf, 0, 1e300, 1e300 / 9, 10},
        AutoCase{"both ends infinite", 1, 10000, -kInf, kInf, -1e300, 1e300, 2e300 / 9, 10},
        AutoCase{"a NaN minimum", 1, 10000, kNaN, 5, -1e300, 5, (5 + 1e300) / 9, 10},
        AutoCase{"a span wider than doubles", 1, 10000, -1.7976931348623157e308, 1.7976931348623157e308,
                 -1e300, 1e300, 1e299, 21},
        AutoCase{"a step too small for the magnitude", 1, 2000, 1e9, 1e9 + 1e-6, 1e9, 1e9 + 1e-6,
                 (1e9 + 1e-6 - 1e9) / 2, 3},
        AutoCase{"a short axis still gets two intervals", 1, 300, 0, 1, 0, 1, 0.5, 3}));

TEST(PVtickC, AutomaticMinorTicksFollowTheStep) {
    PlacedAxis p(1, 10000, 0, 7.3);
    // On a linear axis the major spacing is in world units: 10000 / 15 intervals = 666.667. Four
    // minor ticks cut each interval into five parts, hence 666.667 / 5 = 133.333.
    EXPECT_NEAR(p.tick.MajorSpacing(), 666.667, 1e-3);
    EXPECT_EQ(p.tick.MinorCount(), 4);
    EXPECT_NEAR(p.tick.MinorSpacing(), 133.333, 1e-3);
    EXPECT_EQ(p.Ticks(3), (std::vector<double>{0, 0.5, 1.0}));
    // Never past the maximum, however far the caller asks.
    EXPECT_EQ(p.tick.GetTickValue(15), 7.5);
    EXPECT_EQ(p.tick.GetTickValue(400), 7.5);
}

TEST(PVtickC, StringLabelsTickEveryIndex) {
    PlacedAxis p(1, 10000, 0, 6);
    p.axis.SetStringLabels(1);
    // The constructor has already computed ticks without string labels, so the switch takes effect
    // only through this second computation, with one tick for each index from 0 to 6.
    p.tick.ComputeTicks();
    EXPECT_EQ(p.axis.Minimum(), 0);
    EXPECT_EQ(p.axis.Maximum(), 6);
    EXPECT_EQ(p.tick.Step(), 1);
    EXPECT_EQ(p.tick.Count(), 7);
}

TEST(PVtickC, NothingChangesOnDegenerateInput) {
    PlacedAxis p(1, 10000, 0, 7.3);
    struct {
        const char* what;
        double dmin, dmax, min, max;
        int32_t length;
    } cases[] = {{"zero-length axis", 0, 100, 0, 7.5, 0},
                 {"equal data limits", 3, 3, 0, 7.5, 10000},
                 {"equal axis limits", 0, 100, 2, 2, 10000}};
    // Each case starts from a finished layout of [0, 7.3], with step 0.5 and 16 ticks, then spoils
    // one input and lays out again. The step and count must be those of the first layout.
    for (const auto& c : cases) {
        PlacedAxis q(1, 10000, 0, 7.3);
        q.axis.SetDataRange(c.dmin, c.dmax);
        q.axis.SetRange(c.min, c.max);
        q.Place(c.length);
        EXPECT_EQ(q.axis.Minimum(), c.min) << c.what;
        EXPECT_EQ(q.axis.Maximum(), c.max) << c.what;
        EXPECT_EQ(q.tick.Step(), 0.5) << c.what;
        EXPECT_EQ(q.tick.Count(), 16) << c.what;
        // In the last case the axis keeps the limits 2 and 2 it was given, while the transform
        // still ends at 7.5: the refused computation leaves the transform alone too.
        EXPECT_EQ(q.axis.Transform().LogicalMaximum(), 7.5) << c.what;
    }
}

struct ManualCase {
    const char* what;
    double min, max, step;
    double expectStep, expectCount, expectMinors;
};

class ManualTicks : public ::testing::TestWithParam<ManualCase> {};

TEST_P(ManualTicks, UserStepWithinLimits) {
    const ManualCase& c = GetParam();
    PlacedAxis p(1, 10000, 0, 7.3);
    p.Manual(c.min, c.max, c.step);
    EXPECT_DOUBLE_EQ(p.tick.Step(), c.expectStep) << c.what;
    EXPECT_EQ(p.tick.Count(), c.expectCount) << c.what;
    EXPECT_EQ(p.tick.MinorCount(), c.expectMinors) << c.what;
    // The user's range stays and the transform shows it.
    EXPECT_EQ(p.axis.Minimum(), c.min) << c.what;
    EXPECT_EQ(p.axis.Transform().LogicalMinimum(), c.min) << c.what;
}

// Zero, negative, NaN and infinite steps share one fallback. A step of 0.1 would need 100
// intervals, so it is widened to 10 / 50 = 0.2, giving 51 ticks. A step of 30 is wider than the
// range but is kept, which leaves just the two end ticks.
INSTANTIATE_TEST_SUITE_P(Cases, ManualTicks,
                         ::testing::Values(ManualCase{"step 2 over [0, 10]", 0, 10, 2, 2, 6, 1},
                                           ManualCase{"step 0", 0, 10, 0, 1, 10, 4},
                                           ManualCase{"negative step", 0, 10, -3, 1, 10, 4},
                                           ManualCase{"NaN step", 0, 10, kNaN, 1, 10, 4},
                                           ManualCase{"infinite step", 0, 10, kInf, 1, 10, 4},
                                           ManualCase{"more than 50 intervals", 0, 10, 0.1, 0.2, 51, 1},
                                           ManualCase{"step wider than the range", 0, 10, 30, 30, 2, 1},
                                           ManualCase{"the slider plot's huge range", -1e300, 1e300, 1e300,
                                                      1e300, 3, 9}));

TEST(PVtickC, LogAxisOverThreeDecades) {
    PlacedAxis p(1, 10000, 1, 1000, 1);
    EXPECT_EQ(p.axis.Minimum(), 1);
    EXPECT_EQ(p.axis.Maximum(), 1000);
    EXPECT_EQ(p.tick.Step(), 1);
    // On a log axis this value counts decades per labelled tick, not world units.
    EXPECT_EQ(p.tick.MajorSpacing(), 1);
    // The count is one more than the four distinct values; the surplus index repeats the maximum,
    // as the list below shows.
    EXPECT_EQ(p.tick.Count(), 5);
    EXPECT_EQ(p.Ticks(5), (std::vector<double>{1, 10, 100, 1000, 1000}));
    // 100 lies two of three decades along the axis: 10000 * 2 / 3 = 6666.67, rounded to 6667.
    EXPECT_EQ(p.axis.Transform().ToPhysical(100, 1), 6667);
}

// Ends on a multiple, exactly or a rounding either side of it, against ends really past it: an axis
// advances past a multiple only for data beyond it, never for data on it.
struct EndCase {
    const char* what;
    int32_t log;
    double dmin, dmax;
    double min, max;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// EndCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.what;
}

class AxisEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(AxisEnds, StartAndEndOnTheMultipleTheDataLieOn) {
    const EndCase& c = GetParam();
    // The length takes part in choosing the step. The linear rows rely on 6000 units giving [0, 5]
    // a step of 0.5, so another length could move their expected ends.
    PlacedAxis p(1, c.log ? 10000 : 6000, c.dmin, c.dmax, c.log);
    EXPECT_DOUBLE_EQ(p.axis.Minimum(), c.min) << c.what;
    EXPECT_DOUBLE_EQ(p.axis.Maximum(), c.max) << c.what;
}

// Log starts of 2, 20 and 2000 go down to 1, 10 and 1000, while 2001 starts at 2000 and 1000
// stays. A log end may rest on any multiple: 3e7 stays, 1.001e8 goes on to 2e8. The linear end
// 5.0000000000081586 is thousands of double spacings past 5, so the tolerance has to cover
// accumulated error, not just the last bit; 5.01 is real data and moves the end to 5.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisEnds,
    ::testing::Values(
        EndCase{"log: a start exactly on a multiple of its decade", 1, 2, 1000, 1, 1000},
        EndCase{"log: a start exactly on a multiple of the next decade", 1, 20, 1000, 10, 1000},
        EndCase{"log: a start on a decade", 1, 1e3, 1e8, 1e3, 1e8},
        EndCase{"log: a start a rounding short of a multiple", 1, 1999.9999999999998, 1e8, 1e3, 1e8},
        EndCase{"log: a start a rounding past a multiple", 1, 2000.0000000000005, 1e8, 1e3, 1e8},
        EndCase{"log: a start really past a multiple", 1, 2001, 1e8, 2e3, 1e8},
        EndCase{"log: an end a rounding past its decade", 1, 1e3, 100000000.00000672, 1e3, 1e8},
        EndCase{"log: an end a rounding short of its decade", 1, 1e3, 99999999.999999985, 1e3, 1e8},
        EndCase{"log: an end exactly on a multiple", 1, 1e3, 3e7, 1e3, 3e7},
        EndCase{"log: an end really past a multiple", 1, 1e3, 1.001e8, 1e3, 2e8},
        EndCase{"linear: ends exactly on steps", 0, 0.5, 5, 0.5, 5},
        EndCase{"linear: an end a rounding past a step", 0, 0, 5.0000000000081586, 0, 5},
        EndCase{"linear: an end a rounding short of a step", 0, 0, 4.9999999999999991, 0, 5},
        EndCase{"linear: a start a rounding short of a step", 0, 0.49999999999999994, 5, 0.5, 5},
        EndCase{"linear: a negative start a rounding past a step", 0, -0.30000000000000004, 1, -0.3, 1},
        EndCase{"linear: an end really past a step", 0, 0, 5.01, 0, 5.5}));

TEST(PVtickC, LogAxisFromAMultipleLabelsWholeDecades) {
    PlacedAxis p(1, 10000, 2, 1000, 1);
    EXPECT_EQ(p.axis.Minimum(), 1);
    // Starting at 1 is what makes the labels whole decades; multiplying by ten from 2 would give
    // 2, 20, 200.
    EXPECT_EQ(p.Ticks(4), (std::vector<double>{1, 10, 100, 1000}));
}

TEST(PVtickC, LogAxisWithinOneDecadeTicksEveryDigit) {
    PlacedAxis p(1, 10000, 1, 1000, 1);
    // The data still span 1 to 1000; the manual range alone reduces the axis to one decade, where
    // ticks advance by digit instead of by decade.
    p.Manual(1, 10, 1);
    EXPECT_EQ(p.tick.Step(), 1);
    EXPECT_EQ(p.tick.Count(), 10);
    EXPECT_EQ(p.Ticks(11), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
}

TEST(PVtickC, LogAxisLabelsEveryFewDecadesOnAShortAxis) {
    struct {
        double dmin, dmax;
        double decadesPerLabel, count;
    } cases[] = {{1e-10, 1e10, 5, 6}, {1e-50, 1e50, 25, 6}, {1e-300, 1e300, 150, 6}};
    // All three ranges end up with four label intervals: 20 / 5, 100 / 25 and 600 / 150 decades.
    // That makes five distinct values, and the count is again one more.
    for (const auto& c : cases) {
        PlacedAxis p(1, 1000, c.dmin, c.dmax, 1);
        EXPECT_EQ(p.tick.MajorSpacing(), c.decadesPerLabel) << c.dmax;
        EXPECT_EQ(p.tick.Count(), c.count) << c.dmax;
    }
    PlacedAxis p(1, 1000, 1e-10, 1e10, 1);
    EXPECT_EQ(p.Ticks(3), (std::vector<double>{1e-10, 1e-5, 1}));
}

// Limits a logarithm cannot take are replaced: a negative minimum becomes 1e-300 and the maximum
// lies one decade above it, which gives the ten digit ticks of a single decade.
TEST(PVtickC, LogAxisOfNonPositiveOrInfiniteDataStaysFinite) {
    PlacedAxis neg(1, 10000, -5, -1, 1);
    EXPECT_EQ(neg.axis.Minimum(), 1e-300);
    EXPECT_EQ(neg.axis.Maximum(), 1e-299);
    EXPECT_EQ(neg.tick.Count(), 10);

    PlacedAxis inf(1, 10000, 1, kInf, 1);
    EXPECT_EQ(inf.axis.Maximum(), 1e300);
    EXPECT_EQ(inf.tick.MajorSpacing(), 10);
    // With 10 decades per label, index 3 is 10^(3 * 10) = 1e30. Index 100 would be 1e1000, beyond
    // a double, and is held at the maximum.
    EXPECT_EQ(inf.tick.GetTickValue(3), 1e30);
    EXPECT_EQ(inf.tick.GetTickValue(100), 1e300);
}

// A return of 0 means the value was advanced to another tick, and 1 means the walk is over. The
// value and the step are updated in place, so a caller passes the same variables again. Landing
// exactly on 7.5 still counts as a tick; only the next call ends the walk.
TEST(PVtickC, NextTickValueWalks) {
    PlacedAxis lin(1, 10000, 0, 7.3);
    double v = 7.0, s = 0.5;
    int32_t major = 0;
    EXPECT_EQ(lin.tick.NextTickValue(&v, &s, 7.5, 1, &major), 0);
    EXPECT_EQ(v, 7.5);
    EXPECT_EQ(lin.tick.NextTickValue(&v, &s, 7.5, 1, &major), 1);
    // A tick exactly at a zero maximum counts as past the end.
    v = -0.5;
    EXPECT_EQ(lin.tick.NextTickValue(&v, &s, 0, 1, &major), 1);

    PlacedAxis lg(1, 10000, 1, 1000, 1);
    // On a log axis s is the size of the current decade: 2 + 1 = 3 is a minor tick, and 9 + 1 = 10
    // is a major one that also raises s to 10 for the digits that follow.
    v = 2, s = 1;
    EXPECT_EQ(lg.tick.NextTickValue(&v, &s, 1000, 1, &major), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(major, 0);
    v = 9;
    EXPECT_EQ(lg.tick.NextTickValue(&v, &s, 1000, 1, &major), 0);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(s, 10);
    EXPECT_EQ(major, 1);
    // With a fourth argument of 2 the walk skips the digits and jumps two decades, from 1 to 100.
    v = 1, s = 1;
    EXPECT_EQ(lg.tick.NextTickValue(&v, &s, 1000, 2, &major), 0);
    EXPECT_EQ(v, 100);
}

TEST(PVtickC, NextTickValueEndsWalksThatCannotAdvance) {
    PlacedAxis lin(1, 10000, 0, 7.3);
    // Adding these steps would leave the value in place, turn it into NaN or move it away from the
    // maximum. A loop waiting to pass the maximum would not finish, so the call itself has to
    // report the end.
    for (double step : {0.0, kNaN, -1.0}) {
        lin.tick.SetStep(step);
        double v = 1, s = step;
        int32_t major = 0;
        EXPECT_EQ(lin.tick.NextTickValue(&v, &s, 10, 1, &major), 1) << step;
    }
    lin.tick.SetStep(1e-30);
    // Doubles near 1e10 are about 2e-6 apart, so adding 1e-30 changes nothing although the step is
    // positive. The walk must notice that the value did not move.
    double v = 1e10, s = 1e-30;
    int32_t major = 0;
    EXPECT_EQ(lin.tick.NextTickValue(&v, &s, 1e11, 1, &major), 1);
    lin.tick.SetStep(1);
    v = 1;
    // No comparison with NaN is true except inequality, so a value can never be seen to pass this
    // maximum.
    EXPECT_EQ(lin.tick.NextTickValue(&v, &s, kNaN, 1, &major), 1);
}

// The digits are the decimals needed for step times scale: 0.05 needs 2, and 0.001 * 1000 = 1
// needs none. A product of zero or less gives 300, a NaN gives 0.
TEST(PVtickC, LabelDigits) {
    struct {
        double step, scale;
        int32_t digits;
    } cases[] = {{0.2, 1, 1}, {0.05, 1, 2}, {0.001, 1000, 0}, {0.5, 1, 1}, {25, 1, 0},
                 {0, 1, 300}, {-1, 1, 300}, {1e-20, 0, 300},  {kNaN, 1, 0}};
    PlacedAxis p(1, 10000, 0, 7.3);
    for (const auto& c : cases) {
        p.tick.SetStep(c.step);
        int32_t width = -1, digits = -1;
        p.tick.GetLabelDigits(&width, &digits, c.scale);
        EXPECT_EQ(digits, c.digits) << c.step << " x " << c.scale;
    }
    int32_t width = -1, digits = -1;
    p.tick.SetStep(0.5);
    p.tick.GetLabelDigits(&width, &digits, 1);
    EXPECT_EQ(width, 1);
    p.tick.GetLabelDigits(&width, &digits, 1000);
    EXPECT_EQ(width, 3);
    // An infinite limit has no digits to count and yields the fixed width 400.
    p.axis.SetRange(0, kInf);
    p.tick.GetLabelDigits(&width, &digits, 1);
    EXPECT_EQ(width, 400);
}

TEST(PVtickC, LabelDigitsOfAManualRangeCountPrintedDecimals) {
    PlacedAxis p(1, 10000, 0, 7.3);
    p.axis.SetAutoscale(0);
    p.axis.NumberFormat().digits = 6;
    // With autoscale off the limits count as well as the step: the step 1 needs no decimals, but
    // 0.125 needs three. The six requested digits would print 0.125000, and the trailing zeros are
    // not counted.
    p.axis.SetRange(0.125, 10);
    p.tick.SetStep(1);
    int32_t width = 0, digits = 0;
    p.tick.GetLabelDigits(&width, &digits, 1);
    EXPECT_EQ(digits, 3);
    // Thousands of decimals of a value near the double range: the texts grow as needed, counts unchanged.
    for (int32_t n : {1021, -1, 5000}) {
        p.axis.NumberFormat().digits = n;
        // 1.7e308 has 309 digits before the point, so with 5000 decimals its text is over 5300
        // characters long.
        p.axis.SetRange(0.0625, 1.7e308);
        p.tick.SetStep(0.0625);
        p.tick.GetLabelDigits(&width, &digits, 1);
        EXPECT_EQ(digits, 4) << n;
        EXPECT_EQ(width, 311) << n;
    }
}

// The third argument is the number of intervals wanted and the returned count is intervals too,
// not ticks: 7.3 / 20 = 0.365 leads to step 0.5 and 15 intervals. Infinite or NaN limits come back
// unchanged, with the count as passed.
TEST(PVtickRange, NiceRanges) {
    struct {
        double a, b;
        int32_t c;
        double lo, hi;
        int32_t count;
    } cases[] = {{0, 10000, 20, 0, 10000, 20}, {0, 7.3, 20, 0, 7.5, 15},
                 {-1, 1, 20, -1, 1, 20},       {-2.0000000000000004, 2, 4, -2, 2, 4},
                 {-7.3, 0, 20, -7.5, 0, 15},   {1e9, 1e9 + 1, 4, 1e9, 1e9 + 1, 4},
                 {0, kInf, 5, 0, kInf, 5},     {kNaN, 1, 5, kNaN, 1, 5}};
    for (const auto& c : cases) {
        const PVtickRangeT r = niceTickRange(c.a, c.b, c.c);
        // NaN is not equal to itself, so DOUBLE_EQ could not pass for that row.
        if (std::isnan(c.lo))
            EXPECT_TRUE(std::isnan(r.lo));
        else
            EXPECT_DOUBLE_EQ(r.lo, c.lo) << c.a << ".." << c.b;
        EXPECT_DOUBLE_EQ(r.hi, c.hi) << c.a << ".." << c.b;
        EXPECT_EQ(r.count, c.count) << c.a << ".." << c.b;
    }
}

// The result is the largest power of ten not above the value, and an exact power such as 1000 must
// return itself. Zero and negative values give infinity.
TEST(PVtickRange, DecadeOf) {
    EXPECT_DOUBLE_EQ(tickDecadeOf(0.365), 0.1);
    EXPECT_EQ(tickDecadeOf(500), 100);
    EXPECT_EQ(tickDecadeOf(1000), 1000);
    EXPECT_EQ(tickDecadeOf(0), kInf);
    EXPECT_EQ(tickDecadeOf(-1), kInf);
    // The ratio is compared because an absolute tolerance of 1e-12 would accept any tiny number in
    // place of 1e-300.
    EXPECT_NEAR(tickDecadeOf(kInf) / 1e-300, 1, 1e-12);
    EXPECT_NEAR(tickDecadeOf(-kInf) / 1e300, 1, 1e-12);
}

} // namespace
