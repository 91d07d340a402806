// The analysis summary of a dataset: which analyses its variables belong to, by code or by name.
#include "PrintStringC.h"

#include "data/DatasetAnalysisT.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks the summary text that a dataset analysis object builds up as variables are added one by
// one, each with a server code turned into an index and a name. The parametrised test feeds a list
// of pairs to a new object and compares only the final text, while the two plain tests look at the
// prefix, kind and flags between additions. The order of additions matters, since the state left
// by one variable decides how the next is treated.
struct SummaryCaseT {
    std::vector<std::pair<int, const char*>> variables; // (server analysis code, name)
    const char* text;
};

class DatasetAnalysisSummary : public ::testing::TestWithParam<SummaryCaseT> {};

TEST_P(DatasetAnalysisSummary, VariablesGiveTheText) {
    DatasetAnalysisT a;
    for (const auto& [code, name] : GetParam().variables)
        a.AddVariable(DatasetAnalysisT::IndexOfCode(code), name);
    EXPECT_EQ(a.SummaryText(), StringC(GetParam().text));
}

// The text has an order of its own: tran, DC and LSSP are added in that order and come out as " DC
// TRAN LSSP". Each analysis brings its own leading space, and codes 4, 6 and 7 add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetAnalysisSummary,
    ::testing::Values(SummaryCaseT{{{0, "freq"}, {0, "S[1,1]"}}, ""},
                      SummaryCaseT{{{0, ".AC.gain"}, {0, ".AC.vout"}}, " AC"},
                      SummaryCaseT{{{0, "DATA.FREQ"}, {0, "DATA.S(1,1)"}}, " EMSP"},
                      SummaryCaseT{{{0, "simulation.freq"}, {0, "SIMULATION.S(2,1)"}}, " EMSP"},
                      SummaryCaseT{{{0, "A.ENV1.HB.vout"}}, " ENV"},
                      SummaryCaseT{{{0, "ENV1.HB.vout"}}, " ENV"},
                      SummaryCaseT{{{0, "xENV1.HB.vout"}}, " HB"},
                      SummaryCaseT{{{0, "x.tran.v"}, {0, "y.DC.i"}, {0, "LSSP1.HB.p"}}, " DC TRAN LSSP"},
                      SummaryCaseT{{{1, "whatever"}}, " SP"},
                      SummaryCaseT{{{8, "a"}, {9, "b"}, {2, "c"}}, " AC DC HB"},
                      SummaryCaseT{{{4, "a"}, {6, "b"}, {7, "c"}}, ""}));

TEST(DatasetAnalysisT, ACodeSetsItsAnalysisWithoutTouchingTheNameState) {
    DatasetAnalysisT a;
    a.AddVariable(DatasetAnalysisT::IndexOfCode(1), ".AC.x");
    EXPECT_EQ(a.prefix, StringC(".SP."));
    EXPECT_EQ(a.kind, DatasetAnalysisT::SpE);
    EXPECT_EQ(a.flags[DatasetAnalysisT::SpE], 1);
    EXPECT_EQ(a.flags[DatasetAnalysisT::AcE], 0);
}

TEST(DatasetAnalysisT, AnUnclassifiedGroupIsSkippedByItsPrefix) {
    DatasetAnalysisT a;
    a.AddVariable(0, "top.sub.v1");
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.prefix, StringC("top.sub"));
    EXPECT_EQ(a.prefixLength, 7);
    a.AddVariable(0, "top.sub.AC.v2"); // same group: not classified
    EXPECT_EQ(a.SummaryText(), StringC());
    // With sp2 set beforehand, the SP group added next is printed as SP2.
    a.sp2 = 1;
    a.AddVariable(0, "z.SP.s");
    EXPECT_EQ(a.SummaryText(), StringC(" SP2"));
}

} // namespace
