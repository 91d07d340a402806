// Reading an equation's sweep blocks and the accessors over them: block order, history ageing, preview
// mode, failed reads, typed arrays, the answers of a failed equation, units, labels and value texts.
#include "DefaultsScopeT.h"
#include "TableLinkC.h"

#include "data/DataHooksT.h"
#include "data/DatasetDebugC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks what PVexpressC hands out from its sweep data: block order, history, typed arrays, units,
// labels and value texts. Each equation test puts an equation on a link, a TableLinkC with its own
// table or a DatasetDebugC with named data, and queries the accessors. GetRealData takes the block
// first and then the variable, 0 for the dependent and 1 for the independent, while GetUnitString
// and GetVariableName take the variable first. A block's age is 0 for the newest read and grows
// with each later one that is kept as history.
std::vector<int> ages(const PVexpressC& e) {
    std::vector<int> out;
    for (const auto& b : e.Blocks())
        out.push_back(b->age);
    return out;
}

TEST(PVexpressRead, DebugMatrixGivesOneBlockPerDependentInOrder) {
    DatasetDebugC link("", "Small Matrix");
    PVexpressC e(&link, "m", "SmallMatrixVar", 0);
    ASSERT_EQ(e.Activate(), 1);
    ASSERT_EQ(e.GetNumBlocks(), 10);
    for (int d = 0; d < 10; ++d) {
        ASSERT_EQ(e.GetNumPoints(d), 2);
        // Block number and dependent number agree because there is no outer sweep: block 3 holds
        // 13 at point 1. Depth 0 stands for that single inner sweep, unlike the -1 of a failed
        // equation.
        EXPECT_EQ(e.GetRealData(d, 0)[1], 10.0 + d);
        EXPECT_EQ(e.GetRealData(d, 1)[0], 1e9);
        EXPECT_EQ(e.GetSweepDepth(), 0);
    }
}

TEST(PVexpressRead, OuterSweepPointsByDependentsInReadingOrder) {
    TableLinkC link;
    TableLinkC::ResultT r;
    r.outer = {10, 20, 30};
    // The independent values may all be equal, since the test uses just their count; the dependent
    // values follow from outer point, dependent and point number.
    r.inner = std::vector<double>(101, 0.0);
    r.dependents = 2;
    link.results["r"] = r;
    PVexpressC e(&link, "r", "r", 0);
    e.Activate();
    ASSERT_EQ(e.GetNumBlocks(), 6);
    for (int b = 0; b < 6; ++b) {
        // The dependent varies fastest. Block 3 is outer point 1 and dependent 1, so its value at
        // point 7 is 100 + 10 + 7 = 117 and its outer sweep value is 20.
        const int outer = b / 2, dep = b % 2;
        EXPECT_EQ(e.GetNumPoints(b), 101);
        EXPECT_EQ(e.GetRealData(b, 0)[7], 100.0 * outer + 10.0 * dep + 7) << b;
        EXPECT_EQ(e.GetSweepIndex(b, 0), StringC(std::to_string(outer)));
        EXPECT_EQ(e.Blocks()[size_t(b)]->sweepValues.size(), 1u);
        EXPECT_EQ(e.Blocks()[size_t(b)]->sweepValues[0]->Reals()[0], 10.0 * (outer + 1));
    }
    EXPECT_EQ(e.GetSweepIndexText(3), StringC("[1, ::](1)"));
    // Valid blocks are 0 to 5; one past the end gives a text instead of failing.
    EXPECT_EQ(e.GetSweepIndexText(6), StringC("OutOfRange"));
}

TEST(PVexpressRead, WithoutIndependentsThePointIndexIsTheIndependent) {
    TableLinkC link;
    link.results["n"] = TableLinkC::Points(4, 2);
    PVexpressC e(&link, "n", "n", 0);
    e.Activate();
    ASSERT_EQ(e.GetNumBlocks(), 2);
    EXPECT_EQ(e.HasNoIndep(), 1);
    // The point numbers come as integers, so they are read with GetIntData. Four points give 0 to
    // 3, which are also the independent's limits.
    ASSERT_NE(e.GetIntData(1, 1), nullptr);
    EXPECT_EQ(e.GetIntData(1, 1)[3], 3);
    EXPECT_EQ(e.GetIndepMax(), 3);
    EXPECT_EQ(e.GetIndepMin(), 0);
}

