/*
 * Turns the list a plot answers for one legend text into a column of equally sized cells. Rebuild
 * copies the legend's settings, builds the cells and then sizes them; PositionCells needs the
 * width and height found there. While building, equal neighbours are marked as runs, which decide
 * whether the column may be indented. The cells_ list mirrors the cells accepted as kids, and Set
 * uses it to pass properties down to them.
 */
#include "plot/PVlegendColumnC.h"

#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "plot/PVlegendC.h"
#include "plot/PVlegendCellC.h"
#include "plot/PVlegendLayout.h"

#include <algorithm>

namespace {

constexpr uint32_t kColumnStatusBits = 0x3A000;
constexpr const char* kNoData = "No Data";
constexpr const char* kNoLegendData = "No Legend Data";
constexpr const char* kTooManyRows = "Max Number of Rows Exceeded";

bool isNumber(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVrealE;
}

} // namespace

// The kid mask is made from the cell type, so AddCell depends on it. Without a default for the row
// limit, maxRows_ keeps its initial 100.
PVlegendColumnC::PVlegendColumnC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetFlagBits(kColumnStatusBits, true);
    uint32_t low = 0, high = 0;
    KidMaskForType(PVlegendCellC::kGoType, low, high);
    SetKidMask(low, high);
    const PVvalT rows = pvs_get_default(PVlegendC::kGoType, "LegendMaxNumberOfRows");
    if (!rows.IsNull()) maxRows_ = rows.AsInt();
}

PVlegendColumnC::PVlegendColumnC(const StringC& legendText, bool firstColumn) : PVlegendColumnC() {
    legendText_ = legendText;
    firstColumn_ = firstColumn;
    // Hidden until a cell has width.
    SetFlagBits(FlagInvisibleE, true);
}

// Null when the owner is not a legend; Rebuild then keeps the column's present settings.
PVlegendC* PVlegendColumnC::Legend() const {
    return dynamic_cast<PVlegendC*>(GetOwner());
}

// The column's style replaces the defaults the cell was constructed with. A cell that AddKid
// refuses is deleted and never enters cells_, so a caller must not rely on the pointer afterwards.
void PVlegendColumnC::AddCell(PVlegendCellC* cell) {
    cell->Set("LegendCellBorderOnOff", PVvalT::InitInt(cellBorder_ ? 1 : 0));
    cell->Set("LegendCellVerticalJustify", PVvalT::InitInt(verticalJustify_));
    cell->Set("LegendCellHorizontalJustify", PVvalT::InitInt(horizontalJustify_));
    if (AddKid(cell).IsEmpty()) {
        delete cell;
        return;
    }
    cells_.push_back(cell);
}

void PVlegendColumnC::Rebuild(PVviewC* view, CallContextT* context, PVbaseC* plot) {
    // The settings come first because AddCell applies the style and BuildCells reads indentable_.
    // That switch must be fetched anew for each rebuild, as BuildCells overwrites it with its own
    // result.
    if (PVlegendC* legend = Legend()) {
        cellMargin_ = legend->CellMargin();
        interMargin_ = legend->InterCellMargin();
        indentable_ = legend->Indentable();
        cellBorder_ = legend->CellBorder();
        verticalJustify_ = legend->CellVerticalJustify();
        horizontalJustify_ = legend->CellHorizontalJustify();
    }
    BuildCells(view, context, plot);
    SizeCells(view, context, plot);
}

// The legend's wish is saved and indentable_ lowered at once, so the early returns leave a column
// that is not indented. Cells are appended to cells_, which is not emptied here.
void PVlegendColumnC::BuildCells(PVviewC*, CallContextT*, PVbaseC* plot) {
    // Without values to repeat the column is never indented: it has no run.
    const bool wanted = indentable_;
    longestRun_ = 0;
    hasBlank_ = false;
    indentable_ = false;
    if (legendText_ == kNoData) {
        AddCell(new PVlegendCellC(PVvalT::InitChars(kNoLegendData)));
        return;
    }
    PVvalT values;
    // No plot, no answer or no list leaves the column without new cells, which is not treated as
    // an error.
    if (!plot || !plot->Get(legendText_, values)) return;
    const PVvalT::ListT* list = values.GetList();
    if (!list) return;
    std::vector<legendlayout::RunCellT> runs;
    PVlegendCellC* head = nullptr;
    int32_t count = 0;
    for (const PVvalT* value : *list) {
        auto* cell = new PVlegendCellC(value ? *value : PVvalT());
        // A cell is compared with the head of the current run. The values A, A, B give the flags
        // false, true, false and so a longest run of 1.
        const bool same = head && head->IsSameAs(*cell);
        if (!same) head = cell;
        // The blank state is read before AddCell, which may delete the cell.
        runs.push_back({same, cell->IsBlank()});
        AddCell(cell);
        if (++count > maxRows_) {
            // The first column carries the message while the others get an empty text in that row,
            // which keeps the rows in step. This cell is left out of the runs.
            AddCell(new PVlegendCellC(PVvalT::InitChars(firstColumn_ ? kTooManyRows : "")));
            break;
        }
    }
    const legendlayout::RunsT r = legendlayout::CountRuns(runs);
    longestRun_ = r.longest;
    hasBlank_ = r.hasBlank;
    // Indenting needs the legend's switch, at least one repeat and no run headed by a blank: A, A,
    // B qualifies, A, B, C does not.
    indentable_ = wanted && longestRun_ > 0 && !hasBlank_;
}

