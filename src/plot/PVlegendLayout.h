// The legend's table decided apart from its objects: where a cell's content sits by its justification,
// the plain grid of a column, the order of the columns by their repeat runs, the repeat runs of a column,
// and the indented form in which repeated values head groups. Pure functions over plain values; the
// legend, its columns and cells apply the answers.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>
#include <vector>

namespace legendlayout {

// The legend's table lives far from every page; its view box shows it beside the plot.
constexpr int32_t kFarOrigin = -1073741823;

// Justification values: 0 top or left, 1 centre, 2 bottom or right; others leave that direction.
// The content box T (its size is kept) placed inside the cell box R with the cell margin.
PVrectT JustifyContent(const PVrectT& cell, const PVrectT& content, int32_t vertical, int32_t horizontal,
                       int32_t cellMargin);

// Cell k of a plain column at (x, y): rows of the column's height, each inset by the inter-cell margin.
PVrectT GridCell(const PVpointT& at, int32_t width, int32_t height, int32_t interMargin, int32_t k);

// A cell size from its content's size: the content plus the margins on both sides, or 0 when empty.
int32_t CellExtent(int32_t content, int32_t cellMargin, int32_t interMargin);

// What the repeat runs of a column come to: for each cell after the first, whether it equals the head of
// the current run and whether the head is blank. The longest run counts the repeats after a head; a
// column with a blank head is marked and never indentable.
struct RunsT {
    int32_t longest = 0;
    bool hasBlank = false;
};
struct RunCellT {
    bool sameAsHead = false; // equal to the head of the run before it (false for the first cell)
    bool blank = false;
};
RunsT CountRuns(const std::vector<RunCellT>& cells);

// The visible columns' order by their longest run, largest first; equal runs keep their order. The
// answer lists indexes into the given runs.
std::vector<size_t> SortByRuns(const std::vector<int32_t>& runs);

// The indented form. Each visible column in drawing order, with its width, whether it is indentable, and
// per row whether the cell is blank and whether it equals the cell above it (the run head).
struct IndentColumnT {
    int32_t width = 0;
    bool indentable = false;
    std::vector<RunCellT> cells; // sameAsHead here: equal to the cell of the row above
};
// What happens to one cell.
struct IndentCellT {
    PVrectT box;
    bool repeat = false;    // an empty square indent: its border off and its content gone
    bool groupHead = false; // left-justified, reaching to the legend's right edge
    bool hidden = false;    // a cell of a row with nothing to show
};
struct IndentedT {
    std::vector<std::vector<IndentCellT>> cells; // per column, per row
    std::vector<PVrectT> columnBoxes;            // union of each column's non-blank cells (empty: none)
    std::vector<bool> hasBox;
};
IndentedT LayoutIndented(const std::vector<IndentColumnT>& columns, const PVpointT& origin, int32_t rowHeight,
                         int32_t interMargin);

} // namespace legendlayout
