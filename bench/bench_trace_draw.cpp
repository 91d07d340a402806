// Drawing one linear trace into a 1920 x 1080 image, every figure a ratio measured in the same run:
// - ours on a cache miss (decimate, clip to the plot, replay through the view) against QCustomPlot
//   replotting one graph of the same data into a QImage of the same size with its default adaptive
//   sampling (aim at most 0.5), for a smooth sweep and uniform noise of 10^5, 10^6 and 10^7 points, with a
//   1-px and a 2-px pen. The 2-px rows time QCustomPlot with its fast-polyline hint (phFastPolylines):
//   without it, it strokes one wide polyline and takes tens of seconds per frame on noise. Where half of
//   its time lies below the memory floor (next), ours is held to 1.5 times the floor instead;
// - the memory floor: one plain pass over the same int32 world points computing first, last, lowest and
//   highest per pixel column; decimation alone against it (aim at most 3). Decimation reads the block
//   summary that point creation makes for long sweeps (made here once with the data, as there), so it
//   passes over most blocks without reading their points;
// - a redraw from the view cache (same window, same zoom: the layer kept by the first redraw put back)
//   against the trace's part of a miss (decimating, clipping, stroking); the page's clear, the same for
//   both and for every trace of the page, is timed apart (aim at most 0.05). The first redraw, which
//   strokes the cached lists again while keeping the layer, is reported as keep_ms;
// - the 2-px pen against the 1-px pen on a miss (aim at most 3: no cliff for wide pens).
// Build with -DCMAKE_BUILD_TYPE=Release and run by hand when the machine is quiet; the program ends with
// one `aim NAME MEASURED <= LIMIT` line per aim, the figure being the median ratio of the repetitions.
#include "plotdev/GPlot.h"
#include "trace/PVcellMapperT.h"
#include "trace/PVlinearDecimatorC.h"
#include "trace/PVtraceRegionClipperC.h"
#include "trace/PVtraceReplay.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1920, kH = 1080, kUnits = 10; // ten world units per device pixel
constexpr int kRepetitions = 3;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point s) { return std::chrono::duration<double>(Clock::now() - s).count(); }

std::map<std::string, std::vector<double>>& ratios() {
    static std::map<std::string, std::vector<double>> r;
    return r;
}
std::map<std::string, double>& limits() {
    static std::map<std::string, double> l;
    return l;
}
void record(const std::string& name, double value, double limit) {
    ratios()[name].push_back(value);
    limits()[name] = limit;
}

// The sweep as doubles (for QCustomPlot) and as world points (for us), the same curve.
struct DataT {
    QVector<QCPGraphData> qcp;
    std::unique_ptr<PVtraceSegmentC> segment;
};

DataT makeData(bool noisy, int64_t n) {
    DataT d;
    d.qcp.resize(int(n));
    d.segment = std::make_unique<PVtraceSegmentC>(n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    PVpointT* p = d.segment->Points().data();
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        const double v = noisy ? u(rng) : std::sin(t * 6.283185307 * 5);
        d.qcp[int(i)] = QCPGraphData(t, v);
        p[i] = {int32_t(t * kW * kUnits), int32_t((1.2 - v) / 2.4 * kH * kUnits)};
    }
    // As point creation does for every long sweep.
    d.segment->SummarizeBlocks();
    return d;
}

