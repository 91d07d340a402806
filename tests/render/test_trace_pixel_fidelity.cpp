// Decimation must not change what the user sees: a million-point sweep drawn from its decimated, clipped
// lists inks the same pixels as drawing every raw segment, up to 1% of the raw drawing's ink; so does a
// curve that turns any way across the plane (a complex trace's) decimated by cells.
#include "plotdev/GPlot.h"
#include "plotdev/GThinBands.h"
#include "render/PVcellMapperT.h"
#include "render/PVcellRunDecimatorC.h"
#include "render/PVinkCoverageT.h"
#include "render/PVlinearDecimatorC.h"
#include "render/PVtracePointMaker.h"
#include "render/PVtraceRegionClipperC.h"
#include "render/PVtraceReplay.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int kFidelityW = 1000, kFidelityH = 500, kFidelityUnits = 10; // ten world units per pixel

struct Canvas {
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, kFidelityW, kFidelityH), gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    PVviewC view{PVrectT::Init(0, 0, kFidelityH * kFidelityUnits, kFidelityW * kFidelityUnits), PVrectT::Init(0, 0, kFidelityH * kFidelityUnits, kFidelityW * kFidelityUnits), 1.0, 1};

    Canvas() {
        gplot_set_world(dev.get(), 0, kFidelityH * kFidelityUnits, kFidelityW * kFidelityUnits, 0);
        holder->device = dev.get();
        view.SetDevice(holder);
    }
    void Clear() {
        PVviewC::FlushPrimitiveBatch();
        view.SetBackgroundColor(0);
        gplot_clear_clip_world(dev.get());
        view.SetForegroundColor(1);
        view.SetLineWidth(kFidelityUnits);
    }
    QImage Image() {
        view.BeginDrawBatch();
        view.EndDrawBatch();
        PVviewC::FlushPrimitiveBatch();
        return static_cast<QImage*>(gwinqt_getPainter(dev.get())->device())->copy();
    }
};

std::vector<PVpointT> sweep(bool noisy, int n) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> noise(-1800, 1800);
    std::vector<PVpointT> p(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        p[i] = {int32_t(600 + t * 8800),
                noisy ? 2500 + noise(rng) : int32_t(2500 + 1800 * std::sin(t * 6.283 * 7) * std::exp(-2 * t))};
    }
    return p;
}

struct FigureT {
    int64_t inked = 0;
    int64_t differ = 0;
    int64_t rawOnly = 0;
    int64_t farOff = 0;
    size_t records = 0;
    QImage decimated;
};

// Draws the points raw and through `decimate` (which fills the segment's line list), and compares.
template <class DecimateF> FigureT compareDrawings(const std::vector<PVpointT>& pts, const char* name, DecimateF decimate) {
    const int n = int(pts.size());
    Canvas c;
    c.Clear();
    // The raw drawing: every segment of the sweep through the same view.
    c.view.BeginDrawBatch();
    c.view.MoveTo(pts[0]);
    for (int i = 1; i < n; ++i) c.view.DrawTo(pts[i]);
    c.view.EndDrawBatch();
    const QImage raw = c.Image();

    PVtraceSegmentC seg(n);
    std::copy(pts.begin(), pts.end(), seg.Points().begin());
    const PVrectT region = PVrectT::Init(300, 300, kFidelityH * kFidelityUnits - 300, kFidelityW * kFidelityUnits - 300);
    decimate(c.view, region, seg);
    PVopcodeListT clipped;
    PVtraceRegionClipperC(region, kFidelityUnits, 0, 1).ClipList(*seg.LineList(), clipped);
    c.Clear();
    c.view.BeginDrawBatch();
    PVlineReplayStateT st;
    pvs_replay_line_list(c.view, clipped, st);
    c.view.SetFillPattern(-1);
    c.view.EndDrawBatch();
    const QImage dec = c.Image();

    if (const char* dir = std::getenv("PVS_TRACE_PNG_DIR")) {
        raw.save(QString("%1/%2_raw.png").arg(dir, name));
        dec.save(QString("%1/%2_decimated.png").arg(dir, name));
    }
    // Each image's own background, read in a corner the trace never reaches.
    const QRgb bgRaw = raw.pixel(0, 0), bgDec = dec.pixel(0, 0);
    FigureT f;
    f.records = clipped.size();
    f.decimated = dec;
    for (int y = 0; y < kFidelityH; ++y)
        for (int x = 0; x < kFidelityW; ++x) {
            const bool a = raw.pixel(x, y) != bgRaw, b = dec.pixel(x, y) != bgDec;
            f.inked += a;
            f.differ += a != b;
            f.rawOnly += a && !b;
            // A pixel one drawing inks with no ink of the other within one pixel: a visible change, not a
            // different staircase of the same 1-px curve.
            if (a != b) {
                const QImage& other = a ? dec : raw;
                const QRgb otherBg = a ? bgDec : bgRaw;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        near = xx >= 0 && yy >= 0 && xx < kFidelityW && yy < kFidelityH && other.pixel(xx, yy) != otherBg;
                    }
                f.farOff += !near;
            }
        }
    return f;
}

