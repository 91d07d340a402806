// Drawing one complex trace on a polar plot, and one pattern on an antenna plot, into a 1920 x 1080 image,
// every figure a ratio measured in the same run; the complex trace is a smooth spiral and noise of 10^5
// and 10^6 points over a rising frequency sweep:
// - a cache miss (the page cleared, the trace decimated by cells as the complex trace does, clipped to
//   the plot and stroked) against the rectangular plot's miss over the same number of points (frequency
//   across, real part up) through its column decimation, the same clipper and replay (aim at most 1.5: a
//   curve that turns back on itself costs little more than a sweep);
// - a redraw from the view cache (the layer kept by the first redraw of the same view put back) against
//   the trace's part of a miss, the page's clear left out on both sides as it is the same for every trace
//   (aim at most 0.05);
// - a zoomed independent window that holds 1% of the points against the whole sweep, each made anew from
//   the data (the window found by bisection, its values put through the axis transforms as the complex
//   trace makes its points, the block summary made for long segments) and drawn (decimated, clipped,
//   stroked) (aim at most 0.1);
// - for an antenna pattern of 10^6 points (a many-lobed gain in dB over theta = 0 .. 360 degrees, each
//   value placed at its angle and its distance from the centre value as the antenna trace places it), a
//   cache miss through the cell decimation against the rectangular plot's miss over the same values (theta
//   across, gain up) through its column decimation (aim at most 1.5).
// The polar and antenna misses decimate as the traces do on an image with a hairline pen: cells, their
// straight stretches merged, and the lines inside the plot painted as the pixel runs they ink (the lines
// that would ink no new pixel dropped); a noisy sweep long enough, or a window of a few thousand points
// whose lines would write the plot's pixels over again, is inked in tiles of two pixels as it is
// decimated, and so is a shorter list whose lines would write them over. Once per
// row, and once for its window, the ink step is checked to change no pixel of the decimated lines
// stroked one by one (inked in tiles: to move none farther than a pixel, the share that differs
// printed), and so is the view cache's layer of the same drawing put back (any pixel changed fails the
// program); and the picture is compared with the raw drawing (every point joined to the next through
// the same view): `# picture` gives the share of inked pixels that differ and those with no ink of the
// other within one pixel, which must be none (the program then fails), and the pinholes (pixels the raw
// drawing inks with all eight neighbours, left white), which a polar drawing inked in tiles must not
// have either (the antenna's are printed).
// The two sides of every ratio are timed one after the other in each iteration, on the thread's CPU
// clock, so a busy machine weighs on both alike; each figure is the median of the iterations' ratios
// over all repetitions (an iteration that another process's time slice left with cold caches is one
// sample, not a tenth of the figure). Build with
// -DCMAKE_BUILD_TYPE=Release; the program ends with one `aim NAME MEASURED <= LIMIT` line per aim.
#include "BenchAims.h"
#include "BenchCpuClock.h"
#include "BenchHeadless.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/pvs_antenna_grid.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "render/PVcellMapperT.h"
#include "render/PVcellRunDecimatorC.h"
#include "render/PVinkCoverageT.h"
#include "render/PVlinearDecimatorC.h"
#include "render/PVtraceRegionClipperC.h"
#include "render/PVtraceReplay.h"
#include "trace/PVcomplexWindow.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr int kW = 1920, kH = 1080, kUnits = 10; // ten world units per device pixel
constexpr int kRepetitions = 5;
constexpr double kPi = 3.14159265358979323846;

using Clock = bench::ThreadCpuClock;
using bench::clockOverhead;
using bench::secondsSince;

std::map<std::string, std::vector<double>>& ratios() {
    static std::map<std::string, std::vector<double>> r;
    return r;
}
// Under which conditions each aim holds.
std::string holds(const std::string& name) {
    if (name.starts_with("polar_window_1pct_noise")) return bench::kNotMet;
    if (name.starts_with("polar_cache_hit") || name.starts_with("polar_miss") || name.starts_with("antenna_miss"))
        return bench::kAtItsLimit;
    return bench::kHoldsWhenBusy;
}

std::map<std::string, double>& limits() {
    static std::map<std::string, double> l;
    return l;
}
std::vector<std::string>& pictureFailures() {
    static std::vector<std::string> f;
    return f;
}
void record(const std::string& name, double value, double limit) {
    ratios()[name].push_back(value);
    limits()[name] = limit;
}

