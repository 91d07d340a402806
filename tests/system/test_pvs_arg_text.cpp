// Extension checks with the user's messages, and argument texts cut into words and quoted strings.
#include "system/pvs_arg_text.h"

#include <gtest/gtest.h>

namespace {

struct ExtensionCaseT {
    const char* name;
    const char* extension;
    bool ok;
    const char* baseOrMessage;
};

const ExtensionCaseT kExtensionCases[] = {
    {"plot.pvt", ".pvt", true, "plot"},
    {"a b.pvs", ".pvs", true, "a b"},
    {".pvt", ".pvt", false,
     "The PVS Template name with the \".pvt\" extension removed must be longer then 0"},
    {".pvs", ".pvs", false, "The file name with the \".pvs\" extension removed must be longer then 0"},
    {"", ".pvs", false, "The file name with the \".pvs\" extension removed must be longer then 0"},
    {"plot.PVT", ".pvt", false, "The PVS Template name requires the \".pvt\" extension"},
    {"plot.txt", ".pvs", false, "The file name requires the \".pvs\" extension"},
};

TEST(FileExtension, GivesTheBaseOrTheExactMessage) {
    for (const ExtensionCaseT& c : kExtensionCases) {
        std::string base = "<untouched>", message;
        EXPECT_EQ(pvs_check_file_extension(c.name, base, c.extension, message), c.ok) << c.name;
        EXPECT_EQ(c.ok ? base : message, c.baseOrMessage) << c.name;
    }
}

struct SplitCaseT {
    const char* text;
    std::vector<std::string> words;
};

TEST(QuotedArgs, WordsAndQuotedStringsInOrder) {
    const SplitCaseT cases[] = {
        {"a \"b c\" d", {"a", "\"b c\"", "d"}},
        {"  lead   trail  ", {"lead", "trail"}},
        {"x\"y z\"w", {"x", "\"y z\"", "w"}},
        {"\"say \\\"hi\\\"\" next", {"\"say \\\"hi\\\"\"", "next"}},
        {"", {}},
        {"\"unclosed rest", {"unclosed", "rest"}},
    };
    for (const SplitCaseT& c : cases)
        EXPECT_EQ(pvs_split_quoted_args(c.text), c.words) << c.text;
    EXPECT_TRUE(pvs_split_quoted_args(nullptr).empty());
}

TEST(Quoting, QuoteIfBlankAndStripQuotes) {
    const std::pair<const char*, const char*> quote[] = {
        {"a b", "\"a b\""}, {"ab", "ab"}, {"a \"b\"", "a \"b\""}, {"", ""}};
    for (const auto& [in, out] : quote)
        EXPECT_EQ(pvs_quote_if_blank(in), out) << in;
    const std::pair<const char*, const char*> strip[] = {{"\"a b\"", "a b"}, {"\"", ""},     {"\"\"", ""},
                                                         {"\"a", "\"a"},     {"a\"", "a\""}, {"", ""}};
    for (const auto& [in, out] : strip)
        EXPECT_EQ(pvs_strip_quotes(in), out) << in;
}

TEST(Quoting, QuotedTailFromTheThirdQuote) {
    EXPECT_EQ(pvs_quoted_tail("\"file\" \"page\\\"one\" \"a\\\\b\""), "page\"one\" \"a\\b");
    EXPECT_EQ(pvs_quoted_tail("\"x\" \"y\" \"name\""), "y\" \"name");
    // Fewer than three quotes: there is no tail.
    EXPECT_EQ(pvs_quoted_tail("\"only\" one"), "");
    EXPECT_EQ(pvs_quoted_tail(""), "");
}

TEST(EscapedSplits, OddBackslashesJoinWithTheSeparator) {
    using V = std::vector<std::string>;
    EXPECT_EQ(pvs_join_escaped_splits(V{"a\\", "b"}, ";"), V{"a\\;b"});
    EXPECT_EQ(pvs_join_escaped_splits(V{"a\\\\", "b"}, ";"), (V{"a\\\\", "b"}));
    EXPECT_EQ(pvs_join_escaped_splits(V{"x", "y\\", "z\\", "w", "v"}, ","), (V{"x", "y\\,z\\,w", "v"}));
    // A trailing escaped piece still forms an item.
    EXPECT_EQ(pvs_join_escaped_splits(V{"a\\"}, ";"), V{"a\\;"});
    EXPECT_TRUE(pvs_join_escaped_splits(V{}, ";").empty());
}

} // namespace
