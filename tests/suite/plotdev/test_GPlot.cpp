// The device core on raster devices: world mapping, attributes, clipping, XOR and the call log.
#include "DevicePtrT.h"
#include "plotdev/GFontTable.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/GPlotStyles.h"

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// A 200 x 100 recording device whose world is its pixel grid with y down.
DevPtr recorder() {
    DevPtr d(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 200, 100));
    gplot_set_world(d.get(), 0, 100, 200, 0);
    return d;
}

QImage snapshot(GPlot* d) {
    return gwinqt_getPainter(d)->device() ? static_cast<QImage&>(*gwinqt_getPainter(d)->device()).copy()
                                          : QImage();
}

QRgb pixel(GPlot* d, int x, int y) {
    return static_cast<QImage*>(gwinqt_getPainter(d)->device())->pixel(x, y) & 0xffffff;
}

const QRgb kWhite = 0xffffff;
const QRgb kBlack = 0x000000;

} // namespace

TEST(GPlotWorld, MapsWorldCornersToDeviceCorners) {
    DevPtr d(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 200, 100));
    // y up: the world's (x0, y0) is the device's bottom-left corner.
    ASSERT_EQ(gplot_set_world(d.get(), 1000, 2000, 3000, 3000), 0);
    struct {
        GPointT world, pixel;
    } cases[] = {{{1000, 3000}, {0, 0}},
                 {{3000, 2000}, {200, 100}},
                 {{2000, 2500}, {100, 50}},
                 {{1010, 2990}, {1, 1}}};
    for (auto& c : cases) {
        const GPointT p = gplot_world_to_device(d.get(), c.world);
        EXPECT_EQ(p.x, c.pixel.x) << c.world.x;
        EXPECT_EQ(p.y, c.pixel.y) << c.world.y;
        const GPointT w = gplot_device_to_world(d.get(), c.pixel);
        EXPECT_EQ(w.x, c.world.x);
        EXPECT_EQ(w.y, c.world.y);
    }
    int32_t x0, y0, x1, y1;
    gplot_get_world(d.get(), &x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 1000);
    EXPECT_EQ(y1, 3000);
}