// A frequency sweep 1 MHz .. 1 GHz and its complex values (re, im interleaved, as the dataset holds them).
struct SweepT {
    std::vector<double> freq;
    std::vector<double> values;
};

SweepT makeSweep(bool noisy, int64_t n) {
    SweepT s;
    s.freq.resize(size_t(n));
    s.values.resize(2 * size_t(n));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n - 1);
        s.freq[size_t(i)] = 1e6 + t * (1e9 - 1e6);
        // Twenty turns spiralling out to the unit circle.
        const double re = noisy ? u(rng) : t * std::cos(2 * kPi * 20 * t);
        const double im = noisy ? u(rng) : t * std::sin(2 * kPi * 20 * t);
        s.values[2 * size_t(i)] = re;
        s.values[2 * size_t(i) + 1] = im;
    }
    return s;
}

// The plot's axes: the polar plot's square of side kH centred in the image, both axes [-1.1, 1.1]; the
// rectangular plot's whole image, frequency across and [-1.1, 1.1] up.
struct AxesT {
    PVxformLogPhysC x, y;
    PVrectT region;
};

AxesT polarAxes() {
    AxesT a;
    const int32_t left = (kW - kH) / 2 * kUnits;
    a.x.SetLogicalRange(-1.1, 2.2);
    a.x.SetPhysicalRange(left, kH * kUnits);
    a.y.SetLogicalRange(-1.1, 2.2);
    a.y.SetPhysicalRange(0, kH * kUnits);
    a.region = PVrectT::Init(0, left, kH * kUnits, left + kH * kUnits);
    return a;
}

AxesT rectAxes() {
    AxesT a;
    a.x.SetLogicalRange(1e6, 1e9 - 1e6);
    a.x.SetPhysicalRange(0, kW * kUnits);
    a.y.SetLogicalRange(-1.1, 2.2);
    a.y.SetPhysicalRange(0, kH * kUnits);
    a.region = PVrectT::Init(0, 0, kH * kUnits, kW * kUnits);
    return a;
}

// The complex trace's point making for the indices [first, first + count): a new segment, each value
// through the two transforms, a value that is not finite a gap; long segments get their block summary.
std::unique_ptr<PVtraceSegmentC> makePolarPoints(const SweepT& s, int64_t first, int64_t count, const AxesT& a) {
    auto seg = std::make_unique<PVtraceSegmentC>(count);
    PVpointT* p = seg->Points().data();
    const double* c = s.values.data() + 2 * first;
    for (int64_t k = 0; k < count; ++k) {
        const double re = c[2 * k], im = c[2 * k + 1];
        if (std::isfinite(re) && std::isfinite(im)) {
            p[k] = PVpointT{a.x.ToPhysical(re, 0), a.y.ToPhysical(im, 2)};
        } else {
            p[k] = kPVgapPoint;
            ++seg->gapPoints;
        }
    }
    if (seg->Count() >= PVtraceSegmentC::kSummarizeFrom) seg->SummarizeBlocks();
    return seg;
}

// The rectangular trace of the same sweep: frequency across, the real part up.
std::unique_ptr<PVtraceSegmentC> makeRectPoints(const SweepT& s, const AxesT& a) {
    const int64_t n = int64_t(s.freq.size());
    auto seg = std::make_unique<PVtraceSegmentC>(n);
    PVpointT* p = seg->Points().data();
    for (int64_t k = 0; k < n; ++k)
        p[k] = PVpointT{a.x.ToPhysical(s.freq[size_t(k)], 0), a.y.ToPhysical(s.values[2 * size_t(k)], 2)};
    seg->SummarizeBlocks();
    return seg;
}

