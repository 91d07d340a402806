// The list plot's layout at every draw: title, outline, the width check and its "make wider" display,
// the automatic width, the common column width, the header band and the column groups. The arithmetic is
// PVlistLayout's; here it meets the traces and the view.
#include "plot/TcsC.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "plot/PVlistLayout.h"
#include "plot/PVtextAxisC.h"
#include "trace/PVtextTraceC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kHitLeftTop = 100000002;
constexpr int32_t kHitLeftBottom = 100000003;

int32_t drawResolution() {
    const PVvalT r = pvs_get_default(-1, "DrawResolution");
    return r.IsNull() || r.AsInt() <= 0 ? 1000 : r.AsInt();
}

int32_t pointSize() {
    return drawResolution() / 72;
}

StringC labelText(GraphObjC* label, const StringC& fallback) {
    PVvalT text;
    if (label && label->Get("String", text) && text.IsText() && !text.AsString().IsEmpty()) return text.AsString();
    return fallback;
}

StringC depName(PVtextTraceC* t) {
    return t->Expression() ? t->Expression()->GetDisplayText(1) : t->DisplayName();
}

StringC indepName(PVtextTraceC* t) {
    return t->Expression() ? t->Expression()->GetVariableName(PVexpressC::kIndependent, 1) : StringC();
}

int64_t pointsPerSweep(PVtextTraceC* t) {
    return t ? t->GetMaxPointCount() : 0;
}

} // namespace

int32_t TcsC::ColumnGap() const {
    // Follows the current resolution, so a document read under another resolution lays out right.
    return drawResolution() / 5;
}

int32_t TcsC::LineHeight(PVviewC* view) const {
    if (!view) return list_.fontSize + 1;
    // Stroke-font glyphs with their descenders stand about a third taller than the font size: rows one
    // font size apart overlap, so rows keep that third as leading (or the measured height, if larger).
    PVviewC measure(*view);
    measure.SetFont(list_.font);
    measure.SetFontSize(list_.fontSize);
    int32_t w = 0, h = 0;
    measure.GetTextSize("0Xg", w, h);
    return std::max(list_.fontSize * 4 / 3, h) + view->ExtentLengthToPort(1);
}

int TcsC::DrawContents(PVviewC* view, CallContextT* context) {
    LayoutListTable(view, context);
    if (IsDeactivatedGo()) DrawBadEquationFrame(view);
    if (GraphObjC* logo = PlotLogo(); logo && !logo->HasFlag(FlagInvisibleE)) {
        view->ClearClipArea();
        logo->Draw(view, context);
    }
    return 1;
}

void TcsC::DrawRule(PVviewC* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!updateMode_) view->DrawLine(PVpointT::Init(x1, y1), PVpointT::Init(x2, y2));
}

