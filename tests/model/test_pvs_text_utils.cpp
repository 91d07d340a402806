/*
 * Pins the string and path helpers with pairs of literal input and expected output. Quoting and
 * escaping are checked in both directions: first the exact encoded text, then a loop that encodes
 * and decodes several strings and must get each one back. Where many inputs share a call, a local
 * table of cases feeds one loop that prints the failing input. The path tests work on plain
 * strings, except the last one, which makes a real directory inside a temporary one.
 */
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TextUtils, QuoteAndUnquoteRoundTrip) {
    EXPECT_EQ(quoteZslString("a\"b"), StringC("\"a\\\"b\""));
    EXPECT_EQ(quoteZslString("x\ny"), StringC("\"x\\ny\""));
    EXPECT_EQ(quoteZslString(""), StringC("\"\""));
    EXPECT_EQ(quoteZslString("c:\\tmp"), StringC("\"c:\\\\tmp\""));

    // "\\n literally" holds a backslash followed by n, not a newline. The quoter has to double
    // that backslash, or unquoting would turn the pair into a line break.
    const char* texts[] = {"plain", "a\"b", "two\nlines", "back\\slash", "\\n literally", "tab\there", "", "\"\""};
    for (const char* t : texts)
        EXPECT_EQ(pvs_unquote_qstring(QString::fromLocal8Bit(quoteZslString(t).c_str())).toStdString(), t) << t;
}

TEST(TextUtils, Unquote) {
    // Only \n decodes to a control character: \t loses its backslash and leaves a plain t. Text
    // without quotes gives an empty string, and single quotes work like double ones.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"\"a\\tb\"", "atb"}, {"\"a\\nb\"", "a\nb"}, {"ab", ""}, {"\"\"", ""},
        {"'xyz'", "xyz"},     {"\"ab\\\"", "ab"},     {"\"a\\\\b\"", "a\\b"},
    };
    for (const auto& c : cases) EXPECT_EQ(pvs_unquote_qstring(c.in).toStdString(), c.out) << c.in;
}

TEST(TextUtils, EscapeAndUnescape) {
    // The escape character is escaped as well, although the list names only the semicolon. With an
    // empty list, as in the next check, nothing is touched.
    EXPECT_EQ(pvs_escape_chars("a;b\\c", ";", '\\'), StringC("a\\;b\\\\c"));
    EXPECT_EQ(pvs_escape_chars("a;b\\c", "", '\\'), StringC("a;b\\c"));
    EXPECT_EQ(pvs_unescape_char("a\\;b\\\\c", '\\'), StringC("a;b\\c"));
    // A lone escape character at the end has nothing to protect and is dropped.
    EXPECT_EQ(pvs_unescape_char("end\\", '\\'), StringC("end"));
    const char* texts[] = {"x;y;z", "\\;\\", ";;", "none"};
    for (const char* t : texts)
        EXPECT_EQ(pvs_unescape_char(pvs_escape_chars(t, ";,", '\\'), '\\'), StringC(t)) << t;
    EXPECT_EQ(pvs_double_char("a,b", ",", '\\'), QString("a\\,b"));
    EXPECT_EQ(pvs_unescape_qstring("a\\,b", '\\'), QString("a,b"));
}

