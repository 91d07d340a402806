// Results read in the data manager's terms, as the dataset server hands them to clients.
#include "ExprTestSupport.h"

#include "expr/aexpr_data.h"

namespace {

using exprtest::ExprTest;

// Evaluates an expression and reads its result through the aexpr_data calls: independents and
// dependents, number of points, then cells by column, start and count. Column 0 is the dependent
// value and column 1 the independent. A sweep labelled with strings and a lone complex number are
// the two cases; asking either for something it lacks gives -1 instead of a count.
TEST_F(ExprTest, ResultsReadAsNodesAndCells) {
    Import("amp.s2p", 1);
    auto r = Eval("vs(collect(dB(S21)[0..1], [7]), [\"a\", \"b\", \"c\"])");
    ASSERT_TRUE(r.value) << r.error;
    const ExprDataC& v = *r.value;
    const auto indeps = aexpr_data_indeps(v);
    ASSERT_EQ(indeps.size(), 1u);
    EXPECT_EQ(indeps[0].type, QYstringT);
    EXPECT_EQ(aexpr_data_deps(v)[0].type, QYrealT);
    EXPECT_EQ(aexpr_data_number_of_points(v, {}), 3);
    EXPECT_EQ(aexpr_data_number_of_points(v, {0}), -1);
    QYcellT cells[3];
    std::vector<std::unique_ptr<QYstring>> strings;
    // Five cells are asked for from point 1 of three, so the count is cut to the two that remain.
    ASSERT_EQ(aexpr_data_read(v, {}, 1, 1, 5, cells, strings), 2);
    EXPECT_STREQ(cells[0].String()->text(), "b");
    EXPECT_STREQ(cells[1].String()->text(), "c");
    ASSERT_EQ(aexpr_data_read(v, {}, 0, 0, 3, cells, strings), 3);
    EXPECT_NEAR(cells[0].Real(), 20 * std::log10(std::abs(std::complex<double>(2, 1))), 1e-12);
    EXPECT_EQ(cells[2].Real(), 7);
    EXPECT_EQ(cells[2].Present(), 1);
    EXPECT_EQ(aexpr_data_read(v, {}, 0, -1, 3, cells, strings), -1);
}

TEST_F(ExprTest, ASingleValueIsOneNodeWithoutIndependent) {
    auto r = Eval("3 + 4*j");
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_TRUE(aexpr_data_indeps(*r.value).empty());
    EXPECT_EQ(aexpr_data_number_of_points(*r.value, {}), 1);
    QYcellT c;
    std::vector<std::unique_ptr<QYstring>> strings;
    // Without an independent, column 1 does not exist.
    EXPECT_EQ(aexpr_data_read(*r.value, {}, 1, 0, 1, &c, strings), -1);
    ASSERT_EQ(aexpr_data_read(*r.value, {}, 0, 0, 1, &c, strings), 1);
    EXPECT_EQ(c.Re(), 3);
    EXPECT_EQ(c.Im(), 4);
}

} // namespace
