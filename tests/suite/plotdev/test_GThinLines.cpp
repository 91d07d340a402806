// One-pixel lines written straight into the image take the painter's own pixels (but for rare rounding
// ties), stay inside the clip and leave images of other formats to the painter.
#include "plotdev/GThinLines.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kThinW = 240, kThinH = 200;
constexpr QRgb kThinWhite = 0xffffffffu;

QImage blank() {
    QImage img(kThinW, kThinH, QImage::Format_RGB32);
    img.fill(kThinWhite);
    return img;
}

// The painter's thin line, as the plot device sets its pen up.
QImage painted(const QLine& line, const QRect& clip) {
    QImage img = blank();
    QPainter p(&img);
    QPen pen(Qt::black, 0);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setClipRect(clip);
    p.drawLine(line);
    return img;
}

QImage ours(const QLine& line, const QRect& clip) {
    QImage img = blank();
    GThinLinesC thin;
    EXPECT_TRUE(thin.Begin(img, qRgb(0, 0, 0), clip));
    thin.Line(line.p1(), line.p2());
    return img;
}

int differing(const QImage& a, const QImage& b, int* inked) {
    int n = 0;
    for (int y = 0; y < kThinH; ++y)
        for (int x = 0; x < kThinW; ++x) {
            *inked += a.pixel(x, y) != kThinWhite;
            n += (a.pixel(x, y) != kThinWhite) != (b.pixel(x, y) != kThinWhite);
        }
    return n;
}

TEST(GThinLines, TakesThePaintersPixels) {
    const QRect all(0, 0, kThinW, kThinH);
    // Each direction and slope class, a single point, and lines running out of the image.
    const QLine lines[] = {
        {10, 10, 200, 10},  {200, 30, 10, 30},  {20, 5, 20, 190}, {30, 190, 30, 5},    {7, 1, 39, 13},
        {39, 13, 7, 1},     {8, 30, 16, 6},     {16, 6, 8, 30},   {8, 6, 16, 30},      {40, 6, 8, 10},
        {50, 50, 150, 150}, {150, 50, 50, 150}, {60, 60, 60, 60}, {-50, 20, 300, 120}, {100, 100, 130, 500},
    };
    for (const QLine& l : lines) {
        int inked = 0;
        EXPECT_EQ(differing(painted(l, all), ours(l, all), &inked), 0)
            << l.x1() << "," << l.y1() << " -> " << l.x2() << "," << l.y2();
        EXPECT_GT(inked, 0);
    }
    // Random lines: rounding ties may put a rare pixel one step over.
    std::mt19937 rng(11);
    int inked = 0, diff = 0;
    for (int i = 0; i < 300; ++i) {
        const QPoint a(20 + int(rng() % 200), 20 + int(rng() % 160));
        const QLine l(a, a + QPoint(int(rng() % 121) - 60, int(rng() % 121) - 60));
        diff += differing(painted(l, all), ours(l, all), &inked);
    }
    EXPECT_LE(diff, inked / 500);
}

TEST(GThinLines, StaysInsideTheClip) {
    const QRect clip(50, 40, 100, 80);
    const QLine lines[] = {
        {0, 0, 239, 199}, {0, 100, 239, 60}, {100, 0, 90, 199}, {60, 50, 300, 70}, {0, 0, 20, 10}};
    for (const QLine& l : lines) {
        const QImage clipped = ours(l, clip), whole = ours(l, QRect(0, 0, kThinW, kThinH));
        for (int y = 0; y < kThinH; ++y)
            for (int x = 0; x < kThinW; ++x) {
                const bool want = clip.contains(x, y) && whole.pixel(x, y) != kThinWhite;
                ASSERT_EQ(clipped.pixel(x, y) != kThinWhite, want) << x << "," << y;
            }
    }
}