TEST(TextUtils, NamesAndBlanks) {
    // A run of dots becomes one underscore, but a name of dots alone comes back unchanged.
    // Collapsing keeps the first blank of a run, so tab then space leaves the tab, and it trims
    // both ends.
    struct Case {
        StringC (*fn)(const StringC&);
        const char *in, *out;
    } cases[] = {
        {makeValidZslName, "my.var-1", "my_var_1"},
        {makeValidZslName, "abc", "abc"},
        {makeValidZslName, "..", ".."},
        {makeValidZslName, "a..b", "a_b"},
        {pvs_trim_blanks, " \t x y \t", "x y"},
        {pvs_trim_blanks, " \t ", ""},
        {pvs_collapse_blanks, "a \t  b", "a b"},
        {pvs_collapse_blanks, "a\t b", "a\tb"},
        {pvs_collapse_blanks, "  a  ", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), StringC(c.out)) << c.in;

    EXPECT_EQ(pvs_strip_suffix("plot.pvt", ".pvt"), StringC("plot"));
    EXPECT_EQ(pvs_strip_suffix("plot.pvt", ""), StringC("plot.pvt"));
    EXPECT_EQ(pvs_strip_suffix("plot.pvs", ".pvt"), StringC("plot.pvs"));
    EXPECT_EQ(pvs_replace_char("a b c", ' ', '_'), StringC("a_b_c"));
    // The expected bytes are computed, since they depend on the platform's 8-bit encoding.
    EXPECT_EQ(pvs_qstring_to_stringc("deg \u00b0"), StringC(QString("deg \u00b0").toLocal8Bit().constData()));
}

TEST(PathUtils, BaseAndDirName) {
    // Either slash separates, and the last one decides. With no separator, or only a leading one,
    // the directory is the whole path, not an empty string.
    struct Case {
        const char *path, *base, *dir;
    } cases[] = {
        {"data\\sub/run.ds", "run.ds", "data\\sub"},
        {"/file", "file", "/file"},
        {"file", "file", "file"},
        {"dir/", "", "dir"},
        {"a/b\\c", "c", "a/b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pvs_base_name(c.path), StringC(c.base)) << c.path;
        EXPECT_EQ(pvs_dir_name(c.path), StringC(c.dir)) << c.path;
    }
}

TEST(PathUtils, ResolutionAgainstBase) {
    EXPECT_EQ(pvs_path_file_name("/a/b/doc.pvs"), StringC("doc.pvs"));
    EXPECT_EQ(pvs_path_stem("/a/b/doc.pvs"), StringC("doc"));
    EXPECT_EQ(pvs_path_extension("/a/b/doc.pvs"), StringC(".pvs"));
    EXPECT_TRUE(pvs_path_is_relative("b/doc.pvs"));
    EXPECT_EQ(pvs_normalize_path("/a/./b/../doc.pvs"), StringC("/a/doc.pvs"));
    // The ".." removes "docs" from the base before "data/x.ds" is appended.
    EXPECT_EQ(pvs_resolve_path("../data/x.ds", "/home/u/docs"), StringC("/home/u/data/x.ds"));
    EXPECT_EQ(pvs_resolve_path("/abs/x.ds", "/home/u"), StringC("/abs/x.ds"));
    EXPECT_EQ(pvs_parent_path_resolved("sub/doc.pvs", "/home/u"), StringC("/home/u/sub"));
    EXPECT_EQ(pvs_dir_with_slash("sub", "/home/u"), StringC("/home/u/sub/"));
    // The root already ends in a slash and gets no second one.
    EXPECT_EQ(pvs_dir_with_slash("/", ""), StringC("/"));

    StringC name, dir;
    // Blanks around the path are trimmed, and an empty base leaves the directory empty.
    pvs_split_path(" doc.pvs ", "", name, dir);
    EXPECT_EQ(name, StringC("doc.pvs"));
    EXPECT_EQ(dir, StringC(""));
    pvs_split_path("sub\\doc.pvs", "/home/u", name, dir);
    EXPECT_EQ(name, StringC("doc.pvs"));
    EXPECT_EQ(dir, StringC("/home/u/sub/"));
}

TEST(PathUtils, Equivalence) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir("d");
    StringC a = (tmp.path() + "/d").toStdString();
    // Reaches the same directory by a detour, so the two strings differ and comparing text would
    // not be enough.
    StringC b = (tmp.path() + "/d/../d/.").toStdString();
    EXPECT_TRUE(pvs_paths_equivalent(a, b));
    EXPECT_FALSE(pvs_paths_equivalent(a, (tmp.path() + "/missing").toStdString()));
}
