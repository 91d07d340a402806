// Clearing a screen image writes only where something was drawn since its last whole clear: every way of
// drawing has to leave its pixels marked, or a clear leaves them standing.
#include "DevicePtrT.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/GPlotStyles.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// A namespace of its own: the tests of this folder are compiled together.
namespace dirty_tiles_test {

constexpr int kImageW = 203, kImageH = 101; // not multiples of a tile

DevPtr screen() {
    DevPtr d(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, kImageW, kImageH));
    if (d) gplot_set_world(d.get(), 0, kImageH, kImageW, 0);
    return d;
}

// Pixels that differ from `colour` (opaque RGB).
int64_t pixelsOtherThan(const QImage& image, QRgb colour) {
    int64_t n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xff000000u) != (colour | 0xff000000u);
    return n;
}

// A sawtooth of many columns: its envelope is filled as rows of rectangles.
std::vector<GPointT> envelope() {
    std::vector<GPointT> top, out;
    for (int x = 30; x < 170; x += 2) top.push_back({x, 60 + (x % 7)});
    out = top;
    for (auto it = top.rbegin(); it != top.rend(); ++it) out.push_back({it->x, 20 + (it->x % 5)});
    return out;
}

struct DrawingT {
    const char* what;
    std::function<void(GPlot*)> draw;
};

const std::vector<DrawingT>& drawings() {
    static const std::vector<DrawingT> all = {
        {"thin polyline", [](GPlot* d) {
             const GPointT p[] = {{0, 0}, {60, 90}, {120, 10}, {202, 100}};
             gplot_draw_lines_world(d, p, 4);
         }},
        {"wide polyline", [](GPlot* d) {
             gplot_set_line_width(d, 3);
             const GPointT p[] = {{5, 5}, {100, 95}, {198, 8}};
             gplot_draw_lines_world(d, p, 3);
         }},
        {"very wide segment", [](GPlot* d) {
             gplot_set_line_width(d, 40);
             const GSegmentT s[] = {{{10, 50}, {190, 60}}};
             gplot_draw_segments_world(d, s, 1);
         }},
        {"dashed line", [](GPlot* d) {
             gplot_set_line_type(d, 1);
             gplot_draw_line_world(d, {0, 30}, {202, 70});
         }},
        {"pen moves", [](GPlot* d) {
             gplot_move_to_world(d, {3, 97});
             gplot_draw_to_world(d, {190, 4});
         }},
        {"pixel runs", [](GPlot* d) {
             const GPixelRunT r[] = {{10, 5, 150}, {11, 180, 23}, {100, 0, 1}};
             gplot_draw_pixel_runs(d, r, 3);
         }},
        {"pixel runs in stacks", [](GPlot* d) {
             // Runs over rows of one row of tiles, one reaching past the one above it, one inside it,
             // then the next row of tiles.
             const GPixelRunT r[] = {{20, 10, 40}, {21, 10, 40}, {22, 10, 90}, {23, 30, 5}, {24, 10, 40}, {25, 10, 40}};
             gplot_draw_pixel_runs(d, r, 6);
         }},
        {"filled envelope", [](GPlot* d) {
             gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
             const std::vector<GPointT> e = envelope();
             gplot_draw_polygon_world(d, e.data(), int(e.size()));
         }},
        {"filled envelope, wide outline", [](GPlot* d) {
             gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
             gplot_set_line_width(d, 2);
             std::vector<GPointT> e = envelope();
             const GPolygonT p[] = {{e.data(), int32_t(e.size())}};
             gplot_draw_polygons_world(d, p, 1);
         }},
        {"small polygon", [](GPlot* d) {
             gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
             const GPointT t[] = {{100, 60}, {140, 95}, {160, 40}};
             gplot_draw_polygon_world(d, t, 3);
         }},
        {"rectangles", [](GPlot* d) {
             gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
             const GRectT r[] = {{20, 20, 150, 70}, {190, 90, 202, 100}};
             gplot_draw_rectangles_world(d, r, 2);
         }},
        {"arc", [](GPlot* d) { gplot_draw_arc_world(d, {150, 50}, {100, 50}, 270000); }},
        {"markers", [](GPlot* d) {
             gplot_set_marker(d, 2);
             const GPointT m[] = {{30, 30}, {200, 99}};
             gplot_draw_markers_world(d, m, 2, 8);
         }},
        {"text", [](GPlot* d) { gplot_write_ascii_text_world(d, nullptr, {10, 40}, 20, "Vout"); }},
        {"XOR line", [](GPlot* d) {
             gplot_set_xor_drawing_mode(d, 1, 1);
             gplot_draw_line_world(d, {0, 50}, {202, 50});
             gplot_set_xor_drawing_mode(d, 0, 0);
         }},
        {"through the painter", [](GPlot* d) { gwinqt_getPainter(d)->fillRect(QRect(90, 40, 9, 9), Qt::red); }},
        {"kept layer and its put back", [](GPlot* d) {
             ASSERT_TRUE(gplot_begin_layer(d));
             const GPointT p[] = {{0, 100}, {202, 0}};
             gplot_draw_lines_world(d, p, 2);
             const auto layer = gplot_end_layer(d);
             ASSERT_TRUE(layer);
             gplot_clear_clip_world(d);
             ASSERT_TRUE(gplot_draw_layer(d, *layer));
         }},
        {"clear of a part in another colour", [](GPlot* d) {
             gplot_set_background_color(d, 4);
             gplot_clear_rectangle2_world(d, {40, 60}, {90, 20});
             gplot_set_background_color(d, 0);
         }},
        {"clipped drawing", [](GPlot* d) {
             gplot_set_clip_world(d, 50, 80, 150, 20);
             gplot_set_line_width(d, 5);
             gplot_draw_line_world(d, {0, 0}, {202, 100});
             gplot_unset_clip_world(d);
         }},
    };
    return all;
}

