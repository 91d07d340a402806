// The plot device against plain QPainter on the same image, measured in the same repetition. Each
// benchmark reports "ratio": the device's time over the baseline's.
// - 10^6 segments through the device against QPainter::drawLines of the same segments on an image of
//   the same size, both with a one-pixel aliased black pen on a white page: the device maps world to
//   pixels and strokes thin lines with its own rasterizer (aim segments_over_drawlines: median ratio at
//   most 1.25). The two pictures are compared pixel by pixel after the first repetition and the share of
//   inked pixels that differ is printed; a difference above 1% fails the benchmark (not the same work);
// - a 10^4-point zigzag with a 2-pixel pen against the same with a 1-pixel pen on the device: wide lines
//   cost more in any painter; the aim keeps them within a small factor (aim wide_over_thin_polyline:
//   at most 3). Both limits guard against regressions; today's figures are near 1.0 and 2.1.
#include "BenchAims.h"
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

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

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
    double devTime = 0, baseTime = 0;
    bool compared = false;
    for (auto _ : state) {
        auto t0 = Clock::now();
        QPainter p(&base);
        p.setPen(QPen(Qt::black, 0));
        p.drawLines(lines.constData(), n);
        p.end();
        auto t1 = Clock::now();
        gplot_draw_segments_world(dev, segs.data(), n);
        auto t2 = Clock::now();
        baseTime += seconds(t0, t1);
        devTime += seconds(t1, t2);
        bench::Aims().Record("segments_over_drawlines", seconds(t1, t2) / seconds(t0, t1));
        state.SetIterationTime(seconds(t1, t2));
        if (compared) continue;
        compared = true;
        const double d = inkDifference(*dev->image, base);
        std::printf("# picture segments: %.3f%% of the inked pixels differ from QPainter's\n", 100 * d);
        state.counters["picture_differs_pct"] = 100 * d;
        if (d > 0.01) {
            state.SkipWithError("the device and QPainter drew different pictures");
            bench::Aims().Fail("segments: the device and QPainter drew different pictures");
            break;
        }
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
    for (auto _ : state) {
        gplot_set_line_width(dev, 1);
        auto t0 = Clock::now();
        gplot_draw_lines_world(dev, zig.data(), n);
        auto t1 = Clock::now();
        gplot_set_line_width(dev, 2);
        gplot_draw_lines_world(dev, zig.data(), n);
        auto t2 = Clock::now();
        thinTime += seconds(t0, t1);
        wideTime += seconds(t1, t2);
        bench::Aims().Record("wide_over_thin_polyline", seconds(t1, t2) / seconds(t0, t1));
        state.SetIterationTime(seconds(t1, t2));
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
