// The rectangular trace's styles: what a new trace takes from the trace defaults, what a copy and a
// style assignment carry, the memory-trace style, and the odometer of sub-trace styles.
#include "../data/TableLinkC.h"
#include "TraceTestSupport.h"

#include "data/PVexpressC.h"

#include "trace/PVrectTraceC.h"

#include <utility>
#include <vector>

namespace {

using tracetest::TraceTest;

// SetDefault files each value in this test file under this type key, and the constructor of
// PVrectTraceC looks its defaults up there.
constexpr int32_t kTrace = PVtraceC::kGoType;

class RectTrace : public TraceTest {
protected:
    // A default has to be set before this call, because the constructor reads it. The result is
    // built in place in the caller, so the copy constructor, which treats some fields differently,
    // does not run.
    PVrectTraceC Make() { return PVrectTraceC(nullptr, "X Axis", "Y Axis", nullptr); }
};

TEST_F(RectTrace, BareTraceStylesAreInitialised) {
    PVtraceC bare(nullptr);
    EXPECT_EQ(bare.TraceLineType(), 0);
    EXPECT_EQ(bare.LineThickness(), 0);
    EXPECT_EQ(bare.FillPattern(), 0);
    EXPECT_EQ(bare.SymbolType(), 0);
    EXPECT_EQ(bare.SymbolsOn(), 0);
    // Spacing starts at 1, the lowest value the rectangular trace's setter stores, while the other
    // style fields checked here start at 0.
    EXPECT_EQ(bare.SymbolSpacing(), 1);
    EXPECT_EQ(bare.SpectralArrowheads(), 0);
    EXPECT_EQ(bare.AlwaysDisplayTransitions(), 0);
    EXPECT_EQ(bare.GoTypeId(), 14);
    EXPECT_EQ(bare.TypeName(), StringC("Trace"));
    EXPECT_TRUE(bare.HasFlag(0x800));
    EXPECT_EQ(bare.GetXMax(), 1);
    EXPECT_EQ(bare.GetYMin(), -1);
    EXPECT_EQ(bare.GetNumIndeps(), 0);
}

// The trace keeps the count less one. Without a default, or with text, it holds 99. Counts 0 and 1
// both give 0, 2.9 is cut to 2 and gives 1, and 1e12 ends at 2147483645 instead of overflowing.
TEST_F(RectTrace, BucketCountFollowsTheDefaultsValueType) {
    const std::vector<std::pair<PVvalT, int32_t>> cases = {
        {PVvalT(), 99},        {PVvalT::InitInt(0), 0},          {PVvalT::InitInt(1), 0},
        {PVvalT::InitInt(5), 4}, {PVvalT::InitReal(2.9), 1},       {PVvalT::InitChars("ten"), 99},
        {PVvalT::InitReal(1e12), 2147483645}};
    for (const auto& [value, expected] : cases) {
        // Without this the null case would still read the value of the case before it. A null
        // value is not stored, so that case tests a default that is absent.
        tracetest::defaults().values.clear();
        if (!value.IsNull()) SetDefault(kTrace, "AutoSequenceNumberBuckets", value);
        EXPECT_EQ(Make().BucketCountMinusOne(), expected) << value.TypeName();
    }
}

TEST_F(RectTrace, NewTraceTakesTheTraceDefaults) {
    SetDefault(kTrace, "TraceType", 4);
    // Differs from the TraceType default on purpose: a constructor that read this key for the line
    // type would give 2 instead of 4.
    SetDefault(kTrace, "LineType", 2);
    SetDefault(kTrace, "LineThick", PVvalT::InitReal(2.5));
    SetDefault(kTrace, "SymbolsSpacing", 7);
    SetDefault(kTrace, "ClipTracesOnOff", 5);
    SetDefault(kTrace, "LineTypeAutoSequenceOrder", 7);
    SetDefault(kTrace, "LineColorAutoSequenceOrder", 1);
    SetDefault(kTrace, "SymbolTypeAutoSequenceOrder", 2);
    SetDefault(kTrace, "LineColorAutoSequence", 1);
    PVrectTraceC t = Make();
    EXPECT_EQ(t.TraceLineType(), 4) << "the line type comes from the default named TraceType";
    // A real thickness is rounded, 2.5 to 3, whereas a real bucket count is cut.
    EXPECT_EQ(t.LineThickness(), 3);
    EXPECT_EQ(t.SymbolSpacing(), 7);
    EXPECT_EQ(t.ClipTraces(), 1);
    // The word is put together from four defaults: line-type order 7 is held in its two bits as 3
    // (0x30), colour order 1 is 0x1, symbol order 2 is 0x200, and colour sequencing switched on is
    // 0x8.
    EXPECT_EQ(t.AutoSequenceFlags(), 0x30u | 0x1 | 0x200 | 0x8);
    EXPECT_EQ(t.LineTypeOrder(), 3);
    EXPECT_EQ(t.BucketDepth(), -1);
    EXPECT_EQ(t.SequencePosition(), -1);
    EXPECT_EQ(t.DensityColourCount(), 105);
    EXPECT_EQ(t.SinglePointSymbols(), 1);
    EXPECT_EQ(t.XaxisName(), StringC("X Axis"));
}

TEST_F(RectTrace, CopyKeepsStylesButTakesTheForegroundAsDensityColour) {
    SetDefault(kTrace, "NumberOfDensityColors", 12);
    SetDefault(kTrace, "AutoSequenceNumberBuckets", 8);
    tracetest::defaults().winFG = 3;
    PVrectTraceC t = Make();
    // Set after construction, so the copy can only get this word from the source trace and not by
    // reading the defaults again.
    t.Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x8A9));
    // The foreground changes from 3 to 9 between the construction and the copy. A copy that took
    // over the source's cached colour would answer 3.
    tracetest::defaults().winFG = 9;
    PVrectTraceC copy(t);
    EXPECT_EQ(copy.AutoSequenceFlags(), 0x8A9u);
    EXPECT_EQ(copy.BucketCountMinusOne(), 7);
    EXPECT_EQ(copy.DensityColours(), 12);
    EXPECT_EQ(copy.CachedDensityColour(), 9);
    EXPECT_EQ(copy.Expression(), nullptr);
    EXPECT_EQ(copy.PointsMade(), 0);
    EXPECT_EQ(copy.CopiedFrom(), t.Uid());
    EXPECT_FALSE(copy.HasFlag(GraphObjC::kFlagAutoPlotE));
}

