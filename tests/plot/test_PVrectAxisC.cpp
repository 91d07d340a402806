// Rectangular axes: geometry, typed and trial ranges, scrolling, properties and the script block.
#include "AxisTestSupport.h"

#include "plot/PVtickTextC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using axistest::FakePlot;
using axistest::placeAxis;

namespace {

// An axis line runs from its low-value end to its high-value end. Page y grows downward, so a
// vertical axis starts at y 5000 and ends at 1000. The transform keeps the smaller coordinate as
// its origin with a positive extent: 1000 and 4000 for orientation 2, although the line starts at
// 5000. Depth is the size of the plot area across the axis, so the horizontal axis reports the
// height 4000 and the vertical ones the width 8000.
TEST(PVrectAxisC, GeometryPlacesTheLineInsideTheMargins) {
    struct {
        int32_t orientation;
        PVpointT start, end;
        int32_t depth;
        double origin, extent;
    } cases[] = {
        {1, {1000, 5000}, {9000, 5000}, 4000, 1000, 8000},
        {2, {1000, 5000}, {1000, 1000}, 8000, 1000, 4000},
        {4, {9000, 5000}, {9000, 1000}, 8000, 1000, 4000},
    };
    for (const auto& c : cases) {
        FakePlot plot;
        PVrectAxisC axis;
        placeAxis(axis, plot, c.orientation, 0, 1);
        EXPECT_EQ(axis.StartPoint(), c.start) << c.orientation;
        EXPECT_EQ(axis.EndPoint(), c.end) << c.orientation;
        EXPECT_EQ(axis.PlotDepth(), c.depth) << c.orientation;
        EXPECT_EQ(axis.Transform().PhysicalOrigin(), c.origin) << c.orientation;
        EXPECT_EQ(axis.Transform().PhysicalExtent(), c.extent) << c.orientation;
        EXPECT_EQ(axis.Flags() & 0xa000, 0xa000);
    }
}

// The margins of -100 push the line outside the box: the left end would be -2147483747, below
// INT32_MIN, and the depth about twice INT32_MAX. Both must clamp to the 32-bit limits; a wrapped
// result would change sign and turn the axis around.
TEST(PVrectAxisC, GeometryNearTheWorldLimitsSaturates) {
    FakePlot plot;
    PVrectAxisC axis;
    axis.SetOrientation(1);
    axis.SetPlot(&plot);
    axis.SetGeometry(PVrectT::Init(-2147483647, -2147483647, 2147483647, 2147483647), -100, -100, -100, -100);
    EXPECT_EQ(axis.StartPoint().x, INT32_MIN);
    EXPECT_EQ(axis.EndPoint().x, INT32_MAX);
    EXPECT_EQ(axis.PlotDepth(), 2147483647);
}

// The range 0 to 10 with step 2 has 5 intervals, and a typed end keeps that count. Typing 4 as the
// maximum gives 4 / 5 = 0.8. Typing 12 as the minimum passes the maximum, so the ends swap to 10
// and 12 with step 0.4. Typing a value equal to the other end would leave an empty range, so it
// opens downward by 2, the size of the old step: 8 to 10, or -2 to 0.
TEST(PVrectAxisC, TypedEndLabelKeepsTheIntervalCount) {
    struct {
        const char* what;
        bool first;
        const char* text;
        double min, max, step;
    } cases[] = {{"12 into the first label", true, "12", 10, 12, 0.4},
                 {"10 into the first label", true, "10", 8, 10, 0.4},
                 {"4 into the last label", false, "4", 0, 4, 0.8},
                 {"0 into the last label", false, "0", -2, 0, 0.4}};
    for (const auto& c : cases) {
        FakePlot plot;
        PVrectAxisC axis;
        placeAxis(axis, plot, 1, 0, 10);
        axis.Set("AutoscaleOnOff", PVvalT::InitInt(0));
        axis.SetRange(0, 10);
        axis.Tick()->SetStep(2);
        // Turning autoscale off in the setup has already notified the plot, so the counter
        // restarts here and the check below sees the typed edit alone.
        plot.axisChanged = 0;
        const PVvalT text = PVvalT::InitString(c.text);
        EXPECT_EQ(c.first ? axis.SetMinValue(text) : axis.SetMaxValue(text), 1) << c.what;
        EXPECT_DOUBLE_EQ(axis.Minimum(), c.min) << c.what;
        EXPECT_DOUBLE_EQ(axis.Maximum(), c.max) << c.what;
        EXPECT_DOUBLE_EQ(axis.Step(), c.step) << c.what;
        EXPECT_EQ(plot.axisChanged, 1) << c.what;
    }
}

TEST(PVrectAxisC, TypedEndWithAnUnusableStepNeverDividesByZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The interval count comes from range / step. A step of 0 would divide by zero, 25 is wider
    // than the whole range and would give no interval, and NaN or infinity gives no usable count.
    // The typed maximum must still be taken exactly and the new step be finite.
    for (double step : {0.0, 25.0, nan, std::numeric_limits<double>::infinity()}) {
        FakePlot plot;
        PVrectAxisC axis;
        placeAxis(axis, plot, 1, 0, 10);
        axis.SetAutoscale(0);
        axis.SetRange(0, 10);
        axis.Tick()->SetStep(step);
        axis.SetMaxValue(PVvalT::InitString("20"));
        EXPECT_EQ(axis.Maximum(), 20) << step;
        EXPECT_TRUE(std::isfinite(axis.Step())) << step;
    }
}

// Typed text is read in the unit the labels show. With the prefix G, "5" means 5e9, and the 5
// intervals of 0.5e9 become 5 of 1e9.
TEST(PVrectAxisC, TypedValueUsesThePrefix) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, 0, 2.5e9);
    axis.Set("AutoscaleOnOff", PVvalT::InitInt(0));
    axis.SetRange(0, 2.5e9);
    axis.Tick()->SetStep(0.5e9);
    // The prefix is checked only once the ticks are laid out and the labels built, in that order.
    axis.LayoutTicks();
    axis.BuildLabels();
    ASSERT_EQ(axis.PrefixLetter(), 'G');
    axis.SetMaxValue(PVvalT::InitString("5"));
    EXPECT_DOUBLE_EQ(axis.Maximum(), 5e9);
    EXPECT_DOUBLE_EQ(axis.Step(), 1e9);
}