void TcsC::LayoutListTable(PVviewC* view, CallContextT* context) {
    if (!view) return;
    updateMode_ = pvs_get_default(-1, "DataUpdateMode").AsInt();
    const std::vector<PVtextTraceC*> traces = TextTraces();
    // A column brought back by an undo finds its independent column again.
    for (PVtextTraceC* t : traces)
        EnsureTextAxis(t);
    if (list_.verticalScroll > CountListRows()) list_.verticalScroll = 0;
    list_.tableMode = list_.showIndependentData ? list_.showTable : 0;
    const int32_t gap = ColumnGap();
    const int32_t u = pointSize();
    // The title's room is known before the columns are fitted, so the first draw matches the next.
    DrawListTitle(view, context, false);
    PVrectT rect = GetBbox();
    if (!FitListWidth(view, rect, gap, context)) return;
    DrawListTitle(view, context, true);
    view->SetFontSize(list_.fontSize);
    view->SetFont(list_.font);
    view->SetTextAngle(0);
    view->SetFillPattern(-1);
    if (list_.outlineOn && !updateMode_) {
        const int32_t half = list_.outlineThickness / 2;
        rect = PVrectT::Init(rect.top + half, rect.left + half, rect.bottom - half, rect.right - half);
        view->SetLineWidth(list_.outlineThickness);
        view->SetForegroundColor(list_.outlineColor);
        view->SetLineType(list_.outlineLineType);
        view->DrawRect(rect);
        const int32_t rest = list_.outlineThickness - half;
        rect = PVrectT::Init(rect.top + rest, rect.left + rest, rect.bottom - rest, rect.right - rest);
    }
    view->SetForegroundColor(Color());
    view->SetLineType(0);
    view->SetLineWidth(u);
    if (!CheckListWidth(view, rect)) return;
    list_.verticalScroll = pvs_list_clamp_scroll(list_.verticalScroll, CountListRows());
    int32_t labelBaseline = 0, sweepBaseline = 0;
    const int32_t dataTop = DrawHeaderRule(view, rect, labelBaseline, sweepBaseline);
    int32_t x = rect.left + (list_.noSidePadding ? 0 : gap / 2);
    const bool transposed = list_.tableMode && list_.transposeData;
    if (!IsDeactivatedGo()) {
        for (PVtextAxisC* axis : TextAxes()) {
            if (x >= rect.right) break;
            auto* owner = dynamic_cast<PVtextTraceC*>(axis->OwningTrace());
            PVtextTraceC* first = nullptr;
            for (PVtextTraceC* t : traces)
                if (IsSweptTrace(t) && PVtraceC::HasSameIndepData(t, owner)) {
                    first = t;
                    break;
                }
            if (!first) continue;
            if (transposed)
                LayoutTransposedGroup(view, axis, x, rect, dataTop, gap, labelBaseline, sweepBaseline, first);
            else
                LayoutColumnGroup(view, axis, x, rect, dataTop, gap, labelBaseline, sweepBaseline);
        }
        // Results with an independent variable but no description of it (index-only results).
        PVtextTraceC* previous = nullptr;
        for (PVtextTraceC* t : traces) {
            if (x >= rect.right) break;
            if (IsSweptTrace(t) || t->IsScalar()) continue;
            if (transposed) LayoutTransposedGroup(view, nullptr, x, rect, dataTop, gap, labelBaseline, sweepBaseline, t);
            if (t->GetNumIndeps() > 1 && list_.showIndependentData &&
                (!previous || !PVtraceC::HasSameIndepData(previous, t)))
                t->Geometry().drawAsAxis = 1;
            const int32_t blocks = t->GetNumSweeps();
            const int32_t width =
                list_.tableMode ? list_.columnWidth * blocks + gap * (blocks - 1) : list_.columnWidth;
            LayoutTraceColumn(view, t, x, rect, dataTop, gap, width, labelBaseline, sweepBaseline);
            t->Geometry().drawAsAxis = 0;
            previous = t;
        }
        for (PVtextTraceC* t : traces) {
            if (x >= rect.right) break;
            if (!t->IsScalar()) continue;
            DrawColumnLabel(view, t->GetDepAxisLabel(), depName(t), x, labelBaseline, list_.columnWidth);
            SetTraceGeometry(t, view, x, dataTop, rect.bottom, 0, !list_.noSidePadding);
            t->Draw(view, context);
            x += list_.columnWidth + gap;
        }
    }
    list_.rowsPerPage = pvs_list_rows_per_page(rect.bottom, dataTop, LineHeight(view), list_.fontSize);
}

bool TcsC::FitListWidth(PVviewC* view, PVrectT& rect, int32_t gap, CallContextT* context) {
    if (!ComputeColumnWidth(rect, gap)) return false;
    if (!list_.autoSizeWidth || IsDeactivatedGo() || TextTraces().empty()) return true;
    const int32_t needed = MeasureListWidth(view, rect, gap);
    PVrectT box = GetBbox();
    const FieldsT& f = Fields();
    if (box.right - f.rightMargin - f.leftMargin - box.left == needed) return true;
    box.right = box.left + f.leftMargin + f.rightMargin + needed;
    Set("Bbox", PVvalT::InitRect(box));
    CallContextT body;
    if (context) body = *context;
    body.hitCode = kHitBody;
    DrawListTitle(view, &body, false);
    rect = GetBbox();
    return ComputeColumnWidth(rect, gap);
}

void TcsC::ReadTableFormats() {
    for (PVtextTraceC* t : TextTraces()) {
        const int format = t->Expression() ? t->Expression()->GetTableFormat() : 0;
        if (format == 1) {
            list_.tableMode = list_.showTable = 1;
            list_.transposeData = 0;
        } else if (format == 2) {
            list_.tableMode = list_.showTable = list_.transposeData = 1;
        } else if (format == -1) {
            list_.tableMode = list_.showTable = 0;
            break;
        }
    }
}