TEST_F(RectTrace, StyleAssignmentLeavesFontSizeAndLabelColour) {
    PVrectTraceC a = Make(), b = Make();
    a.Set("FontSize", PVvalT::InitInt(11));
    a.Set("LineType", PVvalT::InitInt(5));
    a.Set("SymbolsSpacing", PVvalT::InitInt(9));
    // Unlike the 11 of the source, so that the check after the assignment can tell a kept size
    // from a copied one.
    b.Set("FontSize", PVvalT::InitInt(20));
    b.AssignFrom(a);
    EXPECT_EQ(b.TraceLineType(), 5);
    EXPECT_EQ(b.SymbolSpacing(), 9);
    EXPECT_EQ(b.FontSize(), 20);
}

TEST_F(RectTrace, MemoryTraceStyleCyclesLineTypes) {
    PVrectTraceC t = Make();
    // The line type is the index plus one, modulo six: index 4 gives 5, index 5 gives 0 and index
    // 6 starts again at 1.
    const int32_t expected[] = {1, 2, 3, 4, 5, 0, 1};
    for (int32_t i = 0; i < 7; ++i) {
        t.SetMemoryTraceStyle(6, i);
        EXPECT_EQ(t.TraceLineType(), expected[i]);
    }
    EXPECT_EQ(t.Color(), 6);
    EXPECT_EQ(t.LineThickness(), 3);
    EXPECT_EQ(t.LineWidth(), 3);
    EXPECT_EQ(t.ColourLocked(), 1);
}

// (colour index, line-type index, symbol index) before each sub-trace's style.
std::vector<std::tuple<int, int, int>> odometer(PVrectTraceC& t, int n) {
    std::vector<std::tuple<int, int, int>> out;
    PVtraceSegmentC s(1);
    // Puts the counters back to their start, so that the result does not depend on earlier steps
    // of the same trace.
    t.ResetStyleSequence(1);
    for (int i = 0; i < n; ++i) {
        // This call steps the counters, and they are read after it, so entry i holds the state
        // after i + 1 steps.
        const auto style = t.GetSubTraceStyle(s, 1, i, 0);
        out.emplace_back(t.ColourIndex(), t.LineTypeIndex(), t.SymbolIndex());
        (void)style;
    }
    return out;
}

TEST_F(RectTrace, OdometerRunsColourFastestThenLineType) {
    SetDefault(kTrace, "NumTraceColors", 4);
    PVrectTraceC t = Make();
    // Colour has order 1 and its switch 0x8, line type has order 2 and its switch 0x80, and symbol
    // has order 3 with no switch. Colour therefore moves at every step, and line type only when
    // colour wraps.
    t.Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x1 | 0x8 | 0x20 | 0x80 | 0x300));
    PVtraceSegmentC s(1);
    t.ResetStyleSequence(1);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        // Read before the call, unlike in odometer(), because a sub-trace is given the line type
        // of the position before the step.
        seen.emplace_back(t.ColourIndex(), t.LineTypeIndex());
        EXPECT_EQ(t.GetSubTraceStyle(s, 1, i, 0).lineType, seen.back().second);
    }
    // With four colours the fourth step wraps colour to 0 and carries one into the line type.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}}));
    // Back again: the borrow moves the line type down.
    for (int i = 0; i < 2; ++i) t.StepSequenceBack(1);
    // Six steps left the counters at (2, 1), so two steps back give (0, 1). One more takes colour
    // below 0: it wraps to 3 and the line type drops to 0.
    EXPECT_EQ(t.ColourIndex(), 0);
    EXPECT_EQ(t.LineTypeIndex(), 1);
    t.StepSequenceBack(1);
    EXPECT_EQ(t.ColourIndex(), 3);
    EXPECT_EQ(t.LineTypeIndex(), 0);
}

