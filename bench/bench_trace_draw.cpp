// Drawing one linear trace into a 1920 x 1080 image, every figure a ratio measured in the same run, the
// two sides taking turns within each of five repetitions (each aim is the median ratio), every interval
// on the thread's CPU clock (another process's time slice is charged to neither side):
// - ours on a cache miss (page cleared, the sweep's segment decimated, clipped to the plot, stroked)
//   against QCustomPlot driven as its users drive it: replot() into its own paint buffer, default adaptive
//   sampling, the fast-polyline hint on, for a smooth sweep and uniform noise of 10^5, 10^6 and 10^7
//   points with a 1-px and a 2-px pen (aim draw_..._vs_qcustomplot at most 0.5 in every row). Both draw
//   the same picture: aliased lines on both sides, and QCustomPlot's axes, grid and margins left out (our
//   plot frame is not drawn either). The two pictures are compared pixel by pixel once per row: the share
//   of inked pixels that differ is printed (`# picture ...`), and the share with no ink of the other
//   within one pixel;
// - decimation alone against its floor. The trace is a real sweep on two linear axes, for which the
//   program keeps no world points: it holds the x and y doubles (and the block summary point creation
//   made of them at load, made here once with the data, as there), and its segment makes points from the
//   doubles when read. Every aim row times that segment (`made`), the miss rows too. The floor starts
//   from what the program holds: a running M4 pass over the doubles that puts each x through the same
//   axis transform (base + (value - minimum) x scale, rounded half up as the program rounds) to find its
//   pixel column and keeps the column's first, last, lowest and highest y in registers, y raw and
//   transformed once per column (the transform is monotone, so the results are those of every y
//   transformed and rounded); written point by point and four points at a time with vector compares and
//   minima, the faster of the two in each repetition being the floor. Both are checked whole against a
//   plain pass that transforms and rounds every point, and our decimation's records against a plain pass
//   over the same points in its own half-pixel cell columns (the same extreme cells in every column).
//   This is the fair floor: it is the least a program holding the same doubles must do to find each
//   column's extremes, and it gets no help from the summary, which our side paid for at load
//   (bench_trace_points times that) and reads to pass over whole blocks inside one column (aim at most
//   1.5). Printed without an aim: decimating a segment that keeps its int32 world points (the path of
//   every other sweep) against the same running pass over those points, and the four-at-a-time pass
//   against the point-by-point one;
// - a redraw from the view cache (same window, same zoom: the layer kept by the first redraw put back)
//   against the trace's part of a miss (decimating, clipping, stroking); the page's clear, the same for
//   both and for every trace of the page, is timed apart (aim at most 0.05). The first redraw, which
//   strokes the cached lists again while keeping the layer, is reported as keep_ms; the floor of the
//   put back is printed (`# floor ...`): the very pixels the put back changes, known in advance as runs
//   of one colour per row, written into the same image after the same clear with the widest stores
//   (and, for comparison, with std::fill_n), taking turns with the put back; a dense trace's layer holds
//   most of the plot's pixels, which no put back can write faster;
// - the 2-px pen against the 1-px pen on a miss (aim at most 3: no cliff for wide pens);
// - a polyline shape trace against a data trace of the same 10^6 points in one rectangular plot, each
//   drawn whole through its Draw: on a view-cache miss (aim at most 2), from the view cache (aim at most
//   1.5: the polyline is no shape of 10^6 separately stroked vertices) and after new data, when the
//   polyline reads its vertices again (aim at most 2.5);
// - a rectangular plot of 50 traces with a legend beside it against the same plot without one, the whole
//   plot redrawn from the view cache (aim at most 1.2: the legend's table is laid out once, not per draw).
// Build with -DCMAKE_BUILD_TYPE=Release and run by hand when the machine is quiet; the program ends with
// one `aim NAME MEASURED <= LIMIT` line per aim, the same names in every run.
#include "BenchAims.h"
#include "BenchCpuClock.h"
#include "BenchHeadless.h"
#include "BenchMemoryLink.h"
#include "data/PVexpressC.h"
#include "model/PVgocFactoryC.h"
#include "plot/PVlegendC.h"
#include "plot/RcsC.h"
#include "plotdev/GPixelFill.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "render/PVcellMapperT.h"
#include "render/PVlinearDecimatorC.h"
#include "render/PVtracePointMaker.h"
#include "render/PVtraceRegionClipperC.h"
#include "render/PVtraceReplay.h"
#include "shape/PVpolylineTraceC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVdeviceRefT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <QApplication>
#include <emmintrin.h>
#include <QImage>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1920, kH = 1080, kUnits = 10; // ten world units per device pixel
// PVS_BENCH_REPETITIONS=N runs more repetitions than five (for a profile of a row).
const int kRepetitions = std::max(5, qEnvironmentVariableIntValue("PVS_BENCH_REPETITIONS"));

// Every interval on the thread's CPU clock, so that a busy machine weighs on both sides alike.
using Clock = bench::ThreadCpuClock;
using bench::secondsSince;

std::string tagOf(bool noisy, int64_t n) {
    return std::string(noisy ? "noise_" : "smooth_") + std::to_string(int(std::log10(double(n)) + 0.5));
}

// The two axes as the program transforms them: x in [0, 1] across the page, y in [-1.2, 1.2] up it.
constexpr pvs_points::LinearAxis kAxisX{0, 0, double(kW * kUnits)};
constexpr pvs_points::LinearAxis kAxisY{1.2 / 2.4 * kH * kUnits, 0, -double(kH * kUnits) / 2.4};

