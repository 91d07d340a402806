/*
 * Pins down how strings compare, cut, search and split, and how lists of them sort and join.
 * Comparison modes run through all of it: the same text can differ under the exact mode and match
 * under the one that ignores case. Out-of-range counts and empty or null input have defined
 * results here, which callers can rely on.
 */
#include "sys/StringC.h"

#include <gtest/gtest.h>

TEST(StringC, CompareModes) {
    struct Case {
        const char *a, *b;
        // Mode 1 ignores case. The result must be exactly -1, 0 or 1, not just a signed
        // difference, and a text that is the beginning of another sorts before it.
        int mode, result;
    } cases[] = {
        {"abc", "abc", 0, 0},   {"abc", "abd", 0, -1}, {"b", "a", 0, 1},     {"ABC", "abc", 0, -1},
        {"ABC", "abc", 1, 0},   {".DS", ".ds", 1, 0},  {"ab", "abc", 0, -1}, {"abc", "ab", 1, 1},
        {"", "", 0, 0},         {"", "a", 1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(StringC(c.a).Compare(c.b, c.mode), c.result) << c.a << " " << c.b;
}

TEST(StringC, EqualsALiteralOnlyWhenEveryByteAndTheLengthAgree) {
    // A null literal equals the empty string. The length counts as well as the bytes, so the three
    // bytes a, NUL, b differ from "a" although a C string would end at the NUL.
    const struct {
        StringC text;
        const char* literal;
        bool equal;
    } cases[] = {
        {StringC(""), "", true},           {StringC(""), nullptr, true},     {StringC("a"), nullptr, false},
        {StringC("abc"), "abc", true},     {StringC("abc"), "abd", false},   {StringC("ab"), "abc", false},
        {StringC("abc"), "ab", false},     {StringC("Abc"), "abc", false},   {StringC("a\0b", 3), "a", false},
        {StringC("MkrReadoutFont"), "MkrReadoutFontSize", false},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so the message replaces it with a word.
        EXPECT_EQ(c.text == c.literal, c.equal) << c.text.str() << " == " << (c.literal ? c.literal : "null");
        EXPECT_EQ(c.literal == c.text, c.equal) << "the other way round";
        EXPECT_EQ(c.text != c.literal, !c.equal);
        EXPECT_EQ(c.text == StringC(c.literal), c.equal) << "as against the literal made a StringC";
    }
}

TEST(StringC, LeftRightMidFindEndsWith) {
    StringC s("plot.pvt");
    EXPECT_EQ(s.Left(4), StringC("plot"));
    EXPECT_EQ(s.Right(4), StringC(".pvt"));
    // Counts beyond the length give the whole string, and a start beyond the end gives an empty
    // one.
    EXPECT_EQ(s.Right(99), s);
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Mid(5), StringC("pvt"));
    EXPECT_EQ(s.Mid(50), StringC(""));
    EXPECT_EQ(s.Find("."), 4);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_TRUE(s.EndsWith(".pvt"));
    EXPECT_FALSE(s.EndsWith(".PVT"));
    EXPECT_TRUE(s.EndsWith(".PVT", StringC::CompareFileExtE));
    EXPECT_FALSE(StringC("t").EndsWith(".pvt"));
}

TEST(StringC, ParseDropsEmptyPiecesSplitKeepsThem) {
    StringAC p = StringC("a;;b;").parse(";");
    ASSERT_EQ(p.Count(), 2u);
    EXPECT_EQ(p[0], StringC("a"));
    EXPECT_EQ(p[1], StringC("b"));
    EXPECT_EQ(StringC(";;").parse(";").Count(), 0u);
    EXPECT_EQ(StringC("").parse(";").Count(), 0u);

    StringAC s = StringC("a;;b;").split(';');
    // Three separators make four pieces: a, empty, b, empty. Keeping the empty ones is what lets
    // join rebuild the text exactly.
    ASSERT_EQ(s.Count(), 4u);
    EXPECT_EQ(s.join(";"), StringC("a;;b;"));
    EXPECT_EQ(StringC("").split(';').Count(), 1u);
}

TEST(StringAC, SortFindJoin) {
    StringAC a{"beta", "Alpha", "alpha", "Gamma"};
    // The second argument picks the direction, 1 rising and 0 falling. Exact order puts capitals
    // before small letters.
    a.sort(StringC::CompareExactE, 1);
    EXPECT_EQ(a.join(","), StringC("Alpha,Gamma,alpha,beta"));
    a.sort(StringC::CompareFileExtE, 1);
    EXPECT_EQ(a.join(","), StringC("Alpha,alpha,beta,Gamma")); // stable for case-blind ties
    a.sort(StringC::CompareExactE, 0);
    EXPECT_EQ(a.join(","), StringC("beta,alpha,Gamma,Alpha"));
    EXPECT_EQ(a.Find("gamma"), -1);
    // The list is now beta, alpha, Gamma, Alpha, so the match is at index 2.
    EXPECT_EQ(a.Find("gamma", StringC::CompareFileExtE), 2);
    EXPECT_EQ(StringAC().join(","), StringC(""));
}
