// Typed arrays of equation data: the flags and monotony a read leaves, extremes, ranges and value texts.
#include "PrintStringC.h"

#include "data/DataArrayT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Builds a 64-bit real array the way a read does. FinishRead comes last because it derives the
// flags and the monotony from the values and invalidPoints already in place.
std::unique_ptr<DataArrayT> reals(std::vector<double> values, std::vector<int32_t> invalid = {}) {
    auto a = std::make_unique<DataArrayT>(uint32_t(values.size()), DataArrayT::RealE, 64);
    for (size_t i = 0; i < values.size(); ++i)
        a->Reals()[i] = values[i];
    a->invalidPoints = std::move(invalid);
    a->FinishRead();
    return a;
}

// Complex values lie in Reals() as pairs: point i has its real part at 2 * i and its imaginary
// part at 2 * i + 1.
std::unique_ptr<DataArrayT> complexes(std::vector<std::pair<double, double>> values) {
    auto a = std::make_unique<DataArrayT>(uint32_t(values.size()), DataArrayT::ComplexE, 128);
    for (size_t i = 0; i < values.size(); ++i) {
        a->Reals()[2 * i] = values[i].first;
        a->Reals()[2 * i + 1] = values[i].second;
    }
    a->FinishRead();
    return a;
}

// invalid holds point numbers, not values; monotonic is 1 for rising and 0 otherwise.
struct MonotonicCaseT {
    std::vector<double> values;
    std::vector<int32_t> invalid;
    int monotonic;
};

class DataArrayMonotonic : public ::testing::TestWithParam<MonotonicCaseT> {};

TEST_P(DataArrayMonotonic, FinishReadWorksOutRisingValues) {
    const auto a = reals(GetParam().values, GetParam().invalid);
    EXPECT_EQ(a->monotonic, GetParam().monotonic);
    for (int32_t bad : GetParam().invalid)
        EXPECT_TRUE(a->IsFlagged(uint32_t(bad)));
}

// Rising is strict, so the repeated 2 gives 0. Flagged points are passed over: {1, 5, 2, 3} rises
// once point 1 is flagged, leaving 1, 2, 3. An empty array and a single remaining point count as
// rising, while a NaN that is not flagged breaks the order.
INSTANTIATE_TEST_SUITE_P(Cases, DataArrayMonotonic,
                         ::testing::Values(MonotonicCaseT{{1, 2, 3}, {}, 1},
                                           MonotonicCaseT{{1, 2, 2, 3}, {}, 0},
                                           MonotonicCaseT{{1, 5, 2, 3}, {1}, 1},
                                           MonotonicCaseT{{1, 5, 2, 3}, {}, 0}, MonotonicCaseT{{}, {}, 1},
                                           MonotonicCaseT{{3, 2}, {0}, 1},
                                           MonotonicCaseT{{1, std::nan(""), 3}, {}, 0}));

TEST(DataArrayT, OtherTypesAreNotMonotonicButIndicesAre) {
    DataArrayT strings(2, DataArrayT::StringE, 0);
    strings.FinishRead();
    EXPECT_EQ(strings.monotonic, 0);
    DataArrayT indices(2, DataArrayT::IndexE, 32);
    // Only the first index is written here, so the expected 1 does not come from values the test
    // put in rising order.
    indices.Ints()[0] = 5;
    indices.FinishRead();
    EXPECT_EQ(indices.monotonic, 1);
}