FigureT compare(bool noisy) {
    return compareDrawings(sweep(noisy, 1000000), noisy ? "noisy" : "smooth",
                           [](PVviewC& view, const PVrectT& region, PVtraceSegmentC& seg) {
                               PVtraceAccumulatorT acc;
                               PVlinearDecimatorC(PVcellMapperT::FromView(view), region).DecimateSegment(seg, acc);
                           });
}

// A spiral of twenty turns about the middle of the canvas, or points scattered over a disc there.
std::vector<PVpointT> curveInPlane(bool noisy, int n) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<PVpointT> p(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n, a = 2 * 3.14159265358979 * 20 * t;
        const double re = noisy ? u(rng) : t * std::cos(a), im = noisy ? u(rng) : t * std::sin(a);
        p[i] = {int32_t(5000 + 2000 * re), int32_t(2500 + 2000 * im)};
    }
    return p;
}

TEST(TracePixelFidelity, ACurveDecimatedByCellsInksWhatTheRawDrawingInks) {
    // Noise is drawn with fewer points: each of its segments crosses the disc.
    for (bool noisy : {false, true}) {
        const std::vector<PVpointT> pts = curveInPlane(noisy, noisy ? 20000 : 1000000);
        const FigureT f = compareDrawings(pts, noisy ? "plane_noisy" : "plane_spiral",
                                          [](PVviewC& view, const PVrectT& region, PVtraceSegmentC& seg) {
                                              PVtraceAccumulatorT acc;
                                              PVcellRunDecimatorC(PVcellMapperT::FromView(view), region)
                                                  .DecimateSegment(seg, nullptr, acc);
                                          });
        const double share = double(f.differ) / double(f.inked);
        std::printf("%s in the plane: %zu records, raw inks %lld pixels, %lld differ (%.3f%%), %lld farther than a pixel\n",
                    noisy ? "noise" : "spiral", f.records, (long long)f.inked, (long long)f.differ, 100 * share,
                    (long long)f.farOff);
        EXPECT_GT(f.inked, 1000);
        // As for the sweep: noise fills its disc pixel for pixel, a 1-px spiral is a staircase whose steps
        // may fall differently, but no ink moves farther than a pixel.
        if (noisy) { EXPECT_LE(share, 0.01); }
        EXPECT_LE(double(f.farOff) / double(f.inked), 0.001) << (noisy ? "noise" : "spiral");
        // A million spiral points keep a record per bend of the curve, not per pixel it crosses, and its
        // straight stretches move no ink farther than a pixel.
        if (!noisy) {
            EXPECT_LT(f.records, 3000u);
            EXPECT_EQ(f.farOff, 0);
        }
    }
}