// The pixels by their definition: each step of GThinStepT from the line's start, those inside the clip,
// each marked in the ink table.
void stepByStep(QImage& img, GDirtyTilesC& ink, QPoint a, QPoint b, const QRect& clip) {
    auto put = [&](int64_t x, int64_t y) {
        if (!clip.contains(int(x), int(y))) return;
        img.setPixel(int(x), int(y), qRgb(0, 0, 0));
        ink.MarkPixel(int(x), int(y));
    };
    int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    if (std::llabs(dx) >= std::llabs(dy)) {
        if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
        if (dx == 0) return put(a.x(), a.y());
        // Steps before the clip are skipped as the writer does, from the step where it begins.
        const int64_t k0 = std::clamp<int64_t>(clip.left() - int64_t(a.x()), 0, dx);
        GThinStepT y(a.y(), dy, dx, k0);
        for (int64_t k = k0; k <= dx && a.x() + k <= clip.right(); ++k, y.Next()) put(a.x() + k, y.q);
    } else {
        if (dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
        const int64_t k0 = std::clamp<int64_t>(clip.top() - int64_t(a.y()), 0, dy);
        GThinStepT x(a.x(), dx, dy, k0);
        for (int64_t k = k0; k <= dy && a.y() + k <= clip.bottom(); ++k, x.Next()) put(x.q, a.y() + k);
    }
}

std::vector<std::pair<uint32_t, uint32_t>> marked(const GDirtyTilesC& ink) {
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (const GTileRunT& r : ink.MarkedRuns()) runs.emplace_back(r.first, r.count);
    return runs;
}

// The writer's pixels and ink marks for one line against the definition's, each from a clean image (the
// two images kept, as fresh ones would cost a page fault per pixel row).
struct StepwiseCheckT {
    QImage want = blank(), got = blank();
    GDirtyTilesC wantInk, gotInk;

    void Expect(QPoint a, QPoint b, const QRect& clip, const char* family) {
        want.fill(kThinWhite);
        got.fill(kThinWhite);
        wantInk.Reset(kThinW, kThinH, true);
        gotInk.Reset(kThinW, kThinH, true);
        GThinLinesC thin;
        ASSERT_TRUE(thin.Begin(got, qRgb(0, 0, 0), clip, &gotInk));
        stepByStep(want, wantInk, a, b, clip);
        thin.Line(a, b);
        EXPECT_EQ(got, want) << family << ": " << a.x() << "," << a.y() << " -> " << b.x() << "," << b.y();
        EXPECT_EQ(marked(gotInk), marked(wantInk))
            << family << ": " << a.x() << "," << a.y() << " -> " << b.x() << "," << b.y();
    }
};

// Every family of lines sets the pixels of its definition and marks exactly their ink tiles: inside the
// clip, crossing its edges, long, single points, far outside, and longer than the fixed-point walk takes.
TEST(GThinLines, SetsTheStepwisePixelsAndMarksTheirTiles) {
    struct FamilyT {
        const char* name;
        int count, reach; // lines, their ends within `reach` pixels of the image's middle
        int maxLength;    // per axis; 0: any two ends within reach
    };
    const FamilyT families[] = {
        {"short inside", 400, 100, 20},   {"tile-sized", 400, 110, 40},  {"long inside", 300, 110, 0},
        {"across the clip", 400, 180, 0}, {"points", 100, 130, 1},       {"far ends", 100, 90000, 0},
    };
    const QRect clip(13, 7, 220, 185); // edges off the tile grid, within the image
    StepwiseCheckT check;
    for (const FamilyT& f : families) {
        std::mt19937 rng(5);
        auto coord = [&](int centre, int reach) { return centre + int(rng() % (2u * reach + 1)) - reach; };
        for (int i = 0; i < f.count; ++i) {
            const QPoint a(coord(kThinW / 2, f.reach), coord(kThinH / 2, f.reach));
            const QPoint b = f.maxLength ? a + QPoint(coord(0, f.maxLength), coord(0, f.maxLength))
                                         : QPoint(coord(kThinW / 2, f.reach), coord(kThinH / 2, f.reach));
            check.Expect(a, b, clip, f.name);
        }
    }
    // Lines of 2^16 and more steps from far outside through the clip: the falling one's pixel (100, 100)
    // would be one row off with a rounded fixed-point step. And a rising line whose minor coordinate is
    // exactly the clip's bottom + 1 at (200, 192): that pixel stays out.
    for (const QLine& l : {QLine(-70000, 60, 70000, 140), QLine(100, -70000, 200, 70000),
                           QLine(-187721, 133765, 263, -15), QLine(-1 << 30, -1 << 29, 1 << 30, 1 << 29),
                           QLine(20, 80, 215, 201)})
        check.Expect(l.p1(), l.p2(), clip, "edge case");
}

// A long polyline, whose steep lines are drawn a block of rows at a time, sets the pixels and ink tiles
// of its lines drawn one by one, the closing line too, with ink tiles kept or not: noise across the
// image with points outside the clip (two far enough out for the step-by-step path; dense enough that
// its whole box is marked), a walk of short steps (lines within one block), lines starting and ending on
// the blocks' first and last rows, and lines of one or two pixels a row.
TEST(GThinLines, APolylineDrawsItsLines) {
    constexpr int w = 300, h = 600, b = GThinLinesC::kBlockRows;
    const QRect clip(5, 3, 290, 590); // edges off the block grid
    std::mt19937 rng(9);
    std::vector<QPoint> noise, walk, edges;
    for (int i = 0; i < 1200; ++i) noise.emplace_back(int(rng() % 330) - 15, int(rng() % (h + 100)) - 50);
    noise[100] = QPoint(-200000, 150);
    noise[200] = QPoint(150, 190000);
    QPoint p(150, 300);
    for (int i = 0; i < 400; ++i) {
        walk.push_back(p);
        p += QPoint(int(rng() % 9) - 4, int(rng() % 25) - 12);
    }
    // Steep lines up and down between block edges (a block's first row, its last, the next's first),
    // one row only, vertical, and from above the clip's top to below its bottom.
    for (int i = 0; i < 100; ++i) {
        const int r = b * (1 + int(rng() % 70)), x = 20 + int(rng() % 260);
        const int ends[] = {r, r - 1, r + b - 1, r + b, r + 2 * b - 1, r + 3 * b};
        edges.emplace_back(x, ends[rng() % 6]);
    }
    edges[10] = QPoint(100, -20);
    edges[11] = QPoint(110, h + 20);
    edges[12] = QPoint(110, 40);
    edges[13] = QPoint(110, 41);
    // Lines of one or two pixels a row, rising and falling, half a pixel and a pixel a step and between,
    // ending on block edges and between.
    std::vector<QPoint> diagonals;
    for (int i = 0; i < 100; ++i) {
        const int r = b * (1 + int(rng() % 60)), dy = int(rng() % 60) + 1;
        const int dxs[] = {dy, 2 * dy, 2 * dy - 1, dy + int(rng() % dy) + 1};
        const int dx = dxs[rng() % 4];
        const int ends[] = {r, r - 1, r + b - 1, r + 3};
        const QPoint a(int(rng() % 100) + 100, ends[rng() % 4]);
        diagonals.push_back(a);
        diagonals.push_back(a + QPoint(rng() % 2 ? dx : -dx, rng() % 2 ? dy : -dy));
    }
    ASSERT_GE(int(edges.size()), GThinLinesC::kBandFrom);
    QImage want(w, h, QImage::Format_RGB32), got(w, h, QImage::Format_RGB32);
    for (const auto* points : {&noise, &walk, &edges, &diagonals})
        for (const bool closed : {false, true})
            for (const bool inked : {true, false}) {
                want.fill(kThinWhite);
                got.fill(kThinWhite);
                GDirtyTilesC wantInk, gotInk;
                wantInk.Reset(w, h, true);
                gotInk.Reset(w, h, true);
                GThinLinesC one, all;
                ASSERT_TRUE(one.Begin(want, qRgb(0, 0, 0), clip, inked ? &wantInk : nullptr));
                ASSERT_TRUE(all.Begin(got, qRgb(0, 0, 0), clip, inked ? &gotInk : nullptr));
                for (size_t i = 1; i < points->size(); ++i) one.Line((*points)[i - 1], (*points)[i]);
                if (closed) one.Line(points->back(), points->front());
                // The noise writes more than a quarter of its box's pixels: the polyline marks the box's
                // tiles whole (the points held to the clip). The others mark exactly their lines' tiles.
                if (points == &noise && inked) {
                    QRect box;
                    for (const QPoint& q : *points)
                        box |= QRect(std::clamp(q.x(), clip.left(), clip.right()),
                                     std::clamp(q.y(), clip.top(), clip.bottom()), 1, 1);
                    wantInk.Mark(box);
                }
                all.Polyline(points->data(), int(points->size()), closed);
                const int which = int(points == &walk) + 2 * int(points == &edges) + 3 * int(points == &diagonals);
                EXPECT_EQ(got, want) << which << " " << closed << " " << inked;
                EXPECT_EQ(marked(gotInk), marked(wantInk)) << which << " " << closed << " " << inked;
            }
}

// Lines in XOR flip the pixels the painter's raster operation flips, a line at a time (where lines cross
// or run over each other a pixel flips once per line, back where two do), in both 32-bit formats, inside
// the clip; drawn again, they put every pixel back.
TEST(GThinLines, XorLinesFlipThePaintersPixelsAndDrawnAgainRestoreThem) {
    const QRect clip(15, 10, 200, 170);
    const QRgb mask = qRgb(0x5a, 0xc3, 0x3c);
    std::mt19937 rng(5);
    std::vector<QLine> lines;
    // Noise crossing itself, lines leaving the clip, a line drawn twice and single points.
    for (int i = 0; i < 400; ++i) {
        const QPoint a(int(rng() % kThinW), int(rng() % kThinH));
        lines.emplace_back(a, a + QPoint(int(rng() % 81) - 40, int(rng() % 81) - 40));
    }
    lines.emplace_back(-30, 50, 300, 90);
    lines.emplace_back(20, 20, 120, 60);
    lines.emplace_back(20, 20, 120, 60);
    lines.emplace_back(100, 100, 100, 100);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage page(kThinW, kThinH, format);
        page.fill(qRgb(230, 240, 250));
        QPainter(&page).fillRect(60, 40, 80, 90, QColor(30, 90, 160));
        QImage painter = page, ours = page;
        {
            QPainter p(&painter);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            QPen pen(QColor(mask), 0);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            p.setClipRect(clip);
            for (const QLine& l : lines)
                p.drawLine(l);
        }
        GThinLinesC thin;
        ASSERT_TRUE(thin.BeginXor(ours, mask, clip));
        for (const QLine& l : lines)
            thin.Line(l.p1(), l.p2());
        int flipped = 0, differ = 0;
        for (int y = 0; y < kThinH; ++y)
            for (int x = 0; x < kThinW; ++x) {
                flipped += painter.pixel(x, y) != page.pixel(x, y);
                differ += painter.pixel(x, y) != ours.pixel(x, y);
                if (!clip.contains(x, y)) ASSERT_EQ(ours.pixel(x, y), page.pixel(x, y)) << x << "," << y;
            }
        EXPECT_GT(flipped, 2000);
        // Rounding ties, as for set pixels: a rare pixel one step over.
        EXPECT_LE(differ, flipped / 250) << "format " << format;
        for (const QLine& l : lines)
            thin.Line(l.p1(), l.p2());
        EXPECT_EQ(ours, page) << "format " << format;
        // A polyline's joints would flip twice: XOR lines are drawn one by one only.
        const QPoint zigzag[] = {{20, 20}, {60, 80}, {100, 20}};
        thin.Polyline(zigzag, 3, false);
        EXPECT_EQ(ours, page);
    }
}

TEST(GThinLines, LeavesOtherFormatsToThePainter) {
    QImage img(20, 20, QImage::Format_RGB16);
    img.fill(Qt::white);
    const QImage before = img;
    GThinLinesC thin;
    EXPECT_FALSE(thin.Begin(img, qRgb(0, 0, 0), img.rect()));
    thin.Line({0, 0}, {19, 19});
    EXPECT_EQ(img, before);
}

} // namespace
