// One-pixel lines written straight into the image take the painter's own pixels (but for rare rounding
// ties), stay inside the clip and leave images of other formats to the painter.
#include "plotdev/GThinLines.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>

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