TEST(TracePixelFidelity, DecimatedDrawingInksWhatTheRawDrawingInks) {
    for (bool noisy : {false, true}) {
        const FigureT f = compare(noisy);
        const double share = double(f.differ) / double(f.inked);
        std::printf("%s sweep, 10^6 points: %zu records, raw inks %lld pixels, %lld differ (%.3f%%; %lld inked only by the raw drawing; %lld farther than one pixel from the other drawing's ink)\n",
                    noisy ? "noisy" : "smooth", f.records, (long long)f.inked, (long long)f.differ, 100 * share,
                    (long long)f.rawOnly, (long long)f.farOff);
        EXPECT_GT(f.inked, 1000);
        // Noise fills its band: the drawings agree pixel for pixel. A smooth 1-px curve is a staircase
        // whose steps fall differently for a million sub-pixel segments than for the decimated ones; what
        // a user would see move is ink farther than a pixel from the raw curve.
        if (noisy) {
            EXPECT_LE(share, 0.01);
        }
        EXPECT_LE(double(f.farOff) / double(f.inked), 0.01) << (noisy ? "noisy" : "smooth");
        EXPECT_LT(f.records, 10000u) << "the lists grow with the pixels, not with the points";
    }
}

// A noisy carrier a few pixels a period, thousands of points a column: the curve is steep, so a column's
// extremes taken a fraction of a pixel off its own points would move ink by tens of pixels. The decimated
// picture lies within a pixel of drawing every point, whichever pass decimates it: over kept points, or
// over a sweep that makes its points from its doubles (straight from the data, a column at a time, the
// same in parts side by side, or a window of made points at a time).
TEST(TracePixelFidelity, ASteepNoisyCarrierDecimatedInksWithinAPixelOfTheRawDrawing) {
    const int n = 2000000;
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        xs[i] = 600 + t * 8800, ys[i] = 2500 + 1000 * (std::sin(t * 2 * M_PI * 100) + 0.2 * noise(rng));
    }
    PVpointSourceT source;
    source.onX = xs.data(), source.onY = ys.data(), source.mapX = source.mapY = {0, 0, 1},
    source.xRises = true;
    std::vector<PVpointT> pts(n);
    ASSERT_TRUE(source.Make(0, n, pts.data()));
    enum PassE { kKept, kFromData, kColumnsFromSource, kColumnsInParts, kWindows };
    const char* const names[] = {"kept points", "from the data", "columns from the source",
                                 "the same in parts", "windows of made points"};
    for (const PassE pass : {kKept, kFromData, kColumnsFromSource, kColumnsInParts, kWindows}) {
        SCOPED_TRACE(names[pass]);
        const FigureT f =
            compareDrawings(pts, "carrier", [&](PVviewC& view, const PVrectT& region, PVtraceSegmentC& seg) {
                if (pass != kKept) {
                    int32_t lo = INT32_MAX, hi = INT32_MIN;
                    ASSERT_TRUE(pvs_points::summarizeSource(source, n, lo, hi, seg.BlocksToWrite(n)));
                    seg.KeepNoPoints(n, std::make_unique<PVpointSourceT>(source));
                    seg.BlocksWritten();
                }
                PVtraceAccumulatorT acc;
                PVlinearDecimatorC decimator(PVcellMapperT::FromView(view), region);
                decimator.ReadDataFrom(pass == kColumnsFromSource || pass == kColumnsInParts ? 1 : INT64_MAX);
                decimator.DataInPartsFrom(pass == kColumnsInParts ? 100000 : INT64_MAX);
                decimator.ReadDataBelow(pass == kFromData);
                decimator.DecimateSegment(seg, acc);
            });
        EXPECT_GT(f.inked, 100000);
        EXPECT_EQ(f.farOff, 0) << f.differ << " of " << f.inked << " pixels differ";
    }
}