bool TcsC::TableDataFits() {
    const NumberFormatT automatic = NumberFormatT::Init(pvsFormatAutomatic, 260, 1);
    for (PVtextTraceC* t : TextTraces()) {
        PVexpressC* e = t->Expression();
        if (!e || t->GetNumIndeps() != 2) return false;
        const int blocks = std::min(e->GetNumBlocks(), 10);
        for (int b = 1; b < blocks; ++b) {
            const int64_t n = e->GetNumPoints(b);
            if (n != e->GetNumPoints(0)) return false;
            if (n == 0) continue;
            auto indep = [&](int block, int64_t p) {
                return e->GetFormattedValue(block, p, automatic, PVexpressC::kIndependent, StringC());
            };
            if (!(indep(b, 0) == indep(0, 0)) || !(indep(b, n - 1) == indep(0, n - 1))) return false;
        }
    }
    return true;
}

bool TcsC::ComputeColumnWidth(PVrectT& rect, int32_t gap) {
    const FieldsT& f = Fields();
    rect.top += f.topMargin;
    rect.left += f.leftMargin;
    rect.right -= f.rightMargin;
    if (!list_.tableFormatRead) {
        ReadTableFormats();
        list_.tableFormatRead = 1;
    }
    if (list_.tableMode && !TableDataFits()) list_.tableMode = 0;
    const bool transposed = list_.tableMode && list_.transposeData;
    const std::vector<PVtextTraceC*> traces = TextTraces();
    PVlistCountsT counts;
    counts.traces = int32_t(traces.size());
    for (PVtextTraceC* t : traces) {
        if (transposed) {
            if (!IsSweptTrace(t)) counts.transposedColumns += int32_t(pointsPerSweep(t)) + 1;
        } else {
            counts.blocks += t->GetNumSweeps();
        }
    }
    if (list_.showIndependentData || list_.tableMode)
        for (PVtextAxisC* axis : TextAxes()) {
            auto* owner = dynamic_cast<PVtextTraceC*>(axis->OwningTrace());
            int32_t g = 0;
            for (PVtextTraceC* t : traces)
                if (IsSweptTrace(t) && PVtraceC::HasSameIndepData(t, owner)) {
                    ++g;
                    if (!transposed) break;
                }
            if (g > 0) {
                ++counts.groups;
                counts.transposedColumns += g * int32_t(pointsPerSweep(owner)) + 1;
            }
        }
    const int32_t columns = pvs_list_column_count(counts, list_.tableMode, list_.transposeData);
    const PVlistWidthT w = pvs_list_column_width(rect.left, rect.right, list_.outlineThickness, gap, columns,
                                                 counts.traces, list_.labelOn, list_.noSidePadding, drawResolution());
    if (!w.drawable) return false;
    list_.noSidePadding = w.noSidePadding;
    list_.columnWidth = w.columnWidth;
    return true;
}

int32_t TcsC::MeasureListWidth(PVviewC* view, const PVrectT& rect, int32_t gap) {
    if (IsDeactivatedGo() || !view) return 0;
    PVviewC measure(*view);
    measure.SetFont(list_.font);
    measure.SetFontSize(list_.fontSize);
    int32_t widest = 0, n = 0;
    auto text = [&](const StringC& s) {
        int32_t w = 0, h = 0;
        measure.GetTextSize(s, w, h);
        widest = std::max(widest, w);
    };
    const bool transposed = list_.tableMode && list_.transposeData;
    const NumberFormatT format = list_.format;
    auto sweepLabels = [&](PVtextTraceC* t) {
        PVexpressC* e = t->Expression();
        if (list_.transposeData && !list_.tableMode) {
            text(labelText(t->GetDepAxisLabel(), depName(t))), ++n;
        } else if (transposed && IsSweptTrace(t)) {
            const int64_t pps = pointsPerSweep(t);
            for (int64_t i = 0; i < pps && e; ++i)
                text(StringC(indepName(t).str() + "=" +
                             e->GetFormattedValue(0, i, format, PVexpressC::kIndependent, list_.separator).str()));
            n += int32_t(pps);
        } else if (list_.tableMode && e && t->GetNumSweeps() > 1) {
            for (int b = 0; b < t->GetNumSweeps(); ++b)
                text(e->GetSweepLabel(b, format, 0, list_.separator));
            n += t->GetNumSweeps();
        } else {
            text(labelText(t->GetDepAxisLabel(), depName(t))), ++n;
        }
    };
    const std::vector<PVtextTraceC*> traces = TextTraces();
    for (PVtextAxisC* axis : TextAxes()) {
        auto* owner = dynamic_cast<PVtextTraceC*>(axis->OwningTrace());
        bool found = false;
        for (PVtextTraceC* t : traces) {
            if (!IsSweptTrace(t) || !PVtraceC::HasSameIndepData(t, owner)) continue;
            if (!found && list_.showIndependentData) text(labelText(t->GetIndepAxisLabel(), indepName(t))), ++n;
            found = true;
            sweepLabels(t);
        }
    }
    for (PVtextTraceC* t : traces)
        if (!IsSweptTrace(t)) sweepLabels(t);
    for (PVtextTraceC* t : traces) {
        for (int asAxis = list_.showIndependentData && IsSweptTrace(t) ? 1 : 0; asAxis >= 0; --asAxis) {
            SetTraceGeometry(t, &measure, rect.left, rect.top, rect.bottom, 0, !list_.noSidePadding);
            t->Geometry().drawAsAxis = asAxis;
            t->MeasureColumn(&measure, widest);
            t->Geometry().drawAsAxis = 0;
        }
    }
    return pvs_list_auto_width(widest, n, gap);
}

