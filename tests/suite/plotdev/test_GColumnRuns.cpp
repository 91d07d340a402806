// A polyline's runs along one pixel column are cut short without changing a pixel: drawn whole through
// the device, at every strand width, it sets exactly the pixels its lines set one by one (and so do a
// long zigzag's, whose steep lines are drawn a block of rows at a time).
#include "DevicePtrT.h"
#include "plotdev/GColumnRuns.h"
#include "plotdev/GPlot.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr int kRunsW = 90, kRunsH = 70;

// A device whose world is its pixel grid.
DevPtr pixelDevice() {
    DevPtr d(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, kRunsW, kRunsH));
    gplot_set_world(d.get(), 0, kRunsH, kRunsW, 0);
    return d;
}

QImage pictureOf(GPlot* d) {
    return static_cast<QImage*>(gwinqt_getPainter(d)->device())->copy();
}

// A trace's polyline as decimation leaves it on the device: long stretches up and down one column, back
// and forth, repeated points, a column left and come back to, now and then a jump and a stretch beyond
// the picture's edges.
std::vector<GPointT> columnyPolyline(std::mt19937& rng, int count) {
    std::vector<GPointT> p;
    int x = int(rng() % kRunsW), y = int(rng() % kRunsH);
    for (int i = 0; i < count; ++i) {
        p.push_back({x, y});
        const int r = int(rng() % 100);
        if (r < 60) {
            y += int(rng() % 9) - 4; // up or down the column, or the same point again
        } else if (r < 70) {
            // stays
        } else if (r < 95) {
            x += r < 80 ? -1 : 1;
            y += int(rng() % 7) - 3;
        } else {
            x = int(rng() % (kRunsW + 20)) - 10, y = int(rng() % (kRunsH + 20)) - 10;
        }
    }
    return p;
}

// Noise across the picture: long steep lines up and down (some reaching past the edges), now and then a
// jump anywhere (as often flat as steep), so that a wide pen's strands change axis within one long polyline.
std::vector<GPointT> zigzagPolyline(std::mt19937& rng, int count) {
    std::vector<GPointT> p;
    int x = int(rng() % 10);
    for (int i = 0; i < count; ++i) {
        if (rng() % 48 == 0) {
            x = int(rng() % (kRunsW + 20)) - 10;
            p.push_back({x, int(rng() % kRunsH)});
            continue;
        }
        x += int(rng() % 3) - 1;
        p.push_back({x, (i % 2) ? kRunsH - 1 - int(rng() % 12) + 6 : int(rng() % 12) - 6});
    }
    return p;
}

TEST(GColumnRuns, ACutPolylineSetsThePixelsOfItsLines) {
    std::mt19937 rng(23);
    // One to sixteen strands (the widest drawn as strands): feet of a row up to eight rows either side.
    for (const int width : {1, 2, 3, 4, 5, 16}) {
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE(testing::Message() << "width " << width << " trial " << trial);
            const std::vector<GPointT> poly = trial % 2 ? zigzagPolyline(rng, 64 + int(rng() % 300))
                                                        : columnyPolyline(rng, 2 + int(rng() % 120));
            DevPtr whole = pixelDevice(), apart = pixelDevice();
            gplot_set_line_width(whole.get(), width);
            gplot_set_line_width(apart.get(), width);
            gplot_draw_lines_world(whole.get(), poly.data(), int(poly.size()));
            for (size_t i = 1; i < poly.size(); ++i) gplot_draw_line_world(apart.get(), poly[i - 1], poly[i]);
            const QImage a = pictureOf(whole.get()), b = pictureOf(apart.get());
            int differ = 0;
            for (int y = 0; y < kRunsH; ++y)
                for (int x = 0; x < kRunsW; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
            ASSERT_EQ(differ, 0);
        }
    }
}

// What the cut keeps: lines between columns as they are, a run up and down one column as at most three
// lines, and the points of no length whose rows the run's span does not cover.
TEST(GColumnRuns, KeepsTheEndsAndExtremesOfEachRun) {
    struct CaseT {
        const char* name;
        std::vector<QPoint> in;
        int footFrom, footTo;
        std::vector<QPoint> out;
    };
    const CaseT cases[] = {
        {"no runs", {{1, 5}, {2, 9}, {3, 1}}, 0, 0, {{1, 5}, {2, 9}, {3, 1}}},
        {"straight down", {{4, 1}, {4, 3}, {4, 3}, {4, 8}}, 0, 0, {{4, 1}, {4, 8}}},
        {"back and forth, ending low", {{4, 5}, {4, 9}, {4, 0}, {4, 7}, {4, 2}}, 0, 0, {{4, 5}, {4, 9}, {4, 0}, {4, 2}}},
        {"back and forth, ending high", {{4, 5}, {4, 0}, {4, 9}, {4, 2}, {4, 7}}, 0, 0, {{4, 5}, {4, 0}, {4, 9}, {4, 7}}},
        {"one pixel", {{1, 1}, {4, 5}, {4, 5}, {4, 5}, {6, 6}}, 0, 0, {{1, 1}, {4, 5}, {4, 5}, {6, 6}}},
        {"between columns", {{3, 3}, {4, 5}, {4, 8}, {4, 6}, {5, 5}}, 0, 0, {{3, 3}, {4, 5}, {4, 8}, {4, 6}, {5, 5}}},
        // Two strands: a point's foot takes its row and the next, beyond the span at the run's last row.
        {"a point on the span's last row", {{4, 2}, {4, 6}, {4, 6}, {4, 3}}, 0, 1, {{4, 2}, {4, 6}, {4, 6}, {4, 3}}},
        {"a point on the span's first row", {{4, 2}, {4, 2}, {4, 6}}, 0, 1, {{4, 2}, {4, 6}}},
        // A foot of two rows either side, of a point one row into the span: the run stays whole.
        {"a wide foot within", {{4, 2}, {4, 3}, {4, 3}, {4, 9}, {4, 5}}, -2, 2, {{4, 2}, {4, 3}, {4, 3}, {4, 9}, {4, 5}}},
    };
    GColumnRunsC runs;
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint* cut = runs.Cut(c.in.data(), int(c.in.size()), c.footFrom, c.footTo);
        EXPECT_EQ(std::vector<QPoint>(cut, cut + runs.Count()), c.out);
    }
}

} // namespace
