// The segment buffer of one sweep: its construction, the column-record size rule and the de-duplicating
// appends of the drawing lists.
#include "TraceTestSupport.h"

#include "trace/PVtraceSegmentC.h"

namespace {

using tracetest::TraceTest;

class TraceSegment : public TraceTest {};

TEST_F(TraceSegment, EmptySegmentHasNoPointsAndUnassignedSequencing) {
    // Set before a segment is made, because a new segment takes its colour from this default.
    tracetest::defaults().winFG = 7;
    for (int64_t n : {int64_t(-1), int64_t(0)}) {
        PVtraceSegmentC s(n);
        EXPECT_EQ(s.Count(), 0);
        EXPECT_EQ(s.minX, -1);
        EXPECT_EQ(s.maxX, -1);
        EXPECT_EQ(s.bucket, -1);
        EXPECT_EQ(s.sequenceIndex, -1);
        EXPECT_EQ(s.colour, 7);
        EXPECT_TRUE(s.Columns().empty());
    }
}

TEST_F(TraceSegment, SizeHintGivesTheColumnRecordsAndZeroedPoints) {
    // The cases fit one record per point up to 1024, a quarter of the points rounded down up to
    // 4096 (1025 gives 256), and a fixed 4096 beyond.
    const struct {
        int64_t n;
        size_t records;
    } cases[] = {{1, 1}, {1024, 1024}, {1025, 256}, {4096, 1024}, {4097, 4096}, {100000, 4096}};
    for (const auto& c : cases) {
        PVtraceSegmentC s(c.n);
        EXPECT_EQ(s.Columns().size(), c.records) << c.n;
        ASSERT_EQ(s.Count(), c.n);
        EXPECT_EQ(s.Points().back().x, 0);
        EXPECT_EQ(s.Points().back().y, 0);
    }
}

TEST_F(TraceSegment, MoveAndLineAppendsDropARepeatedPoint) {
    PVtraceSegmentC s(10);
    const PVpointT p{10, 20};
    s.AppendLine(p, PVopLineE);
    s.AppendLine(p, PVopLineE);
    EXPECT_EQ(s.LineList()->size(), 1u);
    // Moves and lines share one run: a move onto the point just drawn to is dropped as well.
    s.AppendLine(p, PVopMoveE);
    EXPECT_EQ(s.LineList()->size(), 1u);
    s.AppendLine(p, PVopPolygonVertexE);
    s.AppendLine(p, PVopMoveE);
    EXPECT_EQ(s.LineList()->size(), 3u) << "a vertex breaks the run";
    // Symbols are kept even when the point repeats, while a repeated move in the alternate list is
    // dropped.
    s.AppendSymbol(p, PVopSymbolE);
    s.AppendSymbol(p, PVopSymbolE);
    EXPECT_EQ(s.SymbolList()->size(), 2u);
    s.AppendAlternateSymbol(p, PVopMoveE);
    s.AppendAlternateSymbol(p, PVopMoveE);
    EXPECT_EQ(s.AlternateSymbolList()->size(), 1u);
}

TEST_F(TraceSegment, ResetEmptiesTheListsAndReservesByTheHint) {
    PVtraceSegmentListsT lists;
    PVtraceSegmentC s(2000);
    // Line appends now go to this struct, which is declared before the segment and so outlives it.
    s.UseLists(&lists);
    s.AppendLine({1, 2}, PVopMoveE);
    s.AppendColumn({});
    s.ResetOutputLists();
    EXPECT_TRUE(lists.lines.empty());
    EXPECT_TRUE(s.Columns().empty());
    // The reserve is at least a quarter of the hint, 2000 / 4 = 500; strings need room for only
    // 16.
    EXPECT_GE(lists.lines.capacity(), 500u);
    EXPECT_GE(lists.symbols.capacity(), 500u);
    EXPECT_GE(lists.strings.capacity(), 16u);
    EXPECT_GE(s.Columns().capacity(), 500u);
}

} // namespace