// A polyline's points mapped many at a time land where each mapped alone lands: worlds that scale up,
// down, flip and sit far out, points on pixel edges (which round half up, also below zero) and points far
// beyond the device, which are pulled in to the pixel limit.
TEST(GPlotWorld, ManyPointsMapAsOne) {
    struct WorldT {
        int32_t x0, y0, x1, y1;
    };
    const WorldT worlds[] = {{0, 100, 200, 0},        {0, 0, 200, 100},      {1000, 2000, 3000, 3000},
                             {-5, -5, 5, 5},          {0, 1000, 2000, 0},    {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                             {-300000, 70, 12, 900000}};
    std::mt19937 rng(29);
    std::vector<GPointT> points = {{0, 0}, {5, 5}, {-5, -5}, {15, 25}, {-15, -25}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}};
    for (int i = 0; i < 400; ++i) {
        const int32_t spread = i % 5 == 0 ? INT32_MAX : 5000;
        std::uniform_int_distribution<int32_t> d(-spread, spread);
        points.push_back({d(rng), d(rng)});
    }
    for (const WorldT& w : worlds) {
        DevPtr d(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 200, 100));
        ASSERT_EQ(gplot_set_world(d.get(), w.x0, w.y0, w.x1, w.y1), 0);
        std::vector<QPoint> many(points.size());
        d->mapMany(points.data(), many.data(), int(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            ASSERT_EQ(many[i], d->map(points[i])) << "world " << w.x0 << "," << w.y0 << " point " << points[i].x << ","
                                                  << points[i].y;
    }
}

TEST(GPlotWorld, RefusesDegenerateWorldAndKeepsTheOldOne) {
    DevPtr d = recorder();
    EXPECT_EQ(gplot_set_world(d.get(), 5, 0, 5, 100), -1);
    EXPECT_EQ(gplot_set_world(d.get(), 0, 7, 100, 7), -1);
    int32_t x0, y0, x1, y1;
    gplot_get_world(d.get(), &x0, &y0, &x1, &y1);
    EXPECT_EQ(x1, 200);
    EXPECT_EQ(y0, 100);
}

TEST(GPlotWorld, ReportsSizeAndResolution) {
    DevPtr d = recorder();
    int w = 0, h = 0;
    float xp = 0, yp = 0;
    gxwin_get_pixels_perinch(d.get(), &w, &h, &xp, &yp);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_FLOAT_EQ(xp, 96.f);
    double dx, dy;
    gplot_get_pixels_perinch(d.get(), &dx, &dy);
    EXPECT_DOUBLE_EQ(dy, 96.0);
    EXPECT_EQ(gplot_get_kind(d.get()), GPLOT_RECORD);
    EXPECT_TRUE(gplot_is_ready(d.get()));
}

TEST(GPlotRecording, LogsEveryCallWithItsArguments) {
    DevPtr d = recorder();
    gplot_clear_recording(d.get());
    gplot_set_foreground_color(d.get(), 3);
    const GSegmentT segs[2] = {{{0, 0}, {10, 10}}, {{20, 20}, {30, 30}}};
    gplot_draw_segments_world(d.get(), segs, 2);
    gplot_write_ascii_text_world(d.get(), nullptr, {5, 50}, 12, "V\xc2\xb0");
    const std::vector<std::string> want = {"set_foreground_color 3",
                                           "draw_segments_world 2 0 0 10 10 20 20 30 30",
                                           "write_ascii_text_world 5 50 12 \"V\xc2\xb0\""};
    EXPECT_EQ(gplot_get_recording(d.get()), want);
}

TEST(GPlotDraw, LineWidthCoversThatManyRows) {
    struct {
        int width;
        int top, bottom; // rows covered at x = 100
    } cases[] = {{0, 50, 50}, {1, 50, 50}, {2, 50, 51}, {3, 49, 51}, {5, 48, 52}};
    for (auto& c : cases) {
        DevPtr d = recorder();
        gplot_set_line_width(d.get(), c.width);
        gplot_draw_line_world(d.get(), {10, 50}, {190, 50});
        for (int y = 40; y < 60; ++y)
            EXPECT_EQ(pixel(d.get(), 100, y) == kBlack, y >= c.top && y <= c.bottom)
                << "width " << c.width << " y " << y;
    }
}

// A wide raster line is filled as the polygon its strands would cover, and a width beyond the device is
// clamped to it: a line a billion units wide costs no more than filling the device once.
TEST(GPlotDraw, AWideLineIsFilledAndAHugeOneIsClampedToTheDevice) {
    struct {
        int width;
        int top, bottom; // rows covered at x = 100
    } cases[] = {{16, 43, 58}, {20, 41, 60}, {61, 20, 80}, {1000000000, 0, 99}};
    for (auto& c : cases) {
        DevPtr d = recorder();
        gplot_set_line_width(d.get(), c.width);
        const GPointT poly[3] = {{10, 50}, {100, 50}, {190, 50}};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 25; ++i)
            gplot_draw_lines_world(d.get(), poly, 3);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "width " << c.width;
        for (int y = 0; y < 100; ++y)
            EXPECT_EQ(pixel(d.get(), 100, y) == kBlack, y >= c.top && y <= c.bottom)
                << "width " << c.width << " y " << y;
        EXPECT_EQ(pixel(d.get(), 9, 50), kWhite) << "width " << c.width;
        EXPECT_EQ(pixel(d.get(), 191, 50), kWhite) << "width " << c.width;
    }
}

TEST(GPlotDraw, FillPatternsAndColours) {
    DevPtr d = recorder();
    gplot_set_foreground_color(d.get(), 1);
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(d.get(), {10, 10}, {50, 50});
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_NONE);
    gplot_draw_rectangle2_world(d.get(), {60, 10}, {100, 50});
    EXPECT_EQ(pixel(d.get(), 30, 30), 0xff0000u);
    EXPECT_EQ(pixel(d.get(), 80, 30), kWhite);
    EXPECT_EQ(pixel(d.get(), 60, 30), 0xff0000u); // the outline
    EXPECT_EQ(gplot_brush_style(-1), Qt::NoBrush);
    EXPECT_EQ(gplot_brush_style(-2), Qt::SolidPattern);
    EXPECT_NE(gplot_brush_style(57), Qt::NoBrush);
    EXPECT_NE(gplot_brush_style(58), gplot_brush_style(57));
}

