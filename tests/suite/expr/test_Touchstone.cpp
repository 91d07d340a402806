// dB, phase and zin over an imported Touchstone dataset against the same formulas computed here from the
// numbers of the fixture file.
#include "ExprTestSupport.h"

#include <cmath>

namespace {

using exprtest::ExprTest;
using cplx = std::complex<double>;

// tests/fixtures/expr/amp.s2p: frequency (Hz), S11, S21, S12, S22.
struct RowT {
    // Compared with the imported sweep value by EXPECT_DOUBLE_EQ, so it has to be the number in
    // the fixture, not a rounded one.
    double f;
    // S21 comes before S12. The brace lists in rows fill these members by position, so changing
    // the order here would swap the two without a compile error.
    cplx s11, s21, s12, s22;
};
// One entry per frequency, in the order of the sweep; the test compares by index and takes the
// number of entries as the expected number of points.
const RowT rows[] = {
    {1e9, {0.30, -0.40}, {2.0, 1.0}, {0.01, 0.02}, {0.5, -0.1}},
    {2e9, {0.20, -0.50}, {1.5, 1.5}, {0.02, 0.01}, {0.4, -0.2}},
    {5e9, {-0.10, -0.60}, {0.5, 2.0}, {0.03, 0.00}, {0.3, -0.3}},
    {10e9, {-0.30, 0.10}, {-0.8, 0.6}, {0.01, -0.01}, {0.2, -0.4}},
};
constexpr double pi = 3.14159265358979323846;

// The expected value is a plain function pointer, so the lambdas in the table can't capture
// anything; whatever they need has to come from the row or from a constant.
struct FormulaT {
    const char* text;
    cplx (*expected)(const RowT&);
};
// Real results are wrapped as cplx so that one signature serves all formulas. For the first row
// |S21|^2 is 5, so dB(S21) is about 6.99 and dBm(S21) is 10*log10(0.05)+30, about 16.99; zin(S11,
// 50) is about 57.69-61.54j.
const FormulaT formulas[] = {
    {"dB(S21)", [](const RowT& r) { return cplx(20 * std::log10(std::abs(r.s21))); }},
    {"dB(S(2,1))", [](const RowT& r) { return cplx(20 * std::log10(std::abs(r.s21))); }},
    {"phase(S11)", [](const RowT& r) { return cplx(std::atan2(r.s11.imag(), r.s11.real()) * 180 / pi); }},
    {"phaserad(S22)", [](const RowT& r) { return cplx(std::atan2(r.s22.imag(), r.s22.real())); }},
    {"zin(S11, 50)", [](const RowT& r) { return 50.0 * (1.0 + r.s11) / (1.0 - r.s11); }},
    {"1/(zin(S11, (50)))", [](const RowT& r) { return 1.0 / (50.0 * (1.0 + r.s11) / (1.0 - r.s11)); }},
    {"mag(S12)", [](const RowT& r) { return cplx(std::abs(r.s12)); }},
    {"S21*conj(S21) - mag(S21)^2", [](const RowT&) { return cplx(0.0); }},
    {"S[2,1] + S12", [](const RowT& r) { return r.s21 + r.s12; }},
    {"dBm(S21)", [](const RowT& r) { return cplx(10 * std::log10(std::norm(r.s21) / 100.0) + 30); }},
    {"real(S11) + j*imag(S11)", [](const RowT& r) { return r.s11; }},
};

class TouchstoneFormulas : public ExprTest, public ::testing::WithParamInterface<FormulaT> {};

TEST_P(TouchstoneFormulas, EqualTheFormulaAtEveryFrequency) {
    Import("amp.s2p", 1);
    const FormulaT& f = GetParam();
    auto r = Eval(f.text);
    // ASSERT rather than EXPECT, because the lines below dereference the value and its sweep.
    ASSERT_TRUE(r.value) << f.text << ": " << r.error;
    ASSERT_TRUE(r.value->sweep);
    ASSERT_EQ(r.value->sweep->levels.size(), 1u);
    EXPECT_EQ(r.value->sweep->levels[0].name, "frequency");
    ASSERT_EQ(r.value->Points(), int64_t(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_DOUBLE_EQ(r.value->sweep->levels[0].values.RealAt(i), rows[i].f);
        const cplx want = f.expected(rows[i]);
        const cplx got = exprtest::At(r.value, i);
        // The tolerance grows with the size of the result: 1e-12 where zero is expected, about
        // 8.5e-11 for the first zin value with its magnitude of 84.
        EXPECT_NEAR(got.real(), want.real(), 1e-12 * (1 + std::abs(want))) << f.text << " at " << rows[i].f;
        EXPECT_NEAR(got.imag(), want.imag(), 1e-12 * (1 + std::abs(want))) << f.text << " at " << rows[i].f;
    }
}

INSTANTIATE_TEST_SUITE_P(Formulas, TouchstoneFormulas, ::testing::ValuesIn(formulas));

TEST_F(ExprTest, AnEquationNamedLikeAVariableReadsTheVariableInItsOwnText) {
    Import("amp.s2p", 1);
    Define("S21 = dB(S21)");
    // Here S21 means the equation, while S[2,1] goes to the matrix element and so bypasses the
    // equation's name. The difference is zero only if the S21 inside the definition read the
    // dataset instead of the equation itself.
    auto r = Eval("S21 - dB(S[2,1])");
    ASSERT_TRUE(r.value) << r.error;
    for (double d : exprtest::Reals(r.value))
        EXPECT_EQ(d, 0.0);
}

TEST_F(ExprTest, FunctionResultsLeaveTheArgumentsAttributesBehind) {
    Import("amp.s2p", 1);
    auto s = Eval("S21 * 2");
    ASSERT_TRUE(s.value) << s.error;
    // The product still carries the attribute, which shows that there was something for the
    // functions below to leave behind.
    EXPECT_STREQ(QYattribute_get_variable(&s.value->attrs, "parameter"), "S");
    for (const char* text : {"dB(S21)", "phase(S21)", "marker(S21, 1e9)"}) {
        auto r = Eval(text);
        ASSERT_TRUE(r.value) << text << ": " << r.error;
        EXPECT_EQ(r.value->attrs.count(), 0u) << text;
        // The frequency axis is not part of what is dropped: its own attributes stay with the
        // sweep level.
        EXPECT_STREQ(QYattribute_get_variable(&r.value->sweep->levels[0].attrs, "unit"), "Hz") << text;
    }
}

TEST_F(ExprTest, MatrixOfTheNetworkParametersKeepsItsShape) {
    Import("amp.s2p", 1);
    auto m = Eval("dB(S)");
    ASSERT_TRUE(m.value) << m.error;
    ASSERT_EQ(m.value->dims, (std::vector<int64_t>{2, 2}));
    ASSERT_EQ(m.value->deps.size(), 4u);
    // Indexing after the function has to pick the same element as applying the function to that
    // element.
    auto e = Eval("dB(S)[2,1] - dB(S21)");
    ASSERT_TRUE(e.value) << e.error;
    for (double d : exprtest::Reals(e.value))
        EXPECT_EQ(d, 0.0);
}

TEST_F(ExprTest, IndependentValuesAndVsAsTheMarkersUseThem) {
    Import("amp.s2p", 1);
    auto f = Eval("indep(S21)");
    ASSERT_TRUE(f.value) << f.error;
    EXPECT_EQ(exprtest::Reals(f.value), (std::vector<double>{1e9, 2e9, 5e9, 10e9}));
    Define("m1p=marker(S21,2e9)");
    // There is no point at 5.1 GHz; the marker lands on the nearest one, 5 GHz, which is rows[2].
    Define("m2p=marker(S21,5.1e9)");
    auto d = Eval("vs(m2p-m1p,indep(m2p)-indep(m1p))");
    ASSERT_TRUE(d.value) << d.error;
    ASSERT_EQ(d.value->Points(), 1);
    // Rows 2 and 1 give (0.5+2j)-(1.5+1.5j) = -1+0.5j, placed at 5e9-2e9 = 3e9.
    EXPECT_NEAR(std::abs(exprtest::At(d.value, 0) - (rows[2].s21 - rows[1].s21)), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(d.value->sweep->levels.back().values.RealAt(0), 3e9);
    // vs(a, b) puts b's values under a's.
    auto v = Eval("vs(dB(S21), indep(S21)/1e9)");
    ASSERT_TRUE(v.value) << v.error;
    EXPECT_EQ(exprtest::Nums(v.value->sweep->levels[0].values), (std::vector<double>{1, 2, 5, 10}));
}

} // namespace