// Our side: a view on an image device whose world is ten units per pixel, y down.
struct OursT {
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, kW, kH), gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    PVviewC view{PVrectT::Init(0, 0, kH * kUnits, kW * kUnits), PVrectT::Init(0, 0, kH * kUnits, kW * kUnits), 1.0, 1};
    PVrectT region = PVrectT::Init(0, 0, kH * kUnits, kW * kUnits);
    PVopcodeListT clipped;

    OursT() {
        gplot_set_world(dev.get(), 0, kH * kUnits, kW * kUnits, 0);
        holder->device = dev.get();
        view.SetDevice(holder);
    }
    void Decimate(PVtraceSegmentC& seg) {
        seg.ResetOutputLists();
        PVtraceAccumulatorT acc;
        PVlinearDecimatorC(PVcellMapperT::FromView(view), region).DecimateSegment(seg, acc);
    }
    // The page's part of a frame: the image cleared to the background.
    void Clear() {
        view.SetBackgroundColor(0);
        gplot_clear_clip_world(dev.get());
    }
    // The trace's part of a draw after decimation and clipping: the lines replayed, and kept as a layer
    // when `keep` (as the trace does when a drawing repeats the last one).
    void Stroke(int px, bool keep) {
        view.BeginDrawBatch();
        view.SetForegroundColor(1);
        view.SetLineWidth(px * kUnits);
        const bool keeping = keep && view.BeginLayer();
        PVlineReplayStateT st;
        pvs_replay_line_list(view, clipped, st);
        view.SetFillPattern(-1);
        if (keep) layers[px] = keeping ? view.EndLayer() : nullptr;
        view.EndDrawBatch();
        PVviewC::FlushPrimitiveBatch();
    }
    void Miss(PVtraceSegmentC& seg, int px) {
        Decimate(seg);
        PVtraceRegionClipperC(region, px * kUnits, 0, 1).ClipList(*seg.LineList(), clipped);
        Stroke(px, false);
    }
    // The trace's part of a redraw from the view cache: the kept layer put back.
    void Hit(int px) {
        if (layers[px]) view.DrawLayer(*layers[px]);
    }
    std::shared_ptr<const GPlotLayerT> layers[3];
};

// The memory floor: first, last, lowest and highest per pixel column in one plain pass.
struct ColumnT {
    int32_t first, last, lo, hi;
};
void plainPass(const PVtraceSegmentC& seg, std::vector<ColumnT>& cols) {
    const PVpointT* p = seg.Points().data();
    const int64_t n = seg.Count();
    std::fill(cols.begin(), cols.end(), ColumnT{INT32_MIN, 0, INT32_MAX, INT32_MIN});
    for (int64_t i = 0; i < n; ++i) {
        ColumnT& c = cols[size_t(std::min<int64_t>(p[i].x / kUnits, kW - 1))];
        if (c.first == INT32_MIN) c.first = p[i].y;
        c.last = p[i].y;
        c.lo = std::min(c.lo, p[i].y);
        c.hi = std::max(c.hi, p[i].y);
    }
}

struct QcpT {
    QCustomPlot plot;
    QImage image{kW, kH, QImage::Format_RGB32};
    explicit QcpT(const QVector<QCPGraphData>& data, int px) {
        plot.resize(kW, kH);
        QCPGraph* g = plot.addGraph();
        g->data()->set(data, true);
        g->setPen(QPen(Qt::black, px));
        if (px > 1) plot.setPlottingHint(QCP::phFastPolylines, true);
        plot.xAxis->setRange(0, 1);
        plot.yAxis->setRange(-1.2, 1.2);
    }
    void Replot() {
        QCPPainter painter(&image);
        plot.toPainter(&painter, kW, kH);
    }
};

