/*
 * Checks blank stripping, conversion between text and integers, upper-casing, comparison and word
 * splitting. The tests use local buffers and lists, so they share no state. Several buffers are
 * deliberately too small, to show that results are cut and still terminated.
 */
#include "sys/gparse.h"

#include <cstring>
#include <gtest/gtest.h>

// The tab helper edits its argument in place, hence the writable arrays; the blank inside "value
// 8" survives.
TEST(Gparse, StripHelpers) {
    char t[] = "\t \tvalue 8 \t";
    gparse_strptab(t);
    EXPECT_STREQ(t, "value 8");
    char empty[] = "\t\t";
    gparse_strptab(empty);
    EXPECT_STREQ(empty, "");

    char out[32];
    gparse_strpbl("  12  ", out);
    EXPECT_STREQ(out, "12");
    // The buffer still holds "12" here, so the empty result proves that a null source overwrites
    // it.
    gparse_strpbl(nullptr, out);
    EXPECT_STREQ(out, "");
}

// The whole text must be a number: "8x" is refused, and so is 99999999999, which exceeds a 32-bit
// int.
TEST(Gparse, IntegerConversions) {
    struct Case {
        const char* text;
        int ok, value;
    } cases[] = {{"42", 1, 42},  {" -7 ", 1, -7}, {"8x", 0, 0},           {"", 0, 0},
                 {"abc", 0, 0},  {"0", 1, 0},     {"99999999999", 0, 0}, {"+5", 1, 5}};
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(gparse_astoint(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Four bytes hold three digits and the terminator.
    char buf[4];
    gparse_inttoas(12345, sizeof buf, buf);
    EXPECT_STREQ(buf, "123"); // cut to the buffer, never past it
    EXPECT_EQ(gparse_inttoas(-15), "-15");
}

TEST(Gparse, UpperCaseAndCompare) {
    char t[] = "open_file a.pvs";
    gparse_lowtoup(t);
    EXPECT_STREQ(t, "OPEN_FILE A.PVS");
    EXPECT_EQ(gsl_strcmp("a", "a"), 0);
    EXPECT_LT(gsl_strcmp("A", "a"), 0);
    EXPECT_LT(gsl_strcmp(nullptr, "a"), 0);
    EXPECT_EQ(gsl_strcmp(nullptr, nullptr), 0);
}

TEST(Gparse, WordLists) {
    GparseListT list;
    EXPECT_EQ(gparse_parline_mem("  OPEN_FILE\t'my doc.pvs'  3 ", " \t", "'", 35, list), 3);
    char word[8];
    ASSERT_EQ(gparse_getclump_mem(list, 1, word, sizeof word), 1);
    EXPECT_STREQ(word, "my doc."); // cut to the buffer
    int n = -1;
    EXPECT_EQ(gparse_intclump_mem(list, 2, &n), 1);
    EXPECT_EQ(n, 3);
    // OPEN_FILE is no number, yet the call returns 1 and gives 0: the result tells that the word
    // exists, not that it is numeric.
    EXPECT_EQ(gparse_intclump_mem(list, 0, &n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(gparse_intclump_mem(list, 3, &n), 0);
    EXPECT_EQ(gparse_getclump_mem(list, -1, word, sizeof word), 0);

    EXPECT_EQ(gparse_parline_mem("a b c d", " ", "", 2, list), 2);
    EXPECT_EQ(gparse_parline_mem("", " ", "", 35, list), 0);

    const char* rest = nullptr;
    // Returns the length of "cmd" without its leading blanks, and leaves the rest behind the
    // separators.
    EXPECT_EQ(gparse_parline("  cmd  <arg", " \t\n<>", &rest), 3);
    EXPECT_STREQ(rest, "arg");
    EXPECT_EQ(gparse_parline("single", " ", &rest), 6);
    EXPECT_STREQ(rest, "");
}