// A view on an image device whose world is ten units per pixel, y down.
struct OursT {
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, kW, kH), gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    PVviewC view{PVrectT::Init(0, 0, kH * kUnits, kW * kUnits), PVrectT::Init(0, 0, kH * kUnits, kW * kUnits), 1.0, 1};
    PVopcodeListT clipped;
    std::shared_ptr<const GPlotLayerT> layer;
    bool tiled = false; // the last drawing was inked in tiles

    OursT() {
        gplot_set_world(dev.get(), 0, kH * kUnits, kW * kUnits, 0);
        holder->device = dev.get();
        view.SetDevice(holder);
    }
    void Clear() {
        view.SetBackgroundColor(0);
        gplot_clear_clip_world(dev.get());
    }
    // Decimated, clipped to the region and replayed; kept as a layer when `keep` (as the trace does when
    // a drawing repeats the last one).
    // The polar plot's trace is decimated by cells, the rectangular one by columns.
    // `ink` false leaves the ink step out (every decimated line stroked), for the picture check.
    void Draw(PVtraceSegmentC& seg, const PVrectT& region, bool keep, bool byCells = true, bool ink = true) {
        seg.ResetOutputLists();
        PVtraceAccumulatorT acc;
        if (byCells) {
            // As the complex trace does for hairlines on an image: a noisy sweep inked in tiles as it is
            // decimated (long, or a window of a few thousand points writing the plot over); of a long list left, the lines inside the plot become the pixel runs they ink,
            // the lines that ink nothing new gone; a shorter list whose lines would write the plot's
            // pixels over again (a noisy window) inked in tiles.
            std::optional<PVinkCoverageT> noisy;
            if (ink && size_t(seg.Count()) >= PVinkCoverageT::kInkPointsFrom)
                noisy.emplace(PVcellMapperT::FromView(view), region, kUnits, PVinkCoverageT::kTiles);
            const bool inked = PVcellRunDecimatorC(PVcellMapperT::FromView(view), region)
                                   .DecimateSegment(seg, nullptr, acc, noisy ? &*noisy : nullptr);
            const bool listLong = seg.LineList()->size() >= PVinkCoverageT::kWorthFrom;
            const bool listInked = ink && (!inked || listLong) &&
                                   PVinkCoverageT::InkList(PVcellMapperT::FromView(view), region, kUnits,
                                                           *seg.LineList(), *seg.InkRuns());
            // In tiles unless the list went to the pixel map.
            tiled = inked || (listInked && !listLong);
        } else
            PVlinearDecimatorC(PVcellMapperT::FromView(view), region).DecimateSegment(seg, acc);
        PVtraceRegionClipperC(region, kUnits, 0, 1).ClipList(*seg.LineList(), clipped);
        view.BeginDrawBatch();
        view.SetForegroundColor(1);
        view.SetLineWidth(kUnits);
        const bool keeping = keep && view.BeginLayer();
        PVlineReplayStateT st;
        pvs_replay_line_list(view, clipped, st);
        if (const PVpixelRunListT& runs = *seg.InkRuns(); !runs.empty())
            view.DrawPixelRuns(runs.data(), int(runs.size()));
        view.SetFillPattern(-1);
        if (keep) layer = keeping ? view.EndLayer() : nullptr;
        view.EndDrawBatch();
        PVviewC::FlushPrimitiveBatch();
    }
    void Hit() {
        if (layer) view.DrawLayer(*layer);
    }
    // Every point joined to the next, nothing decimated or dropped: the picture the trace must keep.
    void DrawRaw(const PVtraceSegmentC& seg) {
        view.BeginDrawBatch();
        view.SetForegroundColor(1);
        view.SetLineWidth(kUnits);
        const PVpointT* p = seg.ConstPoints().data();
        view.MoveTo(p[0]);
        for (int64_t i = 1; i < seg.Count(); ++i)
            view.DrawTo(p[i]);
        view.EndDrawBatch();
        PVviewC::FlushPrimitiveBatch();
    }
    QImage Picture() const { return dev->image->copy(); }
};

// Two pictures, pixel by pixel: the inked pixels of `a`, those inked in one and not the other, and of
// those the ones with no ink of the other within one pixel (what a user would see move); and the pinholes,
// pixels that `a` inks with all eight of their neighbours and `b` leaves white: specks of paper in what
// should be solid ink, which the rule of a pixel lets pass.
struct PictureDiffT {
    int64_t ink = 0, differ = 0, far = 0, pinholes = 0;
};
PictureDiffT diffPictures(const QImage& a, const QImage& b) {
    // Each picture's own background, read in a corner no trace reaches.
    auto inked = [&](const QImage& im, int x, int y) {
        return x >= 0 && y >= 0 && x < im.width() && y < im.height() && im.pixel(x, y) != im.pixel(0, 0);
    };
    auto near = [&](const QImage& im, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked(im, x + dx, y + dy)) return true;
        return false;
    };
    auto surrounded = [&](const QImage& im, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && !inked(im, x + dx, y + dy)) return false;
        return true;
    };
    PictureDiffT d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool ia = inked(a, x, y), ib = inked(b, x, y);
            d.ink += ia;
            if (ia == ib) continue;
            ++d.differ;
            d.far += !(ia ? near(b, x, y) : near(a, x, y));
            d.pinholes += ia && surrounded(a, x, y);
        }
    return d;
}

