// Kept layers of screen devices: put back pixel for pixel, kept only where that is possible.
#include "DevicePtrT.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

DevPtr device(int kind, int w = 200, int h = 100, const char* path = nullptr) {
    DevPtr d(gplot_open(kind, path, 0, 0, nullptr, w, h));
    if (d) gplot_set_world(d.get(), 0, h, w, 0);
    return d;
}

QImage layerSnapshot(GPlot* d) {
    return static_cast<QImage*>(gwinqt_getPainter(d)->device())->copy();
}

// A mixed drawing: wide and dashed lines under a clip, a filled polygon and markers.
void drawFigure(GPlot* d) {
    gplot_set_clip_world(d, 5, 95, 190, 5);
    gplot_set_foreground_color(d, 1);
    gplot_set_line_width(d, 3);
    const GPointT zigzag[] = {{0, 50}, {40, 10}, {80, 90}, {120, 20}, {199, 60}};
    gplot_draw_lines_world(d, zigzag, 5);
    gplot_set_line_width(d, 1);
    gplot_set_line_type(d, 1);
    gplot_draw_line_world(d, {0, 80}, {199, 70});
    gplot_set_line_type(d, 0);
    gplot_set_foreground_color(d, 2);
    gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
    const GPointT tri[] = {{100, 60}, {140, 95}, {160, 40}};
    gplot_draw_polygon_world(d, tri, 3);
    gplot_set_fill_pattern(d, GPLOT_FILL_NONE);
    gplot_set_marker(d, 2);
    const GPointT marks[] = {{30, 30}, {170, 80}};
    gplot_draw_markers_world(d, marks, 2, 8);
    gplot_unset_clip_world(d);
}

// Something under the figure, different on each call, so that put-back pixels meet other content.
void drawUnder(GPlot* d, int colour) {
    gplot_clear_clip_world(d);
    gplot_set_foreground_color(d, colour);
    gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(d, {20, 20}, {150, 70});
    gplot_set_fill_pattern(d, GPLOT_FILL_NONE);
}

} // namespace

TEST(GPlotLayer, PutBackEqualsDrawingTheSameCallsAgain) {
    DevPtr d = device(GPLOT_SCREEN);
    ASSERT_TRUE(d);
    drawUnder(d.get(), 3);
    ASSERT_TRUE(gplot_begin_layer(d.get()));
    drawFigure(d.get());
    const std::shared_ptr<const GPlotLayerT> layer = gplot_end_layer(d.get());
    ASSERT_TRUE(layer);
    const QImage kept = layerSnapshot(d.get());

    // What the device shows while keeping is what it shows without.
    DevPtr plain = device(GPLOT_SCREEN);
    drawUnder(plain.get(), 3);
    drawFigure(plain.get());
    EXPECT_EQ(kept, layerSnapshot(plain.get()));

    // Put back over other content: the figure's pixels replace, the rest stays.
    for (DevPtr* dev : {&d, &plain}) drawUnder(dev->get(), 4);
    drawFigure(plain.get());
    gplot_set_clip_world(d.get(), 0, 10, 10, 0); // the figure set its own clips: this one plays no part
    ASSERT_TRUE(gplot_draw_layer(d.get(), *layer));
    EXPECT_EQ(layerSnapshot(d.get()), layerSnapshot(plain.get()));
}

TEST(GPlotLayer, EachLayerHoldsOnlyItsOwnDrawing) {
    DevPtr d = device(GPLOT_SCREEN);
    ASSERT_TRUE(gplot_begin_layer(d.get()));
    drawFigure(d.get());
    ASSERT_TRUE(gplot_end_layer(d.get()));
    ASSERT_TRUE(gplot_begin_layer(d.get()));
    gplot_set_foreground_color(d.get(), 1);
    gplot_draw_line_world(d.get(), {0, 0}, {9, 0});
    const auto second = gplot_end_layer(d.get());
    ASSERT_TRUE(second);
    ASSERT_EQ(second->runs.size(), 1u);
    EXPECT_EQ(second->runs[0].length, 10);
}