TEST(TracePixelFidelity, DroppingLinesThatInkNothingNewChangesNoPixel) {
    // Noise across the plane, then a spiral over it: the lines of the noise soon ink nothing new, the
    // spiral's lie over ink too; the picture must be the same pixel for pixel, with far fewer lines.
    std::vector<PVpointT> pts = curveInPlane(true, 40000);
    const std::vector<PVpointT> spiral = curveInPlane(false, 200000);
    pts.insert(pts.end(), spiral.begin(), spiral.end());
    size_t kept = 0;
    const FigureT cells = compareDrawings(pts, "plane_cells", [](PVviewC& view, const PVrectT& region, PVtraceSegmentC& seg) {
        PVtraceAccumulatorT acc;
        PVcellRunDecimatorC(PVcellMapperT::FromView(view), region).DecimateSegment(seg, nullptr, acc);
    });
    const FigureT dropped = compareDrawings(pts, "plane_ink", [&](PVviewC& view, const PVrectT& region, PVtraceSegmentC& seg) {
        PVtraceAccumulatorT acc;
        PVcellRunDecimatorC(PVcellMapperT::FromView(view), region).DecimateSegment(seg, nullptr, acc);
        PVinkCoverageT(PVcellMapperT::FromView(view), region, kFidelityUnits).Filter(*seg.LineList());
        kept = seg.LineList()->size();
    });
    EXPECT_GT(cells.inked, 100000);
    EXPECT_TRUE(dropped.decimated == cells.decimated) << "the pictures differ";
    EXPECT_LT(kept * 4, cells.records) << "most lines ink nothing new";
}

TEST(TracePixelFidelity, ShortRunsDrawnAsBatchedLinesInkWhatTheirPolylinesInk) {
    // Noise over the plot's top and bottom edges: the clipped list is mostly short runs (a line or two
    // between moves, where a line comes back in) and the quads that end lines at the edges. Held back and
    // drawn as separate lines with the quads (in bands of rows side by side, as there are thousands), the
    // short runs must ink the pixels their polylines inked.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(-3200, 3200);
    PVopcodeListT lines;
    for (int i = 0; i < 20000; ++i)
        lines.push_back(
            {600 + i * 8800 / 20000, 2500 + noise(rng), i ? int32_t(PVopLineE) : int32_t(PVopMoveE)});
    const PVrectT region =
        PVrectT::Init(300, 300, kFidelityH * kFidelityUnits - 300, kFidelityW * kFidelityUnits - 300);
    PVopcodeListT clipped;
    PVtraceRegionClipperC(region, kFidelityUnits, 0, 1).ClipList(lines, clipped);
    size_t shortRuns = 0, heldBack = 0;
    for (size_t i = 0; i < clipped.size();) {
        size_t end = i;
        while (end < clipped.size() && clipped[end].opcode == PVopLineE) ++end;
        const bool isShort = end > i && end - i <= PVlineReplayStateT::kShortRun;
        shortRuns += isShort;
        heldBack += isShort ? end - i : clipped[i].opcode == PVopThickCloseE;
        i = end > i ? end : i + 1;
    }
    ASSERT_GT(shortRuns, 1000u) << "the list has the runs this is about";
    ASSERT_GE(heldBack, size_t(GThinBandsC::kSideBySideFrom)) << "enough to be drawn in bands";
    ASSERT_GE(clipped.size(), PVlineReplayStateT::kShortRunsFrom);
    auto draw = [&](bool batchShortRuns) {
        Canvas c;
        c.Clear();
        c.view.BeginDrawBatch();
        PVlineReplayStateT st;
        st.deferQuads = true;
        st.batchShortRuns = batchShortRuns;
        pvs_replay_line_list(c.view, clipped, st);
        c.view.SetFillPattern(-1);
        c.view.EndDrawBatch();
        return c.Image();
    };
    const QImage polylines = draw(false), batched = draw(true);
    int64_t inked = 0;
    for (int y = 0; y < kFidelityH; ++y)
        for (int x = 0; x < kFidelityW; ++x)
            inked += polylines.pixel(x, y) != polylines.pixel(0, 0);
    EXPECT_GT(inked, 50000);
    EXPECT_TRUE(batched == polylines) << "the pictures differ";
}