TEST_F(RectTrace, ClearOrderOneBitStopsEveryCounter) {
    SetDefault(kTrace, "NumTraceColors", 2);
    PVrectTraceC t = Make();
    // Colour holds order 1 but lacks its switch 0x8. Line type and symbol are switched on, yet
    // they wait for a carry from order 1 that does not come, so they stay at their starting values
    // 0 and 1.
    t.Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x1 | 0x20 | 0x80 | 0x300 | 0x800));
    for (const auto& [c, l, s] : odometer(t, 5)) {
        EXPECT_EQ(c, 0);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(s, 1);
    }
}

TEST_F(RectTrace, LineTypesWrapAfterSixAndSymbolsNeverReachZero) {
    PVrectTraceC t = Make();
    // Here line type is the fastest counter (0x10 with 0x80) and symbol the second (0x200 with
    // 0x800). Colour has order 3 and is off.
    t.Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x3 | 0x10 | 0x80 | 0x200 | 0x800));
    // Each entry is taken after its sub-trace stepped the odometer.
    const auto seen = odometer(t, 8);
    EXPECT_EQ(std::get<1>(seen[5]), 6);
    EXPECT_EQ(std::get<2>(seen[5]), 1);
    EXPECT_EQ(std::get<1>(seen[6]), 0) << "seven line types, 0 to 6";
    EXPECT_EQ(std::get<2>(seen[6]), 2) << "the wrap moved the symbol";
    t.ResetStyleSequence(1);
    // After the reset the symbol is 1. Stepping back from 1 goes to 8, and stepping on from 8 goes
    // to 1, so 0 is skipped in both directions.
    EXPECT_EQ(t.StepSequenceCounter(-3), 1);
    EXPECT_EQ(t.SymbolIndex(), 8);
    EXPECT_EQ(t.StepSequenceCounter(99), 1);
    EXPECT_EQ(t.SymbolIndex(), 1);
    EXPECT_EQ(t.StepSequenceCounter(1), 0) << "colour sequencing is off";
}

TEST_F(RectTrace, SingleSweepOrOtherTypesAreNotSequenced) {
    PVrectTraceC t = Make();
    t.Set("LineType", PVvalT::InitInt(4));
    t.Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x3 | 0x10 | 0x80 | 0x300));
    PVtraceSegmentC s(1);
    t.ResetStyleSequence(1);
    // Line-type sequencing is on, yet a last argument of 1, or a second argument of 3, gets the
    // trace's own line type 4. The index checked afterwards shows that neither call moved the
    // counter.
    EXPECT_EQ(t.GetSubTraceStyle(s, 1, 0, 1).lineType, 4);
    EXPECT_EQ(t.GetSubTraceStyle(s, 3, 1, 0).lineType, 4);
    EXPECT_EQ(t.LineTypeIndex(), 0);
}

} // namespace


namespace {

TEST_F(RectTrace, AutoSequencingAttributeTurnsColourSequencingOn) {
    TableLinkC link;
    TableLinkC::ResultT r = TableLinkC::Sweep({1, 2, 3});
    // Only the result "s" carries the attribute; "p" is the control without it.
    r.depAttributes = {{"AutoSequencing", "on"}};
    link.results["s"] = r;
    link.results["p"] = TableLinkC::Sweep({1, 2, 3});
    const struct {
        const char* result;
        // 297 is 0x129: colour order 1 with its switch 0x8, line-type order 2 (0x20) and 0x100 in
        // the symbol's field. The attribute thus rewrites the orders as well as switching colour
        // on, but only if no sequence switch was set before.
        uint32_t before, after;
    } cases[] = {
        {"s", 0x333, 297},
        {"s", 0x333 | 0x80, 0x333 | 0x80}, // a sequence bit already set: unchanged
        {"p", 0x333, 0x333},               // no attribute
    };
    for (const auto& c : cases) {
        auto* e = new PVexpressC(&link, "e", c.result, 0);
        ASSERT_EQ(e->Activate(), 1);
        PVrectTraceC t(nullptr, "X Axis", "Y Axis", e);
        // Replaces the word the constructor made from the defaults, so that each case starts from
        // a known one.
        t.SetAutoSequenceFlags(c.before);
        t.ApplyAutoSequencingAttribute();
        EXPECT_EQ(t.AutoSequenceFlags(), c.after) << c.result << " " << c.before;
    }
}

} // namespace
