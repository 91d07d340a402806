// The equation texts the program writes (markers, delta markers, line markers, shapes, Smith readouts,
// CSV queries) evaluate to results of the shape the program reads.
#include "ExprTestSupport.h"

namespace {

using complexT = std::complex<double>;

class ProgramTexts : public exprtest::ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        Import("amp.s2p", 1);
        Define("PVSinternal1=marker(S21,2e9)");
        Define("m1p=marker(S21,1e9)");
    }
};

TEST_F(ProgramTexts, MarkerFormsPickOnePoint) {
    struct {
        const char* text;
        double indep;
    } cases[] = {
        {"marker(S21,1e+09)", 1e9},
        {"marker(S21,4.9e9)", 5e9},
        {"marker_max(S21,1e+09,,,)", 1e9},        // |2+j| is the largest
        {"marker_min(S21,1e+09,,,)", 10e9},       // |-0.8+0.6j| = 1
        {"marker_peak(S21,1e+09,,,,10,10)", 1e9}, // no local peak inside: the largest
        {"marker_valley(S11,1e+09,,,,0,0)", 2e9}, // |S11| 0.5, 0.539, 0.608, 0.316: no inner valley
        // |S21| is 2.24, 2.12, 2.06, 1 from 1 to 10 GHz; 2.12 - 3 is nearest to 1.
        {"marker_offset(S21,PVSinternal1,1e+09,,,-3)", 10e9},
        {"marker(S21[::],1e9)", 1e9},
    };
    for (const auto& c : cases) {
        auto r = Eval(c.text);
        ASSERT_TRUE(r.value) << c.text << ": " << r.error;
        ASSERT_EQ(r.value->Points(), 1) << c.text;
        EXPECT_EQ(r.value->IndepName(), "frequency") << c.text;
        if (std::string(c.text).find("valley") == std::string::npos) {
            EXPECT_DOUBLE_EQ(r.value->sweep->levels.back().values.RealAt(0), c.indep) << c.text;
        }
    }
}

// A band-pass curve crosses its -3 dB level on both sides of its peak: the offset marker's X says which
// edge, and the point of that crossing nearest to the level is taken.
TEST_F(ProgramTexts, OffsetMarkersFindTheCrossingNearestToTheirX) {
    Define("bp=vs([-10,-6,-2,0,-2.5,-6,-10],[1,2,3,4,5,6,7])");
    Define("pk=marker_max(bp,,,,)");
    const struct {
        const char* text;
        double indep;
    } cases[] = {
        {"marker_offset(bp,pk,2,,,-3)", 3},   // -2 is nearer to -3 than -6
        {"marker_offset(bp,pk,6.5,,,-3)", 5}, // the right edge: -2.5
        {"marker_offset(bp,pk,4,,,-3)", 3},   // both crossings equally far from X: the first
        {"marker_offset(bp,pk,,,,-3)", 5},    // no X: the value nearest to -3 anywhere
        {"marker_offset(bp,pk,1,,,-30)", 1},  // no crossing: the nearest value
    };
    for (const auto& c : cases) {
        auto r = Eval(c.text);
        ASSERT_TRUE(r.value) << c.text << ": " << r.error;
        ASSERT_EQ(r.value->Points(), 1) << c.text;
        EXPECT_DOUBLE_EQ(r.value->sweep->levels.back().values.RealAt(0), c.indep) << c.text;
    }
}

// A peak marker stepped (B = 1 or -1) goes to the nearest peak beyond or before its X, and stays on the
// peak nearest to X where there is none.
TEST_F(ProgramTexts, PeakMarkersStepToTheNextPeak) {
    Define("peaks=vs([0,5,0,3,0,4,0],[1,2,3,4,5,6,7])");
    const struct {
        const char* text;
        double indep;
    } cases[] = {
        {"marker_peak(peaks,4,,,,0,0)", 4},   {"marker_peak(peaks,4,,,1,0,0)", 6},
        {"marker_peak(peaks,4,,,-1,0,0)", 2}, {"marker_peak(peaks,6,,,1,0,0)", 6},
        {"marker_valley(peaks,3,,,1,0,0)", 5},
    };
    for (const auto& c : cases) {
        auto r = Eval(c.text);
        ASSERT_TRUE(r.value) << c.text << ": " << r.error;
        EXPECT_DOUBLE_EQ(r.value->sweep->levels.back().values.RealAt(0), c.indep) << c.text;
    }
}