TEST(TracePixelFidelity, LinesAtTheBorderThatInkNothingNewAreDroppedAndThePictureStays) {
    // A noisy curve zoomed in crosses the plot's border from every side: each line that leaves the plot
    // draws a thin piece and, at the border, a filled quadrilateral a pen wide. Once the pieces at a
    // stretch of the border have inked it, the lines there are dropped before clipping; the picture,
    // drawn as the trace draws it (the lines left clipped and replayed, the map's runs painted), must be
    // the one the whole list clipped gives, pixel for pixel.
    struct CaseT {
        const char* name;
        int32_t pen, axis; // the trace's width and the widest axis line (world units)
        PVrectT cloud;     // where the points lie
        int points;
        int movesEvery;           // a move instead of a line every this many points (0: none)
        bool mostlyDropped;       // dense enough at the border for most lines to go
        bool inkedInside = false; // the plot's inside painted already by pixel runs (of points inked before)
        int twiceOff = 0;         // each line drawn again this many world units lower (0: once)
    };
    const int w = kFidelityW * kFidelityUnits, h = kFidelityH * kFidelityUnits;
    const CaseT cases[] = {
        {"noise over the whole plot and past every side", kFidelityUnits, 0,
         PVrectT::Init(-500, -500, h + 500, w + 500), 200000, 0, true},
        {"the same with axis lines as wide as two pixels", kFidelityUnits, 2 * kFidelityUnits,
         PVrectT::Init(-500, -500, h + 500, w + 500), 200000, 0, true},
        {"a pen two and a half pixels wide", 25, 10, PVrectT::Init(-500, -500, h + 500, w + 500), 120000, 0,
         true},
        {"noise round one corner, broken by moves", kFidelityUnits, 0,
         PVrectT::Init(-1500, -1500, 1500, 1500), 60000, 7, false},
        {"a band along the top side, half of it beyond", kFidelityUnits, 10,
         PVrectT::Init(-200, -500, 800, w + 500), 40000, 0, true},
        {"short lines across the bottom side, the inside inked", kFidelityUnits, 10,
         PVrectT::Init(h - 600, 0, h, w), 40000, 2, false, true},
        // Few lines far apart, each drawn once: every one inks pixels of its own, the ones looked at
        // again after the others too.
        {"lines across the sides, each once", kFidelityUnits, 10, PVrectT::Init(-800, -800, h + 800, w + 800),
         600, 2, false, true},
        // Few lines, each near one already drawn: only a pixel here and there is new.
        {"lines across the sides drawn again a tenth of a pixel off", kFidelityUnits, 10,
         PVrectT::Init(-800, -800, h + 800, w + 800), 600, 2, false, true, 1},
        {"the same, half a pixel off", kFidelityUnits, 10, PVrectT::Init(-800, -800, h + 800, w + 800), 600,
         2, false, true, 5},
        {"the same with a wide pen, a pixel off", 25, 10, PVrectT::Init(-800, -800, h + 800, w + 800), 600, 2,
         false, true, 10},
    };
    for (const CaseT& c : cases) {
        std::mt19937 rng(17);
        std::uniform_int_distribution<int> x(c.cloud.left, c.cloud.right), y(c.cloud.top, c.cloud.bottom);
        PVopcodeListT lines;
        for (int i = 0; i < c.points; ++i)
            lines.push_back({x(rng), y(rng),
                             i == 0 || (c.movesEvery && i % c.movesEvery == 0) ? int32_t(PVopMoveE)
                                                                               : int32_t(PVopLineE)});
        if (c.twiceOff)
            for (int i = 0; i < c.points; ++i)
                lines.push_back(
                    {lines[size_t(i)].x, lines[size_t(i)].y + c.twiceOff, lines[size_t(i)].opcode});
        const PVrectT region = PVrectT::Init(300, 300, h - 300, w - 300);
        PVtraceRegionClipperC clipper(region, c.pen, c.axis, 1);
        auto draw = [&](bool filtered, size_t& kept) {
            Canvas canvas;
            canvas.Clear();
            PVopcodeListT list = lines;
            PVpixelRunListT runs;
            if (c.inkedInside)
                for (int32_t row = 40; row < kFidelityH - 40; ++row)
                    runs.push_back({row, 40, kFidelityW - 80});
            // A short list is filtered by a map of its own (a list is inked in pixels from kWorthFrom lines).
            if (filtered && lines.size() < PVinkCoverageT::kWorthFrom) {
                PVinkCoverageT map(PVcellMapperT::FromView(canvas.view), region, c.pen);
                map.FilterEdgesClippedBy(clipper);
                map.Filter(list, runs);
            } else if (filtered) {
                EXPECT_TRUE(PVinkCoverageT::InkList(PVcellMapperT::FromView(canvas.view), region, c.pen, list,
                                                    runs, &clipper));
            }
            kept = list.size();
            PVopcodeListT clipped;
            clipper.ClipList(list, clipped);
            canvas.view.BeginDrawBatch();
            PVlineReplayStateT st;
            st.DeferForHairlines(true);
            pvs_replay_line_list(canvas.view, clipped, st);
            canvas.view.SetFillPattern(-1);
            if (!runs.empty()) canvas.view.DrawPixelRuns(runs.data(), int(runs.size()));
            canvas.view.EndDrawBatch();
            return canvas.Image();
        };
        size_t all = 0, kept = 0;
        const QImage whole = draw(false, all), dropped = draw(true, kept);
        if (const char* dir = std::getenv("PVS_TRACE_PNG_DIR")) {
            whole.save(QString("%1/border_%2_whole.png").arg(dir).arg(&c - cases));
            dropped.save(QString("%1/border_%2_dropped.png").arg(dir).arg(&c - cases));
        }
        int64_t differ = 0;
        for (int yy = 0; yy < kFidelityH; ++yy)
            for (int xx = 0; xx < kFidelityW; ++xx)
                differ += (whole.pixel(xx, yy) != whole.pixel(0, 0)) !=
                          (dropped.pixel(xx, yy) != dropped.pixel(0, 0));
        EXPECT_EQ(differ, 0) << c.name << ": pixels that differ";
        if (c.mostlyDropped) {
            EXPECT_LT(kept * 8, all) << c.name << ": most lines at the border ink nothing new";
        }
    }
}