// The sweep as doubles (for QCustomPlot) and as world points (for us), the same curve; and as a segment
// that makes its points from the doubles when read, as the program's real sweeps on linear axes do.
struct DataT {
    QVector<QCPGraphData> qcp;
    std::unique_ptr<PVtraceSegmentC> segment;
    std::vector<double> xs, ys;
    std::unique_ptr<PVtraceSegmentC> made;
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
        p[i] = {kAxisX(t), kAxisY(v)};
    }
    // As point creation does for every long sweep.
    d.segment->SummarizeBlocks();
    d.xs.resize(size_t(n)), d.ys.resize(size_t(n));
    for (int64_t i = 0; i < n; ++i) d.xs[size_t(i)] = d.qcp[int(i)].key, d.ys[size_t(i)] = d.qcp[int(i)].value;
    auto source = std::make_unique<PVpointSourceT>();
    source->onX = d.xs.data(), source->onY = d.ys.data();
    source->mapX = {kAxisX.base, kAxisX.minimum, kAxisX.scale};
    source->mapY = {kAxisY.base, kAxisY.minimum, kAxisY.scale};
    d.made = std::make_unique<PVtraceSegmentC>();
    // Its x extent and block summary, as point creation makes them.
    d.made->minX = INT32_MAX, d.made->maxX = INT32_MIN;
    pvs_points::summarizeSource(*source, n, d.made->minX, d.made->maxX, d.made->BlocksToWrite(n));
    d.made->KeepNoPoints(n, std::move(source));
    d.made->BlocksWritten();
    return d;
}

// What a put back changes, known in advance (changedInk).
struct FloorInkT {
    std::vector<GFillRunT> runs, longRuns;
    std::vector<GPlotLayerT::PixelT> pixels;
    int64_t count = 0; // pixels in all
};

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
    // The floor of the put back (FloorInkT), written straight into the image: every run with the widest
    // stores, the long runs so and the short ones pixel by pixel, or every run with std::fill_n as the
    // compiler makes it.
    enum FloorE { kWideRuns, kWideSplit, kFillN };
    void FloorFill(const FloorInkT& ink, FloorE how) {
        QImage& image = *dev->image;
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        switch (how) {
        case kWideRuns:
            gplot_fill32_runs(bits, stride, ink.runs.data(), ink.runs.size());
            break;
        case kWideSplit: {
            gplot_fill32_runs(bits, stride, ink.longRuns.data(), ink.longRuns.size());
            auto* pixels = reinterpret_cast<uint32_t*>(bits);
            for (const GPlotLayerT::PixelT& p : ink.pixels) pixels[p.index] = p.argb;
            break;
        }
        case kFillN:
            for (const GFillRunT& r : ink.runs)
                std::fill_n(reinterpret_cast<uint32_t*>(bits + r.y * stride) + r.x, r.length, r.argb);
            break;
        }
    }
    // Untimed after a floor: the device told where its picture holds ink, so that the next clear clears it.
    void MarkFloorInk() {
        if (layers[1]) dev->ink.MarkRuns(layers[1]->tiles, layers[1]->tileTableSize);
    }
    const QImage& Picture() const { return *dev->image; }
    std::shared_ptr<const GPlotLayerT> layers[3];
};

// First, last, lowest and highest y of one pixel column; an empty column has first INT32_MIN.
struct ColumnT {
    int32_t first, last, lo, hi;
    bool operator==(const ColumnT&) const = default;
};
constexpr ColumnT kEmptyColumn{INT32_MIN, 0, INT32_MAX, INT32_MIN};

int32_t pixelOf(int32_t worldX) { return std::clamp(worldX / kUnits, 0, kW - 1); }
int32_t columnOf(const PVpointT& p) { return pixelOf(p.x); }

// The sweep as the program holds it: x and y as doubles, and each axis's transform to world units.
struct SweepT {
    const double* xs;
    const double* ys;
    int64_t n;
    pvs_points::LinearAxis ax, ay;
};

// The floor of decimation: a running M4 pass over the doubles. Each x goes through its axis transform,
// rounded as the program rounds, to its pixel column; y is kept raw (lowest, highest, first, last) and
// transformed once per column as it is stored: the transform is monotone (decreasing for a y axis that
// runs down), so the rounded extremes are the extremes of the rounded values.
struct DoubleColumnT {
    double first, last, lo, hi;
};
void storeColumn(const SweepT& s, int32_t at, const DoubleColumnT& c, std::vector<ColumnT>& cols) {
    const bool down = s.ay.scale < 0;
    cols[size_t(at)] = {s.ay(c.first), s.ay(c.last), s.ay(down ? c.hi : c.lo), s.ay(down ? c.lo : c.hi)};
}

// Point by point, the open column in registers (scalar, as runningM4 below).
[[gnu::optimize("no-tree-slp-vectorize")]] void runningM4Doubles(const SweepT& s, std::vector<ColumnT>& cols) {
    std::fill(cols.begin(), cols.end(), kEmptyColumn);
    if (s.n == 0) return;
    const pvs_points::LinearAxis ax = s.ax;
    const double* xs = s.xs;
    const double* ys = s.ys;
    int32_t at = pixelOf(ax(xs[0]));
    double first = ys[0], last = first, lo = first, hi = first;
    for (int64_t i = 1; i < s.n; ++i) {
        const int32_t x = pixelOf(ax(xs[i]));
        const double y = ys[i];
        if (x != at) [[unlikely]] {
            storeColumn(s, at, {first, last, lo, hi}, cols);
            at = x;
            first = last = lo = hi = y;
            continue;
        }
        last = y;
        lo = y < lo ? y : lo;
        hi = y > hi ? y : hi;
    }
    storeColumn(s, at, {first, last, lo, hi}, cols);
}