int TcsC::CheckListWidth(PVviewC* view, const PVrectT& rect) {
    view->SetFont(list_.font);
    view->SetFontSize(list_.fontSize);
    int32_t dots = 0, h = 0;
    view->GetTextSize("....", dots, h);
    const int32_t r = drawResolution();
    if (pvs_list_fits(list_.columnWidth, r, dots, rect.bottom - rect.top, list_.fontSize)) return 1;
    view->SetClipRect(rect);
    view->SetFontSize(r / 9);
    if (!updateMode_) {
        view->DrawLine(PVpointT::Init(rect.left, rect.top), PVpointT::Init(rect.right, rect.bottom));
        view->DrawLine(PVpointT::Init(rect.left, rect.bottom), PVpointT::Init(rect.right, rect.top));
    }
    const StringC message = list_.tableMode ? StringC("Please make wider, or use the \n\"Transpose\" option,\n"
                                                      "or turn off table format")
                                            : StringC("(Please make wider)");
    if (list_.tableMode) view->SetTextJustification(1);
    int32_t w = 0;
    view->GetTextSize(message, w, h);
    if (w < rect.right - rect.left && h < rect.bottom - rect.top) {
        view->MoveTo(PVpointT::Init((rect.left + rect.right - w) / 2, rect.top + h / 4 + h));
        view->DrawText(message);
    }
    view->SetTextJustification(0);
    view->ClearClipArea();
    return 0;
}

int32_t TcsC::DrawHeaderRule(PVviewC* view, const PVrectT& rect, int32_t& labelBaseline, int32_t& sweepBaseline) {
    const PVlistHeaderT h = pvs_list_header(rect.top, list_.fontSize, pointSize(), list_.labelOn, list_.tableMode);
    labelBaseline = h.labelBaseline;
    sweepBaseline = h.sweepBaseline;
    if (h.rule) DrawRule(view, rect.left, h.ruleY, rect.right, h.ruleY);
    return h.dataTop;
}

void TcsC::DrawListTitle(PVviewC* view, CallContextT* context, bool draw) {
    GraphObjC* title = FindPlotTitle();
    PVvalT text;
    if (!title || !title->Get("String", text) || !text.IsText() || text.AsString().IsEmpty()) return;
    if (draw && updateMode_) return;
    PVviewC measure(*view);
    PVvalT font, size, color;
    title->Get("Font", font);
    title->Get("FontSize", size);
    title->Get("TextColor", color);
    measure.SetFont(font.AsString());
    measure.SetFontSize(size.AsInt());
    measure.SetTextAngle(0);
    int32_t w = 0, h = 0;
    measure.GetTextSize(text.AsString(), w, h);
    const int32_t hit = context ? context->hitCode : 0;
    FieldsT& f = Fields();
    const PVrectT box = GetBbox();
    const PVlistTitleT t =
        pvs_list_title_box(box, f.leftMargin, f.rightMargin, w, pointSize(), hit == kHitLeftTop || hit == kHitLeftBottom);
    PVrectT moved = box;
    moved.left = t.left;
    moved.right = t.right;
    if (!(moved.left == box.left && moved.right == box.right)) Set("Bbox", PVvalT::InitRect(moved));
    f.leftMargin = t.leftMargin;
    f.rightMargin = t.rightMargin;
    f.topMargin = drawResolution() / 10 + h;
    if (!draw) return;
    const int32_t inner = moved.right - moved.left - f.leftMargin - f.rightMargin;
    measure.SetForegroundColor(color.AsInt());
    measure.MoveTo(PVpointT::Init(moved.left + f.leftMargin + (inner - w) / 2, moved.top + h));
    measure.DrawText(text.AsString());
}

