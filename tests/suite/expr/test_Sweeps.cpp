// Nested sweeps through arithmetic, indexing and slices, indep, reductions and markers.
#include "ExprTestSupport.h"

#include "expr/aexpr_data.h"

namespace {

using exprtest::Reals;

class SweepTest : public exprtest::ExprTest {
protected:
    // v (complex) and w (real) over R = 1e3, 2e3 and frequency = 10, 20, 30 under each; g (real) over R
    // with 2 and 3 frequencies; n a single integer.
    void SetUp() override {
        ExprTest::SetUp();
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, Path("t.ds"),
                                        {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYcolumnInfoT r{"R", QYrealT, 0, {}}, f{"frequency", QYrealT, 0, {}};
        const double rv[] = {1e3, 2e3};
        const int32_t even[] = {3, 3}, ragged[] = {2, 3};
        const double fv[] = {10, 20, 30, 10, 20, 30};
        const double wv[] = {1, 2, 3, 4, 5, 6};
        const double vv[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};
        auto add = [&](const char* name, int type, const int32_t* counts, const void* values, int64_t n) {
            QYvarBuilderC* b = dm->dm_add_var(name, {r, f}, {{name, type, 0, {}}}, {}, error);
            ASSERT_TRUE(b) << error;
            ASSERT_TRUE(b->AppendIndep(0, rv, 2) && b->AppendCounts(1, counts, 2) &&
                        b->AppendIndep(1, fv, n) && b->AppendDep(0, values, n));
        };
        add("v", QYcomplexT, even, vv, 6);
        add("w", QYrealT, even, wv, 6);
        add("g", QYrealT, ragged, wv, 5);
        add("v(out)", QYrealT, even, wv, 6);
        add("tran.v(n1,n2)", QYrealT, even, wv, 6);
        add("ac.gain", QYrealT, even, wv, 6);
        // hz: two nodes of 12 points with plateaus, equal neighbours and peaks at the ends.
        const int32_t twelve[] = {12, 12};
        double hf[24], hv[24] = {5, 1, 3, 3, 2, 4, 4, 4, 1, 6, 0, 7, 0, 2, 2, 1, 5, 1, 1, 3, 9, 3, 2, 8};
        for (int i = 0; i < 24; ++i)
            hf[i] = 10.0 * (i % 12 + 1);
        QYvarBuilderC* h = dm->dm_add_var("hz", {r, f}, {{"hz", QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(h && h->AppendIndep(0, rv, 2) && h->AppendCounts(1, twelve, 2) &&
                    h->AppendIndep(1, hf, 24) && h->AppendDep(0, hv, 24))
            << error;
        QYvarBuilderC* b = dm->dm_add_var("n", {}, {{"n", QYintegerT, 0, {}}}, {}, error);
        const int32_t nv[] = {7};
        ASSERT_TRUE(b && b->AppendDep(0, nv, 1)) << error;
        ASSERT_TRUE(dm->dm_commit(error)) << error;
        dm.reset();
        Open();
    }
};

TEST_F(SweepTest, ArithmeticKeepsNestedSweeps) {
    auto r = Eval("w*2 + real(v) - n");
    ASSERT_TRUE(r.value) << r.error;
    const ExprSweepT& s = *r.value->sweep;
    ASSERT_EQ(s.levels.size(), 2u);
    EXPECT_EQ(s.levels[0].name, "R");
    EXPECT_EQ(exprtest::Nums(s.levels[0].values), (std::vector<double>{1e3, 2e3}));
    EXPECT_EQ(exprtest::Nums(s.levels[1].values), (std::vector<double>{10, 20, 30, 10, 20, 30}));
    EXPECT_EQ(s.starts[1], (std::vector<int64_t>{0, 3, 6}));
    EXPECT_EQ(Reals(r.value), (std::vector<double>{-4, -1, 2, 5, 8, 11}));
    auto g = Eval("dB(g) - dB(g)");
    ASSERT_TRUE(g.value) << g.error;
    EXPECT_EQ(g.value->sweep->starts[1], (std::vector<int64_t>{0, 2, 5}));
}

struct CaseT {
    const char* text;
    std::vector<double> values;     // the real parts of the result
    std::vector<size_t> levelSizes; // the sizes of the result's sweep levels, outermost first
};

class SweepCases : public SweepTest, public ::testing::WithParamInterface<CaseT> {};

TEST_P(SweepCases, GiveTheirValuesAndShape) {
    const CaseT& c = GetParam();
    auto r = Eval(c.text);
    ASSERT_TRUE(r.value) << c.text << ": " << r.error;
    EXPECT_EQ(Reals(r.value), c.values) << c.text;
    std::vector<size_t> sizes;
    if (r.value->sweep)
        for (const auto& l : r.value->sweep->levels)
            sizes.push_back(l.values.size());
    EXPECT_EQ(sizes, c.levelSizes) << c.text;
}

const CaseT cases[] = {
    {"w[1, ::]", {4, 5, 6}, {3}},
    {"v(out)[1] - w[1]", {0, 0, 0}, {3}},
    {"max(tran.v(n1,n2)) + ac.gain[0, 0]", {4, 7}, {2}},
    {"w[1]", {4, 5, 6}, {3}},
    {"w[::, 2]", {3, 6}, {2}},
    {"w[0, 1..2]", {2, 3}, {2}},
    {"w[1, 0]", {4}, {}},
    {"v[0, ::]", {1, 2, 3}, {3}},
    {"indep(w)", {10, 20, 30, 10, 20, 30}, {2, 6}},
    {"indep(w, 2)", {1e3, 1e3, 1e3, 2e3, 2e3, 2e3}, {2, 6}},
    {"max(w)", {3, 6}, {2}},
    {"min(v)", {1, 4}, {2}},
    {"sum(w)", {6, 15}, {2}},
    {"mean(g)", {1.5, 4}, {2}},
    {"size(g)", {2, 3}, {2}},
    {"max(w, 3.5)", {3.5, 3.5, 3.5, 4, 5, 6}, {2, 6}},
    {"if w > 3 then w else 0", {0, 0, 0, 4, 5, 6}, {2, 6}},
    {"w > 2 && w < 5", {0, 0, 1, 1, 0, 0}, {2, 6}},
    {"marker(w, 21)", {2, 5}, {2, 2}},
    {"marker_max(w,,,,)", {3, 6}, {2, 2}},
    {"expand(w)", {1, 2, 3, 4, 5, 6}, {6}},
    {"[1, 2, 3] * 2", {2, 4, 6}, {3}},
    {"collect(1, [2, 3], n)", {1, 2, 3, 7}, {4}},
    {"find_index(indep(w[0]), 19)", {1}, {}},
    {"unwrap([0, 3, 6.2, 9.4, 12.5])",
     {0, 3, 6.2 - 2 * 3.14159265358979323846, 9.4 - 4 * 3.14159265358979323846,
      12.5 - 4 * 3.14159265358979323846},
     {5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SweepCases, ::testing::ValuesIn(cases));

TEST_F(SweepTest, MarkerKeepsTheOuterSweepAndNamesTheIndependent) {
    auto r = Eval("marker(w, 21)");
    ASSERT_TRUE(r.value) << r.error;
    const ExprSweepT& s = *r.value->sweep;
    EXPECT_EQ(exprtest::Nums(s.levels[0].values), (std::vector<double>{1e3, 2e3}));
    EXPECT_EQ(s.levels[1].name, "frequency");
    EXPECT_EQ(exprtest::Nums(s.levels[1].values), (std::vector<double>{20, 20}));
    EXPECT_EQ(s.starts[1], (std::vector<int64_t>{0, 1, 2}));
}

// Many peak and valley markers on one trace: once their searches have walked the trace, they read its list
// of extremes. Each must find in every node what a search of the same values held as complexes (which
// always walks) finds, whether it goes out from X, steps beyond it or has no X.
TEST_F(SweepTest, PeakMarkersOfOneTraceFindWhatOneSearchFinds) {
    for (const char* kind : {"marker_peak", "marker_valley"})
        for (const char* step : {"", "1", "-1"})
            for (double x = 5; x <= 125; x += 5) {
                const std::string at = "," + std::to_string(x) + ",,," + step + ",0,0)";
                for (const std::string& tail : {at, std::string(",,,,") + step + ",0,0)"}) {
                    auto real = Eval(kind + ("(hz" + tail));
                    auto complex = Eval(kind + ("(hz+0*j" + tail));
                    ASSERT_TRUE(real.value && complex.value) << kind << tail << real.error << complex.error;
                    EXPECT_EQ(Reals(real.value), Reals(complex.value)) << kind << tail;
                    EXPECT_EQ(exprtest::Nums(real.value->sweep->levels[1].values),
                              exprtest::Nums(complex.value->sweep->levels[1].values))
                        << kind << tail;
                }
            }
    // The lists were made after the first searches: most of these read them.
    auto hz = Eval("hz");
    ASSERT_TRUE(hz.value) << hz.error;
    EXPECT_TRUE(hz.value->DepExtremes(true) && hz.value->DepExtremes(false));
}

// Only finite values that never fall are bisected: a NaN, an infinity or a fall anywhere in any node
// makes the sweep walked.
TEST(SweepRising, FiniteValuesThatNeverFall) {
    const double inf = INFINITY, nan = NAN;
    const struct {
        std::vector<double> values;
        bool rising;
    } cases[] = {
        {{1, 2, 2, 3}, true}, {{5}, true},          {{}, true},           {{1, 3, 2, 4}, false},
        {{1, nan, 3}, false}, {{nan, 1, 2}, false}, {{1, 2, nan}, false}, {{-inf, 1, 2}, false},
        {{1, 2, inf}, false}, {{inf, inf}, false},  {{3, 2}, false},
    };
    for (const auto& c : cases) {
        ExprColumnT column;
        column.num.assign(c.values.begin(), c.values.end());
        EXPECT_EQ(ExprSweepT::Single("x", column)->InnerRising(), c.rising)
            << ::testing::PrintToString(c.values);
    }
    // Two nodes: the second falls, though each value is above the first node's.
    auto nested = std::make_shared<ExprSweepT>();
    ExprColumnT outer, inner;
    outer.num.assign({1, 2});
    inner.num.assign({1, 2, 3, 9, 8, 10});
    nested->levels = {{"R", outer, {}}, {"f", inner, {}}};
    nested->starts = {{}, {0, 3, 6}};
    EXPECT_FALSE(nested->InnerRising());
}

// Long nodes are compared several points at a time: one fall, NaN or repeat anywhere in them (at the
// start, inside a group of points, at a group's edge or in the few points after the last group) counts
// as it does alone.
TEST(SweepRising, OneFaultAnywhereInALongNode) {
    const struct {
        const char* what;
        bool rising;
        double (*value)(int at);
    } faults[] = {
        {"a fall", false, [](int) { return -1.0; }},
        {"a NaN", false, [](int) { return double(NAN); }},
        {"a repeat", true, [](int at) { return double(at - 1); }},
    };
    for (const auto& f : faults)
        for (int n : {8, 9, 17, 23})
            for (int at = 1; at < n; ++at) {
                ExprColumnT column;
                for (int i = 0; i < n; ++i)
                    column.num.push_back(double(i));
                column.num[size_t(at)] = f.value(at);
                EXPECT_EQ(ExprSweepT::Single("x", column)->InnerRising(), f.rising)
                    << f.what << " at " << at << " of " << n << " points";
            }
}

// The trace's list of extremes holds, node by node, exactly the points a test of each point alone finds,
// whatever the node's length and wherever plateaus and NaNs fall.
TEST(SweepExtremes, ListMatchesATestOfEachPoint) {
    const double nan = NAN;
    std::vector<double> values;
    for (int i = 0; i < 61; ++i)
        values.push_back(i % 13 == 5 ? nan : double((i * 7) % 11 / 3));
    for (const std::vector<int64_t>& starts : {std::vector<int64_t>{0, 61}, std::vector<int64_t>{0, 3, 12, 30, 61}}) {
        auto sweep = std::make_shared<ExprSweepT>();
        ExprColumnT outer, inner;
        outer.num.assign(starts.size() - 1, 1.0);
        inner.num.assign(values.begin(), values.end());
        sweep->levels = {{"R", outer, {}}, {"f", inner, {}}};
        sweep->starts = {{}, starts};
        ExprColumnT dep;
        dep.num.assign(values.begin(), values.end());
        const ExprValueP value = ExprMakeColumn(dep, sweep);
        for (bool peaks : {true, false}) {
            value->NoteExtremeWalk(peaks, value->Points());
            const auto* listed = value->DepExtremes(peaks);
            ASSERT_TRUE(listed);
            ASSERT_EQ(listed->size(), starts.size() - 1);
            for (size_t k = 0; k + 1 < starts.size(); ++k) {
                std::vector<int64_t> expected;
                for (int64_t i = starts[k] + 1; i + 1 < starts[k + 1]; ++i) {
                    const double v = values[size_t(i)], before = values[size_t(i - 1)], after = values[size_t(i + 1)];
                    if (peaks ? (v > before && v >= after) : (v < before && v <= after)) expected.push_back(i);
                }
                EXPECT_EQ((*listed)[k], expected) << (peaks ? "peaks" : "valleys") << " of node " << k;
            }
        }
    }
}

TEST_F(SweepTest, TypeOfAnImplicitIndependent) {
    auto a = Eval("type(indep([4, 5]))");
    ASSERT_TRUE(a.value) << a.error;
    EXPECT_EQ(a.value->Dep().text[0], "Implicit");
    Define("TN=w[0]");
    Define("MN=marker(TN, 20)");
    auto r = Eval(
        "if (type(indep(TN)) == \"Implicit\") then find_index(TN,MN) else find_index(indep(TN), indep(MN))");
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(Reals(r.value), (std::vector<double>{1}));
}

TEST_F(SweepTest, NodesOfANestedResult) {
    auto r = Eval("g * 10");
    ASSERT_TRUE(r.value) << r.error;
    const ExprDataC& v = *r.value;
    EXPECT_EQ(aexpr_data_number_of_points(v, {}), 2);
    EXPECT_EQ(aexpr_data_number_of_points(v, {1}), 3);
    EXPECT_EQ(aexpr_data_number_of_points(v, {2}), -1);
    const QYattributeList at = aexpr_data_attributes(v, {1});
    ASSERT_EQ(at.count(), 1u);
    EXPECT_EQ(at.at(0), (std::pair<std::string, std::string>{"R", "2000"}));
    QYcellT cells[3];
    std::vector<std::unique_ptr<QYstring>> strings;
    EXPECT_EQ(aexpr_data_read(v, {}, 0, 0, 2, cells, strings), -1); // dependents only at innermost nodes
    ASSERT_EQ(aexpr_data_read(v, {1}, 0, 0, 3, cells, strings), 3);
    EXPECT_EQ(cells[0].Real(), 30);
    EXPECT_EQ(cells[2].Real(), 50);
    ASSERT_EQ(aexpr_data_read(v, {1}, 1, 0, 3, cells, strings), 3); // g's frequencies under R = 2000
    EXPECT_EQ(cells[0].Real(), 30);
    EXPECT_EQ(cells[2].Real(), 20);
}

TEST_F(SweepTest, PermuteSwapsTheTwoInnermostLevels) {
    auto r = Eval("permute(w)");
    ASSERT_TRUE(r.value) << r.error;
    const ExprSweepT& s = *r.value->sweep;
    EXPECT_EQ(s.levels[0].name, "frequency");
    EXPECT_EQ(exprtest::Nums(s.levels[0].values), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(s.levels[1].name, "R");
    EXPECT_EQ(exprtest::Nums(s.levels[1].values), (std::vector<double>{1e3, 2e3, 1e3, 2e3, 1e3, 2e3}));
    EXPECT_EQ(s.starts[1], (std::vector<int64_t>{0, 2, 4, 6}));
    EXPECT_EQ(Reals(r.value), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    auto back = Eval("permute(permute(w)) - w");
    ASSERT_TRUE(back.value) << back.error;
    EXPECT_EQ(Reals(back.value), (std::vector<double>(6, 0.0)));
    auto ragged = Eval("permute(g)");
    EXPECT_NE(ragged.error.find("rectangular"), std::string::npos) << ragged.error;
}

} // namespace