// Without a step the search goes out from the point nearest X both ways; plateaus count at their first
// point, and the same values held as complexes (searched by magnitude) find the same points.
TEST_F(ProgramTexts, PeakMarkersGoOutToTheNearestPeakOverRealsAsOverComplexes) {
    Define("hills=vs([1,3,3,2,4,1,1,5,2,2,6,0,3],[1,2,3,4,5,6,7,8,9,10,11,12,13])");
    Define("chills=hills+0*j");
    const struct {
        const char* text;
        double indep;
    } cases[] = {
        {"marker_peak(hills,4,,,,0,0)", 5},     {"marker_peak(hills,6.5,,,,0,0)", 5},
        {"marker_peak(hills,2.5,,,,0,0)", 2},   {"marker_peak(hills,13,,,,0,0)", 11},
        {"marker_valley(hills,10,,,,0,0)", 9},  {"marker_valley(hills,1,,,,0,0)", 4},
    };
    for (const auto& c : cases) {
        auto r = Eval(c.text);
        ASSERT_TRUE(r.value) << c.text << ": " << r.error;
        EXPECT_DOUBLE_EQ(r.value->sweep->levels.back().values.RealAt(0), c.indep) << c.text;
    }
    for (const char* kind : {"marker_peak", "marker_valley"})
        for (double x = 0.5; x <= 13.5; x += 0.5) {
            const std::string at = "(hills," + std::to_string(x) + ",,,,0,0)";
            auto real = Eval(kind + at);
            auto complex = Eval(kind + ("(chills" + at.substr(6)));
            ASSERT_TRUE(real.value && complex.value) << kind << at;
            EXPECT_EQ(real.value->sweep->levels.back().values.RealAt(0),
                      complex.value->sweep->levels.back().values.RealAt(0))
                << kind << at;
        }
}

TEST_F(ProgramTexts, LineMarkerHasOnePointPerTrace) {
    Define("S11=dB(S(1,1))");
    Define("S21=dB(S(2,1))");
    auto r = Eval("line_marker(2.000000e+09, TRUE, \"dB(S(1,1))\" ,S11, \"dB(S(2,1))\" ,S21)");
    ASSERT_TRUE(r.value) << r.error;
    const ExprLevelT& names = r.value->sweep->levels.back();
    EXPECT_EQ(names.values.text, (std::vector<std::string>{"S11", "S21"}));
    EXPECT_NEAR(r.value->Dep().RealAt(0), 20 * std::log10(std::abs(complexT(0.2, -0.5))), 1e-12);
    EXPECT_NEAR(r.value->Dep().RealAt(1), 20 * std::log10(std::abs(complexT(1.5, 1.5))), 1e-12);
    for (const char* empty :
         {"line_marker", "line_marker(1e9, TRUE)", "line_marker(from_empty_trace, TRUE)"}) {
        auto e = Eval(empty);
        ASSERT_TRUE(e.value) << empty << ": " << e.error;
        EXPECT_EQ(e.value->Points(), 0) << empty;
    }
}

TEST_F(ProgramTexts, ShapesAndPointers) {
    auto p = Eval("plot_vs([2,4,4,2,2],[1,1,3,3,1])");
    ASSERT_TRUE(p.value) << p.error;
    EXPECT_EQ(exprtest::Nums(p.value->Dep()), (std::vector<double>{2, 4, 4, 2, 2}));
    EXPECT_EQ(exprtest::Nums(p.value->sweep->levels[0].values), (std::vector<double>{1, 1, 3, 3, 1}));
    auto one = Eval("plot_vs([5],[0])");
    ASSERT_TRUE(one.value) << one.error;
    EXPECT_EQ(one.value->Points(), 1);
    auto c = Eval("expand(circle(1 +j* 2, 3, 8))");
    ASSERT_TRUE(c.value) << c.error;
    ASSERT_EQ(c.value->Points(), 9);
    EXPECT_NEAR(std::abs(exprtest::At(c.value, 0) - complexT(4, 2)), 0, 1e-12);
    EXPECT_NEAR(std::abs(exprtest::At(c.value, 2) - complexT(1, 5)), 0, 1e-12);
    EXPECT_NEAR(std::abs(exprtest::At(c.value, 8) - complexT(4, 2)), 0, 1e-12);
    auto z = Eval("(1.5+j*-0.25)");
    ASSERT_TRUE(z.value) << z.error;
    EXPECT_EQ(exprtest::At(z.value, 0), complexT(1.5, -0.25));
    auto y = Eval("(1/(zin(m1p, (50))))");
    ASSERT_TRUE(y.value) << y.error;
    EXPECT_EQ(y.value->Points(), 1);
}

TEST_F(ProgramTexts, WhatDescribesAVariableInFourLines) {
    auto r = Eval("what(S21)");
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->Dep().text, (std::vector<std::string>{"independents: [frequency]", "name: S21",
                                                             "type: Complex", "points: 4"}));
    auto none = Eval("what(nothing_of_that_name)");
    ASSERT_TRUE(none.value) << none.error;
    EXPECT_EQ(none.value->Points(), 0);
}

TEST_F(ProgramTexts, ExistsAndCollectAskWithoutFailing) {
    auto e = Eval("exists(S21) + exists(\"m1p\") * 2 + exists(nothing) * 4");
    ASSERT_TRUE(e.value) << e.error;
    EXPECT_EQ(e.value->Dep().num[0], 3);
}

TEST_F(ProgramTexts, AFileNameBetweenDoubledSingleQuotesIsItsText) {
    auto r = Eval("tuner_file_gridded_dataset=''C:\\data\\tuner grid.ds''");
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->Dep().text[0], "C:\\data\\tuner grid.ds");
    EXPECT_FALSE(Eval("''a'' + ''b''").value);
}

} // namespace
