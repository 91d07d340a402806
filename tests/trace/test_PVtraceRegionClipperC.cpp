// Clipping of decimated line lists to the plot: lines end at the border in a quad cut exactly there,
// envelopes are flattened onto the border, missing-point records pass.
#include "trace/PVtraceRegionClipperC.h"

#include <gtest/gtest.h>

namespace {

int countOp(const PVopcodeListT& l, int32_t op) {
    int n = 0;
    for (const auto& r : l) n += r.opcode == op;
    return n;
}

const PVrectT kClipRegion = PVrectT::Init(0, 0, 1000, 1000);

// Makes a new clipper and output list for each call, so no test sees state left by another.
// Records read x, y, opcode.
PVopcodeListT clip(const PVopcodeListT& in, int32_t width = 1, int32_t axis = 0) {
    PVopcodeListT out;
    PVtraceRegionClipperC(kClipRegion, width, axis, 1).ClipList(in, out);
    return out;
}

TEST(TraceClipping, LineCrossingTheBorderEndsInAQuadCutAtTheBorder) {
    const PVopcodeListT out = clip({{500, 500, 1}, {1500, 500, 2}});
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0].opcode, PVopMoveE);
    EXPECT_EQ(out[1].opcode, PVopLineE);
    EXPECT_EQ(out[1].x, 999) << "the thin line stops at the inner rectangle";
    EXPECT_EQ(out.back().opcode, PVopThickCloseE);
    bool reachesBorder = false;
    for (const auto& r : out) {
        EXPECT_LE(r.x, 1000) << "nothing beyond the middle rectangle";
        if (r.opcode == PVopThickVertexE || r.opcode == PVopThickCloseE) {
            EXPECT_GE(r.x, 999);
            // The upper limit alone would also pass for a quad that stops short at 999, so one
            // vertex must lie on 1000 itself.
            reachesBorder |= r.x == 1000;
        }
    }
    EXPECT_TRUE(reachesBorder);
}

TEST(TraceClipping, ThickLineQuadIsAsWideAsTheLine) {
    const PVopcodeListT out = clip({{500, 500, 1}, {1500, 500, 2}}, 9);
    // Start values beyond the coordinates used here, so the first quad vertex replaces both. With
    // no quad, hi - lo is -2^31, which still fits and fails the check.
    int32_t lo = 1 << 30, hi = -(1 << 30);
    for (const auto& r : out)
        if (r.opcode >= PVopThickVertexE) lo = std::min(lo, r.y), hi = std::max(hi, r.y);
    EXPECT_EQ(hi - lo, 10) << "half width 5 each side (4.5 rounded)";
}

TEST(TraceClipping, LineInTheBandBetweenInnerAndMiddleIsOnlyAQuad) {
    // x = 1000 is on the border but past the inner rectangle, so no thin line is left to draw.
    const PVopcodeListT out = clip({{1000, 100, 1}, {1000, 900, 2}}, 4);
    EXPECT_EQ(countOp(out, PVopLineE), 0);
    EXPECT_EQ(countOp(out, PVopThickCloseE), 1);
}

TEST(TraceClipping, LineWhollyOutsideDrawsNothing) {
    const PVopcodeListT out = clip({{2000, 100, 1}, {3000, 900, 2}});
    EXPECT_EQ(countOp(out, PVopLineE) + countOp(out, PVopThickCloseE), 0);
}

TEST(TraceClipping, EnvelopePastTheTopIsFlattenedOntoTheBorder) {
    // The peak at y = -300 is above the top. Its slopes cross y = 0 at x = 162.5 and 237.5
    // (500/800 of 100 from each foot), and the outline runs flat between.
    const PVopcodeListT out = clip({{100, 500, 1}, {100, 500, 2}, {100, 500, 3}, {200, -300, 3}, {300, 500, 3},
                                    {100, 500, 4}, {300, 500, 1}});
    ASSERT_EQ(countOp(out, PVopPolygonCloseE), 1);
    bool flat = false;
    for (const auto& r : out)
        if (r.opcode == PVopPolygonVertexE || r.opcode == PVopPolygonCloseE) {
            EXPECT_GE(r.y, 0);
            flat |= r.y == 0;
        }
    EXPECT_TRUE(flat);
}

TEST(TraceClipping, MissingPointRecordsSurvive) {
    // Both records have an x far outside the region, one before and one after the line, so a
    // dropped, clamped or reordered record shows.
    const PVopcodeListT out = clip({{5000, 0, 6}, {100, 100, 1}, {200, 200, 2}, {6000, 0, 6}});
    ASSERT_EQ(countOp(out, PVopMissingPointE), 2);
    EXPECT_EQ(out.front().x, 5000);
    EXPECT_EQ(out.back().x, 6000);
}

} // namespace