TEST(DataArrayT, ExtremesSkipInvalidAndNonFinitePointsAndClampOverflows) {
    auto a = reals({3, -7, 100, 2}, {2});
    // The 100 at point 2 is flagged, which leaves 3 as the maximum.
    EXPECT_EQ(a->GetMax(), 3);
    EXPECT_EQ(a->GetMin(), -7);
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto b = reals({1, inf, -inf});
    // Both infinities are passed over, so 1 is the only candidate for either extreme.
    EXPECT_EQ(b->GetMax(), 1);
    EXPECT_EQ(b->GetMin(), 1);
    auto n = reals({std::nan(""), 2, 5, std::nan("")});
    EXPECT_EQ(n->GetMax(), 5);
    EXPECT_EQ(n->GetMin(), 2);
    auto allNaN = reals({std::nan(""), std::nan("")});
    // With no usable value the answers are a fixed range, 1 and -1, not 0 or NaN. The fully
    // flagged array below gets the same.
    EXPECT_EQ(allNaN->GetMax(), 1);
    EXPECT_EQ(allNaN->GetMin(), -1);
    // A finite complex whose squared magnitude overflows still counts, as the largest double.
    auto huge = complexes({{1e200, 1e200}, {std::nan(""), 0}});
    // 1e200 squared is beyond the range of a double, so the magnitude is clamped rather than
    // dropped as infinite. The NaN point beside it does not count.
    EXPECT_EQ(huge->GetMax(), std::numeric_limits<double>::max());
    auto none = reals({4}, {0});
    EXPECT_EQ(none->GetMax(), 1);
    EXPECT_EQ(none->GetMin(), -1);
    auto c = complexes({{3, 4}, {0, 1}});
    // Complexes are compared by magnitude: 3 + j4 gives 5 and 0 + j1 gives 1.
    EXPECT_DOUBLE_EQ(c->GetMax(), 5);
    EXPECT_DOUBLE_EQ(c->GetMin(), 1);
    DataArrayT s(4, DataArrayT::StringE, 0);
    // Strings have no numeric extremes; the answers are the first and last point numbers, 0 and 3
    // for four strings.
    EXPECT_EQ(s.GetMax(), 3);
    EXPECT_EQ(s.GetMin(), 0);
}

// Reals without marked points have both extremes cached in one pass: the answers are those of either
// extreme asked alone, whichever is asked first, over the finite values only.
TEST(DataArrayT, ExtremesOfRealsDoNotDependOnWhichIsAskedFirst) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Within a row the minimum stands before the maximum. The last row has no finite value and so
    // expects the fallback pair -1 and 1.
    const struct {
        std::vector<double> values;
        double min, max;
    } cases[] = {{{4, -2, 9, 0}, -2, 9},
                 {{-inf, 3, std::nan(""), inf, -5}, -5, 3},
                 {{0.0, -0.0}, 0, 0},
                 {{7}, 7, 7},
                 {{std::nan(""), inf}, -1, 1}};
    for (const auto& c : cases)
        for (const bool minFirst : {true, false}) {
            // A new array for either order, because the first question fills the cache that the
            // second one reads.
            auto a = reals(c.values);
            const double first = minFirst ? a->GetMin() : a->GetMax();
            const double second = minFirst ? a->GetMax() : a->GetMin();
            EXPECT_EQ(minFirst ? first : second, c.min)
                << c.values.size() << " values, min first " << minFirst;
            EXPECT_EQ(minFirst ? second : first, c.max)
                << c.values.size() << " values, min first " << minFirst;
        }
    // The first of equal values is the extreme, as a pass that keeps the first would find it.
    EXPECT_FALSE(std::signbit(reals({0.0, -0.0})->GetMin()));
    // 0.0 == -0.0 holds, so EXPECT_EQ could not tell which of the two was kept; signbit can.
    EXPECT_TRUE(std::signbit(reals({-0.0, 0.0})->GetMax()));
}

