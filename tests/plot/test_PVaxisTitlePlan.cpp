// Where the axis titles of several traces go: one shared line while they fit along the axis, further
// lines outward when not, and never longer than the axis when truncating.
#include "plot/PVaxisTitlePlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row: title sizes as length and height, the axis length, and the expected places. A place's
// start is measured from the middle of the axis, so a centred title of 700 starts at -350; its
// depth is the distance outward from the first line.
struct PlaceCase {
    const char* what;
    std::vector<PVaxisTitleSizeT> titles;
    int64_t axisLength;
    bool truncate;
    std::vector<PVaxisTitlePlaceT> places;
    int64_t depth;
};

TEST(PVaxisTitlePlan, TitlesShareLinesAlongTheAxis) {
    const PlaceCase cases[] = {
        {"nothing to place", {}, 4000, false, {}, 0},
        {"one title centred", {{700, 100}}, 4000, false, {{-350, 700, 0, 0}}, 100},
        {"two that fit read one after another, a gap apart",
         {{700, 100}, {500, 100}},
         4000,
         false,
         {{-650, 700, 0, 0}, {150, 500, 0, 0}},
         100},
        {"exactly the axis length still fits", {{1950, 100}, {1950, 100}}, 4000, false, {{-2000, 1950, 0, 0}, {50, 1950, 0, 0}}, 100},
        {"two that do not fit take a line each, the deeper by the first's height",
         {{3000, 100}, {2000, 120}},
         4000,
         false,
         {{-1500, 3000, 0, 0}, {-1000, 2000, 100, 1}},
         220},
        {"a third that does not fit starts the next line",
         {{1000, 100}, {1000, 110}, {2500, 100}},
         4000,
         false,
         {{-1050, 1000, 0, 0}, {50, 1000, 0, 0}, {-1250, 2500, 110, 1}},
         210},
        {"a title longer than the axis overflows both ends alike", {{6000, 100}}, 4000, false, {{-3000, 6000, 0, 0}}, 100},
        {"truncated to the axis length", {{6000, 100}}, 4000, true, {{-2000, 4000, 0, 0}}, 100},
        {"truncation leaves short titles alone and long ones on lines of their own",
         {{500, 100}, {9000, 100}},
         4000,
         true,
         {{-250, 500, 0, 0}, {-2000, 4000, 100, 1}},
         200},
        {"a degenerate axis gives every title a line", {{500, 100}, {500, 100}}, 0, true, {{-250, 500, 0, 0}, {-250, 500, 100, 1}}, 200},
    };
    for (const PlaceCase& c : cases) {
        // The gap between neighbours on a line is 100 in every case.
        const PVaxisTitlePlanT plan = pvs_plan_axis_titles(c.titles, c.axisLength, 100, c.truncate);
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(plan.places.size(), c.places.size()) << c.what;
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(plan.places[i].start, c.places[i].start) << c.what << " #" << i;
            EXPECT_EQ(plan.places[i].length, c.places[i].length) << c.what << " #" << i;
            EXPECT_EQ(plan.places[i].depth, c.places[i].depth) << c.what << " #" << i;
            EXPECT_EQ(plan.places[i].line, c.places[i].line) << c.what << " #" << i;
        }
        // The total depth adds up the tallest title of each line, for example 110 + 100 = 210 with
        // the third title on its own line, and is 0 when there is nothing to place.
        EXPECT_EQ(plan.depth, c.depth) << c.what;
    }
}

} // namespace
