// The cell walk of a list column: which texts a column shows, in which order and where, for plain lists,
// tables and transposed tables. Drawing and measuring share the walk. Rows before the first shown row are
// jumped over block by block (and to the first point inside a block), and the walk stops at the bottom,
// so the work follows the rows shown, not the rows the result holds.
#include "trace/PVtextTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <string>

namespace {

// A missing default reads as 0, which leaves the clearing of cells before drawing switched off.
int32_t dataUpdateMode() {
    const PVvalT v = pvs_get_default(-1, "DataUpdateMode");
    return v.IsNull() ? 0 : v.AsInt();
}

// Each line feed becomes the two characters backslash and n, so the text stays on one row; a value
// of "a", line feed, "b" is shown as four characters. Other control characters pass through
// unchanged.
StringC escapedLineBreaks(const StringC& text) {
    std::string s;
    for (char c : text.str()) {
        if (c == '\n')
            s += "\\n";
        else
            s += c;
    }
    return StringC(std::move(s));
}

} // namespace

// One pass over the column. The walk holds a reference to the trace's geometry and moves its
// rowTop and columnX as it goes, so the geometry is used up afterwards and must be set again
// before another pass.
class PVtextTraceC::CellWalkC {
public:
    CellWalkC(PVtextTraceC& trace, PVviewC* view, bool measure)
        : t_(trace), e_(*trace.expression_), g_(trace.geometry_), view_(view), measure_(measure),
          clearFirst_(!measure && dataUpdateMode() != 0) {
        // Every pass starts from the user's format with the column's complex form and fallback.
        t_.depFormat_.complexForm = t_.complexFormat_;
        t_.indepFormat_.complexForm = t_.complexFormat_;
        // The side's format is chosen on the walk's own copy, so nothing chosen for this pass
        // carries over into the user's format.
        depFormat_ = t_.depFormat_;
        t_.ChooseColumnFormat(kSideDependent, depFormat_, depSuffix_);
        indepFormat_ = t_.indepFormat_;
        // Only an axis column reads the independent format, for its values and its sweep headers.
        if (g_.drawAsAxis) t_.ChooseColumnFormat(kSideIndependent, indepFormat_, indepSuffix_);
        swept_ = t_.IsSweptTrace();
        // An axis column over a result that is not swept has no independent values to show and
        // falls back to the dependent ones.
        side_ = g_.drawAsAxis && swept_ ? kSideIndependent : kSideDependent;
        blocks_ = e_.GetNumBlocks();
    }

    void Run() {
        // Sweep labels take precedence over table mode, and transpose counts only together with
        // table mode.
        if (g_.sweepLabelMode)
            SweepLabels();
        else if (g_.tableMode && g_.transpose)
            TransposedTable();
        else if (g_.tableMode)
            Table();
        else
            PlainList();
    }

    int32_t Widest() const { return widest_; }

private:
    StringC Value(int block, int64_t point) {
        return side_ == kSideIndependent ? t_.CellText(side_, block, point, indepFormat_, indepSuffix_)
                                         : t_.CellText(side_, block, point, depFormat_, depSuffix_);
    }
    // Asked after rowTop has moved on. With a line height of 10 and a bottom of 100, a rowTop of
    // 80 leaves room (90 < 100) but 90 does not, so a row that would just touch the bottom ends
    // the column.
    bool AtBottom() const { return g_.rowTop + g_.lineHeight >= g_.bottom; }

    // One cell; true when the column goes on.
    bool Cell(const StringC& text, bool right, bool rowAdvance) {
        if (text.str().find('\n') != std::string::npos) return MultilineCell(text, right, rowAdvance);
        PutCell(text, right, rowAdvance, g_.columnWidth);
        return !rowAdvance || !AtBottom();
    }