// The largest cell sets the extent for the whole column. The hidden flag is lowered once there is
// width, but never raised here.
void PVlegendColumnC::SizeCells(PVviewC* view, CallContextT*, PVbaseC*) {
    width_ = height_ = 0;
    PVlegendC* legend = Legend();
    const StringC font = legend ? legend->FontName() : StringC();
    const int32_t size = legend ? legend->FontSize() : 0;
    for (PVlegendCellC* cell : cells_) {
        cell->Size(view, font, size, cellMargin_, interMargin_);
        width_ = std::max(width_, cell->Width());
        height_ = std::max(height_, cell->Height());
    }
    if (width_ > 0) SetFlagBits(FlagInvisibleE, false);
}

// The column's box is the union of its cells' boxes; without cells it keeps the box it had.
void PVlegendColumnC::PositionCells(const PVpointT& at) {
    bool first = true;
    PVrectT box;
    for (size_t k = 0; k < cells_.size(); ++k) {
        const PVrectT r = legendlayout::GridCell(at, width_, height_, interMargin_, int32_t(k));
        cells_[k]->SetBbox(r);
        box = first ? cells_[k]->GetBbox() : box.Union(cells_[k]->GetBbox());
        first = false;
    }
    if (!first) SetBbox(box);
}

int PVlegendColumnC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE)) return 0;
    return GraphObjC::Draw(view, context);
}

int PVlegendColumnC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "LegendCellMargin") return out.SetInt(cellMargin_), 1;
    if (name == "LegendCellBorderOnOff" || name == "LegendCellVerticalJustify" ||
        name == "LegendCellHorizontalJustify")
        return out.SetInt(0), 1;
    if (name == "Width") return out.SetInt(width_), 1;
    return GraphObjC::Get(name, out, arg);
}

int PVlegendColumnC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    auto toCells = [&](const StringC& n, const PVvalT& v, const PVvalT& a) {
        for (PVlegendCellC* cell : cells_)
            cell->Set(n, v, a, nullptr);
        return 1;
    };
    if (name == "LegendCellMargin") {
        if (!isNumber(value)) return 0;
        const auto m = int32_t(value.AsReal());
        if (m == cellMargin_) return 1;
        // The cells take this margin when they are next sized, as SizeCells hands it to them.
        cellMargin_ = m;
        return toCells(name, value, arg);
    }
    if (name == "LegendCellBorderOnOff" || name == "LegendCellVerticalJustify" ||
        name == "LegendCellHorizontalJustify")
        return isNumber(value) ? toCells(name, PVvalT::InitInt(int32_t(value.AsReal())), arg) : 0;
    if (name == "Font" || name == "FontSize" || name == "FontSizeSmaller" || name == "FontSizeLarger")
        return toCells(name, value, arg);
    if (name == "FullWidthLocation") {
        // The cells repeat a similar test on their own full-width flag, so an indentable column
        // stretches just those marked full width unless the argument is nonzero. The answer is 1
        // even if nothing moved.
        if (indentable_ || arg.AsInt() != 0) toCells(name, value, arg);
        return 1;
    }
    if (name == "LayerId") {
        // The column's own layer is set as well, so it stays on the same layer as its cells.
        toCells(name, value, arg);
        SetLayerId(value.AsInt());
        return 1;
    }
    if (name == "LegendPosistionCells") {
        if (value.Type() != PVptE) return 0;
        PositionCells(value.GetPoint());
        return 1;
    }
    return GraphObjC::Set(name, value, arg, aux);
}