// Four points at a time where all four stay in the open column: their x tested against the column's
// bounds before rounding (round half up puts v in world column [a, b] exactly when a <= v + 0.5 < b + 1),
// their y folded with vector minimum and maximum; the stretch where a column ends goes point by point.
// Its steps are inlined at every level: at -O2 the compiler left the point step out of line, which kept
// the open column in memory and made the floor about a third slower than at -O3, flattering us.
[[gnu::flatten]] void runningM4DoublesBy4(const SweepT& s, std::vector<ColumnT>& cols) {
    std::fill(cols.begin(), cols.end(), kEmptyColumn);
    if (s.n == 0) return;
    const pvs_points::LinearAxis ax = s.ax;
    const double* xs = s.xs;
    const double* ys = s.ys;
    const __m128d bx = _mm_set1_pd(ax.base), mx = _mm_set1_pd(ax.minimum), sx = _mm_set1_pd(ax.scale);
    const __m128d half = _mm_set1_pd(0.5);
    int32_t at = pixelOf(ax(xs[0]));
    double first = ys[0], last = ys[0];
    __m128d lo = _mm_set1_pd(ys[0]), hi = lo;
    // The half-up bounds of the open column (the outer columns take everything beyond them).
    __m128d from, below;
    auto bounds = [&] {
        from = _mm_set1_pd(at == 0 ? -INFINITY : double(at) * kUnits);
        below = _mm_set1_pd(at == kW - 1 ? INFINITY : double(at + 1) * kUnits);
    };
    auto store = [&] {
        alignas(16) double l[2], h[2];
        _mm_store_pd(l, lo), _mm_store_pd(h, hi);
        storeColumn(s, at, {first, last, std::min(l[0], l[1]), std::max(h[0], h[1])}, cols);
    };
    auto step = [&](int64_t i) {
        const int32_t x = pixelOf(ax(xs[i]));
        const double y = ys[i];
        if (x != at) {
            store();
            at = x;
            bounds();
            first = last = y;
            lo = hi = _mm_set1_pd(y);
            return;
        }
        last = y;
        lo = _mm_min_sd(lo, _mm_set_sd(y)), hi = _mm_max_sd(hi, _mm_set_sd(y));
    };
    bounds();
    int64_t i = 1;
    for (; i + 4 <= s.n; i += 4) {
        const __m128d t0 = _mm_add_pd(_mm_add_pd(bx, _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(xs + i), mx), sx)), half);
        const __m128d t1 =
            _mm_add_pd(_mm_add_pd(bx, _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(xs + i + 2), mx), sx)), half);
        const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(t0, from), _mm_cmplt_pd(t0, below)),
                                      _mm_and_pd(_mm_cmpge_pd(t1, from), _mm_cmplt_pd(t1, below)));
        if (_mm_movemask_pd(in) != 3) [[unlikely]] {
            for (int k = 0; k < 4; ++k) step(i + k);
            continue;
        }
        const __m128d y0 = _mm_loadu_pd(ys + i), y1 = _mm_loadu_pd(ys + i + 2);
        lo = _mm_min_pd(lo, _mm_min_pd(y0, y1));
        hi = _mm_max_pd(hi, _mm_max_pd(y0, y1));
        last = ys[i + 3];
    }
    for (; i < s.n; ++i) step(i);
    store();
}

// The same results the plain way: every point transformed and rounded on both axes, any order of x.
void plainColumns(const SweepT& s, std::vector<ColumnT>& cols) {
    std::fill(cols.begin(), cols.end(), kEmptyColumn);
    for (int64_t i = 0; i < s.n; ++i) {
        ColumnT& c = cols[size_t(pixelOf(s.ax(s.xs[i])))];
        const int32_t y = s.ay(s.ys[i]);
        if (c.first == INT32_MIN) c.first = y;
        c.last = y;
        c.lo = std::min(c.lo, y);
        c.hi = std::max(c.hi, y);
    }
}

// The floor over kept world points, printed beside: a running M4 pass over int32 points in x order.
// The scalar floors are kept scalar: left to itself, the compiler packs the column's four values into
// one vector register for the column's store and shuffles it for every point, at several times the cost.
[[gnu::optimize("no-tree-slp-vectorize")]] void runningM4(const PVtraceSegmentC& seg, std::vector<ColumnT>& cols) {
    const PVpointT* p = seg.Points().data();
    const int64_t n = seg.Count();
    std::fill(cols.begin(), cols.end(), kEmptyColumn);
    if (n == 0) return;
    int32_t at = columnOf(p[0]);
    int32_t first = p[0].y, last = first, lo = first, hi = first;
    for (int64_t i = 1; i < n; ++i) {
        const int32_t x = columnOf(p[i]), y = p[i].y;
        if (x != at) [[unlikely]] {
            cols[size_t(at)] = {first, last, lo, hi};
            at = x;
            first = last = lo = hi = y;
            continue;
        }
        last = y;
        lo = y < lo ? y : lo;
        hi = y > hi ? y : hi;
    }
    cols[size_t(at)] = {first, last, lo, hi};
}