    // The width limits only this text and its cleared area. The step to the next column is the
    // geometry's own column width plus gap, even when a header was given twice the width.
    void PutCell(const StringC& text, bool right, bool rowAdvance, int32_t width) {
        int32_t w = 0, h = 0;
        view_->GetTextSize(text, w, h);
        if (measure_) {
            widest_ = std::max(widest_, w);
        } else {
            int32_t x = g_.columnX;
            // A text wider than the cell would start left of the column: at column 100 with width
            // 50, a text of 30 starts at 120, while one of 70 would start at 80 and is held at
            // 100, then truncated.
            if (right) x = std::max(g_.columnX, g_.columnX + width - w);
            if (clearFirst_)
                view_->ClearRect(PVrectT::Init(g_.rowTop, g_.columnX, g_.rowTop + g_.lineHeight, g_.columnX + width));
            view_->MoveTo(PVpointT::Init(x, g_.rowTop + g_.lineHeight));
            view_->DrawText(w > width ? TruncateTextKeepHead(text, width, *view_) : text);
        }
        // Measuring moves the geometry too; otherwise it would not stop at the same row as
        // drawing.
        if (rowAdvance)
            g_.rowTop += g_.lineHeight;
        else
            g_.columnX += g_.columnWidth + g_.gap;
    }

    // Rows are counted as one per point, so as soon as there is more than one value a text with
    // line breaks must stay on a single row and is escaped. Only a lone value may spread over
    // several rows.
    bool MultilineCell(const StringC& text, bool right, bool rowAdvance) {
        if (swept_ || blocks_ > 1 || (blocks_ > 0 && e_.GetNumPoints(0) > 1)) {
            PutCell(escapedLineBreaks(text), right, rowAdvance, g_.columnWidth);
            return !rowAdvance || !AtBottom();
        }
        // A single value of several lines: one row per line, left-aligned.
        const std::string& s = text.str();
        size_t from = 0;
        // The bound includes the size so that a trailing line break still yields its empty last
        // line: for "a" and a line feed, from goes 0, 2, 3 and two rows are put out.
        while (from <= s.size()) {
            const size_t to = std::min(s.find('\n', from), s.size());
            if (g_.rowTop + g_.lineHeight >= g_.bottom) return false;
            PutCell(StringC(s.substr(from, to - from)), false, rowAdvance, g_.columnWidth);
            // Across a transposed row only the first line fits; further lines would land in the
            // neighbouring columns.
            if (!rowAdvance) return true;
            from = to + 1;
        }
        return !AtBottom();
    }

    // An empty row; false when the column ends.
    bool EmptyRow() {
        const int32_t old = g_.rowTop;
        g_.rowTop += g_.lineHeight;
        // The same test as AtBottom after the move, written with the old rowTop.
        return old + 2 * g_.lineHeight < g_.bottom;
    }

    // Rows are numbered through the whole result. Three swept blocks of 4 points take 6, 6 and 5
    // rows (header, points, gap row except after the last). With first row 8, block 0 is skipped,
    // the header of block 1 is row 6 and stays hidden, and drawing begins at its point 1, which is
    // row 8.
    void PlainList() {
        const int64_t first = std::max(0, g_.firstRow);
        int64_t row = 0;
        for (int b = 0; b < blocks_; ++b) {
            const int64_t points = e_.GetNumPoints(b);
            const int64_t header = blocks_ > 1 ? 1 : 0;
            const int64_t trailer = blocks_ > 1 && swept_ && b < blocks_ - 1 ? 1 : 0;
            // Whole blocks above the first shown row are counted, not walked.
            if (row + header + points + trailer <= first) {
                row += header + points + trailer;
                continue;
            }
            if (header) {
                if (row >= first && !BlockHeader(b)) return;
                ++row;
            }
            // The skip test above guarantees that start is at most points; it equals points when
            // only the gap row of this block is still shown, and then no value is read.
            const int64_t start = std::max<int64_t>(0, first - row);
            row += start;
            for (int64_t p = start; p < points; ++p, ++row)
                if (!Cell(Value(b, p), true, true)) return;
            if (trailer) {
                if (row >= first && !EmptyRow()) return;
                ++row;
            }
        }
    }

