/*
 * Computes the legend's geometry from plain numbers and boxes, without touching a graphic object.
 * CellExtent and GridCell serve the plain grid, and JustifyContent places content inside a cell.
 * CountRuns measures how far values repeat, SortByRuns puts the columns with the longest runs in
 * front, and LayoutIndented turns repeats into a stepped layout. Results are returned by value and
 * nothing is kept between calls.
 */
#include "plot/PVlegendLayout.h"

#include <algorithm>

namespace legendlayout {

namespace {

// One direction of the justification: the content's span [lo, hi] inside the cell's [from, to].
void justify(int32_t from, int32_t to, int32_t& lo, int32_t& hi, int32_t how, int32_t margin) {
    // The size is taken before either end moves. Centring size 40 in 0 to 100 gives 30 to 70,
    // while size 21 gives 39 to 61, one unit wider, because the halved gap is rounded down.
    const int32_t size = hi - lo;
    switch (how) {
    case 0:
        lo = from + margin;
        hi = lo + size;
        break;
    case 1: {
        const int32_t e = (to - from - size) / 2;
        if (e < 0) {
            // Larger than the cell: it starts at the margin rather than sticking out on both sides.
            lo = from + margin;
            hi = lo + size;
        } else {
            lo = from + e;
            hi = to - e;
        }
        break;
    }
    case 2:
        hi = to - margin;
        lo = hi - size;
        break;
    // Another value leaves the content's span where it was.
    default:
        break;
    }
}

} // namespace

PVrectT JustifyContent(const PVrectT& cell, const PVrectT& content, int32_t vertical, int32_t horizontal,
                       int32_t cellMargin) {
    PVrectT t = content;
    justify(cell.top, cell.bottom, t.top, t.bottom, vertical, cellMargin);
    justify(cell.left, cell.right, t.left, t.right, horizontal, cellMargin);
    return t;
}

// Cells share edges before the inner margin is taken off: at x 100, y 50 with width 64, height 30
// and margin 2, cell 1 runs from 102 to 162 across and from 82 to 108 down.
PVrectT GridCell(const PVpointT& at, int32_t width, int32_t height, int32_t interMargin, int32_t k) {
    return PVrectT::Init(at.y + k * height + interMargin, at.x + interMargin,
                         at.y + (k + 1) * height - interMargin, at.x + width - interMargin);
}

// Empty content gets no margins, so a column of empty cells keeps width 0.
int32_t CellExtent(int32_t content, int32_t cellMargin, int32_t interMargin) {
    return content > 0 ? content + 2 * (cellMargin + interMargin) : content;
}

// The head is not counted, so A, A, B, B, B gives 2. A run with a blank head sets hasBlank and its
// length is ignored.
RunsT CountRuns(const std::vector<RunCellT>& cells) {
    RunsT runs;
    if (cells.empty()) return runs;
    int32_t repeats = 0;
    bool headBlank = cells.front().blank;
    auto close = [&] {
        if (headBlank)
            runs.hasBlank = true;
        else
            runs.longest = std::max(runs.longest, repeats);
    };
    for (size_t k = 1; k < cells.size(); ++k) {
        if (cells[k].sameAsHead) {
            ++repeats;
            continue;
        }
        close();
        repeats = 0;
        headBlank = cells[k].blank;
    }
    // The last run has no following head to close it, so it is closed here.
    close();
    return runs;
}

// Longest runs come first. Swapping only on a strictly greater run keeps equal columns in order:
// runs 1, 3, 3, 0 give the order 1, 2, 0, 3.
std::vector<size_t> SortByRuns(const std::vector<int32_t>& runs) {
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Passes of single steps toward the front, as the drawing list moves a kid: stable by construction.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 1; i < order.size(); ++i)
            if (runs[order[i]] > runs[order[i - 1]]) {
                std::swap(order[i], order[i - 1]);
                moved = true;
            }
    }
    return order;
}

// With an indentable column 60 wide holding A, A, a plain one 40 wide and rows of 20, the first A
// takes the top row and its plain cell sits at x 20, y 20. The second A shrinks to a 20 wide
// indent at y 40, with its plain cell beside it.
IndentedT LayoutIndented(const std::vector<IndentColumnT>& columns, const PVpointT& origin, int32_t rowHeight,
                         int32_t interMargin) {
    IndentedT out;
    out.cells.resize(columns.size());
    out.columnBoxes.resize(columns.size());
    out.hasBox.assign(columns.size(), false);
    size_t rows = 0;
    for (const IndentColumnT& c : columns)
        rows = std::max(rows, c.cells.size());
    for (size_t k = 0; k < columns.size(); ++k)
        out.cells[k].resize(columns[k].cells.size());
    const int32_t im = interMargin;
    PVpointT pos = origin;
    for (size_t row = 0; row < rows; ++row) {
        bool indent = false;
        bool blankRow = true;
        bool last = false;
        for (size_t k = 0; k < columns.size(); ++k) {
            const IndentColumnT& c = columns[k];
            if (row >= c.cells.size()) {
                last = true;
                continue;
            }
            const int32_t h = rowHeight;
            IndentCellT& cell = out.cells[k][row];
            PVrectT r = PVrectT::Init(pos.y + im, pos.x + im, pos.y + h - im, pos.x + c.width - im);
            // Once a heading has opened in this row, the indentable columns after it open their
            // own groups too, even if their value repeats.
            if (c.indentable && row > 0 && c.cells[row].sameAsHead && !indent) {
                // A repeat of the heading above: a square indent.
                pos.x += h;
                r.right = pos.x - im;
                cell.repeat = true;
            } else if (c.indentable) {
                // A new group: its heading takes the row, the rest of the row goes one step right and down.
                pos.x += h;
                pos.y += h;
                cell.groupHead = true;
                indent = true;
            } else {
                pos.x += c.width;
                if (!c.cells[row].blank) blankRow = false;
            }
            cell.box = r;
            // Blank cells do not stretch the column's box, so columnBoxes holds a real box only
            // where hasBox is true.
            if (!c.cells[row].blank) {
                out.columnBoxes[k] = out.hasBox[k] ? out.columnBoxes[k].Union(r) : r;
                out.hasBox[k] = true;
            }
            last = row + 1 >= c.cells.size();
        }
        if (blankRow)
            for (size_t k = 0; k < columns.size(); ++k)
                if (!columns[k].indentable && row < columns[k].cells.size()) out.cells[k][row].hidden = true;
        if (last) break;
        // A row whose plain cells are all blank takes no height of its own, so the next row moves
        // up into its place.
        if (!blankRow) pos.y += rowHeight;
        pos.x = origin.x;
    }
    return out;
}

} // namespace legendlayout
