// The cell tables give the mapping's own cells: inside the window from the tables, outside mapped.
#include "plotdev/GPlot.h"
#include "render/PVcellMapperT.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ViewCaseT {
    const char* name;
    double zoom;
    int anchorAtExtent;
    int worldTop, worldBottom; // the device's world, y down or up
};

// An empty fixture that only carries the parameter, so each view in the list below runs the same
// comparison.
class CellTable : public testing::TestWithParam<ViewCaseT> {};

TEST_P(CellTable, MatchesTheMapping) {
    const ViewCaseT c = GetParam();
    // Declared before the holder and the view, so it is closed after both are gone; the holder
    // gets only a raw pointer to it.
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 300, 200), gplot_close};
    gplot_set_world(dev.get(), 0, c.worldTop, 3000, c.worldBottom);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 2000, 3000), PVrectT::Init(0, 0, 2000, 3000), c.zoom, c.anchorAtExtent);
    view.SetDevice(holder);
    const PVcellMapperT map = PVcellMapperT::FromView(view);
    // The order is top, left, bottom, right: x runs from 50 to 2900 and y from 100 to 1900, inside
    // the 3000 by 2000 world.
    const PVrectT window = PVrectT::Init(100, 50, 1900, 2900);
    PVcellTableT table;
    table.Build(map, window, 1000000);
    // An unbuilt table answers through the mapping too, so without this check the comparison below
    // would pass without testing the tables.
    ASSERT_TRUE(table.Built()) << c.name;
    // The walk starts and ends beyond the window on every side, so both the tables and the mapped
    // points outside them are compared.
    for (int32_t x = -10; x <= 3010; x += 7)
        for (int32_t y = -10; y <= 2010; y += 3) {
            const PVpointT p{x, y};
            const PVpointT want = map.Cell(p), got = table.Cell(p);
            // Stops at the first mismatch, as the loops visit about 290,000 points.
            ASSERT_TRUE(want.x == got.x && want.y == got.y) << c.name << " at " << x << ", " << y;
        }
    // Far-out points are mapped, in 64 bits.
    for (const PVpointT p : {PVpointT{INT32_MAX, INT32_MIN}, PVpointT{INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(table.Cell(p).x, map.Cell(p).x) << c.name;
        EXPECT_EQ(table.Cell(p).y, map.Cell(p).y) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, CellTable,
                         testing::Values(ViewCaseT{"unzoomed, y down", 1.0, 1, 2000, 0},
                                         ViewCaseT{"zoomed out, y up", 0.37, 1, 0, 2000},
                                         ViewCaseT{"zoomed in, anchored at the port", 2.5, 0, 2000, 0}));

TEST(CellTable, SmallSegmentsKeepMapping) {
    PVcellMapperT map;
    PVcellTableT table;
    // The sides add up to about 2000 entries, and twice that is about 4000, which 3999 points just
    // miss.
    table.Build(map, PVrectT::Init(0, 0, 1000, 1000), 3999); // fewer points than twice the table
    EXPECT_FALSE(table.Built());
    EXPECT_EQ(table.Cell({10, 20}).x, map.Cell({10, 20}).x);
    EXPECT_EQ(table.Cell({10, 20}).y, map.Cell({10, 20}).y);
}

} // namespace