    // Only the axis column of a swept result writes the label. Other columns leave the row empty,
    // which keeps their values level with the axis column's.
    bool BlockHeader(int block) {
        if (!(g_.drawAsAxis && swept_)) return EmptyRow();
        const StringC label = e_.GetSweepLabel(block, indepFormat_, 0, t_.ValueSeparator());
        // Sweep headers may spread over the next column.
        PutCell(label, false, true, 2 * g_.columnWidth);
        return !AtBottom();
    }

    void Table() {
        const int32_t startTop = g_.rowTop;
        int begin = 0, end = blocks_;
        const bool axisColumn = g_.drawAsAxis && swept_;
        if (axisColumn) {
            // Every block of a table shares its independent values; the longest block shows them once.
            int64_t most = -1;
            // The strict comparison keeps the first of equally long blocks: counts of 5, 9 and 9
            // choose block 1.
            for (int b = 0; b < blocks_; ++b)
                if (const int64_t n = e_.GetNumPoints(b); n > most) most = n, begin = b;
            end = begin + 1;
        }
        // In a table the first row is a point index within every block. A block with fewer points
        // draws nothing but still takes up its sub-column.
        const int64_t first = std::max(0, g_.firstRow);
        for (int b = begin; b < end; ++b) {
            const int64_t points = e_.GetNumPoints(b);
            for (int64_t p = first; p < points; ++p)
                if (!Cell(Value(b, p), true, true)) {
                    // Reaching the bottom ends only this block's sub-column; the next block starts
                    // again at the top.
                    if (axisColumn) return;
                    break;
                }
            g_.columnX += g_.columnWidth + g_.gap;
            g_.rowTop = startTop;
        }
    }

    // Here a block is a row, so the first row counts blocks, and the points run to the right
    // without a limit on the width.
    void TransposedTable() {
        const int32_t startX = g_.columnX;
        for (int b = std::max(0, g_.firstRow); b < blocks_; ++b) {
            const int64_t points = e_.GetNumPoints(b);
            for (int64_t p = 0; p < points; ++p)
                Cell(Value(b, p), true, false);
            const int32_t old = g_.rowTop;
            g_.rowTop += g_.lineHeight;
            if (old + 2 * g_.lineHeight >= g_.bottom) return;
            g_.columnX = startX;
        }
    }

    // One row per block: its sweep label when the result is not swept or has several dependents,
    // else the block's first value in the dependent format.
    void SweepLabels() {
        const bool labels = !swept_ || e_.HasSeveralDependents();
        for (int b = std::max(0, g_.firstRow); b < blocks_; ++b) {
            const StringC text = labels ? e_.GetSweepLabel(b, depFormat_, 0, t_.ValueSeparator())
                                        : e_.GetFormattedValueAt(b, 0, depFormat_, t_.ValueSeparator());
            if (!Cell(text, true, true)) return;
        }
    }

    PVtextTraceC& t_;
    PVexpressC& e_;
    GeometryT& g_;
    PVviewC* view_;
    bool measure_;
    bool clearFirst_;
    NumberFormatT depFormat_;
    NumberFormatT indepFormat_;
    StringC depSuffix_;
    StringC indepSuffix_;
    bool swept_ = false;
    int side_ = kSideDependent;
    int blocks_ = 0;
    int32_t widest_ = 0;
};

int PVtextTraceC::Walk(PVviewC* view, bool measure, int32_t& widest) {
    if (!expression_ || !view) return 0;
    CellWalkC walk(*this, view, measure);
    walk.Run();
    // The caller's width only grows, so one variable can gather the maximum over several calls.
    // Without an expression or a view it is left untouched.
    widest = std::max(widest, walk.Widest());
    return 1;
}

int PVtextTraceC::Draw(PVviewC* view, CallContextT*) {
    int32_t unused = 0;
    return Walk(view, false, unused);
}

// Measuring uses up the geometry just as drawing does, so the layout has to set it again before
// the draw.
int PVtextTraceC::MeasureColumn(PVviewC* view, int32_t& widest) {
    return Walk(view, true, widest);
}
