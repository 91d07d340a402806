// The legend table's decisions: where a cell's content sits by its justification, the plain grid, the
// cell size from the content, the repeat runs of a column, the column order by runs, and the indented
// form with its headings, square indents and hidden empty rows.
#include "plot/PVlegendLayout.h"

#include <gtest/gtest.h>

using namespace legendlayout;

namespace {

PVrectT rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return PVrectT::Init(top, left, bottom, right);
}

} // namespace

TEST(PVlegendLayout, ContentJustifiedInsideItsCell) {
    // A cell 100 wide and 40 high at (0, 0); content 20 x 10; margin 5.
    const PVrectT cell = rect(0, 0, 40, 100);
    const PVrectT content = rect(500, 500, 510, 520);
    const struct {
        int32_t vertical, horizontal;
        PVrectT expected;
    } cases[] = {
        {0, 0, rect(5, 5, 15, 25)},       // top left at the margin
        {1, 1, rect(15, 40, 25, 60)},     // centred both ways
        {2, 2, rect(25, 75, 35, 95)},     // bottom right at the margin
        {0, 2, rect(5, 75, 15, 95)},      // top, right
        {7, 9, rect(500, 500, 510, 520)}, // unknown values leave the content where it was
    };
    for (const auto& c : cases)
        EXPECT_EQ(JustifyContent(cell, content, c.vertical, c.horizontal, 5), c.expected)
            << c.vertical << "/" << c.horizontal;

    // Centred content larger than its cell goes to the top-left margin instead of sticking out.
    EXPECT_EQ(JustifyContent(rect(0, 0, 40, 100), rect(0, 0, 60, 150), 1, 1, 5), rect(5, 5, 65, 155));
    // An odd leftover splits with truncation: the content keeps inside the cell.
    const PVrectT odd = JustifyContent(rect(0, 0, 11, 11), rect(0, 0, 4, 4), 1, 1, 0);
    EXPECT_EQ(odd.top, 3);
    EXPECT_EQ(odd.bottom, 8);
}

TEST(PVlegendLayout, PlainGridAndCellExtent) {
    const PVpointT at = PVpointT::Init(-1000, -2000);
    EXPECT_EQ(GridCell(at, 300, 50, 4, 0), rect(-1996, -996, -1954, -704));
    EXPECT_EQ(GridCell(at, 300, 50, 4, 2), rect(-1896, -996, -1854, -704));

    EXPECT_EQ(CellExtent(100, 10, 5), 130);
    // An empty content adds no margins: the column stays without width.
    EXPECT_EQ(CellExtent(0, 10, 5), 0);
}

TEST(PVlegendLayout, RepeatRunsOfAColumn) {
    const struct {
        const char* name;
        std::vector<RunCellT> cells;
        int32_t longest;
        bool hasBlank;
    } cases[] = {
        {"none", {}, 0, false},
        {"all different", {{false, false}, {false, false}, {false, false}}, 0, false},
        {"a a b", {{false, false}, {true, false}, {false, false}}, 1, false},
        {"a a a b b",
         {{false, false}, {true, false}, {true, false}, {false, false}, {true, false}},
         2,
         false},
        {"repeat at the end", {{false, false}, {false, false}, {true, false}}, 1, false},
        // Repeated empty texts are no run to indent by: the column is marked as holding a blank.
        {"blank run", {{false, true}, {true, true}, {false, false}}, 0, true},
        {"single blank", {{false, false}, {false, true}}, 0, true},
    };
    for (const auto& c : cases) {
        const RunsT r = CountRuns(c.cells);
        EXPECT_EQ(r.longest, c.longest) << c.name;
        EXPECT_EQ(r.hasBlank, c.hasBlank) << c.name;
    }
}

TEST(PVlegendLayout, ColumnsOrderedByLongestRunKeepingEqualOnes) {
    const struct {
        std::vector<int32_t> runs;
        std::vector<size_t> order;
    } cases[] = {
        {{}, {}},
        {{0, 0, 0}, {0, 1, 2}},
        {{0, 1, 0}, {1, 0, 2}},
        {{0, 2, 1, 2}, {1, 3, 2, 0}},
        {{3, 1, 1, 0}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortByRuns(c.runs), c.order);
}

TEST(PVlegendLayout, IndentedFormOfTracesAAB) {
    // Names a, a, b (indentable, placed first) and icons that all differ; rows 20 high, margin 2.
    IndentColumnT names{30, true, {{false, false}, {true, false}, {false, false}}};
    IndentColumnT icons{50, false, {{false, false}, {false, false}, {false, false}}};
    const PVpointT o = PVpointT::Init(0, 0);
    const IndentedT out = LayoutIndented({names, icons}, o, 20, 2);

    // Heading a on its own row, reaching to the right edge later.
    EXPECT_TRUE(out.cells[0][0].groupHead);
    EXPECT_EQ(out.cells[0][0].box, rect(2, 2, 18, 28));
    // Trace 1's icon: one row down, one row height in.
    EXPECT_EQ(out.cells[1][0].box, rect(22, 22, 38, 68));
    // Trace 2: the name becomes an empty square indent, the icon beside it.
    EXPECT_TRUE(out.cells[0][1].repeat);
    EXPECT_EQ(out.cells[0][1].box, rect(42, 2, 58, 18));
    EXPECT_EQ(out.cells[1][1].box, rect(42, 22, 58, 68));
    // Heading b, then trace 3's icon under it.
    EXPECT_TRUE(out.cells[0][2].groupHead);
    EXPECT_EQ(out.cells[0][2].box, rect(62, 2, 78, 28));
    EXPECT_EQ(out.cells[1][2].box, rect(82, 22, 98, 68));
    for (size_t row = 0; row < 3; ++row)
        EXPECT_FALSE(out.cells[1][row].hidden);
    // Each column's box spans its shown cells.
    EXPECT_EQ(out.columnBoxes[0], rect(2, 2, 78, 28));
    EXPECT_EQ(out.columnBoxes[1], rect(22, 22, 98, 68));
}

TEST(PVlegendLayout, IndentedRowsWithNothingToShowAreHidden) {
    // The last row holds only the indentable column's message: the other column's empty cell is hidden
    // and the table ends there.
    IndentColumnT names{30, true, {{false, false}, {true, false}, {false, false}}};
    IndentColumnT comments{40, false, {{false, false}, {false, false}, {false, true}}};
    const IndentedT out = LayoutIndented({names, comments}, PVpointT(), 10, 0);
    EXPECT_TRUE(out.cells[1][2].hidden);
    EXPECT_FALSE(out.cells[1][1].hidden);
    EXPECT_FALSE(out.cells[0][2].hidden);
}

TEST(PVlegendLayout, IndentedFormWithoutColumnsOrRowsEnds) {
    EXPECT_TRUE(LayoutIndented({}, PVpointT(), 10, 1).cells.empty());
    const IndentedT out = LayoutIndented({IndentColumnT{10, false, {}}}, PVpointT(), 0, 0);
    EXPECT_FALSE(out.hasBox[0]);
}
