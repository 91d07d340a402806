// Extension checks with the user's messages, and argument texts cut into words and quoted strings.
#include "system/pvs_arg_text.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// The last field depends on ok: the name without its extension when the check passes, the exact
// message for the user when it fails.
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
        // The starting text matches no expected base, so a check that passes without storing a
        // base is noticed.
        std::string base = "<untouched>", message;
        EXPECT_EQ(pvs_check_file_extension(c.name, base, c.extension, message), c.ok) << c.name;
        EXPECT_EQ(c.ok ? base : message, c.baseOrMessage) << c.name;
    }
}

// Quoted strings are expected with their quotes and backslashes still in place.
struct SplitCaseT {
    const char* text;
    std::vector<std::string> words;
};

TEST(QuotedArgs, WordsAndQuotedStringsInOrder) {
    // An opening quote with no partner is dropped and the rest is cut at blanks. An escaped quote
    // may close a string if no plain one follows: in "a\" \" b the last escaped quote ends it,
    // leaving b as a word of its own.
    const SplitCaseT cases[] = {
        {"a \"b c\" d", {"a", "\"b c\"", "d"}},
        {"  lead   trail  ", {"lead", "trail"}},
        {"x\"y z\"w", {"x", "\"y z\"", "w"}},
        {"\"say \\\"hi\\\"\" next", {"\"say \\\"hi\\\"\"", "next"}},
        {"", {}},
        {"\"unclosed rest", {"unclosed", "rest"}},
        {"\"a\\\" b", {"\"a\\\"", "b"}},
        {"\"a\\\" \\\" b", {"\"a\\\" \\\"", "b"}},
        {"a\tb\nc", {"a", "b", "c"}},
    };
    for (const SplitCaseT& c : cases)
        EXPECT_EQ(pvs_split_quoted_args(c.text), c.words) << c.text;
    EXPECT_TRUE(pvs_split_quoted_args(nullptr).empty());
}

// A parent command with one long quoted argument once overflowed the stack of the argument splitter.
TEST(QuotedArgs, LongQuotedArgumentOfTheFuzzingReproducer) {
    std::ifstream in(std::string(PVS_FIXTURES) + "/fuzz/gemx-quoted-arg-regex-stack-overflow-3.cmds");
    std::string line;
    // Reads twice into the same string, so the command under test is the second line of the file.
    ASSERT_TRUE(std::getline(in, line) && std::getline(in, line));
    const auto words = pvs_split_quoted_args(line.c_str());
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "SET_DEFAULT_DATASET");
    EXPECT_GE(words[1].size(), 50000u);
    // Four million characters between the quotes: a splitter that used stack for each character
    // would not survive this.
    const std::string huge = "\"" + std::string(4000000, 'x') + "\"";
    EXPECT_EQ(pvs_split_quoted_args(huge.c_str()), std::vector<std::string>{huge});
}

TEST(Quoting, QuoteIfBlankAndStripQuotes) {
    // A blank calls for quotes, unless the text already contains some; an empty text stays empty.
    const std::pair<const char*, const char*> quote[] = {
        {"a b", "\"a b\""}, {"ab", "ab"}, {"a \"b\"", "a \"b\""}, {"", ""}};
    for (const auto& [in, out] : quote)
        EXPECT_EQ(pvs_quote_if_blank(in), out) << in;
    // Quotes go only as a pair at both ends. A lone quote is both first and last character, so it
    // leaves an empty text.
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
