// Vertex texts of the shape traces: writing, the small-value format rule, hand-written items kept on a
// rewrite, parsing with its fallbacks, the five-point box, "DataPointsList" values and exact numbers.
#include "shape/pvs_vertex_expression.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Joins the items with "|" so that one comparison covers count, order and content. The separator
// depends on the text gathered so far being non-empty, so a trailing empty item shows up, as in
// "3|", while a leading empty item leaves no mark.
std::string join(const VertexItemsT& items) {
    std::string s;
    for (const StringC& i : items) s += (s.empty() ? "" : "|") + i.str();
    return s;
}

// Builds a list value from temporaries. The items are first copied into keep, which no longer
// grows when its addresses are taken, so the pointers in raw stay valid until InitList has run.
// keep itself ends with this function.
PVvalT list(std::initializer_list<PVvalT> items) {
    PVvalT::ListT raw;
    std::vector<PVvalT> keep(items);
    for (PVvalT& v : keep) raw.push_back(&v);
    return PVvalT::InitList(raw);
}

PVvalT text(const char* s) {
    return PVvalT::InitChars(s);
}

// The writer takes x before y but writes the y list first. With x of two items and y of one, only
// the first pair is written; when either side is empty the result is an empty text, not a plot_vs
// with empty lists.
TEST(VertexExpression, WriterUsesTheCommonLength) {
    EXPECT_EQ(writePlotVs({"0", "1"}, {"5"}).str(), "plot_vs([5],[0])");
    EXPECT_EQ(writePlotVs({"a", "b"}, {"c", "d"}).str(), "plot_vs([c,d],[a,b])");
    EXPECT_EQ(writePlotVs({}, {"5"}).str(), "");
    EXPECT_EQ(writePlotVs({"1"}, {}).str(), "");
}

// The limit lies between 0.00009 and 0.0001, goes by magnitude, and counts zero as small. One
// small value is enough to switch the set, while large values such as 2e9 leave the format
// automatic.
TEST(VertexExpression, SmallValuesMakeTheWholeSetScientific) {
    struct Row {
        double a, b;
        int32_t type;
    } rows[] = {
        {0.5, 2, pvsFormatAutomatic},     {0.0001, 2, pvsFormatAutomatic}, {0.00009, 2, pvsFormatScientific},
        {0, 2, pvsFormatScientific},      {2, -0.00001, pvsFormatScientific}, {1e9, 2e9, pvsFormatAutomatic},
    };
    for (const Row& r : rows) {
        const NumberFormatT f = chooseAxisFormat(r.a, r.b, NumberFormatT::Init(pvsFormatAutomatic, 6, 0));
        EXPECT_EQ(f.type, r.type) << r.a << " " << r.b;
        EXPECT_EQ(f.digits, 6);
        EXPECT_EQ(f.upperCase, 0);
        EXPECT_EQ(chooseValuesFormat({r.a, r.b}).type, r.type);
    }
    // The format is chosen for each axis on its own: 0.00009 among the y values turns both y items
    // scientific, while the x items stay in fixed notation.
    EXPECT_EQ(buildVertexExpression("", 1, {0.5, 2}, {0.00009, 2}).str(),
              "plot_vs([9.000000e-5,2.000000e0],[0.500000,2.000000])");
}

