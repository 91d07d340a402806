// Clipping of decimated line lists to the plot: lines end at the border in a quad cut exactly there,
// envelopes are cut at the border without an outline along it, missing-point records pass.
#include "render/PVtraceRegionClipperC.h"

#include <gtest/gtest.h>

#include <random>

namespace {

int countOp(const PVopcodeListT& l, int32_t op) {
    int n = 0;
    for (const auto& r : l) n += r.opcode == op;
    return n;
}

const PVrectT kClipRegion = PVrectT::Init(0, 0, 1000, 1000);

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
            reachesBorder |= r.x == 1000;
        }
    }
    EXPECT_TRUE(reachesBorder);
}

TEST(TraceClipping, ThickLineQuadIsAsWideAsTheLine) {
    const PVopcodeListT out = clip({{500, 500, 1}, {1500, 500, 2}}, 9);
    int32_t lo = 1 << 30, hi = -(1 << 30);
    for (const auto& r : out)
        if (r.opcode >= PVopThickVertexE) lo = std::min(lo, r.y), hi = std::max(hi, r.y);
    EXPECT_EQ(hi - lo, 10) << "half width 5 each side (4.5 rounded)";
}

TEST(TraceClipping, LineInTheBandBetweenInnerAndMiddleIsOnlyAQuad) {
    const PVopcodeListT out = clip({{1000, 100, 1}, {1000, 900, 2}}, 4);
    EXPECT_EQ(countOp(out, PVopLineE), 0);
    EXPECT_EQ(countOp(out, PVopThickCloseE), 1);
}

TEST(TraceClipping, LineWhollyOutsideDrawsNothing) {
    const PVopcodeListT out = clip({{2000, 100, 1}, {3000, 900, 2}});
    EXPECT_EQ(countOp(out, PVopLineE) + countOp(out, PVopThickCloseE), 0);
}

// Whether a-b runs along a side of the region (the middle rectangle of a clip without axis width).
bool alongTheFrame(const PVopcodeRecT& a, const PVopcodeRecT& b) {
    const PVrectT& r = kClipRegion;
    return (a.x == b.x && (a.x == r.left || a.x == r.right)) || (a.y == b.y && (a.y == r.top || a.y == r.bottom));
}

// An envelope (a run of dense columns, filled and outlined) whose data leave the y range is cut at the
// border: its fill reaches the border where the data lie beyond it, but no line is drawn along the frame,
// and an envelope wholly outside draws nothing at all.
TEST(TraceClipping, EnvelopesLeavingTheRangeAreCutNotDrawnAlongTheFrame) {
    struct CaseT {
        const char* name;
        PVopcodeListT envelope; // from the line to its start to the move after it
        bool filled;            // some fill is drawn
        bool outlined;          // some outline is drawn
        bool reachesBorder;     // the fill touches the frame
    };
    const CaseT cases[] = {
        {"wholly below the plot",
         {{100, 1200, 1}, {100, 1200, 2}, {100, 1200, 3}, {200, 1100, 3}, {300, 1150, 3}, {300, 1500, 3},
          {200, 1400, 3}, {100, 1200, 4}, {300, 1300, 1}},
         false, false, false},
        {"wholly above the plot",
         {{100, -200, 1}, {100, -200, 2}, {100, -200, 3}, {200, -100, 3}, {300, -400, 3}, {100, -200, 4},
          {300, -400, 1}},
         false, false, false},
        {"peak past the top",
         {{100, 500, 1}, {100, 500, 2}, {100, 500, 3}, {200, -300, 3}, {300, 500, 3}, {100, 500, 4}, {300, 500, 1}},
         true, true, true},
        {"inside, then a stretch below",
         {{100, 500, 1}, {100, 500, 2}, {100, 500, 3}, {200, 400, 3}, {300, 1200, 3}, {400, 1300, 3},
          {400, 1400, 3}, {300, 1500, 3}, {200, 600, 3}, {100, 500, 4}, {400, 1300, 1}},
         true, true, true},
        {"noise across the whole range",
         {{100, 500, 1}, {100, 500, 2}, {100, 500, 3}, {200, -500, 3}, {300, -500, 3}, {300, 1500, 3},
          {200, 1500, 3}, {100, 500, 4}, {300, 500, 1}},
         true, true, true},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        const PVopcodeListT out = clip(c.envelope);
        bool filled = false, outlined = false, reaches = false;
        for (size_t i = 0; i < out.size(); ++i) {
            const PVopcodeRecT& r = out[i];
            EXPECT_TRUE(r.x >= 0 && r.x <= 1000 && r.y >= 0 && r.y <= 1000) << r.x << "," << r.y << " op " << r.opcode;
            if (r.opcode == PVopThickVertexE || r.opcode == PVopThickCloseE || r.opcode == PVopPolygonCloseE) {
                filled = true;
                reaches |= r.y == 0 || r.y == 1000;
            }
            // The envelope's outline: lines, and an uncut polygon's edges (replayed as lines too).
            if (i > 0 && (r.opcode == PVopLineE || r.opcode == PVopPolygonVertexE || r.opcode == PVopPolygonCloseE) &&
                (out[i - 1].x != r.x || out[i - 1].y != r.y)) {
                outlined = true;
                EXPECT_FALSE(alongTheFrame(out[i - 1], r))
                    << "outline " << out[i - 1].x << "," << out[i - 1].y << " to " << r.x << "," << r.y;
            }
        }
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(outlined, c.outlined);
        EXPECT_EQ(reaches, c.reachesBorder);
    }
}