// A numeric value is taken as it stands. One equal to the current end, or a null, returns 0; the
// unchanged end also sends no notification, which spares the plot a needless update.
TEST(PVrectAxisC, NumbersSetEndsUnlessUnchanged) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, 0, 10);
    axis.SetAutoscale(0);
    axis.SetRange(0, 10);
    plot.axisChanged = 0;
    EXPECT_EQ(axis.SetMinValue(PVvalT::InitReal(0)), 0);
    EXPECT_EQ(plot.axisChanged, 0);
    EXPECT_EQ(axis.SetMinValue(PVvalT::InitInt(-5)), 1);
    EXPECT_EQ(axis.Minimum(), -5);
    EXPECT_EQ(plot.axisChanged, 1);
    EXPECT_EQ(axis.SetMaxValue(PVvalT::Null()), 0);
}

// Autoscale owns the range and the step. While it is on, MinValue returns 1 but has no effect,
// whereas StepSize returns 0.
TEST(PVrectAxisC, PropertiesThatDependOnAutoscale) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, 0, 7.3);
    EXPECT_EQ(axis.Set("MinValue", PVvalT::InitReal(3)), 1);
    EXPECT_EQ(axis.Minimum(), 0) << "ignored while autoscale is on";
    EXPECT_EQ(axis.Set("StepSize", PVvalT::InitReal(3)), 0);
    EXPECT_EQ(axis.Set("AutoscaleOnOff", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(axis.Tick()->Mode(), PVtickC::kManual);
    EXPECT_EQ(plot.axisChanged, 1);
    // Autoscale had already chosen 0.5 for data 0 to 7.3, so this set is accepted without a
    // notification. The repeated AutoscaleOnOff below is silent for the same reason.
    EXPECT_EQ(axis.Set("StepSize", PVvalT::InitReal(0.5)), 1);
    EXPECT_EQ(plot.axisChanged, 1) << "the same step changes nothing";
    EXPECT_EQ(axis.Set("StepSize", PVvalT::InitReal(1)), 1);
    EXPECT_EQ(plot.axisChanged, 2);
    EXPECT_EQ(axis.Set("AutoscaleOnOff", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(plot.axisChanged, 2);
}

TEST(PVrectAxisC, SizesAndSwitches) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, 0, 1);
    // Sizes never go below 0: -3 gives 0, and 200 smaller than 150 gives 0 as well. A real size is
    // truncated, so 150.9 becomes 150.
    EXPECT_EQ(axis.Set("FontSize", PVvalT::InitInt(-3)), 1);
    EXPECT_EQ(axis.FontSize(), 0);
    EXPECT_EQ(axis.TickFontSize(), 0);
    EXPECT_EQ(axis.Set("FontSize", PVvalT::InitReal(150.9)), 1);
    EXPECT_EQ(axis.FontSize(), 150);
    EXPECT_EQ(axis.Set("FontSizeSmaller", PVvalT::InitInt(200)), 1);
    EXPECT_EQ(axis.FontSize(), 0);
    EXPECT_EQ(axis.Set("GridOnOff", PVvalT::InitReal(1)), 0) << "int only";
    // A nonzero switch value is stored as 1, and the transform must change along with the axis, or
    // points would be placed on the wrong scale.
    EXPECT_EQ(axis.Set("Logarithmic", PVvalT::InitInt(5)), 1);
    EXPECT_EQ(axis.Logarithmic(), 1);
    EXPECT_EQ(axis.Transform().IsLog(), 1);
    EXPECT_EQ(plot.axisChanged, 1);
    EXPECT_EQ(axis.Set("Format", PVvalT::InitChars("pvsFormatEngineering")), 1);
    EXPECT_EQ(axis.NumberFormat().type, pvsFormatEngineering);
    EXPECT_EQ(axis.Set("Font", PVvalT::InitInt(3)), 0);
    PVvalT v;
    EXPECT_EQ(axis.Get("AutoFormatUnitsString", v), 1);
    EXPECT_EQ(plot.dataChanged & 2, 2);
}

// The comparison is exact, so property order, tabs and spaces are part of the expected result.
// Data up to 7.3 appears as the autoscaled maximum 7.5 with step 0.5, and quotes inside the label
// are escaped so that the script string stays whole.
TEST(PVrectAxisC, SnapshotIsTheAxisBlock) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, 0, 7.3);
    axis.SetUidValue(4242);
    axis.SetColor(104);
    axis.SetUserLabel("Gain \"dB\"");
    axis.SetFontName("Arial");
    axis.SetLabelColor(0);
    axis.SetFontSize(140);
    axis.SetTickFontSize(112);
    axis.NumberFormat().digits = 3;
    PVvalT out;
    // The argument names the script variable that the block sets; without it the name is pvsId, as
    // the end of the test shows.
    ASSERT_EQ(axis.Get("SelfSnapshot", out, PVvalT::InitString("ax")), 1);
    EXPECT_EQ(out.AsString().str(), "// Axis...\n"
                                    "\tif (ax != NULL) {\n"
                                    "\t\t set(ax, \"Uid\", 4242);\n"
                                    "\t\t set(ax, \"Color\", 104);\n"
                                    "\t\t set(ax, \"UserLabel\", \"Gain \\\"dB\\\"\");\n"
                                    "\t\t set(ax, \"LabelColor\", 0);\n"
                                    "\t\t set(ax, \"TicksOnOff\", TRUE);\n"
                                    "\t\t set(ax, \"GridOnOff\", TRUE);\n"
                                    "\t\t set(ax, \"LabelsOnOff\", TRUE);\n"
                                    "\t\t set(ax, \"FontSize\", 140);\n"
                                    "\t\t set(ax, \"LineThick\", 1);\n"
                                    "\t\t set(ax, \"LineType\", 0);\n"
                                    "\t\t set(ax, \"TickFontSize\", 112);\n"
                                    "\t\t set(ax, \"AutoscaleOnOff\", TRUE);\n"
                                    "\t\t set(ax, \"MinValue\", 0);\n"
                                    "\t\t set(ax, \"MaxValue\", 7.5);\n"
                                    "\t\t set(ax, \"StepSize\", 0.5);\n"
                                    "\t\t set(ax, \"Logarithmic\", FALSE);\n"
                                    "\t\t set(ax, \"Font\", \"Arial\");\n"
                                    "\t\t set(ax, \"Format\", pvsFormatAutomatic);\n"
                                    "\t\t set(ax, \"NumDigits\", 3);\n"
                                    "\t}\n");
    PVvalT plain;
    axis.Get("SelfSnapshot", plain);
    EXPECT_EQ(plain.AsString().str().substr(0, 30), "// Axis...\n\tif (pvsId != NULL)");
}