TEST(DataArrayT, FindRangeTakesAllPointsOnlyWhenBothEndsAreValid) {
    // Starting at -1, which is no valid point number, shows that the call really writes both.
    int64_t first = -1, last = -1;
    auto a = reals({1, 2, 3, 4, 5});
    EXPECT_EQ(a->FindRange(0, 10, first, last), 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);
    // The window is given in values, the answer in point numbers: values 2 to 4 are points 1 to 3,
    // three in all.
    EXPECT_EQ(a->FindRange(2, 4, first, last), 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    auto b = reals({1, 2, 3, 4, 5}, {4});
    // The window covers all five values but the last point is flagged, so the range ends at point
    // 3 with a count of 4.
    EXPECT_EQ(b->FindRange(0, 10, first, last), 4);
    EXPECT_EQ(last, 3);
    // When nothing matches, first and last are both 0, the same as for a match at point 0 alone.
    // Only the returned count tells the two apart.
    EXPECT_EQ(b->FindRange(7, 8, first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

// A window of a rising sweep is found by bisection, of other values by a pass: both answer what a pass
// over every point answers, ends inclusive.
TEST(DataArrayT, FindRangeAnswersAsAPassOverEveryPointDoes) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Strictly rising arrays stand beside ones with equal, falling or NaN values, so that both
    // ways of searching are taken.
    const std::vector<std::vector<double>> arrays = {
        {1, 2, 3, 4, 5}, {-inf, -1, 0, 0.5, 7, inf}, {1, 2, 2, 3}, {5, 4, 3}, {1, nan, 3, 4}, {3}, {0, 1e-300, 1e300}};
    // Among them are windows between two values, beyond the data, upside down ({4, 2}) and with a
    // NaN end.
    const std::vector<std::pair<double, double>> windows = {
        {2, 4}, {2.5, 3.5}, {-10, 0}, {0, 0}, {5, 5}, {6, 9}, {4, 2}, {-inf, 0}, {0.5, inf}, {nan, 1}, {1e-301, 1}};
    for (const auto& values : arrays) {
        const auto a = reals(values);
        for (const auto& [low, high] : windows) {
            // The plain pass that serves as reference. Its first and last start at 0 because that
            // is what FindRange leaves when it finds nothing.
            int64_t n = 0, first = 0, last = 0;
            // The test asks whether a value is not outside, which differs from being inside when a
            // NaN is involved: both comparisons are false, so a NaN value counts as a match. For
            // {1, nan, 3, 4} and the window 2 to 4 the points 1 to 3 match. A NaN end likewise
            // shuts nothing out on its side.
            for (size_t i = 0; i < values.size(); ++i)
                if (!(values[i] < low || values[i] > high)) {
                    if (n++ == 0) first = int64_t(i);
                    last = int64_t(i);
                }
            int64_t f = -1, l = -1;
            SCOPED_TRACE(::testing::Message() << "window " << low << " .. " << high << " over " << values.size()
                                              << " values from " << values[0]);
            EXPECT_EQ(a->FindRange(low, high, f, l), n);
            EXPECT_EQ(f, first);
            EXPECT_EQ(l, last);
        }
    }
}

// form goes into the format's complexForm and selects the layout of the text.
struct ComplexTextCaseT {
    double re, im;
    int form;
    StringC expected;
};

class DataArrayComplexText : public ::testing::TestWithParam<ComplexTextCaseT> {};

TEST_P(DataArrayComplexText, FormsOfTheFormat) {
    const ComplexTextCaseT& c = GetParam();
    const auto a = complexes({{c.re, c.im}});
    NumberFormatT f = NumberFormatT::Init(pvsFormatFull, 2, 1);
    f.complexForm = c.form;
    EXPECT_EQ(a->FormatValue(f, 0, StringC()), c.expected);
}

NumberFormatT full2() {
    return NumberFormatT::Init(pvsFormatFull, 2, 1);
}

// Form 0 writes the real and imaginary parts with the sign set apart. Form 1 writes magnitude and
// phase in degrees, so 0 - j2 reads "2.00 / -90.00". Form 2 has the magnitude in decibels: 10
// gives 20 * log10(10) = 20.00, and 0 gives minus infinity, whose text is taken from
// formatRealValue so as not to fix its spelling here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataArrayComplexText,
    ::testing::Values(ComplexTextCaseT{1, 2, 0, "1.00 + j2.00"}, ComplexTextCaseT{1, -2, 0, "1.00 - j2.00"},
                      ComplexTextCaseT{0, 0, 1, "0.00 / 0.00"}, ComplexTextCaseT{0, 2, 1, "2.00 / 90.00"},
                      ComplexTextCaseT{0, -2, 1, "2.00 / -90.00"}, ComplexTextCaseT{10, 0, 2, "20.00 / 0.00"},
                      ComplexTextCaseT{0, 0, 2,
                                       formatRealValue(-std::numeric_limits<double>::infinity(), full2()) +
                                           StringC(" / 0.00")},
                      ComplexTextCaseT{0, 0, 3, "0.00 / 0.00"},
                      ComplexTextCaseT{1, -1, 5, "complex(1.00,-1.00)"}));

TEST(DataArrayT, InvalidPointsReadInvalidUnlessTheyAreNotFinite) {
    auto a = reals({1, std::nan(""), 3}, {0, 1});
    const NumberFormatT f = NumberFormatT::Init(pvsFormatFull, 1, 1);
    // Points 0 and 1 are both flagged. The finite one reads "<invalid>"; the NaN shows its own
    // text, which already says that there is no number.
    EXPECT_EQ(a->FormatValue(f, 0, StringC()), StringC("<invalid>"));
    EXPECT_EQ(a->FormatValue(f, 1, StringC()), formatRealValue(std::nan(""), f));
    EXPECT_EQ(a->FormatValue(f, 2, StringC()), StringC("3.0"));
    // Point 3 is one past the end and gives an empty text.
    EXPECT_EQ(a->FormatValue(f, 3, StringC()), StringC());
}

TEST(DataArrayT, AutomaticFormatTakesTheArraysDisplayHints) {
    auto a = reals({0.5});
    a->dispFormat = pvsFormatScientific;
    a->formatDigits = 1;
    // The default format leaves the choice open, so the array's scientific form with one digit
    // applies. The explicit format in the next check overrides those hints.
    EXPECT_EQ(a->FormatValue(NumberFormatT::InitDefault(), 0, StringC()),
              formatRealValue(0.5, NumberFormatT::Init(pvsFormatScientific, 1, 1)));
    EXPECT_EQ(a->FormatValue(full2(), 0, StringC()), StringC("0.50"));
}

TEST(DataArrayT, StringsAndBooleansFormatAsTexts) {
    DataArrayT s(1, DataArrayT::StringE, 0);
    *s.Strings()[0] = "abc";
    // The two digits asked for have no effect on a string.
    EXPECT_EQ(s.FormatValue(full2(), 0, StringC()), StringC("abc"));
    DataArrayT b(1, DataArrayT::BoolE, 32);
    // Booleans are kept in the integer storage, and 1 reads as TRUE.
    b.Ints()[0] = 1;
    EXPECT_EQ(b.FormatValue(full2(), 0, StringC()), StringC("TRUE"));
}

} // namespace

// What a logarithmic axis can show of the data: the smallest finite value above 0, flagged points and
// non-finite values passed over, complexes by magnitude; 0 when nothing is above 0.
TEST(DataArrayT, MinimumAboveZero) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(reals({0, 1e3, 10, 1e8})->GetMinPositive(), 10);
    EXPECT_DOUBLE_EQ(reals({-5, 0, 2e-6, 1e-3})->GetMinPositive(), 2e-6);
    // The smallest positive value, 1e-9, is flagged, so the answer moves on to 4.
    EXPECT_DOUBLE_EQ(reals({0, 1e-9, 4}, {1})->GetMinPositive(), 4);
    EXPECT_DOUBLE_EQ(reals({std::nan(""), inf, 7})->GetMinPositive(), 7);
    EXPECT_DOUBLE_EQ(reals({-1, 0})->GetMinPositive(), 0);
    EXPECT_DOUBLE_EQ(reals({})->GetMinPositive(), 0);
    // The magnitudes are 0, 5 and 6; the 0 is not above zero, which leaves 5.
    EXPECT_DOUBLE_EQ(complexes({{0, 0}, {3, 4}, {0, 6}})->GetMinPositive(), 5);
}

