// The plot device against plain QPainter on the same image, measured in the same repetition, the sides
// taking turns (each first in every other iteration), every interval on the thread's CPU clock (another
// process's time slices land on neither side). Each benchmark reports "ratio": the device's time over the
// baseline's.
// - 10^6 segments through the device against QPainter::drawLines of the same segments on an image of
//   the same size, both with a one-pixel aliased black pen on a white page: the device maps world to
//   pixels and strokes thin lines with its own rasterizer (aim segments_over_drawlines: median ratio at
//   most 1.25). QPainter draws on its fast path for thin solid lines, as a Qt programmer drawing many
//   lines sets it up: a cosmetic pen on an RGB32 image with the image's rectangle as the painter's clip
//   rectangle (without one the raster engine blends every pixel through its general clipped-span path,
//   several times slower). 10^6 such lines ink every pixel of the page, where pictures compare nothing,
//   so the two pictures are compared pixel by pixel over the first 10^4 segments, each side on a fresh
//   page: the share of inked pixels that differ is printed; above 1% fails the benchmark (not the same
//   work);
// - a 10^4-point zigzag with a 2-pixel pen against the same with a 1-pixel pen on the device: wide lines
//   cost more in any painter; the aim keeps them within a small factor (aim wide_over_thin_polyline:
//   at most 3). Both limits guard against regressions; today's figures are near 1.0 and 2.1.
#include "BenchAims.h"
#include "BenchCpuClock.h"
#include "BenchHeadless.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = bench::ThreadCpuClock;

constexpr int kW = 1000;
constexpr int kH = 1000;

// The share of pixels inked (not white) in either image that only one of them inks.
double inkDifference(const QImage& a, const QImage& b) {
    int64_t inked = 0, differ = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const bool inkA = (a.pixel(x, y) & 0xffffff) != 0xffffff, inkB = (b.pixel(x, y) & 0xffffff) != 0xffffff;
            inked += inkA || inkB;
            differ += inkA != inkB;
        }
    return inked ? double(differ) / double(inked) : 0;
}

// QPainter's thin lines on their fast path: a cosmetic one-pixel pen, the image's rectangle as the clip.
void drawLinesFast(QImage& image, const QLine* lines, int n) {
    QPainter p(&image);
    p.setClipRect(image.rect());
    p.setPen(QPen(Qt::black, 0));
    p.drawLines(lines, n);
}

// The device's thin lines and QPainter's inked the same pixels: the first `n` segments on fresh pages.
double compareFirst(const std::vector<GSegmentT>& segs, const QVector<QLine>& lines, int n) {
    GPlot* dev = gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, kW, kH);
    gplot_set_recording(dev, false);
    gplot_set_world(dev, 0, kH, kW, 0);
    gplot_set_background_color(dev, 8);
    gplot_clear_clip_world(dev);
    gplot_set_foreground_color(dev, 0);
    gplot_set_line_width(dev, 1);
    gplot_draw_segments_world(dev, segs.data(), n);
    QImage base(kW, kH, QImage::Format_RGB32);
    base.fill(Qt::white);
    drawLinesFast(base, lines.constData(), n);
    const double d = inkDifference(*dev->image, base);
    gplot_close(dev);
    return d;
}

// 10^6 segments in one batch on the image device, against QPainter::drawLines of the same segments.
void BM_SegmentsVsDrawLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, kW - 1);
    std::vector<GSegmentT> segs(n);
    QVector<QLine> lines(n);
    for (int i = 0; i < n; ++i) {
        segs[i] = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        // World is the pixel grid with y down, so the same numbers are the same pixels.
        lines[i] = QLine(segs[i].a.x, segs[i].a.y, segs[i].b.x, segs[i].b.y);
    }
    GPlot* dev = gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, kW, kH);
    gplot_set_recording(dev, false);
    gplot_set_world(dev, 0, kH, kW, 0);
    // A white page and a black pen (palette 8 and 0), as the baseline's.
    gplot_set_background_color(dev, 8);
    gplot_clear_clip_world(dev);
    gplot_set_foreground_color(dev, 0);
    gplot_set_line_width(dev, 1);
    QImage base(kW, kH, QImage::Format_RGB32);
    base.fill(Qt::white);
    const double d = compareFirst(segs, lines, std::min(n, 10000));
    std::printf("# picture segments: %.3f%% of the pixels the first 10^4 segments ink differ from QPainter's\n",
                100 * d);
    state.counters["picture_differs_pct"] = 100 * d;
    if (d > 0.01) {
        state.SkipWithError("the device and QPainter drew different pictures");
        bench::Aims().Fail("segments: the device and QPainter drew different pictures");
        gplot_close(dev);
        return;
    }
    double devTime = 0, baseTime = 0;
    int round = 0;
    for (auto _ : state) {
        const bool qpainterFirst = (++round % 2) == 1;
        double q = 0;
        // Both on a fresh white page, untimed.
        base.fill(Qt::white);
        gplot_clear_clip_world(dev);
        auto painter = [&] {
            const auto t = Clock::now();
            drawLinesFast(base, lines.constData(), n);
            q = bench::secondsSince(t);
        };
        if (qpainterFirst) painter();
        const auto t1 = Clock::now();
        gplot_draw_segments_world(dev, segs.data(), n);
        const double ours = bench::secondsSince(t1);
        if (!qpainterFirst) painter();
        baseTime += q;
        devTime += ours;
        bench::Aims().Record("segments_over_drawlines", ours / q);
        state.SetIterationTime(ours);
    }
    state.counters["ratio"] = devTime / baseTime;
    gplot_close(dev);
}
BENCHMARK(BM_SegmentsVsDrawLines)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A zigzag polyline of 10^4 points with a 2-pixel pen against the same with a 1-pixel pen.
void BM_WidePolylineVsThin(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<GPointT> zig(n);
    for (int i = 0; i < n; ++i)
        zig[i] = {i * (kW - 1) / (n - 1), (i % 2) ? 50 : kH - 50};
    GPlot* dev = gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, kW, kH);
    gplot_set_recording(dev, false);
    gplot_set_world(dev, 0, kH, kW, 0);
    double wideTime = 0, thinTime = 0;
    int round = 0;
    for (auto _ : state) {
        const bool thinFirst = (++round % 2) == 1;
        double thin = 0, wide = 0;
        for (int k = 0; k < 2; ++k) {
            const bool thinNow = (k == 0) == thinFirst;
            gplot_set_line_width(dev, thinNow ? 1 : 2);
            const auto t = Clock::now();
            gplot_draw_lines_world(dev, zig.data(), n);
            (thinNow ? thin : wide) = bench::secondsSince(t);
        }
        thinTime += thin;
        wideTime += wide;
        bench::Aims().Record("wide_over_thin_polyline", wide / thin);
        state.SetIterationTime(wide);
    }
    state.counters["ratio"] = wideTime / thinTime;
    gplot_close(dev);
}
BENCHMARK(BM_WidePolylineVsThin)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    bench::HeadlessUnlessTold();
    QGuiApplication app(argc, argv);
    bench::Aims().Define("segments_over_drawlines", 1.25);
    bench::Aims().Define("wide_over_thin_polyline", 3.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