// A trial range is rounded as autoscale would do, 7.3 to 7.5, then kept as a manual range. The
// data range stays -3 to 3, and the plot hears of the change once.
TEST(PVrectAxisC, TrialRangeStaysAsTheManualRange) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, -3, 3);
    EXPECT_EQ(axis.SetTrialRange(0, 7.3), 1);
    EXPECT_EQ(axis.Minimum(), 0);
    EXPECT_EQ(axis.Maximum(), 7.5);
    EXPECT_EQ(axis.Autoscale(), 0);
    EXPECT_EQ(axis.Tick()->Mode(), PVtickC::kManual);
    EXPECT_EQ(axis.DataMinimum(), -3);
    EXPECT_EQ(axis.DataMaximum(), 3);
    EXPECT_EQ(plot.axisChanged, 1);
}

TEST(PVrectAxisC, ScrollingStaysWithinTheData) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 1, 0, 100);
    axis.SetAutoscale(0);
    axis.SetRange(30, 40);
    axis.Tick()->SetStep(2);
    EXPECT_TRUE(axis.CanScrollDown());
    EXPECT_TRUE(axis.CanScrollUp());
    struct {
        int (PVrectAxisC::*move)();
        double min, max;
    } steps[] = {{&PVrectAxisC::ScrollStepDown, 28, 38}, {&PVrectAxisC::ScrollPageDown, 18, 28},
                 {&PVrectAxisC::ScrollPageDown, 8, 18},  {&PVrectAxisC::ScrollPageDown, 0, 10},
                 {&PVrectAxisC::ScrollStepDown, 0, 10},  {&PVrectAxisC::ScrollToEnd, 90, 100},
                 {&PVrectAxisC::ScrollStepUp, 90, 100},  {&PVrectAxisC::ScrollToStart, 0, 10},
                 {&PVrectAxisC::ScrollPageUp, 10, 20}};
    for (const auto& s : steps) {
        EXPECT_EQ((axis.*s.move)(), 1);
        EXPECT_DOUBLE_EQ(axis.Minimum(), s.min);
        EXPECT_DOUBLE_EQ(axis.Maximum(), s.max);
    }
    axis.ScrollToStart();
    EXPECT_FALSE(axis.CanScrollDown());
    axis.SetAutoscale(1);
    EXPECT_FALSE(axis.CanScrollUp());
}