// Items are matched by position. In the first row ymax holds the first y slot, so the new value 4
// is dropped and only 5 is written. The current text counts only if it has more vertices than the
// minimum, and an empty x set gives an empty text.
TEST(VertexExpression, RewriteKeepsHandWrittenAndEmptyItems) {
    struct Row {
        const char* current;
        int32_t minimum;
        std::vector<double> x, y;
        const char* expected;
    } rows[] = {
        // A dragged line keeps its name; the other items take the new numbers.
        {"plot_vs([ymax,0],[0,1])", 1, {2, 3}, {4, 5}, "plot_vs([ymax,5.000000],[2.000000,3.000000])"},
        {"plot_vs([1,,3],[4,5,f*2])", 2, {7, 8, 9}, {1, 2, 3},
         "plot_vs([1.000000,,3.000000],[7.000000,8.000000,f*2])"},
        // Another vertex count: nothing of the current text is kept.
        {"plot_vs([ymax,0,1],[0,1,2])", 1, {2, 3}, {4, 5}, "plot_vs([4.000000,5.000000],[2.000000,3.000000])"},
        // A text that does not parse falls back to the triangle, which holds only numbers.
        {"junk", 2, {2, 3, 4}, {4, 5, 6}, "plot_vs([4.000000,5.000000,6.000000],[2.000000,3.000000,4.000000])"},
        {"plot_vs([1],[2])", 1, {}, {1}, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(buildVertexExpression(r.current, r.minimum, r.x, r.y).str(), r.expected) << r.current;
}

// Corners x 1 and 3 with y 2 and 4 become the closed path (1,2), (1,4), (3,4), (3,2), (1,2).
// Exactly two corners per axis are needed; otherwise the text is empty. buildBoxExpression takes
// its numbers as x, y, x, y, and a kept name stays in its own slot among the five.
TEST(VertexExpression, BoxFromCornersKeepsHandWrittenCorners) {
    EXPECT_EQ(expandBoxCorners({"1", "3"}, {"2", "4"}).str(), "plot_vs([2,4,4,2,2],[1,1,3,3,1])");
    EXPECT_EQ(expandBoxCorners({"1", "3", "5"}, {"2", "4", "6"}).str(), "");
    EXPECT_EQ(expandBoxCorners({"1"}, {"2", "4"}).str(), "");
    EXPECT_EQ(buildBoxExpression(1, 2, 3, 4, "").str(),
              "plot_vs([2.000000,4.000000,4.000000,2.000000,2.000000],[1.000000,1.000000,3.000000,3.000000,1.000000])");
    // The upper edge named by hand stays when the box is moved.
    EXPECT_EQ(buildBoxExpression(10, 2, 30, 4, "plot_vs([2,top,top,2,2],[1,1,3,3,1])").str(),
              "plot_vs([2.000000,top,top,2.000000,2.000000],[10.000000,10.000000,30.000000,30.000000,10.000000])");
}

// An argument of 0 accepts any vertex count, and another number must match the count found. The
// count is checked only while parsing, which is why 7 still succeeds on a text already parsed with
// two vertices.
TEST(VertexExpression, ParserSplitsTrimsAndRefuses) {
    PlotVsParseT p("plot_vs([1, 2],[3,4])");
    ASSERT_TRUE(p.parsePlotVs(0));
    EXPECT_EQ(join(p.x), "3|4");
    EXPECT_EQ(join(p.y), "1|2");
    EXPECT_EQ(p.allNumeric, 1);
    EXPECT_EQ(p.count, 2);
    EXPECT_TRUE(p.parsePlotVs(7)) << "a parsed text answers at once";

    // The empty item after the comma counts as a vertex, so both lists have two items and the
    // requested 2 is met. The name a alone is enough to clear allNumeric.
    PlotVsParseT names("plot_vs([a,2],[3,])");
    ASSERT_TRUE(names.parsePlotVs(2));
    EXPECT_EQ(names.allNumeric, 0);
    EXPECT_EQ(join(names.x), "3|");

    // Refused in turn: lists of unequal length, an empty text, another function, and a third list.
    // A refusal leaves both item lists empty and count at -1, so no half-parsed vertices remain.
    for (const char* bad : {"plot_vs([1,2],[3])", "", "v(a)", "plot_vs([1],[2],[3])"}) {
        PlotVsParseT q(bad);
        EXPECT_FALSE(q.parsePlotVs(0)) << bad;
        EXPECT_TRUE(q.x.empty() && q.y.empty()) << bad;
        EXPECT_EQ(q.count, -1);
    }
    PlotVsParseT wrongCount("plot_vs([1,2],[3,4])");
    EXPECT_FALSE(wrongCount.parsePlotVs(3));
}

// x and y are reused throughout, so each call must replace what the one before left there. Texts
// that do not fit give the default triangle, box corners or line instead of an error. A box needs
// the five-point closed path, from which its two corners are read back, the reverse of
// expandBoxCorners.
TEST(VertexExpression, ParsingWithDefaults) {
    VertexItemsT x, y;
    getVertexTexts("plot_vs([1,2],[3])", 1, x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "0|1|2 / 0|1|0");
    getVertexTexts("plot_vs([1,2],[3,4])", 2, x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "0|1|2 / 0|1|0") << "two vertices are not more than the minimum 2";
    getVertexTexts("plot_vs([1,2,5],[3,4,6])", 2, x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "3|4|6 / 1|2|5");
    getBoxCornerTexts("plot_vs([1,2,3,4],[5,6,7,8])", x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "0|1 / 0|1");
    getBoxCornerTexts("plot_vs([2,4,4,2,2],[1,1,3,3,1])", x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "1|3 / 2|4");
    getLineVertexTexts("nothing", x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "0|1 / 1|1");
    getLineVertexTexts("plot_vs([5,6],[7,8])", x, y);
    EXPECT_EQ(join(x) + " / " + join(y), "7|8 / 5|6");
}

// The whole text has to be used up by the number. A leading blank is accepted, as strtod skips it,
// but a trailing blank or comma is not.
TEST(VertexExpression, PlainNumbers) {
    for (const char* yes : {"1e-3", " 2", "-0.5", "7"}) EXPECT_TRUE(isPlainNumber(yes)) << yes;
    for (const char* no : {"2 ", "", "ymax", "1e9*2", "1,"}) EXPECT_FALSE(isPlainNumber(no)) << no;
    EXPECT_FALSE(arePlainNumbers("1", "x"));
}

// The x list comes first here, the opposite of plot_vs. Two pairs satisfy a request for 2 but not
// for 3, and a refusal also empties lists that an earlier call had filled.
TEST(VertexExpression, DataPointsList) {
    const PVvalT value = list({list({text("1"), text("2")}), list({text("3"), text("4")})});
    VertexItemsT x, y;
    int32_t numeric = 0;
    ASSERT_TRUE(readDataPointsList(value, 2, x, y, numeric));
    EXPECT_EQ(join(x) + " / " + join(y), "1|2 / 3|4");
    EXPECT_EQ(numeric, 1);
    EXPECT_FALSE(readDataPointsList(value, 3, x, y, numeric));
    EXPECT_TRUE(x.empty() && y.empty());

    // Numbers are taken as their exact text; names clear the numeric flag.
    const PVvalT mixed = list({list({PVvalT::InitInt(1), PVvalT::InitReal(0.1)}), list({text("fmax"), text("4")})});
    ASSERT_TRUE(readDataPointsList(mixed, 2, x, y, numeric));
    EXPECT_EQ(join(x) + " / " + join(y), "1|0.1 / fmax|4");
    EXPECT_EQ(numeric, 0);

    // Refused shapes: lists of unequal length, a single list, a text in place of the lists, and an
    // item that is neither text nor number.
    const PVvalT wrong[] = {
        list({list({text("1"), text("2")}), list({text("3")})}),
        list({list({text("1"), text("2")})}),
        text("plot_vs([1],[2])"),
        list({list({text("1"), PVvalT::InitRect(PVrectT::Init(0, 0, 1, 1))}), list({text("3"), text("4")})}),
    };
    for (const PVvalT& w : wrong) {
        EXPECT_FALSE(readDataPointsList(w, 1, x, y, numeric));
        EXPECT_TRUE(x.empty() && y.empty());
    }
}

// A number written back reads back as the same number, so a shape written from its geometry does not move.
TEST(VertexExpression, WrittenNumbersReadBackEqual) {
    // The comparison below is exact, not approximate. Six decimals would turn 1.23456789e-7 into
    // zero and lose the last digit of -3.000000000000001, so such values need a longer text.
    // 5e-324 is the smallest positive double.
    const double values[] = {1234567890.123457, 2.4000000001e9, 1.23456789e-7, -3.000000000000001,
                             0.3, 1e300, 5e-324, 0.000123456789, 100, 0};
    for (double v : values) {
        for (int32_t type : {pvsFormatAutomatic, pvsFormatScientific}) {
            const StringC t = formatVertexValue(v, NumberFormatT::Init(type, 6, 0));
            EXPECT_EQ(std::strtod(t.c_str(), nullptr), v) << t.str();
        }
    }
    // Where six digits hold the value, the text stays the short one.
    EXPECT_EQ(formatVertexValue(2.5, NumberFormatT::Init(pvsFormatAutomatic, 6, 0)).str(), "2.500000");
    EXPECT_EQ(formatVertexValue(1e9, NumberFormatT::Init(pvsFormatAutomatic, 6, 0)).str(), "1000000000.000000");
}

// No fixed buffer: a polygon of 10^4 vertices is written whole and parses back.
TEST(VertexExpression, LongVertexListsAreWrittenWhole) {
    // All magnitudes are at least 1, so both lists stay in fixed notation. A text cut short would
    // lose its closing brackets and fail the parse for 10000 vertices; the last pair, 10000 * 1e6
    // and -10000, shows that the end is intact.
    std::vector<double> x, y;
    for (int i = 1; i <= 10000; ++i) x.push_back(i * 1e6), y.push_back(-i);
    const StringC t = buildVertexExpression("", 2, x, y);
    PlotVsParseT p(t);
    ASSERT_TRUE(p.parsePlotVs(10000));
    EXPECT_EQ(p.x.back().str(), "10000000000.000000");
    EXPECT_EQ(p.y.back().str(), "-10000.000000");
}

} // namespace
