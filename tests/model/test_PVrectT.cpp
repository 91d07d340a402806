/*
 * Checks the integer point and box types: building, hit and overlap tests, clipping, union, moving
 * and growing. Points are given as x, y but boxes as top, left, bottom, right, so many expected
 * values look swapped at first sight. Edges belong to the box throughout, which makes boxes that
 * merely touch intersect. Most cases sit in tables whose rows each cover one position of the
 * operands.
 */
#include "model/PVrectT.h"

#include <gtest/gtest.h>

namespace {

// Takes the edges in the order top, left, bottom, right.
PVrectT R(int t, int l, int b, int r) { return PVrectT::Init(t, l, b, r); }

} // namespace

// Found by argument-dependent lookup, so it must sit beside the type.
static void PrintTo(const PVrectT& r, std::ostream* os) {
    *os << "(" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << ")";
}

TEST(PVpointT, InitClearAndEquality) {
    PVpointT p = PVpointT::Init(3, -4);
    EXPECT_TRUE(p.Equals(p.Copy()));
    EXPECT_TRUE(p.NotEquals(PVpointT::Init(3, 4)));
    p.Clear();
    EXPECT_TRUE(p.Equals(PVpointT{}));
}

TEST(PVrectT, FromPointsKeepsTheirOrder) {
    // The first point gives left 5 and top 9, the second right 1 and bottom 2. The edges are not
    // sorted, so the box comes out inverted.
    PVrectT r = PVrectT::FromPoints({5, 9}, {1, 2});
    EXPECT_EQ(r, R(9, 5, 2, 1));
}

TEST(PVrectT, ContainsPointIsInclusive) {
    struct Case {
        PVpointT p;
        bool in;
    } cases[] = {{{10, 10}, true}, {{0, 5}, true}, {{0, 0}, true}, {{11, 5}, false}, {{5, -1}, false}};
    for (const auto& c : cases) EXPECT_EQ(R(0, 0, 10, 10).ContainsPoint(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(PVrectT, ClipPoint) {
    // Each axis is clipped by itself: x goes from -3 up to 0, and y from 15 down to 10.
    EXPECT_EQ(R(0, 0, 10, 10).ClipPoint({-3, 15}), PVpointT::Init(0, 10));
    EXPECT_EQ(R(0, 0, 10, 10).ClipPoint({4, 6}), PVpointT::Init(4, 6));
    EXPECT_EQ(R(0, 0, 10, 10).ClipPoint({12, -2}), PVpointT::Init(10, 0));
}

TEST(PVrectT, IntersectsAndIntersection) {
    struct Case {
        PVrectT a, b;
        bool intersects;
        PVrectT intersection;
    } cases[] = {
        {R(0, 0, 10, 10), R(10, 10, 20, 20), true, R(10, 10, 10, 10)},   // touching corners
        {R(0, 4, 10, 6), R(4, 0, 6, 10), true, R(4, 4, 6, 6)},           // cross, no corner inside
        {R(4, 0, 6, 10), R(0, 4, 10, 6), true, R(4, 4, 6, 6)},           // the other way round
        {R(0, 0, 10, 10), R(20, 20, 30, 30), false, R(0, 0, 0, 0)},      // apart
        {R(0, 0, 10, 10), R(-5, -5, 50, 50), true, R(0, 0, 10, 10)},     // A inside B
        {R(-5, -5, 50, 50), R(0, 0, 10, 10), true, R(0, 0, 10, 10)},     // B inside A
        {R(0, 0, 10, 10), R(0, 0, 10, 10), true, R(0, 0, 10, 10)},       // equal
        {R(0, 0, 10, 10), R(5, 5, 15, 15), true, R(5, 5, 10, 10)},       // overlap
        {R(0, 0, 10, 10), R(0, 11, 10, 20), false, R(0, 0, 0, 0)},       // one unit apart
        {R(0, 0, 10, 10), R(3, 10, 7, 20), true, R(3, 10, 7, 10)},       // sharing an edge
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects) << ::testing::PrintToString(c.a) << " "
                                                     << ::testing::PrintToString(c.b);
        EXPECT_EQ(c.a.Intersection(c.b), c.intersection) << ::testing::PrintToString(c.a) << " "
                                                         << ::testing::PrintToString(c.b);
    }
}

TEST(PVrectT, UnionIncludeContainsOffset) {
    // A box of zeros is not treated as empty; it counts as the point 0,0 and pulls the union to
    // the origin.
    EXPECT_EQ(R(5, 5, 10, 10).Union(R(0, 0, 0, 0)), R(0, 0, 10, 10));
    PVrectT a = R(5, 5, 10, 10);
    // Include widens the box in place and returns the box itself, not a copy.
    PVrectT& same = a.Include(R(-1, 7, 3, 20));
    EXPECT_EQ(&same, &a);
    EXPECT_EQ(a, R(-1, 5, 10, 20));
    EXPECT_TRUE(a.Contains(a));
    EXPECT_FALSE(R(0, 0, 10, 10).Contains(R(0, 0, 11, 10)));
    // The first argument moves left and right by 2, the second top and bottom by -3.
    a.Offset(2, -3);
    EXPECT_EQ(a, R(-4, 7, 7, 22));
    a.Clear();
    EXPECT_EQ(a, R(0, 0, 0, 0));
}

// Growing a box near the coordinate limits saturates instead of wrapping.
TEST(PVrectT, GrownSaturatesAtTheLimits) {
    // In the last row the top becomes -INT32_MAX, which still fits, while the left edge is already
    // at the minimum and stays there.
    const struct {
        PVrectT box;
        int64_t by;
        PVrectT grown;
    } cases[] = {
        {R(0, 0, 10, 10), 2, R(-2, -2, 12, 12)},
        {R(0, 0, 10, 10), -2, R(2, 2, 8, 8)},
        {R(INT32_MIN, 0, INT32_MAX, 10), 5, R(INT32_MIN, -5, INT32_MAX, 15)},
        {R(0, INT32_MIN, 10, 0), INT32_MAX, R(-INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.box.Grown(c.by), c.grown) << ::testing::PrintToString(c.box) << " by " << c.by;
    EXPECT_EQ(PVsatSub(INT32_MAX, INT32_MIN), INT32_MAX);
    EXPECT_EQ(PVsatAdd(INT32_MIN, -1), INT32_MIN);
}