TEST(PVexpressRead, HistoryDepthTwoKeepsTwoEarlierReads) {
    DatasetDebugC link("", "Small");
    PVexpressC e(&link, "s", "SmallVar", 0);
    e.SetHistoryDepth(2);
    e.Activate();
    EXPECT_EQ(e.GetNumBlocks(), 1);
    e.Refresh();
    EXPECT_EQ(e.GetNumBlocks(), 2);
    e.Refresh();
    EXPECT_EQ(e.GetNumBlocks(), 3);
    EXPECT_EQ(ages(e), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(e.IsHistoryBlock(2), 1);
    EXPECT_EQ(e.HasHistoryBlocks(), 1);
    // A fourth read would make ages 0 to 3; depth 2 drops the oldest, so the count stays at three.
    e.Refresh();
    EXPECT_EQ(e.GetNumBlocks(), 3);
    EXPECT_EQ(ages(e), (std::vector<int>{0, 1, 2}));
    e.SetHistoryDepth(1);
    // Applies the smaller depth to blocks already held: age 2 goes without another read.
    e.TrimHistory();
    EXPECT_EQ(ages(e), (std::vector<int>{0, 1}));
}

TEST(PVexpressRead, PreviewModeAgesOnceThenReplacesTheNewestBlocks) {
    // Set before the equation is built and kept for the whole test.
    const DefaultsScopeT defaults({{"PreviewMode", 1}});
    DatasetDebugC link("", "Small");
    PVexpressC e(&link, "s", "SmallVar", 0);
    e.SetHistoryDepth(3);
    e.Activate();
    // Asks for the blocks between refreshes, so that there is a read result for the next refresh
    // to deal with.
    e.GetNumBlocks();
    EXPECT_EQ(e.IsPreviewing(), 1);
    e.Refresh();
    e.GetNumBlocks();
    e.Refresh();
    // Three reads at depth 3 would otherwise leave ages 0, 1 and 2; preview mode leaves just the
    // newest block.
    EXPECT_EQ(e.GetNumBlocks(), 1);
    EXPECT_EQ(ages(e), (std::vector<int>{0}));
}

TEST(PVexpressRead, HistoryBlocksGetTheDimmedColour) {
    DataHooksT hooks;
    // Adding 100 makes the hook's effect visible: the newest block keeps colour 5 and the history
    // block gets 105.
    hooks.dimTraceColor = [](int32_t c) { return c + 100; };
    DataHooksT::Install(hooks);
    TableLinkC link;
    link.results["v"] = TableLinkC::Sweep({1, 2});
    PVexpressC e(&link, "v", "v", 0);
    e.SetHistoryDepth(1);
    e.Activate();
    e.GetNumBlocks();
    e.Refresh();
    int32_t colour = 0;
    EXPECT_EQ(e.GetBlockColor(0, colour), 1);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(e.GetBlockColor(1, colour), 1);
    EXPECT_EQ(colour, 105);
    // Install is static, so the hook would outlast this test. The checks above use EXPECT, which
    // does not return early, so this line is reached after a failed check too.
    DataHooksT::Install(DataHooksT());
}

TEST(PVexpressRead, AFailedReadLeavesNoBlock) {
    TableLinkC link;
    link.results["v"] = TableLinkC::Sweep({1, 2}, 2);
    link.failReads = 1;
    PVexpressC e(&link, "v", "v", 0);
    e.Activate();
    ASSERT_EQ(e.GetNumBlocks(), 1);
    // The first dependent's read failed and left no gap, so block 0 now holds dependent 1. Use
    // depIndex, not the block number, to tell which dependent a block belongs to.
    EXPECT_EQ(e.Blocks()[0]->depIndex, 1);
}

// The answers of an equation that does not validate.
TEST(PVexpressRead, AFailedEquationAnswersFixedValues) {
    TableLinkC link;
    PVexpressC e(&link, "bad", "bad", 0);
    e.Activate();
    // A failed equation returns a readable array of -1 and 1, matching its dependent limits, even
    // though GetNumPoints answers 0. A non-null pointer is therefore no sign of valid data.
    ASSERT_NE(e.GetRealData(0, 0), nullptr);
    EXPECT_EQ(e.GetRealData(0, 0)[0], -1.0);
    EXPECT_EQ(e.GetRealData(0, 0)[1], 1.0);
    EXPECT_EQ(e.GetNumBlocks(), 1);
    EXPECT_EQ(e.GetNumPoints(0), 0);
    EXPECT_EQ(e.GetSweepDepth(), -1);
    EXPECT_EQ(e.GetIntData(0, 0), nullptr);
    EXPECT_EQ(e.GetDataType(0), 3);
    EXPECT_EQ(e.HasInvalidPoints(0, 0), 1);
    EXPECT_EQ(e.IsPointValid(0, 0, 0), 0);
    EXPECT_EQ(e.GetDepMax(), 1);
    EXPECT_EQ(e.GetDepMin(), -1);
    const NumberFormatT f = NumberFormatT::InitDefault();
    EXPECT_EQ(e.GetFormattedValue(0, 0, f, 0, StringC()), StringC("<invalid>"));
    EXPECT_EQ(e.GetSweepLabel(0, f, 0, StringC()), StringC("<invalid>"));
    EXPECT_EQ(e.GetSweepIndexText(0), StringC("InvalidExp"));
    EXPECT_EQ(e.GetVariableName(1, 0), StringC("nothing"));
    EXPECT_EQ(e.GetVariableName(0, 0), StringC("bad <invalid>"));
    // None of the answers above made the link read anything.
    EXPECT_EQ(link.reads, 0);
}

struct RangeCaseT {
    double low, high;
    // Expected count, then the first and last index of the points inside the range.
    int64_t n, first, last;
};

class PVexpressInvalidRange : public ::testing::TestWithParam<RangeCaseT> {};

TEST_P(PVexpressInvalidRange, CountsThePointsMinusOneAndOne) {
    TableLinkC link;
    PVexpressC e(&link, "bad", "bad", 0);
    e.Activate();
    // Starting from -5 shows that both indices are written even when no point matches.
    int64_t first = -5, last = -5;
    EXPECT_EQ(e.FindIndexRange(0, GetParam().low, GetParam().high, first, last), GetParam().n);
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(last, GetParam().last);
}

// From -2 to 0 only the point -1 fits, giving count 1 and indices 0 to 0. From -0.5 to 0.5 nothing
// fits, yet the indices are 0 and 0 as well, so a caller has to test the count first.
INSTANTIATE_TEST_SUITE_P(Cases, PVexpressInvalidRange,
                         ::testing::Values(RangeCaseT{-2, 2, 2, 0, 1}, RangeCaseT{-2, 0, 1, 0, 0},
                                           RangeCaseT{0, 2, 1, 1, 1}, RangeCaseT{-0.5, 0.5, 0, 0, 0}));

struct TypeCaseT {
    int depCode;
    bool real, integer, boolean, complex;
};

class PVexpressTypedArrays : public ::testing::TestWithParam<TypeCaseT> {};

TEST_P(PVexpressTypedArrays, EachFamilyMemberAcceptsItsTypes) {
    TableLinkC link;
    link.results["v"] = TableLinkC::Sweep({1, 2}, 1, GetParam().depCode);
    PVexpressC e(&link, "v", "v", 0);
    e.Activate();
    // Each accessor answers for its own type and gives null for the other three; integers, for
    // instance, are not converted to reals.
    EXPECT_EQ(e.GetRealData(0, 0) != nullptr, GetParam().real);
    EXPECT_EQ(e.GetIntData(0, 0) != nullptr, GetParam().integer);
    EXPECT_EQ(e.GetBoolData(0, 0) != nullptr, GetParam().boolean);
    EXPECT_EQ(e.GetComplexData(0, 0) != nullptr, GetParam().complex);
    // There is just block 0. A missing block of a valid equation gives null, unlike the array a
    // failed equation returns.
    EXPECT_EQ(e.GetRealData(1, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PVexpressTypedArrays,
                         ::testing::Values(TypeCaseT{QYrealT, true, false, false, false},
                                           TypeCaseT{QYintegerT, false, true, false, false},
                                           TypeCaseT{QYbooleanT, false, false, true, false},
                                           TypeCaseT{QYcomplexT, false, false, false, true}));

TEST(PVexpressLabels, FrequencyIsInHertzAndEngineeringValuesCarryIt) {
    TableLinkC link;
    link.results["v"] = TableLinkC::Sweep({1e9, 2e9});
    PVexpressC e(&link, "v", "v", 0);
    e.Activate();
    EXPECT_EQ(e.GetUnitString(1, 0, -1), StringC("Hz"));
    EXPECT_EQ(e.GetUnitString(1, 1, -1), StringC("Hertz"));
    EXPECT_EQ(e.GetUnitString(0, 0, -1), StringC());
    const NumberFormatT eng = NumberFormatT::Init(pvsFormatEngineering, 3, 1);
    // The arguments are block, point, format and variable: point 1 of the independent is 2e9. The
    // unit is appended to the plain number text.
    EXPECT_EQ(e.GetFormattedValue(0, 1, eng, 1, StringC()), formatRealValue(2e9, eng) + StringC("Hz"));
    // Point 2 is one past the end and gives an empty text, not the invalid mark.
    EXPECT_EQ(e.GetFormattedValue(0, 2, eng, 1, StringC()), StringC());
}

TEST(PVexpressLabels, UnitsFromAttributeWordsAndVariableNames) {
    // Words are split at tabs and blanks, and the first known one wins: x is passed over, and
    // voltage comes before current.
    EXPECT_EQ(PVexpressC::UnitFromAttributeText("x\tvoltage current", 0), StringC("V"));
    EXPECT_EQ(PVexpressC::UnitFromAttributeText("port-impedance", 1), StringC("Ohms"));
    EXPECT_EQ(PVexpressC::UnitFromAttributeText("none", 1), StringC());
    EXPECT_EQ(PVexpressC::UnitFromVariableName("TIME", 0), StringC("sec"));
    // Letter case, the part before the dot and the index in brackets do not count, which leaves
    // freq. The remaining name must match as a whole, so freqx has no unit.
    EXPECT_EQ(PVexpressC::UnitFromVariableName("a.Freq[1]", 1), StringC("Hertz"));
    EXPECT_EQ(PVexpressC::UnitFromVariableName("freqx", 1), StringC());
}

TEST(PVexpressLabels, SweepLabelsNameOuterSweepsAndIndices) {
    TableLinkC link;
    TableLinkC::ResultT r;
    r.outer = {1, 2};
    r.inner = {1, 2};
    r.dependents = 2;
    link.results["a+b"] = r;
    link.results["g"] = r;
    PVexpressC s(&link, "s", "a+b", 0), g(&link, "g", "g", 0);
    s.Activate();
    g.Activate();
    const NumberFormatT f = NumberFormatT::Init(pvsFormatFull, 1, 1);
    // Block 1 is outer point 0 and dependent 1. A text such as a+b labels the dependent index with
    // "index=", while the plain name g is put directly before it.
    EXPECT_EQ(s.GetSweepLabel(1, f, 0, StringC()), StringC("outer=1.0, index=(1)"));
    // Mode 0 gives outer sweeps and index, 1 the sweeps alone and 2 the index alone.
    EXPECT_EQ(s.GetSweepLabel(1, f, 2, StringC()), StringC("(1)"));
    EXPECT_EQ(g.GetSweepLabel(3, f, 0, StringC()), StringC("outer=2.0, g(1)"));
    EXPECT_EQ(g.GetSweepLabel(3, f, 1, StringC()), StringC("outer=2.0"));
    EXPECT_EQ(g.GetSweepValueText(3, 0, f, StringC()), StringC("2.0, g(1)"));
}

struct HintCaseT {
    const char* attribute;
    const char* value;
    int traceType, tableFormat, labelMode;
};

class PVexpressHints : public ::testing::TestWithParam<HintCaseT> {};

TEST_P(PVexpressHints, AttributesGiveTheDisplayHints) {
    TableLinkC link;
    TableLinkC::ResultT r = TableLinkC::Sweep({1});
    // One attribute per case, so the other two hints show their defaults.
    r.depAttributes = {{GetParam().attribute, GetParam().value}};
    link.results["v"] = r;
    PVexpressC e(&link, "v", "v", 0);
    e.Activate();
    EXPECT_EQ(e.GetTraceType(), GetParam().traceType);
    EXPECT_EQ(e.GetTableFormat(), GetParam().tableFormat);
    // The 7 passed in comes back unless a TraceLabel attribute decides, as OFF does with 0.
    EXPECT_EQ(e.GetTraceLabelMode(7), GetParam().labelMode);
}

// A numeric trace type is taken as the number plus one, so "7" gives 8. The word ber gives 1, the
// same as having no attribute, and an unknown table format word gives -1, which differs from the 0
// of an absent one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PVexpressHints,
    ::testing::Values(HintCaseT{"TraceType", "Histogram", 3, 0, 7}, HintCaseT{"TraceType", "ber", 1, 0, 7},
                      HintCaseT{"TraceType", "7", 8, 0, 7}, HintCaseT{"table_format", "Transpose", 1, 2, 7},
                      HintCaseT{"table_format", "no", 1, -1, 7}, HintCaseT{"TraceLabel", "OFF", 1, 0, 0}));

TEST(PVexpressLabels, SameSweepComparesTheIndependentValues) {
    TableLinkC link;
    link.results["a"] = TableLinkC::Sweep({1, 2, 3});
    link.results["b"] = TableLinkC::Sweep({1, 2, 3});
    // Same length as the others and different only in the last value, so comparing point counts
    // would not be enough.
    link.results["c"] = TableLinkC::Sweep({1, 2, 4});
    PVexpressC a(&link, "a", "a", 0), b(&link, "b", "b", 0), c(&link, "c", "c", 0), bad(&link, "x", "x", 0);
    for (PVexpressC* e : {&a, &b, &c, &bad})
        e->Activate();
    EXPECT_EQ(a.HasSameSweep(b), 1);
    EXPECT_EQ(a.HasSameSweep(c), 0);
    EXPECT_EQ(a.HasSameSweep(bad), 0);
    // Two failed equations can count as the same sweep, but a valid and a failed one do not.
    EXPECT_EQ(bad.HasSameSweep(bad), 1);
}

TEST(PVexpressLabels, FormattedValuePropertiesReadTheFirstPoint) {
    TableLinkC link;
    link.results["v"] = TableLinkC::Sweep({1e9, 2e9});
    PVexpressC e(&link, "v", "v", 0);
    PVvalT out;
    // The test makes no Activate call; once this Get has answered, the equation is not deactivated
    // and the values below can be read.
    EXPECT_EQ(e.Get("PermuteFlag", out), 1);
    EXPECT_EQ(e.IsDeactivated(), 0);
    ASSERT_EQ(e.Get("formattedValue", out, PVvalT::InitInt(0)), 1);
    EXPECT_EQ(out.AsString(), StringC("0.000000"));
    // The index selects the variable: 0 is the dependent, whose first value is 0 and has no unit,
    // and 1 is the independent, 1e9 with its unit. Without an index the property answers 0.
    ASSERT_EQ(e.Get("formattedValue", out, PVvalT::InitInt(1)), 1);
    EXPECT_EQ(out.AsString(), StringC("1000000000.000000Hz"));
    EXPECT_EQ(e.Get("formattedValue", out), 0);
}

} // namespace
