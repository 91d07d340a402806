// The segment clipper: visible parts, pen continuity, via points and segments pressed onto the border.
#include "render/PVsegmentClipperC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

namespace {

struct Out {
    int x0, y0, x1, y1, viaX, viaY;
    bool via;
    bool startClipped, endClipped, viaFlag, outside;
};

// A clipper over [0, 10] x [0, 10], given in reversed corners to show the rectangle is normalised.
class Clipper10 : public ::testing::Test {
protected:
    Out Clip(int x0, int y0, int x1, int y1) {
        Out o{x0, y0, x1, y1, -99, -99, false, false, false, false, false};
        o.via = clipper.ClipSegment(&o.x0, &o.y0, &o.x1, &o.y1, &o.viaX, &o.viaY);
        clipper.GetFlags(&o.startClipped, &o.endClipped, &o.viaFlag, &o.outside);
        EXPECT_EQ(o.via, o.viaFlag);
        return o;
    }
    const int xa = 10, ya = 10, xb = 0, yb = 0;
    PVsegmentClipperC clipper{&xa, &ya, &xb, &yb};
};

TEST_F(Clipper10, InsideSegmentsContinueFromThePen) {
    Out a = Clip(1, 1, 5, 5);
    EXPECT_FALSE(a.via);
    EXPECT_FALSE(a.startClipped || a.endClipped || a.outside);
    EXPECT_EQ((std::array{a.x0, a.y0, a.x1, a.y1}), (std::array{1, 1, 5, 5}));
    Out b = Clip(5, 5, 9, 2);
    EXPECT_FALSE(b.via);
    EXPECT_EQ((std::array{b.x0, b.y0, b.x1, b.y1}), (std::array{5, 5, 9, 2}));
    // A jump: the pen is still (9, 2), the new start must be visited first.
    Out c = Clip(3, 3, 4, 4);
    EXPECT_TRUE(c.via);
    EXPECT_EQ((std::array{c.x0, c.y0, c.viaX, c.viaY, c.x1, c.y1}), (std::array{9, 2, 3, 3, 4, 4}));
}

TEST_F(Clipper10, EnteringLeavingAndRunningAlongTheBorder) {
    Out in = Clip(-10, 5, 5, 5);
    EXPECT_FALSE(in.via);
    EXPECT_TRUE(in.startClipped);
    EXPECT_FALSE(in.endClipped);
    EXPECT_EQ((std::array{in.x0, in.y0, in.x1, in.y1}), (std::array{0, 5, 5, 5}));

    Out out = Clip(5, 5, 5, 20);
    EXPECT_TRUE(out.endClipped);
    EXPECT_FALSE(out.via);
    EXPECT_EQ((std::array{out.x1, out.y1}), (std::array{5, 10}));

    // Wholly outside above the box: pressed onto the top edge, continuing from the exit point.
    Out along = Clip(5, 20, 8, 30);
    EXPECT_TRUE(along.outside);
    EXPECT_FALSE(along.via);
    EXPECT_EQ((std::array{along.x0, along.y0, along.x1, along.y1}), (std::array{5, 10, 8, 10}));

    // Re-entering further right: the visible start differs from the pen on the border.
    Out back = Clip(8, 20, 8, 3);
    EXPECT_FALSE(back.via);
    EXPECT_TRUE(back.startClipped);
    EXPECT_EQ((std::array{back.x0, back.y0, back.x1, back.y1}), (std::array{8, 10, 8, 3}));
}

TEST_F(Clipper10, CornerCutGoesThroughTheCorner) {
    Out o = Clip(-5, 4, 4, -5);
    EXPECT_TRUE(o.outside);
    EXPECT_TRUE(o.via);
    EXPECT_EQ((std::array{o.x0, o.y0}), (std::array{0, 4}));
    EXPECT_EQ((std::array{o.viaX, o.viaY}), (std::array{0, 0}));
    EXPECT_EQ((std::array{o.x1, o.y1}), (std::array{4, 0}));
    // The pen is now (4, 0).
    Out next = Clip(4, 0, 6, 6);
    EXPECT_FALSE(next.via);
    EXPECT_EQ((std::array{next.x0, next.y0}), (std::array{4, 0}));
}

TEST_F(Clipper10, CornerCutFromTheTopOrBottomSide) {
    // Starts beyond the bottom edge (y < 0) inside the x range: the corner is (x1, y0).
    Clip(4, -5, 4, -5);
    Out o = Clip(4, -5, 15, 4);
    EXPECT_TRUE(o.outside);
    EXPECT_TRUE(o.via);
    EXPECT_EQ((std::array{o.x0, o.y0, o.viaX, o.viaY, o.x1, o.y1}), (std::array{4, 0, 10, 0, 10, 4}));
}

TEST_F(Clipper10, NewPathForgetsThePen) {
    Clip(1, 1, 2, 2);
    clipper.NewPath();
    Out o = Clip(7, 7, 8, 8);
    EXPECT_FALSE(o.via);
    EXPECT_EQ((std::array{o.x0, o.y0}), (std::array{7, 7}));
}

TEST_F(Clipper10, DegenerateSegmentInsideIsAccepted) {
    Out o = Clip(3, 3, 3, 3);
    EXPECT_FALSE(o.via);
    EXPECT_FALSE(o.outside);
    EXPECT_EQ((std::array{o.x1, o.y1}), (std::array{3, 3}));
}

// The shortcut for segments that need no clipping leaves the clipper as the full clip would: a walk in
// and out of the box, with jumps and new paths, taken by both and compared segment by segment.
TEST(PVsegmentClipperC, PassingInsideAgreesWithTheFullClip) {
    const int xa = 0, ya = 0, xb = 100, yb = 100;
    PVsegmentClipperC full(&xa, &ya, &xb, &yb), quick(&xa, &ya, &xb, &yb);
    std::mt19937 rng(5);
    int x = 50, y = 50, passed = 0;
    for (int i = 0; i < 4000; ++i) {
        const int r = int(rng() % 100);
        if (r < 3) full.NewPath(), quick.NewPath();
        // Mostly small steps (the pen follows), now and then a jump (the pen stays behind).
        if (r >= 3 && r < 8) x = int(rng() % 140) - 20, y = int(rng() % 140) - 20;
        const int nx = std::clamp(x + int(rng() % 31) - 15, -30, 130), ny = std::clamp(y + int(rng() % 31) - 15, -30, 130);
        Out f{x, y, nx, ny, -1, -1, false, false, false, false, false};
        f.via = full.ClipSegment(&f.x0, &f.y0, &f.x1, &f.y1, &f.viaX, &f.viaY);
        full.GetFlags(&f.startClipped, &f.endClipped, &f.viaFlag, &f.outside);
        Out q{x, y, nx, ny, -1, -1, false, false, false, false, false};
        if (quick.PenAt(x, y) && quick.Holds(x, y) && quick.Holds(nx, ny)) {
            quick.PassTo(nx, ny);
            ++passed;
        } else {
            q.via = quick.ClipSegment(&q.x0, &q.y0, &q.x1, &q.y1, &q.viaX, &q.viaY);
        }
        quick.GetFlags(&q.startClipped, &q.endClipped, &q.viaFlag, &q.outside);
        ASSERT_EQ((std::array{f.x0, f.y0, f.x1, f.y1, f.viaX, f.viaY}), (std::array{q.x0, q.y0, q.x1, q.y1, q.viaX, q.viaY}))
            << "segment " << i;
        ASSERT_EQ((std::array{f.via, f.startClipped, f.endClipped, f.viaFlag, f.outside}),
                  (std::array{q.via, q.startClipped, q.endClipped, q.viaFlag, q.outside}))
            << "segment " << i;
        x = nx, y = ny;
    }
    EXPECT_GT(passed, 1000) << "most segments take the shortcut";
}

TEST(PVsegmentClipperC, ClippedCoordinatesRoundTowardZeroAfterAddingAHalf) {
    // Box [-100, 100] x [-3, 3]; the line from (-10, 20) to (-2, -20) crosses y = 3 at x = -6.6.
    const int xa = -100, ya = -3, xb = 100, yb = 3;
    PVsegmentClipperC c(&xa, &ya, &xb, &yb);
    int x0 = -10, y0 = 20, x1 = -2, y1 = -20, vx = 0, vy = 0;
    c.ClipSegment(&x0, &y0, &x1, &y1, &vx, &vy);
    // Entry at y = 3: x = -6.6 + 0.5 = -6.1 -> -6. Exit at y = -3: x = -5.4 + 0.5 = -4.9 -> -4, and
    // y = -3 + 0.5 = -2.5 -> -2.
    EXPECT_EQ(x0, -6);
    EXPECT_EQ(y0, 3);
    EXPECT_EQ(x1, -4);
    EXPECT_EQ(y1, -2);
}

TEST(PVsegmentClipperC, ExtremeCoordinatesDoNotOverflow) {
    const int xa = 0, ya = 0, xb = 1000, yb = 1000;
    PVsegmentClipperC c(&xa, &ya, &xb, &yb);
    int x0 = -2147483647 - 1, y0 = 500, x1 = 2147483647, y1 = 500, vx = 0, vy = 0;
    EXPECT_FALSE(c.ClipSegment(&x0, &y0, &x1, &y1, &vx, &vy));
    EXPECT_EQ((std::array{x0, y0, x1, y1}), (std::array{0, 500, 1000, 500}));
}

} // namespace