// A highlight: a run of lines longer than the replay hands over at once (noise across the plot), drawn in
// XOR with a pen three pixels wide, flips the pixels the same points drawn as one polyline flip, and drawn
// again gives the page back to the pixel; drawn plainly with a thin pen too, it inks what one polyline inks.
TEST(TracePixelFidelity, ALongRunReplayedInSlicesDrawsItsPolylineAndItsXorComesOff) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> noise(-1800, 1800);
    const int n = int(2 * PVlineReplayStateT::kSlice + 999);
    PVopcodeListT run;
    std::vector<PVpointT> points;
    for (int i = 0; i < n; ++i) {
        const PVpointT p{600 + int32_t(int64_t(i) * 8800 / n), 2500 + noise(rng)};
        run.push_back({p.x, p.y, i ? int32_t(PVopLineE) : int32_t(PVopMoveE)});
        points.push_back(p);
    }
    for (const bool highlight : {true, false}) {
        Canvas replayed, whole;
        for (Canvas* c : {&replayed, &whole}) {
            c->Clear();
            // Something under the figure for the XOR to flip back.
            c->view.BeginDrawBatch();
            c->view.MoveTo({1000, 1000});
            c->view.DrawTo({9000, 4000});
            c->view.EndDrawBatch();
            c->view.SetLineWidth(highlight ? 3 * kFidelityUnits : kFidelityUnits);
            c->view.SetDrawMode(highlight ? 1 : 0);
        }
        const QImage page = replayed.Image();
        auto replay = [&] {
            replayed.view.BeginDrawBatch();
            PVlineReplayStateT st;
            pvs_replay_line_list(replayed.view, run, st);
            replayed.view.EndDrawBatch();
            return replayed.Image();
        };
        const QImage drawn = replay();
        whole.view.BeginDrawBatch();
        whole.view.MoveTo(points[0]);
        whole.view.DrawPolylineTo(points.data() + 1, points.size() - 1);
        whole.view.EndDrawBatch();
        EXPECT_TRUE(drawn == whole.Image()) << (highlight ? "highlight" : "plain");
        int64_t changed = 0;
        for (int y = 0; y < kFidelityH; ++y)
            for (int x = 0; x < kFidelityW; ++x)
                changed += drawn.pixel(x, y) != page.pixel(x, y);
        EXPECT_GT(changed, 50000) << (highlight ? "highlight" : "plain");
        if (highlight) {
            EXPECT_TRUE(replay() == page) << "the second highlight left pixels changed";
        }
    }
}