// The same results the plain way (any order of x), to check the floor against once per row.
void plainPointColumns(const PVtraceSegmentC& seg, std::vector<ColumnT>& cols) {
    std::fill(cols.begin(), cols.end(), kEmptyColumn);
    for (const PVpointT& p : seg.Points()) {
        ColumnT& c = cols[size_t(columnOf(p))];
        if (c.first == INT32_MIN) c.first = p.y;
        c.last = p.y;
        c.lo = std::min(c.lo, p.y);
        c.hi = std::max(c.hi, p.y);
    }
}

// Our decimation's drawing records against the same data, cell column by cell column. Decimation works in
// half-pixel cells (which straddle the pixel columns of the floor): each cell column keeps the first point
// that reaches its highest and its lowest cell, so the records of every cell column span exactly the
// cells the sweep's points span there, and a cell column without points has none. The points are the
// doubles through the two axis transforms, mapped to cells as the view maps them. Answers the first cell
// column that disagrees, or INT32_MIN.
int32_t disagreeingCellColumn(const PVopcodeListT& lines, const SweepT& s, const PVcellMapperT& map) {
    // Cell columns of the page and a few beyond it on either side.
    constexpr int32_t kMargin = 8, kCells = 2 * kW + 2 * kMargin;
    struct SpanT {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        bool operator==(const SpanT&) const = default;
    };
    std::vector<SpanT> data(kCells), ours(kCells);
    auto add = [&](std::vector<SpanT>& spans, const PVpointT& world) {
        const PVpointT c = map.Cell(world);
        SpanT& k = spans[size_t(std::clamp(c.x + kMargin, 0, kCells - 1))];
        k.lo = std::min(k.lo, c.y), k.hi = std::max(k.hi, c.y);
    };
    for (int64_t i = 0; i < s.n; ++i) add(data, {s.ax(s.xs[i]), s.ay(s.ys[i])});
    for (const PVopcodeRecT& r : lines) add(ours, {r.x, r.y});
    for (int32_t k = 0; k < kCells; ++k)
        if (!(data[size_t(k)] == ours[size_t(k)])) return k - kMargin;
    return INT32_MIN;
}

// QCustomPlot as its users drive it: a widget of the picture's size replotted into its own paint
// buffer, with the fast-polyline hint, aliased like ours, and only the plot area (no axes, grid or
// margins) so that both pictures hold the same trace.
struct QcpT {
    QCustomPlot plot;
    explicit QcpT(const QVector<QCPGraphData>& data, int px) {
        plot.resize(kW, kH);
        plot.setPlottingHint(QCP::phFastPolylines, true);
        plot.setAntialiasedElements(QCP::aeNone);
        plot.setNotAntialiasedElements(QCP::aeAll);
        plot.plotLayout()->setMargins(QMargins(0, 0, 0, 0));
        plot.axisRect()->setAutoMargins(QCP::msNone);
        plot.axisRect()->setMargins(QMargins(0, 0, 0, 0));
        for (QCPAxis* a : plot.axisRect()->axes()) {
            a->setVisible(false);
            a->grid()->setVisible(false);
        }
        QCPGraph* g = plot.addGraph();
        g->data()->set(data, true);
        g->setPen(QPen(Qt::black, px));
        g->setAntialiased(false);
        plot.xAxis->setRange(0, 1);
        plot.yAxis->setRange(-1.2, 1.2);
    }
    void Replot() { plot.replot(QCustomPlot::rpImmediateRefresh); }
    // What the widget shows from its buffer (untimed).
    QImage Picture() { return plot.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// How two pictures differ: the share of pixels inked in either that only one of them inks, and the
// share inked in either with no ink of the other within one pixel (a line placed one pixel apart by a
// different rounding counts in the first only). Ours inks what differs from its cleared page, theirs
// dark on white.
struct DifferenceT {
    double exact = 0, beyondOnePixel = 0;
};
DifferenceT pictureDifference(const QImage& ours, QRgb background, const QImage& theirs) {
    const int w = std::min(ours.width(), theirs.width()), h = std::min(ours.height(), theirs.height());
    std::vector<uint8_t> a(size_t(w) * size_t(h)), b(a.size());
    for (int y = 0; y < h; ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            a[size_t(y) * size_t(w) + size_t(x)] = (pa[x] | 0xff000000) != (background | 0xff000000);
            b[size_t(y) * size_t(w) + size_t(x)] = qGray(pb[x]) < 128;
        }
    }
    auto near = [&](const std::vector<uint8_t>& m, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < w && v < h && m[size_t(v) * size_t(w) + size_t(u)]) return true;
            }
        return false;
    };
    int64_t inked = 0, differ = 0, far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inkA = a[size_t(y) * size_t(w) + size_t(x)], inkB = b[size_t(y) * size_t(w) + size_t(x)];
            inked += inkA || inkB;
            differ += inkA != inkB;
            far += (inkA && !near(b, x, y)) || (inkB && !near(a, x, y));
        }
    DifferenceT d;
    if (inked) d.exact = double(differ) / double(inked), d.beyondOnePixel = double(far) / double(inked);
    return d;
}