TEST(GPlotLayer, KeptOnlyOnUnrecordedScreens) {
    struct CaseT {
        const char* name;
        int kind;
        bool recording;
    } cases[] = {{"recorder", GPLOT_RECORD, false}, {"png image", GPLOT_IMAGE, false}, {"recorded screen", GPLOT_SCREEN, true}};
    const QTemporaryDir dir;
    const QByteArray png = dir.filePath("layer.png").toUtf8();
    for (const CaseT& c : cases) {
        DevPtr d = device(c.kind, 200, 100, c.kind == GPLOT_IMAGE ? png.constData() : nullptr);
        ASSERT_TRUE(d) << c.name;
        gplot_set_recording(d.get(), c.recording);
        EXPECT_FALSE(gplot_begin_layer(d.get())) << c.name;
        EXPECT_FALSE(gplot_end_layer(d.get())) << c.name;
        GPlotLayerT layer;
        layer.widthPx = 200;
        layer.heightPx = 100;
        layer.runs.push_back({0, 0, 5, 0xff000000u});
        EXPECT_FALSE(gplot_draw_layer(d.get(), layer)) << c.name;
    }
}

TEST(GPlotLayer, XorAndSmoothedPixelsLandButAreNotKept) {
    const std::function<void(GPlot*)> xorLine = [](GPlot* d) {
        gplot_set_xor_drawing_mode(d, 1, 1);
        gplot_draw_line_world(d, {0, 10}, {199, 90});
        gplot_set_xor_drawing_mode(d, 0, 0);
    };
    const std::function<void(GPlot*)> smoothed = [](GPlot* d) {
        QPainter* p = gwinqt_getPainter(d);
        p->setRenderHint(QPainter::Antialiasing, true);
        gplot_set_foreground_color(d, 1);
        gplot_draw_line_world(d, {0, 10}, {199, 90});
        p->setRenderHint(QPainter::Antialiasing, false);
    };
    for (const auto& draw : {xorLine, smoothed}) {
        DevPtr d = device(GPLOT_SCREEN), plain = device(GPLOT_SCREEN);
        drawUnder(d.get(), 3);
        drawUnder(plain.get(), 3);
        ASSERT_TRUE(gplot_begin_layer(d.get()));
        drawFigure(d.get());
        draw(d.get());
        EXPECT_FALSE(gplot_end_layer(d.get()));
        drawFigure(plain.get());
        draw(plain.get());
        const QImage a = layerSnapshot(d.get()), b = layerSnapshot(plain.get());
        ASSERT_EQ(a.size(), b.size());
        // Blending a smoothed layer may round a partly covered pixel by one step; nothing else may differ.
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_LE(worst, 1);
    }
}

// Whether every pixel of the image is the colour.
bool allOf(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour) return false;
    return true;
}

// A screen's image is made at the size asked for and sized again when its window shows: a size that fits
// reuses the pixels nobody else sees, always cleared to the background, while a copy of the image keeps
// the picture it copied.
TEST(GPlotScreenImage, ResizingReusesOnlyPixelsNobodyElseSees) {
    DevPtr d = device(GPLOT_SCREEN, 200, 100);
    ASSERT_TRUE(d);
    const QRgb background = d->image->pixel(0, 0);
    gplot_set_foreground_color(d.get(), 1);
    gplot_draw_line_world(d.get(), {0, 50}, {199, 50});
    ASSERT_FALSE(allOf(*d->image, background));
    const uchar* first = d->image->constBits();
    ASSERT_TRUE(d->resize(150, 80));
    EXPECT_EQ(d->image->constBits(), first);
    EXPECT_EQ(d->image->size(), QSize(150, 80));
    EXPECT_TRUE(allOf(*d->image, background));

    gplot_draw_line_world(d.get(), {0, 40}, {199, 40});
    const QImage copy = *d->image;
    const QImage picture = copy.copy();
    ASSERT_FALSE(allOf(picture, background));
    ASSERT_TRUE(d->resize(120, 60));
    EXPECT_NE(d->image->constBits(), copy.constBits());
    EXPECT_EQ(copy, picture);
    EXPECT_TRUE(allOf(*d->image, background));
    // Smaller and back: the pixels given back in between return cleared to the background.
    const uchar* kept = d->image->constBits();
    gplot_draw_line_world(d.get(), {0, 70}, {199, 70});
    ASSERT_TRUE(d->resize(30, 20));
    ASSERT_TRUE(d->resize(120, 60));
    EXPECT_EQ(d->image->constBits(), kept);
    EXPECT_TRUE(allOf(*d->image, background));

    ASSERT_TRUE(d->resize(400, 300));
    EXPECT_EQ(d->image->size(), QSize(400, 300));
    EXPECT_TRUE(allOf(*d->image, background));
    gplot_draw_line_world(d.get(), {0, 10}, {199, 10});
    EXPECT_FALSE(allOf(*d->image, background));
}