// The pixels round a trace's ink within a highlight's reach: each pixel within the reach of a run (across
// and along) once, none other, whether runs overlap, touch or stand apart; flipped in XOR on the screen,
// drawn twice they give the page back.
TEST(TracePixelFidelity, WidenedInkRunsHoldEachPixelNearTheInkOnceAndTheirXorComesOff) {
    std::mt19937 rng(3);
    PVpixelRunListT runs = {{40, 100, 5}, {40, 103, 9}, {40, 113, 1},
                            {41, 100, 1}, {60, 10, 0},  {80, 300, 20}};
    for (int i = 0; i < 3000; ++i)
        runs.push_back({20 + int32_t(rng() % 400), 20 + int32_t(rng() % 900), 1 + int32_t(rng() % 12)});
    for (const int32_t reach : {0, 1, 2, 5}) {
        const PVpixelRunListT wide = pvs_widened_runs(runs, reach);
        std::vector<int> count(size_t(kFidelityW) * kFidelityH, 0), want(count.size(), 0);
        for (const GPixelRunT& r : wide)
            for (int32_t x = r.x; x < r.x + r.length; ++x)
                ++count[size_t(r.y) * kFidelityW + size_t(x)];
        for (const GPixelRunT& r : runs)
            for (int32_t x = r.x; x < r.x + r.length; ++x)
                for (int32_t dy = -reach; dy <= reach; ++dy)
                    for (int32_t dx = -reach; dx <= reach; ++dx)
                        want[size_t(r.y + dy) * kFidelityW + size_t(x + dx)] = 1;
        EXPECT_EQ(count, want) << "reach " << reach;
        for (size_t k = 1; k < wide.size(); ++k)
            ASSERT_TRUE(wide[k - 1].y < wide[k].y || wide[k - 1].x + wide[k - 1].length < wide[k].x)
                << "runs by rows and columns, apart";
    }
    Canvas c;
    c.Clear();
    c.view.BeginDrawBatch();
    c.view.MoveTo({0, 0});
    c.view.DrawTo({9000, 4500});
    c.view.EndDrawBatch();
    const QImage page = c.Image();
    c.view.SetDrawMode(1);
    const PVpixelRunListT wide = pvs_widened_runs(runs, 2);
    c.view.DrawPixelRuns(wide.data(), int(wide.size()));
    EXPECT_FALSE(c.Image() == page);
    c.view.DrawPixelRuns(wide.data(), int(wide.size()));
    EXPECT_TRUE(c.Image() == page);
    c.view.SetDrawMode(0);
}

} // namespace