TEST(GPlotDraw, ManySmallFilledOutlinesDrawTheirPixelsAsOneByOne) {
    // Quads as a trace's line ends cut at the plot's edges come: thin, any way round, some reaching past
    // the image or the clip, some flat. Drawn many in one call they go straight to the pixels; one at a
    // time the painter draws them. The fills are the same; the thin outline and the painter's may end a
    // pixel apart at a corner, so no pixel may lie farther than a pixel from the other picture's ink,
    // but for a corner's lone pixel on the edge of what may be drawn, of a quad that lies beyond it.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(-10, 210), y(-10, 110), len(0, 25), wide(0, 3);
    std::uniform_real_distribution<double> turn(0, 6.2832);
    std::vector<std::vector<GPointT>> quads;
    for (int i = 0; i < 600; ++i) {
        const double a = turn(rng), l = len(rng), w = wide(rng);
        const int x0 = x(rng), y0 = y(rng);
        const int dx = int(std::lround(l * std::cos(a))), dy = int(std::lround(l * std::sin(a)));
        const int nx = int(std::lround(-w * std::sin(a))), ny = int(std::lround(w * std::cos(a)));
        quads.push_back({{x0, y0}, {x0 + dx, y0 + dy}, {x0 + dx + nx, y0 + dy + ny}, {x0 + nx, y0 + ny}, {x0, y0}});
    }
    std::vector<GPolygonT> all;
    for (auto& q : quads)
        all.push_back({q.data(), int32_t(q.size())});
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "whole image");
        DevPtr together = recorder(), alone = recorder();
        for (GPlot* d : {together.get(), alone.get()}) {
            gplot_set_foreground_color(d, 1);
            gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
            if (clipped) gplot_set_clip_world(d, 37, 12, 161, 83);
        }
        gplot_draw_polygons_world(together.get(), all.data(), int(all.size()));
        for (const GPolygonT& q : all)
            gplot_draw_polygons_world(alone.get(), &q, 1);
        const QImage a = snapshot(together.get()), b = snapshot(alone.get());
        auto inkAt = [](const QImage& im, int px, int py) {
            return px >= 0 && py >= 0 && px < im.width() && py < im.height() && (im.pixel(px, py) & 0xffffff) != kWhite;
        };
        const QRect drawable = clipped ? QRect(37, 12, 125, 72) : a.rect();
        int differ = 0, far = 0, farOnEdge = 0, inked = 0;
        for (int py = 0; py < a.height(); ++py)
            for (int px = 0; px < a.width(); ++px) {
                inked += inkAt(b, px, py);
                if (inkAt(a, px, py) == inkAt(b, px, py)) continue;
                ++differ;
                const QImage& other = inkAt(a, px, py) ? b : a;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near |= inkAt(other, px + dx, py + dy);
                const bool edge = px == drawable.left() || px == drawable.right() || py == drawable.top() ||
                                  py == drawable.bottom();
                (edge ? farOnEdge : far) += !near;
            }
        EXPECT_GT(inked, 1000);
        EXPECT_EQ(far, 0) << differ << " of " << inked << " inked pixels differ, " << farOnEdge << " far on the edge";
        EXPECT_LT(farOnEdge, 10);
        EXPECT_LT(differ * 20, inked) << "only a corner's pixel here and there";
    }
}

TEST(GPlotDraw, IndexOneHundredFourIsALightGrey) {
    // Grids and dimmed lines are drawn in it by default: a saturated colour there would outshout the
    // lines in front of it.
    const QColor c = gplot_palette_color(104);
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.green(), c.blue());
    EXPECT_GE(c.red(), 0xc0);
    EXPECT_LT(c.red(), 0xf0) << "still visible on white";
}