// What a put back changes, as a plain program would know it in advance: the pixels `after` changes from
// `before` as runs of one colour per row, and the same split as a kept layer splits them, the long runs
// apart from the pixels of the short ones (which the wide fill writes faster than as short runs).
FloorInkT changedInk(const QImage& before, const QImage& after) {
    FloorInkT ink;
    const uint32_t stridePx = uint32_t(after.bytesPerLine() / 4);
    for (int y = 0; y < after.height(); ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(after.constScanLine(y));
        for (int x = 0; x < after.width();) {
            if (a[x] == b[x]) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e < after.width() && a[e] != b[e] && b[e] == b[x]) ++e;
            ink.runs.push_back({y, x, e - x, b[x]});
            if (e - x >= GPlotLayerT::kLongRun)
                ink.longRuns.push_back(ink.runs.back());
            else
                for (int k = x; k < e; ++k) ink.pixels.push_back({uint32_t(y) * stridePx + uint32_t(k), b[x]});
            ink.count += e - x;
            x = e;
        }
    }
    return ink;
}

void BM_TraceDraw(benchmark::State& state, bool noisy, int64_t n) {
    DataT data = makeData(noisy, n);
    const std::string tag = tagOf(noisy, n);
    // The segment as the program builds it for this sweep: every aim times it. The one that keeps its
    // points is timed beside for `#` lines only.
    PVtraceSegmentC& made = *data.made;
    if (!made.MakesPoints()) {
        bench::Aims().Fail(tag + ": the sweep's segment keeps its points");
        return;
    }
    const SweepT sweep{data.xs.data(), data.ys.data(), n, kAxisX, kAxisY};
    OursT ours;
    std::vector<ColumnT> cols(kW), check(kW);
    QcpT qcp1(data.qcp, 1), qcp2(data.qcp, 2);
    QcpT* qcp[3] = {nullptr, &qcp1, &qcp2};
    // Profiling our side alone: PVS_BENCH_OURS_ONLY=1 leaves QCustomPlot out (its ratios are then void).
    const bool oursOnly = qgetenv("PVS_BENCH_OURS_ONLY") == "1";
    // Untimed: one frame of each side, so that every timed frame finds warm caches and buffers of their
    // size; the pictures compared; the floor's results checked.
    for (int px : {1, 2}) {
        ours.Clear();
        const QRgb background = ours.Picture().pixel(0, 0);
        ours.Miss(made, px);
        if (oursOnly) continue;
        qcp[px]->Replot();
        const QImage theirs = qcp[px]->Picture();
        const DifferenceT d = pictureDifference(ours.Picture(), background, theirs);
        // PVS_BENCH_PICTURES=DIR keeps both pictures of every row for a look.
        if (const QByteArray dir = qgetenv("PVS_BENCH_PICTURES"); !dir.isEmpty()) {
            const QString stem = QString::fromUtf8(dir) + "/" + QString::fromStdString(tag) + "_" + QString::number(px);
            ours.Picture().save(stem + "px_ours.png");
            theirs.save(stem + "px_qcustomplot.png");
        }
        std::printf("# picture %s_%dpx: %.2f%% of the inked pixels differ from QCustomPlot's, %.2f%% by more "
                    "than one pixel\n",
                    tag.c_str(), px, 100 * d.exact, 100 * d.beyondOnePixel);
        state.counters["picture_differs_pct_" + std::to_string(px)] = 100 * d.exact;
        state.counters["picture_far_pct_" + std::to_string(px)] = 100 * d.beyondOnePixel;
    }
    // The floors checked whole against the plain per-column pass over the same data, and our decimation's
    // records against the floor's columns.
    plainColumns(sweep, check);
    for (auto floor : {runningM4Doubles, runningM4DoublesBy4}) {
        floor(sweep, cols);
        if (cols != check) {
            state.SkipWithError("the running M4 pass disagrees with the plain per-column pass");
            bench::Aims().Fail(tag + ": the running M4 pass disagrees with the plain per-column pass");
            return;
        }
    }
    ours.Decimate(made);
    if (const int32_t k = disagreeingCellColumn(*made.LineList(), sweep, PVcellMapperT::FromView(ours.view));
        k != INT32_MIN) {
        state.SkipWithError("decimation's records disagree with the data");
        bench::Aims().Fail(tag + ": decimation's records disagree with the data in cell column " + std::to_string(k));
        return;
    }
    runningM4(*data.segment, cols);
    plainPointColumns(*data.segment, check);
    if (cols != check) {
        state.SkipWithError("the running M4 pass over points disagrees with the plain per-column pass");
        bench::Aims().Fail(tag + ": the running M4 pass over points disagrees with the plain per-column pass");
        return;
    }
    ours.Miss(made, 2);
    ours.Stroke(1, true);
    // The floor of a redraw from the view cache: a plain program that knows exactly which pixels the layer
    // sets writes them, row by row as runs of one colour, into the same image after the same clear. Its
    // runs are taken from what a put back changes, and checked to give the same picture.
    ours.Clear();
    const QImage cleared = ours.Picture().copy();
    ours.Hit(1);
    const QImage hitPicture = ours.Picture().copy();
    const FloorInkT floorInk = changedInk(cleared, hitPicture);
    for (auto how : {OursT::kWideRuns, OursT::kWideSplit, OursT::kFillN}) {
        ours.Clear();
        ours.FloorFill(floorInk, how);
        ours.MarkFloorInk();
        if (ours.Picture() != hitPicture) {
            state.SkipWithError("the floor's runs do not give the put back's picture");
            bench::Aims().Fail(tag + ": the floor's runs do not give the put back's picture");
            return;
        }
    }
    double tQcp[3] = {}, tMiss[3] = {}, tHit = 0, tDec = 0, tFloor = 0, tClear = 0, tMissTrace1 = 0, tKeep = 0;
    double tHitFloor = 0, tHitFloorPlain = 0, tKept = 0, tPointFloor = 0;
    // Per repetition, for the floor's line: put back, floor, std::fill_n, and the floor's share of the trace's
    // part of a miss.
    std::vector<double> hits, floors, fillNs, floorShares;
    // Per repetition: decimating kept points against the running M4 pass over them, and the faster of the
    // two passes over the doubles against the plain one.
    std::vector<double> keptOverPointFloor, by4OverPlain;
    int round = 0;
    for (auto _ : state) {
        const bool qcpFirst = (++round % 2) == 1;
        double q[3] = {}, m[3] = {}, trace1 = 0;
        for (int px : {1, 2}) {
            auto timeQcp = [&] {
                if (oursOnly) return;
                const auto s = Clock::now();
                qcp[px]->Replot();
                q[px] = secondsSince(s);
            };
            if (qcpFirst) timeQcp();
            // A miss is a whole frame: the page cleared, then the trace decimated, clipped and stroked.
            auto s = Clock::now();
            ours.Clear();
            const auto t = Clock::now();
            ours.Miss(made, px);
            m[px] = secondsSince(s);
            if (px == 1) trace1 = secondsSince(t);
            if (!qcpFirst) timeQcp();
            if (px != 1) continue;
            // The first redraw of the same view strokes the cached lists again and keeps the layer.
            s = Clock::now();
            ours.Stroke(1, true);
            tKeep += secondsSince(s);
        }
        // The put back and its floors in turns, each after the page's clear; the floor of a repetition is
        // the faster of the two wide fills.
        constexpr int kPutBack = 3; // after the three floors of OursT::FloorE
        double fills[4] = {};
        auto s = Clock::now();
        for (int k = 0; k < 4; ++k) {
            const int what = (k + round) % 4;
            s = Clock::now();
            ours.Clear();
            if (k == 0) tClear += secondsSince(s);
            s = Clock::now();
            if (what == kPutBack)
                ours.Hit(1);
            else
                ours.FloorFill(floorInk, OursT::FloorE(what));
            fills[what] = secondsSince(s);
            if (what != kPutBack) ours.MarkFloorInk();
        }
        const double hit = fills[kPutBack], hitFloor = std::min(fills[OursT::kWideRuns], fills[OursT::kWideSplit]);
        tHitFloor += hitFloor, tHitFloorPlain += fills[OursT::kFillN];
        hits.push_back(hit), floors.push_back(hitFloor), fillNs.push_back(fills[OursT::kFillN]);
        // Decimation and its floors in turns: ours of the sweep's segment, the two passes over the doubles;
        // then, for the `#` line, ours of kept points and the pass over them.
        double dec = 0, floor = 0, floorPlain = 0, floorBy4 = 0, kept = 0, pointFloor = 0;
        for (int k = 0; k < 3; ++k) {
            const int what = (k + round) % 3;
            s = Clock::now();
            if (what == 0) {
                ours.Decimate(made);
                dec = secondsSince(s);
            } else if (what == 1) {
                runningM4Doubles(sweep, cols);
                benchmark::DoNotOptimize(cols.data());
                floorPlain = secondsSince(s);
            } else {
                runningM4DoublesBy4(sweep, cols);
                benchmark::DoNotOptimize(cols.data());
                floorBy4 = secondsSince(s);
            }
        }
        floor = std::min(floorPlain, floorBy4);
        by4OverPlain.push_back(floorBy4 / floorPlain);
        for (int k = 0; k < 2; ++k) {
            s = Clock::now();
            if ((k == 0) == qcpFirst) {
                ours.Decimate(*data.segment);
                kept = secondsSince(s);
            } else {
                runningM4(*data.segment, cols);
                benchmark::DoNotOptimize(cols.data());
                pointFloor = secondsSince(s);
            }
        }
        keptOverPointFloor.push_back(kept / pointFloor);
        tKept += kept, tPointFloor += pointFloor;
        for (int px : {1, 2}) {
            tQcp[px] += q[px], tMiss[px] += m[px];
            if (!oursOnly)
                bench::Aims().Record("draw_" + tag + "_" + std::to_string(px) + "px_vs_qcustomplot", m[px] / q[px]);
        }
        tHit += hit, tDec += dec, tFloor += floor, tMissTrace1 += trace1;
        floorShares.push_back(hitFloor / trace1);
        bench::Aims().Record("decimate_" + tag + "_vs_running_m4", dec / floor);
        // The trace's own work on both sides: the page is cleared once per frame whatever its traces do.
        bench::Aims().Record("cache_hit_" + tag + "_vs_miss", hit / trace1);
        bench::Aims().Record("pen_2px_" + tag + "_vs_1px", m[2] / m[1]);
    }
    const double it = double(state.iterations());
    for (int px : {1, 2}) {
        state.counters["qcp_ms_" + std::to_string(px)] = tQcp[px] * 1e3 / it;
        state.counters["miss_ms_" + std::to_string(px)] = tMiss[px] * 1e3 / it;
    }
    state.counters["m4_ms"] = tFloor * 1e3 / it;
    state.counters["decimate_ms"] = tDec * 1e3 / it;
    state.counters["decimate_kept_ms"] = tKept * 1e3 / it;
    state.counters["m4_points_ms"] = tPointFloor * 1e3 / it;
    state.counters["hit_ms"] = tHit * 1e3 / it;
    state.counters["hit_floor_ms"] = tHitFloor * 1e3 / it;
    state.counters["hit_floor_fill_n_ms"] = tHitFloorPlain * 1e3 / it;
    const auto ms = [](const std::vector<double>& v) { return bench::AimsC::Median(v) * 1e3; };
    std::printf("# floor cache_hit_%s %.3g: the layer's %lld pixels (%zu runs, %zu of them long) written into the "
                "cleared picture take %.3f ms (%.3f with std::fill_n), the put back %.3f ms (medians)\n",
                tag.c_str(), bench::AimsC::Median(floorShares), (long long)floorInk.count, floorInk.runs.size(),
                floorInk.longRuns.size(), ms(floors), ms(fillNs), ms(hits));
    // No aim: a segment that keeps its world points (the program's path for sweeps that are not real
    // sweeps on linear axes), against the running M4 pass over those points.
    std::printf("# decimate_kept_points_%s_vs_running_m4_over_points %.3g (median); the floor's pass four "
                "points at a time takes %.3g of its plain pass\n",
                tag.c_str(), bench::AimsC::Median(keptOverPointFloor), bench::AimsC::Median(by4OverPlain));
    state.counters["clear_ms"] = tClear * 1e3 / it;
    state.counters["layer_kb"] = ours.layers[1] ? double(ours.layers[1]->runs.size() * sizeof(GPlotLayerT::RunT) +
                                                         ours.layers[1]->pixels.size() * sizeof(GPlotLayerT::PixelT)) /
                                                      1024
                                                : 0;
    state.counters["keep_ms"] = tKeep * 1e3 / it;
}