namespace {

// Lent values are read where their owner holds them, marked as a read through cells marks them, and
// outlive their owner's other holders while the array lives.
TEST(DataArrayLent, ReadsTheOwnersValuesAndKeepsThemAlive) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The leading 9 lies outside the lent part; it would be the maximum if the array read from the
    // start of the column.
    auto owner = std::make_shared<std::vector<double>>(std::vector<double>{9, 1, nan, 3, -inf, 5});
    std::weak_ptr<std::vector<double>> watch = owner;
    // From the second value on, as a node inside a longer column.
    auto a = std::make_unique<DataArrayT>(5u, 64, owner, owner->data() + 1);
    // Drops the test's own share. That the column is still there shows that the array holds one
    // itself.
    owner.reset();
    ASSERT_FALSE(watch.expired());
    a->FinishRead();
    EXPECT_TRUE(a->IsLent());
    EXPECT_EQ(a->Reals()[0], 1);
    // Point numbers count from the first lent value, so the NaN is 1 and the minus infinity 3,
    // although they stand at 2 and 4 in the column.
    EXPECT_EQ(a->invalidPoints, (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(a->IsFlagged(1));
    EXPECT_FALSE(a->IsFlagged(2));
    EXPECT_EQ(a->GetMax(), 5);
    EXPECT_EQ(a->GetMin(), 1);
    a.reset();
    // The array was the last holder, so the column goes with it.
    EXPECT_TRUE(watch.expired());
    // Complexes as pairs: a point is marked when either part is not a finite number.
    auto pairs = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3, nan, inf, 0, 3, 4});
    auto c = std::make_unique<DataArrayT>(4u, int32_t(DataArrayT::ComplexE), 128, pairs, pairs->data());
    c->FinishRead();
    EXPECT_EQ(c->type, DataArrayT::ComplexE);
    // The four points are (1, 2), (3, nan), (inf, 0) and (3, 4); the middle two are marked, and
    // the maximum 5 comes from the last.
    EXPECT_EQ(c->invalidPoints, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(c->GetMax(), 5);
    EXPECT_EQ(c->Reals()[1], 2);
}

} // namespace
