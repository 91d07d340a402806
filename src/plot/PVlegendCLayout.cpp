// The legend's rebuild: columns from the plot's legend texts, their cells built and sized, the columns
// ordered by their repeat runs, and the table laid out as a plain grid or in the indented form; the view
// box then shows the table at its size.
#include "plot/PVlegendC.h"

#include "plot/PVlegendCellC.h"
#include "plot/PVlegendColumnC.h"
#include "plot/PVlegendLayout.h"

#include <algorithm>

namespace {

constexpr const char* kNoData = "No Data";

} // namespace

// The order of the steps matters: sorting needs the runs and visibility of built cells, and the
// layout follows the sorted draw list. Column and cell pointers held from before the call are dead
// after it.
void PVlegendC::BuildColumns(PVviewC* view, CallContextT* context, PVbaseC* plot) {
    DeleteAllKids();
    PVvalT texts;
    bool made = false;
    if (plot && plot->Get("LegendGetStrings", texts))
        if (const PVvalT::ListT* list = texts.GetList())
            for (const PVvalT* item : *list) {
                // The second argument marks the first column that was accepted, so if the plot's
                // first text is refused the next one takes the role. A null item becomes a column
                // with empty text.
                auto* column = new PVlegendColumnC(item ? item->AsString() : StringC(), !made);
                // An empty record means the kid was refused and still belongs to this method,
                // which must delete it.
                if (AddKid(column).IsEmpty()) {
                    delete column;
                    continue;
                }
                made = true;
            }
    // Reached with no plot, no list of texts, an empty list or every column refused; the legend
    // then still has something to show.
    if (!made) {
        auto* column = new PVlegendColumnC(StringC(kNoData), true);
        if (AddKid(column).IsEmpty()) delete column;
    }
    BuildAllCells(view, context, plot);
    SortColumns();
    LayoutColumns();
    rebuild_ = false;
}

void PVlegendC::BuildAllCells(PVviewC* view, CallContextT* context, PVbaseC* plot) {
    // Starting from zero lets the rows shrink again when the new cells are lower than the old
    // ones.
    rowHeight_ = 0;
    const std::vector<PVlegendColumnC*> columns = Columns();
    bool shown = false;
    for (PVlegendColumnC* column : columns) {
        column->Rebuild(view, context, plot);
        rowHeight_ = std::max(rowHeight_, column->Height());
        shown = shown || column->IsShown();
    }
    // When every column turned out hidden, the first is given the placeholder text and rebuilt,
    // and its new height may raise the row height.
    if (!shown && !columns.empty()) {
        PVlegendColumnC* first = columns.front();
        first->SetLegendText(StringC(kNoData));
        first->Rebuild(view, context, plot);
        rowHeight_ = std::max(rowHeight_, first->Height());
    }
    bool anyIndentable = false;
    for (PVlegendColumnC* column : columns) {
        // A second pass is needed because the common height is known only after every column is
        // built: heights 180, 200 and 190 all become 200.
        column->SetHeight(rowHeight_);
        anyIndentable = anyIndentable || column->Indentable();
    }
    // The setting alone is not enough: without an indentable column the plain grid is used.
    indented_ = anyIndentable && indentable_;
}

std::vector<PVlegendColumnC*> PVlegendC::ShownColumnsInDrawOrder() const {
    std::vector<PVlegendColumnC*> out;
    for (const GOdrawC& entry : DrawList())
        if (entry.IsLive())
            if (auto* c = dynamic_cast<PVlegendColumnC*>(entry.Kid()); c && c->IsShown()) out.push_back(c);
    return out;
}

// Reorders the draw list only, so Columns() keeps its kid order. The sort yields indices: order[i]
// names the entry that goes to the i-th visible place. With A, hidden H, B, C and the order 2, 0,
// 1 the list becomes C, H, A, B.
void PVlegendC::SortColumns() {
    std::vector<DrawPosT> places;
    std::vector<int32_t> runs;
    for (auto pos = MutableDrawList().begin(); pos != MutableDrawList().end(); ++pos)
        if (pos->IsLive())
            if (auto* c = dynamic_cast<PVlegendColumnC*>(pos->Kid()); c && c->IsShown()) {
                places.push_back(pos);
                runs.push_back(c->LongestRun());
            }
    const std::vector<size_t> order = legendlayout::SortByRuns(runs);
    // The entries are copied out first, since writing into the places directly would overwrite
    // entries still to be moved.
    std::vector<GOdrawC> entries;
    for (DrawPosT pos : places)
        entries.push_back(*pos);
    // Invisible columns keep their places; the visible ones take the visible places in their new order.
    for (size_t i = 0; i < places.size(); ++i)
        *places[i] = entries[order[i]];
}