TEST(TraceClipping, AnEnvelopeInsideKeepsItsFilledAndOutlinedPolygon) {
    const PVopcodeListT in = {{100, 500, 1}, {100, 500, 2}, {100, 500, 3}, {200, 300, 3},
                              {300, 500, 3}, {200, 700, 3}, {100, 500, 4}, {300, 500, 1}};
    const PVopcodeListT out = clip(in);
    const PVopcodeListT expected = {{100, 500, 1}, {100, 500, 3}, {200, 300, 3},
                                    {300, 500, 3}, {200, 700, 3}, {100, 500, 4}};
    ASSERT_EQ(out.size(), expected.size()) << "the repeated start is dropped, the move waits for a line";
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].x, expected[i].x) << i;
        EXPECT_EQ(out[i].y, expected[i].y) << i;
        EXPECT_EQ(out[i].opcode, expected[i].opcode) << i;
    }
    EXPECT_EQ(countOp(out, PVopThickCloseE), 0);
}

// Lines inside the plot pass as they are, repeats dropped, also on from an envelope's outline (which the
// line after it continues, so its first point stays even where it repeats the outline's last) and after
// a stretch outside.
TEST(TraceClipping, LinesInsidePassAsTheyAre) {
    const PVopcodeListT in = {{100, 500, 1}, {200, 500, 2}, {200, 500, 2}, {200, 500, 3}, {300, 400, 3},
                              {400, 500, 3}, {300, 600, 3}, {200, 500, 4}, {200, 500, 2}, {300, 500, 2},
                              {300, 500, 2}, {400, 450, 2}, {400, 1500, 2}, {500, 500, 2}, {600, 500, 2}};
    const PVopcodeListT out = clip(in);
    const PVopcodeListT head = {{100, 500, 1}, {200, 500, 2}, {200, 500, 3}, {300, 400, 3}, {400, 500, 3},
                                {300, 600, 3}, {200, 500, 4}, {200, 500, 2}, {300, 500, 2}, {400, 450, 2}};
    ASSERT_GE(out.size(), head.size());
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(out[i].x, head[i].x) << i;
        EXPECT_EQ(out[i].y, head[i].y) << i;
        EXPECT_EQ(out[i].opcode, head[i].opcode) << i;
    }
    // Back inside after the excursion below the plot: a move to where the line comes in, then on.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.back().x, 600);
    EXPECT_EQ(out.back().opcode, PVopLineE);
    EXPECT_EQ(out[out.size() - 2].x, 500);
}

TEST(TraceClipping, MissingPointRecordsSurvive) {
    const PVopcodeListT out = clip({{5000, 0, 6}, {100, 100, 1}, {200, 200, 2}, {6000, 0, 6}});
    ASSERT_EQ(countOp(out, PVopMissingPointE), 2);
    EXPECT_EQ(out.front().x, 5000);
    EXPECT_EQ(out.back().x, 6000);
}

TEST(TraceClipping, ALongListClippedInRunsSideBySideIsTheListOnePassMakes) {
    // A noisy line list over the plot's edges, its pieces starting at moves (some onto the point the last
    // piece ended at, as a joined decimation leaves them), lines inside, across and beyond the border,
    // missing-point and symbol records among them.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> u(-300, 1300), kind(0, 39);
    PVopcodeListT noisy;
    for (int i = 0; i < 60000; ++i) {
        const int k = kind(rng);
        const int32_t op = k == 0 ? PVopMoveE : k == 1 ? PVopMissingPointE : k == 2 ? PVopSinglePointSymbolE : PVopLineE;
        if (op == PVopMoveE && i % 3 == 0 && !noisy.empty())
            noisy.push_back({noisy.back().x, noisy.back().y, PVopMoveE});
        else
            noisy.push_back({u(rng), u(rng), op});
    }
    // An envelope among the lines: clipped whole, as it may run on over a move.
    PVopcodeListT enveloped = noisy;
    const PVopcodeListT envelope = {{100, 500, 3}, {200, -300, 3}, {300, 500, 1}, {350, 600, 3}, {100, 500, 4}};
    enveloped.insert(enveloped.begin() + 45000, envelope.begin(), envelope.end());
    for (const int32_t width : {1, 6}) {
        for (const PVopcodeListT* in : {&noisy, &enveloped}) {
            const PVopcodeListT whole = clip(*in, width, 2);
            for (const int parts : {1, 2, 3, 8}) {
                SCOPED_TRACE(std::to_string(parts) + " parts, width " + std::to_string(width) +
                             (in == &enveloped ? ", an envelope" : ""));
                PVopcodeListT out;
                const bool cut = PVtraceRegionClipperC(kClipRegion, width, 2, 1).ClipListInParts(*in, out, parts);
                EXPECT_EQ(cut, parts > 1 && in == &noisy);
                ASSERT_EQ(out.size(), whole.size());
                size_t differ = 0;
                for (size_t i = 0; i < out.size(); ++i)
                    differ += out[i].x != whole[i].x || out[i].y != whole[i].y || out[i].opcode != whole[i].opcode;
                EXPECT_EQ(differ, 0u);
            }
        }
    }
}

} // namespace