TEST(GPlotDraw, ClipKeepsDrawingInsideAndClearsOnlyTheClipArea) {
    DevPtr d = recorder();
    gplot_set_clip_world(d.get(), 50, 0, 149, 99);
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(d.get(), {0, 0}, {200, 100});
    EXPECT_EQ(pixel(d.get(), 49, 50), kWhite);
    EXPECT_EQ(pixel(d.get(), 50, 50), kBlack);
    EXPECT_EQ(pixel(d.get(), 149, 50), kBlack);
    EXPECT_EQ(pixel(d.get(), 150, 50), kWhite);
    int32_t c[4];
    EXPECT_EQ(gplot_get_clip_world(d.get(), &c[0], &c[1], &c[2], &c[3]), 1);
    EXPECT_EQ(c[0], 50);
    gplot_clear_clip_world(d.get());
    EXPECT_EQ(pixel(d.get(), 100, 50), kWhite);
    gplot_unset_clip_world(d.get());
    EXPECT_EQ(gplot_get_clip_world(d.get(), &c[0], &c[1], &c[2], &c[3]), 0);
    gplot_draw_rectangle2_world(d.get(), {0, 0}, {200, 100});
    EXPECT_EQ(pixel(d.get(), 10, 50), kBlack);
}

TEST(GPlotDraw, SavedDrawingStateComesBack) {
    DevPtr d = recorder();
    gplot_set_foreground_color(d.get(), 5);
    gplot_set_line_width(d.get(), 4);
    {
        GPlotSaveDrawingStateHelper keep(d.get());
        gplot_set_foreground_color(d.get(), 1);
        gplot_set_line_width(d.get(), 1);
        gplot_set_clip_world(d.get(), 0, 0, 10, 10);
    }
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(d.get(), {100, 10}, {120, 30});
    EXPECT_EQ(pixel(d.get(), 110, 20), gplot_palette_color(5).rgb() & 0xffffff); // colour back, clip gone
}

// Every primitive drawn twice in XOR leaves every pixel as it was, for thin and wide lines alike.
class GPlotXor : public ::testing::TestWithParam<int> {};

TEST_P(GPlotXor, DrawingTwiceRestoresEveryPixel) {
    DevPtr d = recorder();
    // A page with some content under the highlight.
    gplot_set_foreground_color(d.get(), 3);
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(d.get(), {20, 20}, {120, 80});
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_NONE);
    gplot_write_ascii_text_world(d.get(), nullptr, {10, 95}, 14, "Page 1");
    const QImage before = snapshot(d.get());

    GFontTable outline;
    outline.load_outline_font("DejaVu Sans");
    const GSegmentT segs[3] = {{{0, 0}, {199, 99}}, {{10, 90}, {190, 10}}, {{50, 5}, {50, 95}}};
    const GPointT poly[4] = {{30, 30}, {170, 40}, {150, 90}, {40, 70}};
    const GRectT rects[2] = {{10, 10, 100, 60}, {90, 40, 190, 95}};
    const GArcT arcs[1] = {{{140, 50}, {100, 50}, 270000}};
    const std::function<void(GPlot*)> figures[] = {
        [&](GPlot* g) { gplot_draw_segments_world(g, segs, 3); },
        [&](GPlot* g) { gplot_draw_lines_world(g, poly, 4); },
        [&](GPlot* g) { gplot_draw_polygon_world(g, poly, 4); },
        [&](GPlot* g) { gplot_draw_rectangles_world(g, rects, 2); },
        [&](GPlot* g) { gplot_draw_arcs_world(g, arcs, 1); },
        [&](GPlot* g) { gplot_draw_markers_world(g, poly, 4, 9); },
        [&](GPlot* g) {
            gplot_write_ascii_text_world(g, nullptr, {20, 60}, 20, "Hi\n42\xc2\xb0");
        },
        [&](GPlot* g) {
            gplot_write_rotated_ascii_text_world(g, &outline, {100, 60}, 20, 0.5, "Text");
        },
    };
    gplot_set_foreground_color(d.get(), 1);
    gplot_set_line_width(d.get(), GetParam());
    gplot_set_xor_drawing_mode(d.get(), 1, 1);
    int i = 0;
    for (const auto& draw : figures) {
        draw(d.get());
        EXPECT_NE(snapshot(d.get()), before) << "figure " << i << " drew nothing";
        draw(d.get());
        EXPECT_EQ(snapshot(d.get()), before) << "figure " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, GPlotXor, ::testing::Values(1, 2, 5, 20));