TEST(PVrectAxisC, CopyOwnsItsOwnTickAndTransform) {
    FakePlot plot;
    PVrectAxisC axis;
    placeAxis(axis, plot, 2, 0, 7.3);
    PVgocC* out = nullptr;
    ASSERT_EQ(axis.Copy(out, nullptr), 1);
    // The caller owns the object that Copy hands out; the cast also checks that it has the axis
    // type.
    std::unique_ptr<PVrectAxisC> copy(dynamic_cast<PVrectAxisC*>(out));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->Tick(), axis.Tick());
    // The tick points back to its axis. If the copy's tick still pointed to the source, it would
    // follow the wrong axis and dangle once the source is gone.
    EXPECT_EQ(copy->Tick()->Axis(), copy.get());
    EXPECT_EQ(copy->Tick()->Step(), axis.Tick()->Step());
    EXPECT_EQ(copy->Tick()->Count(), axis.Tick()->Count());
    EXPECT_EQ(copy->Transform().ToPhysical(7.5, 2), axis.Transform().ToPhysical(7.5, 2));
    EXPECT_EQ(copy->PlotDepth(), axis.PlotDepth());
    EXPECT_TRUE(copy->TickLabels().empty());
}

// Angles are in radians, about a quarter turn either way for the vertical axes. The midpoint holds
// only the coordinate along the axis, (1000 + 9000) / 2 = 5000 or (5000 + 1000) / 2 = 3000, and 0
// for the other.
TEST(PVrectAxisC, TitleAngleAndMidPoint) {
    FakePlot plot;
    PVrectAxisC x, left, right;
    placeAxis(x, plot, 1, 0, 1);
    placeAxis(left, plot, 2, 0, 1);
    placeAxis(right, plot, 4, 0, 1);
    EXPECT_EQ(x.GetTitleAngle(), 0);
    EXPECT_GT(left.GetTitleAngle(), 1.57);
    EXPECT_LT(right.GetTitleAngle(), -1.57);
    EXPECT_EQ(x.GetMidPoint(nullptr), (PVpointT{5000, 0}));
    EXPECT_EQ(left.GetMidPoint(nullptr), (PVpointT{0, 3000}));
}

} // namespace