// A rectangular plot on a page holding a data trace and a polyline shape trace over the same sweep, laid
// out by one draw of the plot.
struct ShapePlotT {
    PVpageOwnerC document;
    BenchMemoryLinkC link;
    RcsC* plot = nullptr;
    PVrectTraceC* data = nullptr;
    PVpolylineTraceC* polyline = nullptr;

    explicit ShapePlotT(int64_t n) : link(n, 1.0, "x") {
        pvs_register_plot_kinds();
        PVgocFactoryC factory(document.Pages().at(0));
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        document.Pages().at(0)->AddKid(plot);
        plot->Set("Right", PVvalT::InitInt(kW * kUnits));
        plot->Set("Bottom", PVvalT::InitInt(kH * kUnits));
        plot->CreateAxis(1, "X Axis");
        plot->CreateAxis(2, "Y Axis");
        auto make = [&](int32_t bits) {
            auto* e = new PVexpressC(&link, "v", "v", 0);
            e->SetQuiet(true);
            e->Activate();
            return plot->CreateTrace(e, "X Axis", "Y Axis", bits);
        };
        data = dynamic_cast<PVrectTraceC*>(make(0));
        polyline = dynamic_cast<PVpolylineTraceC*>(make(32));
    }
    ~ShapePlotT() { document.Pages().at(0)->DeleteAllKids(); }
};

