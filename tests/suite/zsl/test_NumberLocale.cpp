// Real numbers in scripts read and print with "." whatever the process's numeric locale: documents,
// defaults files and replies are scripts, and a comma locale must not change a value or its text.
#include "CommaLocaleT.h"
#include "ZslTestSupport.h"

#include <gtest/gtest.h>

using namespace zsltest;

namespace {

struct NumberCaseT {
    const char* expression;
    const char* value; // source text of the value
};

class NumberLocale : public ::testing::TestWithParam<NumberCaseT> {};

TEST_P(NumberLocale, ReadsAndPrintsWithAPointUnderACommaLocale) {
    CommaLocaleT comma;
    PVS_NEED_COMMA_LOCALE(comma);
    EXPECT_EQ(Value(GetParam().expression), GetParam().value) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberLocale,
    ::testing::Values(NumberCaseT{"0.5 * 4", "2.0"}, NumberCaseT{"2.5e-1", "0.25"}, NumberCaseT{"str(0.125)", "\"0.125\""},
                      NumberCaseT{"sprintf(\"%f|%g|%.2e\", 0.125, 1.5, 2500.0)", "\"0.125000|1.5|2.50e+03\""},
                      NumberCaseT{"atof(\"3.75\") * 2", "7.5"},
                      NumberCaseT{"identify_value(list(1.5, complex(0.5, -2.25)))",
                                  "\"list(1.5, complex(0.5, -2.25))\""}));

} // namespace
