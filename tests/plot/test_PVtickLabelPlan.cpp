// Deciding tick label texts: the prefix table, the digits rule, repeated texts and the retry limits.
#include "AxisTestSupport.h"

#include "plot/PVtickLabelPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using axistest::FakePlot;

namespace {

// A manual x axis over [min, max] with the given step, laid out on 8000 world units.
struct ManualAxis {
    // Declared before the axis, which is given its address, so that on destruction the axis goes
    // first and the plot outlives it.
    FakePlot plot;
    PVrectAxisC axis;
    // Autoscale goes off before the range is set, so that LayoutTicks keeps min and max instead of
    // deriving them from the data. The margins of 1000 on both sides of a 10000 wide box leave the
    // 8000 units.
    ManualAxis(double min, double max, double step, int32_t digits = 6, int32_t log = 0) {
        axis.SetOrientation(1);
        axis.SetPlot(&plot);
        axis.SetLog(log);
        axis.NumberFormat().digits = digits;
        axis.SetDataRange(min, max);
        axis.SetGeometry(PVrectT::Init(0, 0, 6000, 10000), 1000, 1000, 1000, 1000);
        axis.Set("AutoscaleOnOff", PVvalT::InitInt(0));
        axis.SetRange(min, max);
        axis.Tick()->SetStep(step);
        axis.LayoutTicks();
    }
    // Plans from the axis as it is at the call, so a test may change the step or the format after
    // construction. Passing false forbids the unit prefix.
    PVtickLabelPlanT Plan(bool allow = true) { return pvs_plan_tick_labels(axis, *axis.Tick(), allow); }
};

std::vector<std::string> texts(const PVtickLabelPlanT& p) {
    std::vector<std::string> out;
    for (const StringC& s : p.texts)
        out.push_back(s.str());
    return out;
}

TEST(PVtickLabelPlan, PrefixTable) {
    struct {
        double m;
        char letter;
        double scale;
    } cases[] = {{1e16, 0, 1},     {1e15, 0, 1},      {1e14, 'T', 1e-12}, {2.5e9, 'G', 1e-9}, {1e6, 'M', 1e-6},
                 {1000, 'K', 1e-3}, {999, 0, 1},      {1, 0, 1},          {0.002, 'm', 1e3},  {5e-6, 'u', 1e6},
                 {1e-9, 'n', 1e9}, {1e-12, 'p', 1e12}, {1e-15, 'f', 1e15}, {1e-18, 'a', 1e18}, {5e-19, 0, 1},
                 {0, 0, 1},         {2e-308, 0, 1},   {std::numeric_limits<double>::infinity(), 0, 1},
                 {std::numeric_limits<double>::quiet_NaN(), 0, 1}};
    // Each prefix starts at its own power, included: 1000 gets K and 999 none. The scale is the
    // factor that brings a value into the prefix's unit, 2.5e9 * 1e-9 = 2.5. Without a letter it
    // is 1, so multiplying by it is harmless even for zero, infinity and NaN.
    for (const auto& c : cases) {
        const PVaxisPrefixT p = pvs_axis_prefix(c.m);
        EXPECT_EQ(p.letter, c.letter) << c.m;
        EXPECT_EQ(p.scale, c.scale) << c.m;
    }
}

TEST(PVtickLabelPlan, GigaAxisPrintsScaledNumbers) {
    ManualAxis a(0, 2.5e9, 0.5e9);
    const PVtickLabelPlanT p = a.Plan();
    EXPECT_EQ(p.prefix.letter, 'G');
    // The digits follow the scaled step: 0.5e9 * 1e-9 = 0.5 needs one decimal.
    EXPECT_EQ(p.format.digits, 1);
    EXPECT_EQ(p.format.fallbackType, pvsFormatFull);
    EXPECT_EQ(texts(p), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5"}));
}

TEST(PVtickLabelPlan, RefusedPrefixFallsBackToTheWidthRule) {
    ManualAxis a(0, 2.5e9, 0.5e9);
    const PVtickLabelPlanT p = a.Plan(false);
    EXPECT_EQ(p.prefix.letter, 0);
    EXPECT_EQ(p.format.fallbackType, pvsFormatScientific);
    EXPECT_EQ(texts(p)[1], "5.0E8");
}

TEST(PVtickLabelPlan, MilliAxis) {
    ManualAxis a(0.001, 0.002, 0.0001);
    const PVtickLabelPlanT p = a.Plan();
    EXPECT_EQ(p.prefix.letter, 'm');
    EXPECT_EQ(p.format.digits, 1);
    EXPECT_EQ(texts(p).front(), "1.0");
    EXPECT_EQ(texts(p).back(), "2.0");
    // The scaled step is 0.1 from 1.0 to 2.0, so ten intervals give eleven texts.
    EXPECT_EQ(p.texts.size(), 11u);
}

TEST(PVtickLabelPlan, LogAxisPrintsDecadesWithNoDigits) {
    ManualAxis a(1, 1000, 1, 6, 1);
    const PVtickLabelPlanT p = a.Plan();
    EXPECT_EQ(p.prefix.letter, 0);
    EXPECT_EQ(p.format.digits, 0);
    EXPECT_EQ(p.format.fallbackType, pvsFormatScientific);
    // The tick object counts five ticks over these three decades, the last one repeating 1000; the
    // plan stops there and keeps four.
    EXPECT_EQ(texts(p).size(), 4u) << "a repeated value ends the list";
}

TEST(PVtickLabelPlan, RepeatedTextsRaiseTheDigits) {
    // With the three digits asked for, a mantissa of 1.234561 and its two neighbours would all
    // read 1.235. The digits grow until the texts differ, which takes six.
    ManualAxis a(1234561, 1234563, 1, 3);
    const PVtickLabelPlanT p = a.Plan();
    EXPECT_EQ(p.format.digits, 6);
    const auto t = texts(p);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NE(t[0], t[1]);
    EXPECT_NE(t[1], t[2]);
}

TEST(PVtickLabelPlan, UnusableStepsNeverHangTheRetries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double step : {0.0, 25.0, nan, std::numeric_limits<double>::infinity(), 1e-300}) {
        ManualAxis a(0, 10, 1);
        // Set after the constructor's layout and not laid out again, so the plan meets the raw
        // step. A step of 1e-300 would otherwise ask for about 1e301 labels.
        a.axis.Tick()->SetStep(step);
        const PVtickLabelPlanT p = a.Plan();
        EXPECT_LE(p.texts.size(), 501u) << step;
    }
}

TEST(PVtickLabelPlan, ExplicitFormatIsUsedUnchanged) {
    ManualAxis a(0, 2.5e9, 0.5e9, 2);
    // An explicit type switches off both the prefix and the digits rule, even for values the table
    // would mark with G.
    a.axis.NumberFormat().type = pvsFormatScientific;
    const PVtickLabelPlanT p = a.Plan();
    EXPECT_EQ(p.prefix.letter, 0);
    EXPECT_EQ(p.format.digits, 2);
}

} // namespace

// Ticks laid out from a start that is not a multiple of the step reach zero only up to rounding: the
// tick there prints as 0, never as "-0.0" or "-0.00".
TEST(PVtickLabelPlan, ATickAtZeroNeverPrintsASign) {
    const struct {
        double min, max, step;
    } cases[] = {{-0.3, 0.3, 0.1}, {-0.7, 0.5, 0.1}, {-0.06, 0.06, 0.02}, {-1.5, 1.5, 0.3}};
    // Adding 0.1 repeatedly to a start such as -0.7 can miss zero by a tiny remainder, and a
    // negative one would print as -0.0.
    for (const auto& c : cases) {
        ManualAxis a(c.min, c.max, c.step);
        for (const std::string& t : texts(a.Plan())) {
            // Flags a text only if it begins with "-0" and has nothing but minus, zeros and point;
            // -0.3 contains a 3 and passes.
            EXPECT_NE(t.rfind("-0", 0) == 0 && t.find_first_not_of("-0.") == std::string::npos, true)
                << c.min << ".." << c.max << " printed " << t;
        }
    }
}
