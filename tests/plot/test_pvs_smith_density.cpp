// The Smith chart's grid density from its width in device pixels and its zoom, and the autoscaled zoom.
#include "plot/pvs_smith_density.h"

#include <gtest/gtest.h>

TEST(SmithDensity, WidthAndZoomChooseTheDensity) {
    struct CaseT {
        int32_t pixels;
        double rho;
        int32_t density;
    };
    // Widths at rho 1 come in pairs on either side of a threshold: 166 pixels give 5 and 165 give
    // 3. Among these rows density 4 appears only at a large rho, and a zero or negative width
    // gives 0.
    const CaseT cases[] = {
        {400, 1.0, 6}, {200, 1.0, 5}, {166, 1.0, 5}, {165, 1.0, 3}, {150, 1.0, 3}, {86, 1.0, 3},
        {85, 1.0, 2},  {36, 1.0, 2},  {35, 1.0, 1},  {16, 1.0, 1},  {15, 1.0, 0},  {10, 1.0, 0},
        {0, 1.0, 0},   {-5, 1.0, 0},  {400, 50, 5},  {400, 100, 4}, {400, 3.0, 5}, {600, 2.0, 6},
        {400, 0.1, 6}, {1920, 1e6, 4},
    };
    for (const CaseT& c : cases)
        EXPECT_EQ(pvs_smith_grid_density(c.pixels, c.rho), c.density) << c.pixels << " px, rho " << c.rho;
}

TEST(SmithDensity, AutoscaleShowsTheUnitDiscUnlessTheDataReachFarther) {
    EXPECT_DOUBLE_EQ(pvs_smith_autoscale_rho(0.9), 1.0);
    // A slight overshoot of the unit disc still yields exactly 1, while 1.5 comes back unchanged.
    EXPECT_DOUBLE_EQ(pvs_smith_autoscale_rho(1.01), 1.0);
    EXPECT_DOUBLE_EQ(pvs_smith_autoscale_rho(1.5), 1.5);
}
