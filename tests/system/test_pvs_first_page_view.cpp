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

} // namespace