// The decimated drawing against the raw one: the share of inked pixels that differ, and of those with no
// ink of the other drawing within one pixel, which must be none; and its pinholes, which must be none
// where `solidInk` once the drawing went to a map in tiles (points passed over inside solid ink must
// leave no speck of it out). The antenna's decimation leaves a few where its lobes crowd: only printed.
void comparePictures(OursT& ours, PVtraceSegmentC& seg, const PVrectT& region, const std::string& tag, bool solidInk) {
    ours.Clear();
    ours.DrawRaw(seg);
    const QImage raw = ours.Picture();
    ours.Clear();
    ours.Draw(seg, region, false);
    const QImage dec = ours.Picture();
    const bool tiled = ours.tiled;
    // The ink step (lines that ink nothing new dropped, the rest painted as pixel runs) must change no
    // pixel of the decimated drawing; inked in tiles, it must move none by more than a pixel.
    ours.Clear();
    ours.Draw(seg, region, false, true, false);
    const QImage stroked = ours.Picture();
    const PictureDiffT inkDiff = diffPictures(stroked, dec);
    // The view cache's layer, kept while drawing and put back, must give the same picture too.
    ours.Clear();
    ours.Draw(seg, region, true);
    ours.Clear();
    ours.Hit();
    const QImage kept = ours.Picture();
    const int64_t layerDiffers = diffPictures(dec, kept).differ;
    std::printf("# picture %s: the ink step%s changes %lld pixels of the stroked decimation (%.3f%%, %lld farther "
                "than a pixel), the kept layer %lld\n",
                tag.c_str(), tiled ? " (in tiles)" : "", (long long)inkDiff.differ,
                inkDiff.ink ? 100.0 * double(inkDiff.differ) / double(inkDiff.ink) : 0.0, (long long)inkDiff.far,
                (long long)layerDiffers);
    if (tiled ? inkDiff.far > 0 : inkDiff.differ > 0) pictureFailures().push_back(tag + ": the ink step moved pixels");
    if (layerDiffers > 0) pictureFailures().push_back(tag + ": the kept layer changed pixels");
    const PictureDiffT d = diffPictures(raw, dec);
    std::printf("# picture %s: raw inks %lld pixels, %lld differ (%.3f%%), %lld farther than a pixel, %lld pinholes\n",
                tag.c_str(), (long long)d.ink, (long long)d.differ, d.ink ? 100.0 * double(d.differ) / double(d.ink) : 0.0,
                (long long)d.far, (long long)d.pinholes);
    if (d.far > 0) pictureFailures().push_back(tag + ": ink moved farther than a pixel");
    if (solidInk && tiled && d.pinholes > 0) pictureFailures().push_back(tag + ": pinholes in solid ink");
}

// Pictures are compared once per row, at its first repetition.
bool firstOf(const std::string& tag) {
    static std::vector<std::string> seen;
    if (std::find(seen.begin(), seen.end(), tag) != seen.end()) return false;
    seen.push_back(tag);
    return true;
}

