// The pixel span tables agree with the mapping: each pixel's world coordinates, where its half cell
// changes, and the cell of a point that moved to a pixel next door.
#include "plotdev/GPlot.h"
#include "render/PVpixelSpanTableT.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct SpanViewCaseT {
    const char* name;
    double zoom;
    int anchorAtExtent;
    int worldTop, worldBottom; // the device's world, y down or up
};

class PixelSpanTable : public testing::TestWithParam<SpanViewCaseT> {};

TEST_P(PixelSpanTable, MatchesTheMapping) {
    const SpanViewCaseT c = GetParam();
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 300, 200),
                                                gplot_close};
    gplot_set_world(dev.get(), 0, c.worldTop, 3000, c.worldBottom);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 2000, 3000), PVrectT::Init(0, 0, 2000, 3000), c.zoom, c.anchorAtExtent);
    view.SetDevice(holder);
    const PVcellMapperT map = PVcellMapperT::FromView(view);
    const PVrectT window = PVrectT::Init(100, 50, 1900, 2900);
    PVpixelSpanTableT table;
    table.Build(map, window, 1000000);
    ASSERT_TRUE(table.Built()) << c.name;
    // One axis at a time: `half` is the mapping's half cell of a world coordinate.
    auto check = [&](const char* axis, int32_t lo, int32_t hi, auto half, auto span, auto tableHalf) {
        for (int32_t v = lo - 20; v <= hi + 20; ++v) {
            const int32_t want = half(v), pixel = want >> 1;
            int32_t a = 0, b = 0;
            const bool inside = v >= lo && v <= hi;
            if (inside) {
                // The pixel's span holds v, and the coordinates just outside it lie in other pixels.
                ASSERT_TRUE(span(pixel, a, b)) << c.name << " " << axis << " " << v;
                ASSERT_TRUE(a <= v && v <= b) << c.name << " " << axis << " " << v;
                if (a > lo) { ASSERT_NE(half(a - 1) >> 1, pixel) << c.name << " " << axis << " " << v; }
                if (b < hi) { ASSERT_NE(half(b + 1) >> 1, pixel) << c.name << " " << axis << " " << v; }
            }
            // From its own pixel and from both neighbours the table gives the mapping's half cell, or
            // nothing (then the caller maps).
            for (int32_t near : {pixel, pixel - 1, pixel + 1}) {
                int32_t got = 0, ga = 0, gb = 0;
                const bool found = tableHalf(v, near, got, ga, gb);
                if (found) {
                    ASSERT_EQ(got, want) << c.name << " " << axis << " " << v << " near " << near;
                    // With the span of the pixel it found.
                    ASSERT_TRUE(span(got >> 1, a, b) && a == ga && b == gb)
                        << c.name << " " << axis << " " << v;
                }
                if (inside && near == pixel) { ASSERT_TRUE(found) << c.name << " " << axis << " " << v; }
            }
        }
    };
    check(
        "x", window.left, window.right, [&](int32_t x) { return map.DeviceX(2 * int64_t(x)); },
        [&](int32_t p, int32_t& a, int32_t& b) { return table.XSpan(p, a, b); },
        [&](int32_t v, int32_t near, int32_t& h, int32_t& a, int32_t& b) {
            return table.HalfX(v, near, h, a, b);
        });
    check(
        "y", window.top, window.bottom, [&](int32_t y) { return map.DeviceY(2 * int64_t(y)); },
        [&](int32_t p, int32_t& a, int32_t& b) { return table.YSpan(p, a, b); },
        [&](int32_t v, int32_t near, int32_t& h, int32_t& a, int32_t& b) {
            return table.HalfY(v, near, h, a, b);
        });
}

INSTANTIATE_TEST_SUITE_P(Views, PixelSpanTable,
                         testing::Values(SpanViewCaseT{"unzoomed, y down", 1.0, 1, 2000, 0},
                                         SpanViewCaseT{"zoomed out, y up", 0.37, 1, 0, 2000},
                                         SpanViewCaseT{"zoomed in past a pixel per unit", 25, 0, 2000, 0}));

TEST(PixelSpanTable, SmallSegmentsAndHugeWindowsKeepMapping) {
    PVcellMapperT map; // one device pixel per world unit: the window's pixels are its coordinates
    PVpixelSpanTableT table;
    table.Build(map, PVrectT::Init(0, 0, 1000, 1000), 1000); // fewer points than four per pixel
    EXPECT_FALSE(table.Built());
    table.Build(map, PVrectT::Init(0, 0, 1000, 200000), int64_t(1) << 30); // over 2^16 pixels across
    EXPECT_FALSE(table.Built());
    int32_t h = 0, a = 0, b = 0;
    EXPECT_FALSE(table.HalfX(10, 5, h, a, b));
}

} // namespace