void BM_TraceDraw(benchmark::State& state, bool noisy, int64_t n) {
    DataT data = makeData(noisy, n);
    const std::string tag = std::string(noisy ? "noise_" : "smooth_") + std::to_string(int(std::log10(double(n)) + 0.5));
    OursT ours;
    std::vector<ColumnT> cols(kW);
    QcpT qcp1(data.qcp, 1), qcp2(data.qcp, 2);
    double tQcp[3] = {}, tMiss[3] = {}, tHit = 0, tDec = 0, tFloor = 0;
    // QCustomPlot's 2-px replot of noise takes tens of seconds per frame even with the fast-polyline hint
    // on this machine: it is timed for 10^5 points only, one frame per repetition, and the larger noise
    // rows hold our 2-px miss to QCustomPlot's 1-px replot instead (a stricter comparison).
    const bool qcpWide = !(noisy && n > 100000);
    // Profiling our side alone: PVS_BENCH_OURS_ONLY=1 leaves QCustomPlot out (its ratios are then void).
    const bool oursOnly = qgetenv("PVS_BENCH_OURS_ONLY") == "1";
    int qcpWideFrames = 0;
    double tClear = 0, tMissTrace1 = 0, tKeep = 0;
    // That one long frame is timed before the loop, where it does not disturb the timing of ours.
    if (!oursOnly && qcpWide && noisy) {
        const auto s = Clock::now();
        qcp2.Replot();
        tQcp[2] += secondsSince(s);
        ++qcpWideFrames;
    }
    // One untimed frame of each side first, so that every timed frame finds warm caches and buffers that
    // have their size (the first frame after QCustomPlot's long one was several times slower).
    if (!oursOnly) {
        qcp1.Replot();
        if (qcpWide && !noisy) qcp2.Replot();
    }
    for (int px : {1, 2}) {
        ours.Clear();
        ours.Miss(*data.segment, px);
    }
    ours.Stroke(1, true);
    for (auto _ : state) {
        for (int px : {1, 2}) {
            auto s = Clock::now();
            if (oursOnly) {
            } else if (px == 1) {
                qcp1.Replot();
                tQcp[1] += secondsSince(s);
            } else if (qcpWide && !noisy) {
                qcp2.Replot();
                tQcp[2] += secondsSince(s);
                ++qcpWideFrames;
            }
            // A miss is a whole frame: the page cleared, then the trace decimated, clipped and stroked.
            s = Clock::now();
            ours.Clear();
            const auto t = Clock::now();
            ours.Miss(*data.segment, px);
            tMiss[px] += secondsSince(s);
            if (px != 1) continue;
            tMissTrace1 += secondsSince(t);
            // The first redraw of the same view strokes the cached lists again and keeps the layer.
            s = Clock::now();
            ours.Stroke(1, true);
            tKeep += secondsSince(s);
        }
        auto s = Clock::now();
        ours.Clear();
        tClear += secondsSince(s);
        s = Clock::now();
        ours.Hit(1);
        tHit += secondsSince(s);
        s = Clock::now();
        ours.Decimate(*data.segment);
        tDec += secondsSince(s);
        s = Clock::now();
        plainPass(*data.segment, cols);
        benchmark::DoNotOptimize(cols.data());
        tFloor += secondsSince(s);
    }
    const double it = double(state.iterations());
    // Per-frame times.
    double qcp[3] = {0, tQcp[1] / it, qcpWideFrames ? tQcp[2] / qcpWideFrames : tQcp[1] / it};
    for (int px : {1, 2}) {
        const std::string name = "draw_" + tag + "_" + std::to_string(px) + "px";
        const double miss = tMiss[px] / it, floor = tFloor / it;
        state.counters["qcp_ms_" + std::to_string(px)] = qcp[px] * 1e3;
        state.counters["miss_ms_" + std::to_string(px)] = miss * 1e3;
        if (0.5 * qcp[px] < floor)
            record(name + "_vs_floor", miss / floor, 1.5);
        else
            record(name + (px == 2 && !qcpWideFrames ? "_vs_qcustomplot_1px" : "_vs_qcustomplot"), miss / qcp[px], 0.5);
    }
    state.counters["floor_ms"] = tFloor * 1e3 / it;
    state.counters["decimate_ms"] = tDec * 1e3 / it;
    state.counters["hit_ms"] = tHit * 1e3 / it;
    state.counters["clear_ms"] = tClear * 1e3 / it;
    state.counters["layer_kb"] = ours.layers[1] ? double(ours.layers[1]->runs.size() * sizeof(GPlotLayerT::RunT)) / 1024 : 0;
    state.counters["keep_ms"] = tKeep * 1e3 / it;
    record("decimate_" + tag + "_vs_floor", tDec / tFloor, 3);
    // The trace's own work on both sides: the page is cleared once per frame whatever its traces do.
    record("cache_hit_" + tag + "_vs_miss", tHit / tMissTrace1, 0.05);
    record("pen_2px_" + tag + "_vs_1px", tMiss[2] / tMiss[1], 3);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (bool noisy : {false, true})
        for (int64_t n : {100000LL, 1000000LL, 10000000LL}) {
            const std::string name = std::string("BM_TraceDraw/") + (noisy ? "noise/" : "smooth/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), BM_TraceDraw, noisy, n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(n >= 10000000 ? 2 : 3)
                ->Repetitions(kRepetitions);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratios().empty()) return 1;
    for (auto& [name, r] : ratios()) {
        std::sort(r.begin(), r.end());
        std::printf("aim %s %.3f <= %.2f\n", name.c_str(), r[r.size() / 2], limits()[name]);
    }
    return 0;
}