void TcsC::DrawColumnLabel(PVviewC* view, GraphObjC* label, const StringC& fallback, int32_t x, int32_t baseline,
                           int32_t width) {
    if (!list_.labelOn || updateMode_) return;
    const StringC text = labelText(label, fallback);
    int32_t w = 0, h = 0;
    view->GetTextSize(text, w, h);
    const int32_t shown = std::min(w, width);
    view->SetForegroundColor(Color());
    view->MoveTo(PVpointT::Init(x + (width - shown) / 2, baseline));
    view->DrawText(w > width ? TruncateTextKeepTail(text, width, *view) : text);
}

void TcsC::SetTraceGeometry(PVtextTraceC* t, PVviewC* view, int32_t x, int32_t top, int32_t bottom,
                            int32_t sweepLabelMode, bool half) {
    PVtextTraceC::GeometryT& g = t->Geometry();
    g.lineHeight = LineHeight(view);
    g.rowTop = top + (half ? g.lineHeight / 2 : 0);
    g.bottom = bottom;
    g.columnX = x;
    g.columnWidth = list_.columnWidth;
    g.firstRow = list_.verticalScroll;
    g.transpose = list_.transposeData;
    g.gap = ColumnGap();
    g.tableMode = list_.tableMode;
    g.sweepLabelMode = sweepLabelMode;
}

void TcsC::LayoutColumnGroup(PVviewC* view, PVtextAxisC* axis, int32_t& x, const PVrectT& rect, int32_t dataTop,
                             int32_t gap, int32_t labelBaseline, int32_t sweepBaseline) {
    auto* owner = dynamic_cast<PVtextTraceC*>(axis->OwningTrace());
    if (!owner) return;
    const int32_t u = pointSize();
    const bool shown = list_.showIndependentData || list_.tableMode;
    const int32_t rule = x + list_.columnWidth + gap / 2;
    if (list_.labelOn && shown) {
        const int32_t baseline = list_.tableMode ? (labelBaseline + sweepBaseline) / 2 : labelBaseline;
        DrawColumnLabel(view, owner->GetIndepAxisLabel(), indepName(owner), x, baseline, list_.columnWidth);
        DrawRule(view, rule, rect.top, rule, dataTop - u);
    }
    if (shown) {
        DrawRule(view, rule, dataTop - u, rule, rect.bottom);
        SetTraceGeometry(owner, view, x, dataTop, rect.bottom, 0, true);
        axis->Draw(view, nullptr);
        x += list_.columnWidth + gap;
    }
    for (PVtextTraceC* t : TextTraces()) {
        if (!IsSweptTrace(t) || !PVtraceC::HasSameIndepData(t, owner)) continue;
        const int32_t blocks = t->GetNumSweeps();
        const int32_t width = list_.tableMode ? list_.columnWidth * blocks + gap * (blocks - 1) : list_.columnWidth;
        LayoutTraceColumn(view, t, x, rect, dataTop, gap, width, labelBaseline, sweepBaseline);
    }
}

void TcsC::LayoutTraceColumn(PVviewC* view, PVtextTraceC* t, int32_t& x, const PVrectT& rect, int32_t dataTop,
                             int32_t gap, int32_t width, int32_t labelBaseline, int32_t sweepBaseline) {
    const int32_t right = std::min(x + gap / 2 + width, rect.right);
    const bool transposed = list_.tableMode && list_.transposeData;
    if (!transposed) {
        if (list_.labelOn) DrawTraceHeader(view, t, x, rect, dataTop, gap, labelBaseline, width, right);
        if (list_.tableMode) DrawSweepHeaders(view, t, x, gap, labelBaseline, sweepBaseline, 0);
        if (right + gap < rect.right) DrawRule(view, right, dataTop - pointSize(), right, rect.bottom);
    }
    SetTraceGeometry(t, view, x, dataTop, rect.bottom, 0, !list_.noSidePadding);
    t->Draw(view, nullptr);
    const int32_t step = list_.columnWidth + gap;
    x += transposed ? step * int32_t(pointsPerSweep(t)) : list_.tableMode ? step * t->GetNumSweeps() : step;
}