void BM_ShapeTraceDraw(benchmark::State& state, int64_t n) {
    OursT ours;
    ours.view.SetWindowId(1);
    ShapePlotT world(n);
    if (!world.plot || !world.data || !world.polyline) {
        bench::Aims().Fail("the plot or its traces were not made");
        return;
    }
    world.plot->Draw(&ours.view, nullptr);
    // Untimed: each trace drawn once, so that the polyline has read its vertices before it is asked which
    // path it takes (the plot's draw above lays out the axes and draws neither trace) and every timed draw
    // starts alike.
    world.data->Draw(&ours.view, nullptr);
    world.polyline->Draw(&ours.view, nullptr);
    if (!world.polyline->UsesLinearPath()) bench::Aims().Fail("the polyline does not draw through the data path");
    const std::string tag = std::to_string(int(std::log10(double(n)) + 0.5));
    double tMiss[2] = {}, tHit[2] = {}, tNew[2] = {};
    bool polylineFirst = false;
    for (auto _ : state) {
        polylineFirst = !polylineFirst;
        double miss[2], hit[2], fresh[2];
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == polylineFirst ? 1 : 0;
            PVrectTraceC* t = side ? static_cast<PVrectTraceC*>(world.polyline) : world.data;
            t->DropAllViewCaches();
            auto s = Clock::now();
            t->Draw(&ours.view, nullptr);
            miss[side] = secondsSince(s);
            // The first redraw keeps the layer, the next ones put it back.
            t->Draw(&ours.view, nullptr);
            s = Clock::now();
            t->Draw(&ours.view, nullptr);
            hit[side] = secondsSince(s);
            t->DeleteOldData();
            s = Clock::now();
            t->CreatePoints();
            t->Draw(&ours.view, nullptr);
            fresh[side] = secondsSince(s);
        }
        for (int side : {0, 1}) tMiss[side] += miss[side], tHit[side] += hit[side], tNew[side] += fresh[side];
        bench::Aims().Record("polyline_" + tag + "_miss_vs_data_trace", miss[1] / miss[0]);
        bench::Aims().Record("polyline_" + tag + "_cache_vs_data_trace", hit[1] / hit[0]);
        bench::Aims().Record("polyline_" + tag + "_new_data_vs_data_trace", fresh[1] / fresh[0]);
    }
    const double it = double(state.iterations());
    const char* sides[] = {"data_", "polyline_"};
    for (int side : {0, 1}) {
        state.counters[std::string(sides[side]) + "miss_ms"] = tMiss[side] * 1e3 / it;
        state.counters[std::string(sides[side]) + "cache_ms"] = tHit[side] * 1e3 / it;
        state.counters[std::string(sides[side]) + "new_data_ms"] = tNew[side] * 1e3 / it;
    }
}

