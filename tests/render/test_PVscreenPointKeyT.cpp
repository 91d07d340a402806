// Screen-point keys of mark-drawing traces, and the circle test of closed segments.
#include "render/PVscreenPointKeyT.h"
#include "render/PVtraceSegmentC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

// Leaves the exact pair and the last field at 0; the rows below that compare by exact pair set
// that field to 1.
PVscreenPointKeyT tolerant(int32_t x, int32_t y, int32_t tol) { return {x, y, tol, 0, 0, 0}; }

// The tolerance is a strict bound: y values 10 and 12 differ by 2, so they match at tolerance 3
// but not at 2. Equality is therefore not transitive: 10 equals 12 and 12 equals 14 at tolerance
// 3, yet 10 does not equal 14.
TEST(ScreenPointKey, EqualityRules) {
    struct RowT {
        PVscreenPointKeyT a, b;
        bool equal;
        const char* why;
    } rows[] = {
        {tolerant(5, 5, 0), tolerant(5, 5, 0), false, "tolerance 0 is never equal"},
        {tolerant(10, 10, 3), tolerant(10, 12, 3), true, "within 3"},
        {tolerant(10, 10, 2), tolerant(10, 12, 2), false, "2 is not below 2"},
        {tolerant(10, 10, 3), tolerant(10, 10, 4), false, "different tolerances"},
        {{10, 10, 3, 99, 99, 1}, tolerant(10, 11, 3), true, "exact against tolerant compares x, y, tolerance"},
        {{0, 0, 0, 7, 8, 1}, {50, 50, 0, 7, 8, 1}, true, "two exact keys compare their exact pairs"},
        {tolerant(INT32_MIN, 0, 3), tolerant(INT32_MAX, 0, 3), false, "far apart without overflow"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.a == r.b, r.equal) << r.why;
}

TEST(ScreenPointKey, HashIsShiftAndAddInThirtyTwoBits) {
    PVscreenPointHashT h;
    EXPECT_EQ(h(tolerant(1, 2, 1)), size_t((1 << 16) + 2));
    EXPECT_EQ(h(tolerant(0x10000, 5, 1)), size_t(5)) << "the shift drops the high bits";
    // -1 shifted left by 16 is 0xFFFF0000, or -65536 as int32_t; widening it through int64_t fills
    // the upper half of a 64-bit size_t with ones.
    EXPECT_EQ(h(tolerant(-1, 0, 1)), size_t(int64_t(int32_t(0xFFFF0000u)))) << "sign-extended";
    // The tolerance must be above 0 here: a key with tolerance 0 does not equal even itself, so
    // the lookup would count 0.
    std::unordered_set<PVscreenPointKeyT, PVscreenPointHashT> drawn;
    drawn.insert(tolerant(100, 100, 5));
    EXPECT_EQ(drawn.count(tolerant(100, 100, 5)), 1u);
}

// Gives n + 1 points, as the first is copied to the end; computing the last from its angle could
// round differently and leave the figure open.
std::vector<PVpointT> closedPolygon(int n, double rx, double ry) {
    std::vector<PVpointT> p;
    for (int i = 0; i < n; ++i)
        p.push_back({int32_t(std::lround(500000 + rx * std::cos(i * 6.283185307 / n))),
                     int32_t(std::lround(500000 + ry * std::sin(i * 6.283185307 / n)))});
    p.push_back(p.front());
    return p;
}

TEST(SegmentCircle, RecognisesOnlyCentredRoundClosedFigures) {
    struct RowT {
        std::vector<PVpointT> pts;
        int circle;
        const char* why;
    } rows[] = {
        {closedPolygon(20, 100000, 100000), 1, "a circle"},
        {closedPolygon(2, 1000, 1000), 0, "3 points are too few"},
        {closedPolygon(1002, 1000, 1000), 0, "1003 points are too many"},
        {closedPolygon(4, 100000, 100000), 1, "four points on a circle"},
        {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {500, 0}, {0, 0}}, 0, "a square"},
        {closedPolygon(20, 100000, 100300), 0, "an ellipse 300 units wider than high"},
    };
    for (auto& r : rows) {
        PVtraceSegmentC s(int64_t(r.pts.size()));
        std::copy(r.pts.begin(), r.pts.end(), s.Points().begin());
        s.DetectCircle();
        EXPECT_EQ(s.circle, r.circle) << r.why;
        if (r.circle) {
            // Every row expected to be a circle must have radius 100000, or this check fails.
            EXPECT_NEAR(s.radius, 100000, 500) << r.why;
        }
    }
}

} // namespace