TEST(GDirtyTiles, ClearingAgainRemovesEveryWayOfDrawing) {
    for (const DrawingT& c : drawings()) {
        SCOPED_TRACE(c.what);
        DevPtr d = screen();
        ASSERT_TRUE(d);
        gplot_set_background_color(d.get(), 0);
        // Twice, so that the second round starts from a clear that knew what the first one drew.
        for (int round = 0; round < 2; ++round) {
            gplot_clear_clip_world(d.get());
            gplot_set_foreground_color(d.get(), 1);
            gplot_set_line_width(d.get(), 1);
            gplot_set_line_type(d.get(), 0);
            gplot_set_fill_pattern(d.get(), GPLOT_FILL_NONE);
            c.draw(d.get());
            const QRgb background = gplot_palette_color(0).rgb();
            ASSERT_GT(pixelsOtherThan(*d->image, background), 0) << "round " << round;
            gplot_clear_clip_world(d.get());
            EXPECT_EQ(pixelsOtherThan(*d->image, background), 0) << "round " << round;
        }
    }
}

TEST(GDirtyTiles, ClippedClearsLeaveWhatLiesOutside) {
    DevPtr d = screen();
    ASSERT_TRUE(d);
    gplot_set_background_color(d.get(), 0);
    gplot_clear_clip_world(d.get());
    gplot_set_foreground_color(d.get(), 1);
    gplot_draw_line_world(d.get(), {0, 50}, {202, 50});
    const QImage drawn = d->image->copy();
    // The left part up to pixel 57 (the clip holds its corners), its edge inside a tile.
    gplot_set_clip_world(d.get(), 0, kImageH, 57, 0);
    gplot_clear_clip_world(d.get());
    gplot_unset_clip_world(d.get());
    const QRgb background = gplot_palette_color(0).rgb();
    for (int x = 0; x < kImageW; ++x)
        EXPECT_EQ(d->image->pixel(x, kImageH - 51), x <= 57 ? background | 0xff000000u : drawn.pixel(x, kImageH - 51)) << x;
    gplot_clear_clip_world(d.get());
    EXPECT_EQ(pixelsOtherThan(*d->image, background), 0);
    // A clear in another colour writes everything, and the next one in that colour knows it.
    gplot_set_background_color(d.get(), 4);
    gplot_clear_clip_world(d.get());
    EXPECT_EQ(pixelsOtherThan(*d->image, gplot_palette_color(4).rgb()), 0);
    EXPECT_EQ(d->ink.MarkedShare(), 0);
}

TEST(GDirtyTiles, ThinTraceMarksFewTiles) {
    // The saving itself: a thin line marks its own tiles, not the clip it was drawn under.
    constexpr int w = 1000, h = 500;
    DevPtr d(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, w, h));
    ASSERT_TRUE(d);
    gplot_set_world(d.get(), 0, h, w, 0);
    gplot_set_background_color(d.get(), 0);
    gplot_clear_clip_world(d.get());
    gplot_set_foreground_color(d.get(), 1);
    std::vector<GPointT> sine;
    for (int x = 0; x < w; ++x) sine.push_back({x, int32_t(250 + 200 * std::sin(x * 0.01))});
    gplot_draw_lines_world(d.get(), sine.data(), int(sine.size()));
    const std::vector<GPointT> e = envelope();
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_SOLID);
    gplot_draw_polygon_world(d.get(), e.data(), int(e.size()));
    EXPECT_GT(d->ink.MarkedShare(), 0);
    EXPECT_LT(d->ink.MarkedShare(), 0.15);
    gplot_set_line_width(d.get(), 2);
    gplot_draw_lines_world(d.get(), sine.data(), int(sine.size()));
    EXPECT_LT(d->ink.MarkedShare(), 0.2);
}

// Runs handed back by a kept layer mark exactly their tiles, short ones (written in place) as long ones.
TEST(GDirtyTiles, MarkedRunsComeBackAsTheyWere) {
    GDirtyTilesC tiles;
    tiles.Reset(kImageW, kImageH, true);
    const size_t size = tiles.TableSize();
    // One, two and three tiles, longer, at the table's start and end, and one empty run.
    const std::vector<GTileRunT> runs = {{0, 1}, {3, 2}, {7, 3}, {20, 1}, {22, 17}, {60, 0}, {uint32_t(size) - 2, 2}};
    tiles.MarkRuns(runs, size);
    std::vector<std::pair<uint32_t, uint32_t>> want, got;
    for (const GTileRunT& r : runs)
        if (r.count) want.emplace_back(r.first, r.count);
    for (const GTileRunT& r : tiles.MarkedRuns()) got.emplace_back(r.first, r.count);
    EXPECT_EQ(got, want);
}

} // namespace dirty_tiles_test