// A rectangular plot of 50 traces over the same sweep, with or without a legend beside it.
struct LegendPlotT {
    PVpageOwnerC document;
    BenchMemoryLinkC link;
    RcsC* plot = nullptr;
    PVlegendC* legend = nullptr;

    LegendPlotT(int64_t n, bool withLegend) : link(n, 1.0, "x") {
        pvs_register_plot_kinds();
        PVgocFactoryC factory(document.Pages().at(0));
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        document.Pages().at(0)->AddKid(plot);
        // Room right of the plot for the legend.
        plot->Set("Right", PVvalT::InitInt(kW * kUnits * 3 / 4));
        plot->Set("Bottom", PVvalT::InitInt(kH * kUnits));
        plot->CreateAxis(1, "X Axis");
        plot->CreateAxis(2, "Y Axis");
        for (int k = 0; k < 50; ++k) {
            auto* e = new PVexpressC(&link, "v", "v", 0);
            e->SetQuiet(true);
            e->Activate();
            plot->CreateTrace(e, "X Axis", "Y Axis", 0);
        }
        if (!withLegend) return;
        IterIdC it;
        if (plot->GetNew("Legend", it, PVvalT::Null(), PVvalT::Null()))
            legend = dynamic_cast<PVlegendC*>(it.GetObject());
    }
    ~LegendPlotT() { document.Pages().at(0)->DeleteAllKids(); }
};

void BM_LegendPlotRedraw(benchmark::State& state, int64_t n) {
    OursT ours;
    ours.view.SetWindowId(1);
    LegendPlotT bare(n, false), withLegend(n, true);
    if (!bare.plot || !withLegend.plot || !withLegend.legend) {
        bench::Aims().Fail("the plots or the legend were not made");
        return;
    }
    // Loaded, laid out, and the traces' layers kept.
    for (RcsC* p : {bare.plot, withLegend.plot})
        for (int k = 0; k < 3; ++k)
            p->Draw(&ours.view, nullptr);
    if (withLegend.legend->Columns().empty()) bench::Aims().Fail("the legend built no columns");
    double tBare = 0, tLegend = 0;
    bool legendFirst = false;
    for (auto _ : state) {
        legendFirst = !legendFirst;
        double t[2];
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == legendFirst ? 1 : 0;
            RcsC* p = side ? withLegend.plot : bare.plot;
            ours.Clear();
            auto s = Clock::now();
            p->Draw(&ours.view, nullptr);
            PVviewC::FlushPrimitiveBatch();
            t[side] = secondsSince(s);
        }
        tBare += t[0], tLegend += t[1];
        bench::Aims().Record("plot_50_traces_cache_with_legend_vs_without", t[1] / t[0]);
    }
    const double it = double(state.iterations());
    state.counters["without_legend_ms"] = tBare * 1e3 / it;
    state.counters["with_legend_ms"] = tLegend * 1e3 / it;
}

} // namespace

int main(int argc, char** argv) {
    bench::HeadlessUnlessTold();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (bool noisy : {false, true})
        for (int64_t n : {100000LL, 1000000LL, 10000000LL}) {
            const std::string tag = tagOf(noisy, n);
            // Under which conditions each holds (bench/check-aims runs at the machine's usual load).
            for (int px : {1, 2})
                bench::Aims().Define("draw_" + tag + "_" + std::to_string(px) + "px_vs_qcustomplot", 0.5, true,
                                     !noisy && n != 100000 ? bench::kAtItsLimit : bench::kHoldsWhenBusy);
            bench::Aims().Define("decimate_" + tag + "_vs_running_m4", 1.5, true,
                                 n != 100000 ? bench::kHoldsWhenBusy
                                 : noisy     ? bench::kNotMet
                                             : bench::kAtItsLimit);
            bench::Aims().Define("cache_hit_" + tag + "_vs_miss", 0.05, true,
                                 n == 10000000 && !noisy ? bench::kHoldsWhenBusy : bench::kAtItsLimit);
            bench::Aims().Define("pen_2px_" + tag + "_vs_1px", 3);
            const std::string name = std::string("BM_TraceDraw/") + (noisy ? "noise/" : "smooth/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), BM_TraceDraw, noisy, n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kRepetitions);
        }
    for (int64_t n : {1000000LL}) {
        const std::string tag = std::to_string(int(std::log10(double(n)) + 0.5));
        bench::Aims().Define("polyline_" + tag + "_miss_vs_data_trace", 2);
        bench::Aims().Define("polyline_" + tag + "_cache_vs_data_trace", 1.5, true, bench::kAtItsLimit);
        bench::Aims().Define("polyline_" + tag + "_new_data_vs_data_trace", 2.5, true, bench::kAtItsLimit);
        const std::string name = "BM_ShapeTraceDraw/polyline/" + std::to_string(n);
        benchmark::RegisterBenchmark(name.c_str(), BM_ShapeTraceDraw, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRepetitions);
    }
    bench::Aims().Define("plot_50_traces_cache_with_legend_vs_without", 1.2, true, bench::kAtItsLimit);
    benchmark::RegisterBenchmark("BM_LegendPlotRedraw/50x100000", BM_LegendPlotRedraw, 100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRepetitions);
    std::printf("# clock: the thread's CPU time, %.2f us per interval taken off for its reading\n",
                bench::clockOverhead() * 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