void BM_PolarDraw(benchmark::State& state, bool noisy, int64_t n) {
    const SweepT sweep = makeSweep(noisy, n);
    const std::string tag = std::string(noisy ? "noise_" : "smooth_") + std::to_string(int(std::log10(double(n)) + 0.5));
    const AxesT polar = polarAxes(), rect = rectAxes();
    std::unique_ptr<PVtraceSegmentC> polarSeg = makePolarPoints(sweep, 0, n, polar);
    std::unique_ptr<PVtraceSegmentC> rectSeg = makeRectPoints(sweep, rect);
    // The window: 1% of the sweep about its middle, by frequency.
    const double lo = sweep.freq[size_t(n / 2)], hi = sweep.freq[size_t(n / 2 + n / 100 - 1)];
    OursT ours;
    // One untimed frame of each kind first, so every timed frame finds warm caches and sized buffers.
    ours.Draw(*rectSeg, rect.region, false, false);
    ours.Draw(*polarSeg, polar.region, false);
    ours.Draw(*polarSeg, polar.region, true);
    if (firstOf("polar_" + tag)) {
        comparePictures(ours, *polarSeg, polar.region, "polar_" + tag, true);
        int64_t first = 0, last = 0;
        const int64_t count = pvs_window_by_bisection(sweep.freq.data(), n, lo, hi, first, last);
        if (count > 1) {
            std::unique_ptr<PVtraceSegmentC> window = makePolarPoints(sweep, first, count, polar);
            comparePictures(ours, *window, polar.region, "polar_window_" + tag, true);
        }
    }
    double tRect = 0, tPolar = 0, tTrace = 0, tHit = 0, tWhole = 0, tWindow = 0;
    int64_t windowCount = 0;
    for (auto _ : state) {
        // A miss is a whole frame: the page cleared, then the trace decimated, clipped and stroked.
        auto s = Clock::now();
        ours.Clear();
        ours.Draw(*rectSeg, rect.region, false, false);
        const double dRect = secondsSince(s);
        s = Clock::now();
        ours.Clear();
        const auto t = Clock::now();
        ours.Draw(*polarSeg, polar.region, false);
        const double dPolar = secondsSince(s), dTrace = secondsSince(t);
        // The first redraw of the same view keeps the layer, the next puts it back.
        ours.Clear();
        ours.Draw(*polarSeg, polar.region, true);
        ours.Clear();
        s = Clock::now();
        ours.Hit();
        const double dHit = secondsSince(s);
        // The whole sweep and the window, each made from the data and drawn.
        ours.Clear();
        s = Clock::now();
        std::unique_ptr<PVtraceSegmentC> whole = makePolarPoints(sweep, 0, n, polar);
        ours.Draw(*whole, polar.region, false);
        const double dWhole = secondsSince(s);
        ours.Clear();
        s = Clock::now();
        int64_t first = 0, last = 0;
        windowCount = pvs_window_by_bisection(sweep.freq.data(), n, lo, hi, first, last);
        std::unique_ptr<PVtraceSegmentC> window = makePolarPoints(sweep, first, windowCount, polar);
        ours.Draw(*window, polar.region, false);
        const double dWindow = secondsSince(s);
        tRect += dRect, tPolar += dPolar, tTrace += dTrace, tHit += dHit, tWhole += dWhole, tWindow += dWindow;
        record("polar_miss_" + tag + "_vs_rect_miss", dPolar / dRect, 1.5);
        record("polar_cache_hit_" + tag + "_vs_miss", dHit / dTrace, 0.05);
        record("polar_window_1pct_" + tag + "_vs_whole", dWindow / dWhole, 0.1);
    }
    if (windowCount != n / 100) state.SkipWithError("the window does not hold 1% of the points");
    const double it = double(state.iterations());
    state.counters["rect_miss_ms"] = tRect * 1e3 / it;
    state.counters["polar_miss_ms"] = tPolar * 1e3 / it;
    state.counters["hit_ms"] = tHit * 1e3 / it;
    state.counters["whole_ms"] = tWhole * 1e3 / it;
    state.counters["window_ms"] = tWindow * 1e3 / it;
}

// A pattern of n points over theta = 0 .. 360 degrees: 40 lobes whose gain falls from 0 dB into nulls
// at a -60 dB floor; in dB, as antenna data are.
struct PatternT {
    std::vector<double> theta;
    std::vector<double> gain;
};

PatternT makePattern(int64_t n) {
    PatternT p;
    p.theta.resize(size_t(n));
    p.gain.resize(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        const double t = 360.0 * double(i) / double(n - 1);
        const double af = std::fabs(std::sin(20 * t * kPi / 180)) * (0.55 + 0.45 * std::cos(t * kPi / 180));
        p.theta[size_t(i)] = t;
        p.gain[size_t(i)] = std::max(-60.0, 20 * std::log10(af + 1e-9));
    }
    return p;
}

