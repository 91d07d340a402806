// The row-rectangle fill of x-monotone polygons covers exactly the pixels whose centres lie inside.
#include "plotdev/GSpanFill.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr int kSpanW = 400, kSpanH = 300;

// An envelope as a trace draws it: the highs left to right, then the lows right to left.
QPolygon envelope(int columns, int x0, double centre, double spread, unsigned seed, bool halfPixel) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    QVector<QPoint> high, low;
    for (int c = 0; c < columns; ++c) {
        const int x = x0 + (halfPixel ? c / 2 : c);
        const double mid = centre + 40 * std::sin(c * 0.05);
        high.append(QPoint(x, int(mid - spread * u(rng))));
        low.append(QPoint(x, int(mid + spread * u(rng))));
    }
    QPolygon poly;
    for (const QPoint& p : high)
        poly << p;
    for (int i = low.size() - 1; i >= 0; --i)
        poly << low[i];
    return poly;
}

// Whether the centre of pixel (x, y) lies inside the polygon (even-odd), in exact integer arithmetic on
// doubled coordinates; `onEdge` is set when the centre lies exactly on an edge (either answer is right).
bool centreInside(const QPolygon& poly, int x, int y, bool* onEdge) {
    const int64_t px = 2 * int64_t(x) + 1, py = 2 * int64_t(y) + 1;
    bool in = false;
    *onEdge = false;
    for (int i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const int64_t xi = 2 * poly[i].x(), yi = 2 * poly[i].y(), xj = 2 * poly[j].x(), yj = 2 * poly[j].y();
        if ((yi > py) == (yj > py)) continue;
        // px < crossing x, with the division multiplied out (sign of yj - yi).
        const int64_t lhs = (px - xi) * (yj - yi), rhs = (xj - xi) * (py - yi);
        if (lhs == rhs) *onEdge = true;
        if (yj > yi ? lhs < rhs : lhs > rhs) in = !in;
    }
    return in;
}

// Pixels that the rectangles cover against the pixels whose centres lie inside (centres on an edge
// left out), within the bounds; also counts the inside pixels.
int mismatches(const QPolygon& poly, const QRect& bounds, const QVector<QRect>& rects, int* inside) {
    QImage img(kSpanW, kSpanH, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRects(rects.constData(), rects.size());
    }
    int bad = 0;
    *inside = 0;
    for (int y = 0; y < kSpanH; ++y)
        for (int x = 0; x < kSpanW; ++x) {
            bool onEdge = false;
            const bool want = bounds.contains(x, y) && centreInside(poly, x, y, &onEdge);
            const bool got = img.pixel(x, y) != qRgb(255, 255, 255);
            *inside += want;
            if (!onEdge) bad += want != got;
        }
    return bad;
}

struct CaseT {
    const char* name;
    QPolygon poly;
    QRect bounds;
};

class SpanFillCovers : public testing::TestWithParam<int> {};

std::vector<CaseT> cases() {
    std::vector<CaseT> c;
    const QRect all(0, 0, kSpanW, kSpanH);
    c.push_back({"noise envelope", envelope(700, 20, 150, 120, 1, true), all});
    c.push_back({"smooth band", envelope(300, 50, 150, 6, 2, false), all});
    c.push_back({"noise clipped by the bounds", envelope(700, 20, 150, 120, 3, true), QRect(60, 80, 200, 100)});
    c.push_back({"outline running outside the image", envelope(500, -100, 150, 400, 4, false), all});
    QPolygon fan;
    for (int i = 0; i <= 40; ++i)
        fan << QPoint(10 + i * 9, 20 + (i % 2) * 5);
    fan << QPoint(200, 280);
    c.push_back({"triangle with a jagged top", fan, all});
    return c;
}

TEST_P(SpanFillCovers, CoversThePixelsWhoseCentresLieInside) {
    const CaseT c = cases()[size_t(GetParam())];
    GSpanFillC fill;
    QVector<QRect> rects;
    ASSERT_TRUE(fill.Decompose(c.poly, c.bounds, rects)) << c.name;
    int inside = 0;
    EXPECT_EQ(mismatches(c.poly, c.bounds, rects, &inside), 0) << c.name;
    EXPECT_GT(inside, 0) << c.name;
    for (const QRect& r : rects)
        EXPECT_TRUE(c.bounds.contains(r)) << c.name;
    // Far fewer rectangles than covered pixels: rows of equal runs are merged.
    EXPECT_LT(rects.size(), inside / 4) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Polygons, SpanFillCovers, testing::Range(0, 5));

TEST(SpanFill, LeavesOtherPolygonsToTheGeneralFill) {
    GSpanFillC fill;
    QVector<QRect> rects;
    // A zigzag meets a vertical line more than twice.
    QPolygon zigzag;
    for (int i = 0; i < 40; ++i)
        zigzag << QPoint(i % 2 ? 300 : 10, 5 + i * 7);
    EXPECT_FALSE(fill.Decompose(zigzag, QRect(0, 0, kSpanW, kSpanH), rects));
    EXPECT_TRUE(rects.isEmpty());
    // A small polygon is not worth the set-up.
    EXPECT_FALSE(fill.Decompose(QPolygon({QPoint(0, 0), QPoint(50, 0), QPoint(25, 40)}), QRect(0, 0, kSpanW, kSpanH), rects));
    // A polygon wholly beside the bounds fills nothing, and says it handled it.
    EXPECT_TRUE(fill.Decompose(envelope(100, 500, 100, 20, 5, false), QRect(0, 0, kSpanW, kSpanH), rects));
    EXPECT_TRUE(rects.isEmpty());
}

} // namespace
