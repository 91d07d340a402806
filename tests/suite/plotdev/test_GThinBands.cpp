// Many hairlines and small filled outlines drawn in bands of rows side by side leave the picture, and the
// dirty tiles, that drawing them one after the other leaves.
#include "DevicePtrT.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/GPlotStyles.h"
#include "plotdev/GThinBands.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace thin_bands_test {

constexpr int kPictureW = 411, kPictureH = 263; // neither a multiple of a tile nor of the bands

// Every part on a thread of its own, as the program's runner does.
void threadRunner(int parts, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    for (int k = 0; k < parts; ++k) threads.emplace_back(work, k);
    for (std::thread& t : threads) t.join();
}

struct FiguresT {
    std::vector<GSegmentT> segments;
    std::vector<std::vector<GPointT>> polygons;
    std::vector<GPolygonT> entries() {
        std::vector<GPolygonT> out;
        for (std::vector<GPointT>& p : polygons) out.push_back({p.data(), int32_t(p.size())});
        return out;
    }
};

// A dense curve's edge: short lines and small quads, most near the clip's sides, some across the whole
// picture or far beyond it; triangles, outlines that are not x-monotone, long outlines (left to the
// painter) and outlines on one point.
FiguresT figures(unsigned seed, int lineCount = 6000, int outlineCount = 5000) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(-40, kPictureW + 40), y(-40, kPictureH + 40), step(-12, 12), far(-100000, 100000);
    FiguresT f;
    for (int i = 0; i < lineCount; ++i) {
        const GPointT a{x(rng), y(rng)};
        f.segments.push_back({a, i % 97 == 0 ? GPointT{far(rng), far(rng)} : GPointT{a.x + step(rng), a.y + step(rng)}});
    }
    f.segments.push_back({{0, 0}, {kPictureW - 1, kPictureH - 1}});
    f.segments.push_back({{5, 5}, {5, 5}});
    for (int i = 0; i < outlineCount; ++i) {
        const GPointT a{x(rng), y(rng)};
        const GPointT b{a.x + step(rng), a.y + step(rng)};
        switch (i % 50) {
        case 0: // a bow tie: two crossings of some columns more than twice
            f.polygons.push_back({a, {a.x + 9, a.y + 9}, {a.x + 9, a.y}, {a.x, a.y + 9}, {a.x + 4, a.y - 6}});
            break;
        case 1: { // a long outline
            std::vector<GPointT> ring;
            for (int k = 0; k < 40; ++k) ring.push_back({a.x + (k < 20 ? k : 39 - k), a.y + (k < 20 ? 0 : 7) + k % 3});
            f.polygons.push_back(ring);
            break;
        }
        case 2:
            f.polygons.push_back({a, a, a, a});
            break;
        case 3:
            f.polygons.push_back({a, b, {b.x + 2, b.y + 1}});
            break;
        default:
            f.polygons.push_back({a, b, {b.x + 1, b.y + 1}, {a.x + 1, a.y + 1}});
        }
    }
    return f;
}

DevPtr device(bool clipped) {
    DevPtr d(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, kPictureW, kPictureH));
    if (!d) return d;
    gplot_set_world(d.get(), 0, kPictureH, kPictureW, 0);
    gplot_set_background_color(d.get(), 0);
    gplot_clear_clip_world(d.get());
    gplot_set_foreground_color(d.get(), 3);
    gplot_set_fill_pattern(d.get(), GPLOT_FILL_SOLID);
    if (clipped) gplot_set_clip_world(d.get(), 37, kPictureH - 21, kPictureW - 30, 45);
    return d;
}

int64_t differing(const QImage& a, const QImage& b) {
    int64_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(GThinBands, BandsDrawWhatTheFiguresDrawOneAfterTheOther) {
    struct CaseT {
        const char* what;
        bool clipped;
        int processors;
        bool lines, polygons;
        int lineCount = 6000, outlineCount = 5000;
    };
    const CaseT cases[] = {
        {"both, whole image, 5 bands", false, 5, true, true},
        {"both, clipped, 8 bands", true, 8, true, true},
        {"lines alone, clipped, 3 bands", true, 3, true, false},
        {"outlines alone, 7 bands", false, 7, false, true},
        {"both, one band", true, 1, true, true},
        // Enough to be mapped to pixels in parts side by side too.
        {"many of both, clipped, 6 bands", true, 6, true, true, 150000, 90000},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.what);
        FiguresT f = figures(11, c.lineCount, c.outlineCount);
        std::vector<GPolygonT> entries = f.entries();
        const int lines = c.lines ? int(f.segments.size()) : 0, polygons = c.polygons ? int(entries.size()) : 0;
        DevPtr apart = device(c.clipped), bands = device(c.clipped);
        ASSERT_TRUE(apart && bands);
        if (lines) gplot_draw_segments_world(apart.get(), f.segments.data(), lines);
        if (polygons) gplot_draw_polygons_world(apart.get(), entries.data(), polygons);
        gplot_draw_thin_set_world(bands.get(), f.segments.data(), lines, entries.data(), polygons, &threadRunner,
                                  c.processors);
        ASSERT_GT(differing(*apart->image, *device(false)->image), 1000) << "the figures drew little";
        EXPECT_EQ(differing(*apart->image, *bands->image), 0);
        // Every pixel drawn marked: clearing again leaves nothing standing.
        gplot_unset_clip_world(bands.get());
        gplot_clear_clip_world(bands.get());
        EXPECT_EQ(differing(*bands->image, *device(false)->image), 0);
    }
}

TEST(GThinBands, BandsShareNoTileRow) {
    const QRect clips[] = {QRect(0, 0, 411, 263), QRect(10, 3, 50, 130), QRect(0, 7, 9, 33)};
    for (const QRect& clip : clips) {
        for (int bands = 1; bands <= 9; ++bands) {
            SCOPED_TRACE(testing::Message() << "bands " << bands << " rows " << clip.top() << "-" << clip.bottom());
            int covered = clip.top();
            for (int k = 0; k < bands; ++k) {
                int first = 0, end = 0;
                GThinBandsC::BandRows(clip, bands, k, first, end);
                ASSERT_EQ(first, covered);
                ASSERT_LE(first, end);
                if (k > 0 && first != end) EXPECT_EQ(first % 4, 0);
                covered = end;
            }
            EXPECT_EQ(covered, clip.bottom() + 1);
        }
    }
}

TEST(GThinBands, ARecordingDeviceLogsTheTwoCallsItStandsFor) {
    DevPtr d = device(false);
    ASSERT_TRUE(d);
    d->recording = true;
    d->log.clear();
    GSegmentT s[] = {{{1, 2}, {30, 40}}};
    std::vector<GPointT> quad = {{5, 5}, {9, 5}, {9, 8}, {5, 8}};
    GPolygonT p[] = {{quad.data(), 4}};
    gplot_draw_thin_set_world(d.get(), s, 1, p, 1, &threadRunner, 4);
    ASSERT_GE(d->log.size(), 2u);
    EXPECT_EQ(d->log.front().rfind("draw_segments_world", 0), 0u) << d->log.front();
    bool polygons = false;
    for (const std::string& line : d->log) polygons = polygons || line.rfind("draw_polygons_world", 0) == 0;
    EXPECT_TRUE(polygons);
}

} // namespace thin_bands_test