// The antenna trace's points: the centre value -60 dB, the span 61 dB on both radii of the square.
std::unique_ptr<PVtraceSegmentC> makeAntennaPoints(const PatternT& p, AxesT& a) {
    const int32_t left = (kW - kH) / 2 * kUnits;
    const int32_t r = kH * kUnits / 2;
    a.x.SetLogicalRange(0, 61);
    a.x.SetPhysicalRange(left + r, r);
    a.y.SetLogicalRange(0, 61);
    a.y.SetPhysicalRange(0, r);
    a.region = PVrectT::Init(0, left, kH * kUnits, left + kH * kUnits);
    const int64_t n = int64_t(p.theta.size());
    auto seg = std::make_unique<PVtraceSegmentC>(n);
    PVpointT* out = seg->Points().data();
    for (int64_t k = 0; k < n; ++k) {
        double x = 0, y = 0;
        pvs_antenna_point(p.theta[size_t(k)], p.gain[size_t(k)], -60, kAntennaThetaMode, x, y);
        out[k] = PVpointT{a.x.ToPhysical(x, 0), a.y.ToPhysical(y, 2)};
    }
    seg->SummarizeBlocks();
    return seg;
}

std::unique_ptr<PVtraceSegmentC> makePatternRectPoints(const PatternT& p, AxesT& a) {
    a.x.SetLogicalRange(0, 360);
    a.x.SetPhysicalRange(0, kW * kUnits);
    a.y.SetLogicalRange(-61, 62);
    a.y.SetPhysicalRange(0, kH * kUnits);
    a.region = PVrectT::Init(0, 0, kH * kUnits, kW * kUnits);
    const int64_t n = int64_t(p.theta.size());
    auto seg = std::make_unique<PVtraceSegmentC>(n);
    PVpointT* out = seg->Points().data();
    for (int64_t k = 0; k < n; ++k)
        out[k] = PVpointT{a.x.ToPhysical(p.theta[size_t(k)], 0), a.y.ToPhysical(p.gain[size_t(k)], 2)};
    seg->SummarizeBlocks();
    return seg;
}

void BM_AntennaDraw(benchmark::State& state, int64_t n) {
    const PatternT pattern = makePattern(n);
    AxesT antenna, rect;
    std::unique_ptr<PVtraceSegmentC> antennaSeg = makeAntennaPoints(pattern, antenna);
    std::unique_ptr<PVtraceSegmentC> rectSeg = makePatternRectPoints(pattern, rect);
    OursT ours;
    ours.Draw(*rectSeg, rect.region, false, false);
    ours.Draw(*antennaSeg, antenna.region, false);
    if (firstOf("antenna_6")) comparePictures(ours, *antennaSeg, antenna.region, "antenna_6", false);
    double tRect = 0, tAntenna = 0;
    for (auto _ : state) {
        auto s = Clock::now();
        ours.Clear();
        ours.Draw(*rectSeg, rect.region, false, false);
        const double dRect = secondsSince(s);
        s = Clock::now();
        ours.Clear();
        ours.Draw(*antennaSeg, antenna.region, false);
        const double dAntenna = secondsSince(s);
        tRect += dRect, tAntenna += dAntenna;
        record("antenna_miss_" + std::to_string(int(std::log10(double(n)) + 0.5)) + "_vs_rect_miss", dAntenna / dRect, 1.5);
    }
    const double it = double(state.iterations());
    state.counters["rect_miss_ms"] = tRect * 1e3 / it;
    state.counters["antenna_miss_ms"] = tAntenna * 1e3 / it;
}

} // namespace

int main(int argc, char** argv) {
    bench::HeadlessUnlessTold();
    QGuiApplication app(argc, argv);
    // Made first: it notes the machine's load as the program starts.
    bench::AimsC aims;
    benchmark::Initialize(&argc, argv);
    std::printf("# clock: the thread's CPU time, %.2f us per interval taken off for its reading\n", clockOverhead() * 1e6);
    for (bool noisy : {false, true})
        for (int64_t n : {100000LL, 1000000LL}) {
            const std::string name = std::string("BM_PolarDraw/") + (noisy ? "noise/" : "smooth/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), BM_PolarDraw, noisy, n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(n >= 1000000 ? 3 : 10)
                ->Repetitions(kRepetitions);
        }
    benchmark::RegisterBenchmark("BM_AntennaDraw/1000000", BM_AntennaDraw, int64_t(1000000))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(kRepetitions);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratios().empty()) return 1;
    for (const std::string& f : pictureFailures())
        std::printf("# failed: %s\n", f.c_str());
    for (auto& [name, r] : ratios()) {
        aims.Define(name, limits()[name], true, holds(name));
        for (double v : r) aims.Record(name, v);
    }
    aims.Print();
    return pictureFailures().empty() ? 0 : 1;
}