void TcsC::DrawTraceHeader(PVviewC* view, PVtextTraceC* t, int32_t x, const PVrectT& rect, int32_t dataTop,
                           int32_t gap, int32_t labelBaseline, int32_t width, int32_t right) {
    DrawColumnLabel(view, t->GetDepAxisLabel(), depName(t), x, labelBaseline, width);
    if (list_.tableMode && list_.transposeData && IsSweptTrace(t)) return;
    const int32_t u = pointSize();
    DrawRule(view, std::max(x - gap / 2, rect.left), labelBaseline + 2 * u, right, labelBaseline + 2 * u);
    if (right + gap < rect.right) DrawRule(view, right, rect.top, right, dataTop - u);
}

void TcsC::DrawSweepHeaders(PVviewC* view, PVtextTraceC* t, int32_t x, int32_t gap, int32_t upper, int32_t lower,
                            int32_t mode) {
    PVexpressC* e = t->Expression();
    if (updateMode_ || !e) return;
    const bool transposed = list_.tableMode && list_.transposeData;
    auto put = [&](const StringC& text, int32_t at, int32_t baseline) {
        int32_t w = 0, h = 0;
        view->GetTextSize(text, w, h);
        view->MoveTo(PVpointT::Init(std::max(at, at + (list_.columnWidth - w) / 2), baseline));
        view->DrawText(w > list_.columnWidth ? TruncateTextKeepTail(text, list_.columnWidth, *view) : text);
    };
    if (mode == 0 && transposed) {
        put(t->GetIndepNameAt(0, 1), x, (upper + lower) / 2);
        return;
    }
    const bool swept = IsSweptTrace(t);
    const int64_t count = mode == 0 ? t->GetNumSweeps() : pointsPerSweep(t);
    for (int64_t i = 0; i < count; ++i) {
        StringC text;
        if (mode == 0)
            text = e->GetSweepLabel(int(i), list_.format, 0, list_.separator);
        else if (swept || !transposed)
            text = StringC(indepName(t).str() + "=" +
                           e->GetFormattedValue(0, i, list_.format, PVexpressC::kIndependent, list_.separator).str());
        put(text, x, lower);
        x += list_.columnWidth + gap;
    }
}

void TcsC::LayoutTransposedGroup(PVviewC* view, PVtextAxisC* axis, int32_t& x, const PVrectT& rect, int32_t dataTop,
                                 int32_t gap, int32_t labelBaseline, int32_t sweepBaseline, PVtextTraceC* trace) {
    const int32_t u = pointSize();
    const int32_t rule = x + list_.columnWidth + gap / 2;
    if (list_.labelOn) {
        DrawSweepHeaders(view, trace, x, gap, labelBaseline, sweepBaseline, 0);
        DrawRule(view, rule, rect.top, rule, dataTop - u);
    }
    DrawRule(view, rule, dataTop - u, rule, rect.bottom);
    SetTraceGeometry(trace, view, x, dataTop, rect.bottom, 1, !list_.noSidePadding);
    trace->Draw(view, nullptr);
    trace->Geometry().sweepLabelMode = 0;
    x += list_.columnWidth + gap;
    auto* owner = axis ? dynamic_cast<PVtextTraceC*>(axis->OwningTrace()) : nullptr;
    std::vector<PVtextTraceC*> members;
    if (owner) {
        for (PVtextTraceC* t : TextTraces())
            if (IsSweptTrace(t) && PVtraceC::HasSameIndepData(t, owner)) members.push_back(t);
    } else {
        members.push_back(trace);
    }
    const PVtextTraceC* counted = owner ? owner : trace;
    const int32_t w = int32_t(pointsPerSweep(const_cast<PVtextTraceC*>(counted)));
    const int32_t width = gap * (w - 1) + w * list_.columnWidth;
    if (list_.labelOn) {
        int32_t hx = x;
        for (PVtextTraceC* t : members) {
            DrawTraceHeader(view, t, hx, rect, dataTop, gap, labelBaseline, width, std::min(hx + gap / 2 + width, rect.right));
            DrawSweepHeaders(view, owner ? owner : t, hx, gap, labelBaseline, sweepBaseline, 1);
            hx += width + gap;
        }
    }
    if (owner)
        for (PVtextTraceC* t : members)
            LayoutTraceColumn(view, t, x, rect, dataTop, gap, width, labelBaseline, sweepBaseline);
}