void PVlegendC::LayoutColumns() {
    const int32_t im = interMargin_;
    const PVpointT origin = PVpointT::Init(legendlayout::kFarOrigin + im, legendlayout::kFarOrigin + im);
    const std::vector<PVlegendColumnC*> shown = ShownColumnsInDrawOrder();
    if (indented_) {
        LayoutIndentedRows(origin, shown);
    } else {
        // Each column starts where the previous one ends: widths 400 and 300 put the next columns
        // 400 and 700 right of the origin.
        PVpointT at = origin;
        for (PVlegendColumnC* column : shown) {
            column->Set("LegendPosistionCells", PVvalT::InitPoint(at));
            at.x += column->Width();
        }
    }
    if (!shown.empty()) {
        PVrectT box = shown.front()->GetBbox();
        for (PVlegendColumnC* column : shown)
            box = box.Union(column->GetBbox());
        GraphObjC::SetBbox(box.Grown(2 * im));
    }
    // Must follow the SetBbox above, because FinishLayout reads the table's right edge from the
    // legend's box.
    FinishLayout(shown);
    // A legend not attached yet (on no page, or a copy not yet pasted) keeps its table to itself.
    if (!shown.empty() && viewBox_) {
        const PVrectT b = GetBbox();
        PVvalT extent;
        viewBox_->Get("ViewBoxExtent", extent);
        // The top-left corner stays and only the size follows the table: an extent at left 5500,
        // top 2250 with a box 700 wide and 400 high ends at right 6200, bottom 2650. The port gets
        // the same size, so the scale stays one to one.
        PVrectT e = extent.GetRect();
        e.bottom = e.top + (b.bottom - b.top);
        e.right = e.left + (b.right - b.left);
        viewBox_->Set("ViewBoxExtent", PVvalT::InitRect(e));
        viewBox_->Set("ViewBoxPort", PVvalT::InitRect(b));
    }
}

// Reduces the columns to plain widths and flags, lets LayoutIndented place them, then applies the
// answer to the real cells. The changes to the cells are not undone here; they last until
// BuildColumns makes new ones.
void PVlegendC::LayoutIndentedRows(const PVpointT& origin, const std::vector<PVlegendColumnC*>& shown) {
    std::vector<legendlayout::IndentColumnT> in;
    for (PVlegendColumnC* column : shown) {
        legendlayout::IndentColumnT c;
        c.width = column->Width();
        c.indentable = column->Indentable();
        const std::vector<PVlegendCellC*>& cells = column->Cells();
        // A cell repeats when it equals the one directly above it, so the first row never does: A,
        // A, B gives false, true, false.
        for (size_t k = 0; k < cells.size(); ++k)
            c.cells.push_back({k > 0 && cells[k - 1]->IsSameAs(*cells[k]), cells[k]->IsBlank()});
        in.push_back(std::move(c));
    }
    const legendlayout::IndentedT out = legendlayout::LayoutIndented(in, origin, rowHeight_, interMargin_);
    for (size_t k = 0; k < shown.size(); ++k) {
        const std::vector<PVlegendCellC*>& cells = shown[k]->Cells();
        for (size_t row = 0; row < cells.size() && row < out.cells[k].size(); ++row) {
            const legendlayout::IndentCellT& placed = out.cells[k][row];
            PVlegendCellC* cell = cells[row];
            // A repeated cell loses its border and contents but still gets its box below, so the
            // row keeps its place.
            if (placed.repeat) {
                cell->Set("LegendCellBorderOnOff", PVvalT::InitInt(0));
                cell->Set("DeleteContents", PVvalT::InitInt(1));
            }
            if (placed.groupHead) {
                cell->Set("LegendCellHorizontalJustify", PVvalT::InitInt(0));
                cell->SetFullWidth(true);
            }
            if (placed.hidden) cell->Set("Invisible", PVvalT::InitInt(1));
            cell->SetBbox(placed.box);
        }
        // A column for which the layout gives no box keeps the one it had.
        if (out.hasBox[k]) shown[k]->SetBbox(out.columnBoxes[k]);
    }
}

void PVlegendC::FinishLayout(const std::vector<PVlegendColumnC*>& shown) {
    // Without a view box the legend's present layer is kept, so a detached legend still lays out
    // consistently.
    const int32_t id = viewBox_ ? viewBox_->Uid() : LayerId();
    // Takes off the margin LayoutColumns added around the table, which gives the right edge of the
    // cells themselves.
    const int32_t right = GetBbox().right - 2 * interMargin_;
    // Hidden columns get the layer too, whereas the full-width limit below goes only to shown
    // ones, with a 1 marking the last of them.
    for (PVlegendColumnC* column : Columns())
        column->Set("LayerId", PVvalT::InitInt(id));
    for (size_t k = 0; k < shown.size(); ++k)
        shown[k]->Set("FullWidthLocation", PVvalT::InitInt(right),
                      PVvalT::InitInt(k + 1 == shown.size() ? 1 : 0));
    if (LayerId() != id) {
        SetLayerId(id);
        if (viewBox_) viewBox_->Set("ViewLayerId", PVvalT::InitInt(id));
    }
}