TEST(GPlotLayer, ALayerOfAnotherSizeIsNotPutBack) {
    DevPtr d = device(GPLOT_SCREEN);
    ASSERT_TRUE(gplot_begin_layer(d.get()));
    drawFigure(d.get());
    const auto layer = gplot_end_layer(d.get());
    ASSERT_TRUE(layer);
    DevPtr smaller = device(GPLOT_SCREEN, 100, 50);
    const QImage before = layerSnapshot(smaller.get());
    EXPECT_FALSE(gplot_draw_layer(smaller.get(), *layer));
    EXPECT_EQ(layerSnapshot(smaller.get()), before);
}

// A window first drawn at one size and shown at another keeps its layer memory: a layer that fits in it
// takes it without a clear, which is right only because keeping leaves it transparent, whether the
// drawing was kept or (blended pixels) only landed. What is kept at the new size is what drawing the same
// calls there gives.
TEST(GPlotLayer, ALayerOfANewSizeThatFitsTakesTheSameMemory) {
    for (const bool blended : {false, true}) {
        SCOPED_TRACE(blended ? "dropped layer" : "kept layer");
        DevPtr d = device(GPLOT_SCREEN, 200, 100);
        ASSERT_TRUE(gplot_begin_layer(d.get()));
        drawFigure(d.get());
        if (blended) {
            QPainter* p = gwinqt_getPainter(d.get());
            p->setRenderHint(QPainter::Antialiasing, true);
            gplot_set_foreground_color(d.get(), 1);
            gplot_draw_line_world(d.get(), {0, 10}, {199, 90});
            p->setRenderHint(QPainter::Antialiasing, false);
            EXPECT_FALSE(gplot_end_layer(d.get()));
        } else {
            ASSERT_TRUE(gplot_end_layer(d.get()));
        }
        const uchar* memory = d->layerBits.get();
        ASSERT_TRUE(memory);
        ASSERT_TRUE(d->resize(150, 80));
        gplot_set_world(d.get(), 0, 100, 200, 0);
        drawUnder(d.get(), 3);
        ASSERT_TRUE(gplot_begin_layer(d.get()));
        EXPECT_EQ(d->layer->constBits(), memory);
        drawFigure(d.get());
        ASSERT_TRUE(gplot_end_layer(d.get()));
        DevPtr plain = device(GPLOT_SCREEN, 150, 80);
        gplot_set_world(plain.get(), 0, 100, 200, 0);
        drawUnder(plain.get(), 3);
        drawFigure(plain.get());
        EXPECT_EQ(layerSnapshot(d.get()), layerSnapshot(plain.get()));
        // Larger than the memory: a layer of its own.
        ASSERT_TRUE(d->resize(400, 300));
        ASSERT_TRUE(gplot_begin_layer(d.get()));
        EXPECT_EQ(d->layer->size(), QSize(400, 300));
        EXPECT_TRUE(allOf(*d->layer, 0));
        gplot_end_layer(d.get());
    }
}

// The clear writes only tiles marked as drawn on: a put back marks the tiles its layer covers, from the
// runs kept with it, or everything when it has none for this size (a layer made by hand).
TEST(GPlotLayer, AClearAfterAPutBackLeavesOnlyTheBackground) {
    DevPtr d = device(GPLOT_SCREEN);
    ASSERT_TRUE(d);
    const QRgb background = d->image->pixel(0, 0);
    ASSERT_TRUE(gplot_begin_layer(d.get()));
    drawFigure(d.get());
    const auto kept = gplot_end_layer(d.get());
    ASSERT_TRUE(kept);
    ASSERT_FALSE(kept->tiles.empty());
    GPlotLayerT byHand;
    byHand.widthPx = 200;
    byHand.heightPx = 100;
    byHand.runs.push_back({97, 3, 190, 0xff102030u});
    byHand.pixels.push_back({50 * 200 + 199, 0xff102030u});
    for (const GPlotLayerT* layer : {kept.get(), static_cast<const GPlotLayerT*>(&byHand)}) {
        gplot_clear_clip_world(d.get());
        ASSERT_TRUE(allOf(*d->image, background));
        ASSERT_TRUE(gplot_draw_layer(d.get(), *layer));
        ASSERT_FALSE(allOf(*d->image, background));
        gplot_clear_clip_world(d.get());
        EXPECT_TRUE(allOf(*d->image, background)) << (layer == &byHand ? "by hand" : "kept");
    }
}
