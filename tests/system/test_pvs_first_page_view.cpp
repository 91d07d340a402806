// The first view of a page: kept while the contents fit, else grown about its top left corner with its
// proportions until the contents' right and bottom edges are in sight.
#include "system/pvs_first_page_view.h"

#include <gtest/gtest.h>

namespace {

struct FirstViewCaseT {
    const char* what;
    PVrectT contents;
    PVrectT fitted;
};

TEST(FirstPageView, ShowsTheWholeContents) {
    // A window 1000 wide and 800 high at true size (top, left, bottom, right).
    const PVrectT view = PVrectT::Init(0, 0, 800, 1000);
    const FirstViewCaseT cases[] = {
        {"inside", PVrectT::Init(-20, -20, 700, 900), view},
        {"touching the edges", PVrectT::Init(0, 0, 800, 1000), view},
        {"taller", PVrectT::Init(-20, -20, 1600, 900), PVrectT::Init(0, 0, 1600, 2000)},
        {"wider", PVrectT::Init(0, 0, 500, 1500), PVrectT::Init(0, 0, 1200, 1500)},
        {"both, height decides", PVrectT::Init(0, 0, 1000, 1100), PVrectT::Init(0, 0, 1000, 1250)},
    };
    for (const FirstViewCaseT& c : cases)
        EXPECT_EQ(pvs_fit_view_to_contents(view, c.contents), c.fitted) << c.what;
    // Contents beyond what a view can show are fitted to its edge, once: the fitted view fits.
    const PVrectT far = PVrectT::Init(0, 0, 5000, 2000000000);
    const PVrectT fitted = pvs_fit_view_to_contents(view, far);
    EXPECT_EQ(fitted.right, kViewCoordinateLimit);
    EXPECT_LE(fitted.bottom, kViewCoordinateLimit);
    EXPECT_EQ(pvs_fit_view_to_contents(fitted, far), fitted);
    // A view without extent is left alone.
    const PVrectT flat = PVrectT::Init(0, 0, 0, 1000);
    EXPECT_EQ(pvs_fit_view_to_contents(flat, PVrectT::Init(0, 0, 5000, 5000)), flat);
}

// Actual size keeps the contents in sight: about the middle of the contents seen, from their top left
// where they are longer than the new view and begin in sight; a view within the contents keeps its centre.
TEST(FirstPageView, ActualSizeComesBackToTheContents) {
    // Contents from (500, 500) to (7500, 11700), top, left, bottom, right.
    const PVrectT contents = PVrectT::Init(500, 500, 11700, 7500);
    const struct {
        const char* what;
        PVrectT view;
        int32_t width, height;
        PVpointT centre;
    } cases[] = {
        {"zoomed out beside the page: the contents' top left", PVrectT::Init(0, -9000, 12000, 20000), 5000, 4000,
         PVpointT::Init(2900, 2400)},
        {"contents shorter than the new view: their middle", PVrectT::Init(0, -9000, 12000, 20000), 12000,
         15000, PVpointT::Init(4000, 6100)},
        {"within the contents: the view's centre", PVrectT::Init(2000, 2000, 4000, 5000), 1000, 500,
         PVpointT::Init(3500, 3000)},
        {"contents out of sight: the view's centre", PVrectT::Init(20000, 20000, 22000, 24000), 1000, 500,
         PVpointT::Init(22000, 21000)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvs_actual_size_centre(c.view, contents, c.width, c.height, 100), c.centre) << c.what;
}

} // namespace
