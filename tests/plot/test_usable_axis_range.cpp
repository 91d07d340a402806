// The range a rectangular plot gives an axis from its traces' data: a logarithmic axis over data that
// start at 0 shows their positive part, a flat trace gets a readable range around its value, and an axis
// without data a range its scale can show.
#include "plot/RcsC.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(UsableAxisRange, LogAxesTakeThePositivePartAndFlatTracesOpenUp) {
    const struct {
        bool log;
        double positive, lo, hi, wantLo, wantHi;
    } cases[] = {
        {false, 0, 1, 3, 1, 3},           // an ordinary range is kept
        {true, 1e3, 0, 1e8, 1e3, 1e8},    // x data from 0 Hz: the axis starts at the first frequency
        {true, 2e-6, -5, 1e-3, 2e-6, 1e-3}, // values below 0 are left out too
        {true, 0, 0, 1e8, 0, 1e8},        // nothing positive: left to the axis
        {true, DBL_MAX, 0, 1e8, 0, 1e8},  // no trace answered
        {false, 0, 5, 5, 4.5, 5.5},       // flat at 5
        {false, 0, -2, -2, -2.2, -1.8},   // flat below 0
        {false, 0, 0, 0, -1, 1},          // flat at 0
        {true, 3, 3, 3, 0.3, 30},         // flat on a logarithmic axis: a decade each way
        {false, 1e-3, 0, 4, 0, 4},        // a linear axis keeps 0
    };
    for (const auto& c : cases) {
        double lo = c.lo, hi = c.hi;
        pvs_usable_axis_range(c.log, c.positive, lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.wantLo) << c.lo << ".." << c.hi << (c.log ? " log" : "");
        EXPECT_DOUBLE_EQ(hi, c.wantHi) << c.lo << ".." << c.hi << (c.log ? " log" : "");
    }
}

TEST(UsableAxisRange, AnAxisWithoutDataShowsARangeItsScaleCanShow) {
    double lo = 0, hi = 0;
    pvs_empty_axis_range(false, lo, hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 1);
    pvs_empty_axis_range(true, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 10);
}
