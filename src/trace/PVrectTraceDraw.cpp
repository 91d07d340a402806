// Drawing of rectangular traces: the type dispatch and its pen, the linear path (filtering through the
// view cache, decimation and clipping, then the replay of the lists), and the trace's clip and erase.
#include "trace/PVrectTraceC.h"

#include "data/DSStraceC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "model/PVworkPartsT.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "render/PVcellMapperT.h"
#include "render/PVcellRunDecimatorC.h"
#include "render/PVinkCoverageT.h"
#include "render/PVlinearDecimatorC.h"
#include "render/PVtraceRegionClipperC.h"
#include "render/PVtraceReplay.h"

#include <QApplication>
#include <QDesktopWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// A line list is clipped in runs side by side from twice this many records, several runs a processor: the
// lines that reach the plot's edges, which cost the most, gather in some of them.
constexpr int64_t kClipPartRecords = int64_t(1) << 15;

PVvalT traceDefault(const char* name) { return pvs_get_default(PVtraceC::kGoType, name); }

// The desktop's integer device pixel ratio; 1 below 2 and without an application.
int32_t desktopPixelRatio() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return 1;
    const int r = QApplication::desktop()->devicePixelRatio();
    return r < 2 ? 1 : r;
}

// A span test that holds for either direction of the device axis: the signs must agree, the sizes fit.
bool spanFits(int64_t cached, int64_t current) {
    if ((cached < 0) != (current < 0)) return false;
    cached = std::llabs(cached), current = std::llabs(current);
    return cached >= current && current >= cached / 5;
}

} // namespace

PVtraceViewCacheT* PVtraceC::FindCachedTraceData(PVviewC* view, int32_t windowId) {
    for (auto& entry : viewCaches_) {
        if (entry->windowId != windowId) continue;
        const PVpointT a = view ? view->PortToDevice(entry->worldA) : entry->worldA;
        const PVpointT b = view ? view->PortToDevice(entry->worldB) : entry->worldB;
        const int64_t cx = int64_t(entry->deviceB.x) - entry->deviceA.x, cy = int64_t(entry->deviceB.y) - entry->deviceA.y;
        const int64_t nx = int64_t(b.x) - a.x, ny = int64_t(b.y) - a.y;
        if (!spanFits(cx, nx) || !spanFits(cy, ny)) return nullptr;
        // Lists filtered by their ink hold device pixels: only the same mapping onto a hairline image fits.
        // A highlight (XOR, a wider pen) on that image draws from them too: the ink flipped once and the
        // lines kept flipped in its width. The whole noise in wide lines would flip its pixels at random
        // (each as often as lines cross it) and take seconds.
        const bool highlite =
            view && view->DrawMode() == kXorDrawMode && view->Device() && !gplot_is_vector(view->Device());
        if (entry->inkFiltered &&
            !(view &&
              (highlite || gplot_draws_hairlines(view->Device(), view->DeviceLineWidth(), traceLineType_)) &&
              PVcellMapperT::FromView(*view) == entry->inkMap))
            return nullptr;
        for (size_t i = 0; i < segments_.size() && i < entry->lists.size(); ++i)
            segments_[i]->UseLists(entry->lists[i].get());
        return entry.get();
    }
    return nullptr;
}

int PVtraceC::Erase(PVviewC* view, const PVvalT&) {
    if (!view) return 1;
    // Only the trace's own box: clearing the whole port would wipe the other objects of the page.
    PVviewC copy(*view);
    const PVrectT port = copy.Port();
    const PVrectT box = GetBbox();
    if (box.Intersects(port)) copy.ClearRect(box.Intersection(port));
    return 1;
}

bool PVrectTraceC::HasLotsOfData() const {
    int64_t sum = 0;
    for (const auto& s : segments_) {
        sum += s->Count();
        if (sum > 100) return true;
    }
    return false;
}

int PVrectTraceC::Draw(PVviewC* view, CallContextT* context) {
    const StringC name = expression_ ? expression_->Name() : StringC();
    DSStraceC trace("PVrectTraceC::Draw", expression_ ? name.c_str() : nullptr);
    if (!expression_) return 0;
    DrawByType(view, context);
    GraphObjC::Draw(view, context);
    return 1;
}

void PVrectTraceC::DrawByType(PVviewC* view, CallContextT* context) {
    if (!view || HasFlag(FlagInvisibleE) || !pointsMade_) return;
    colourLocked_ = 1;
    pageWidth_ = pvs_get_default(-1, "PageWidth").AsInt();
    if (!expression_ || !expression_->ValidateHandle()) return;
    view->SetFillPattern(-1);
    view->SetForegroundColor(Color());
    view->BeginDrawBatch();
    clipRectValid_ = 0;
    const int32_t type = GetTraceType();
    PrepareDraw(type);
    switch (type) {
    case 2:
        if (HasLotsOfData())
            DrawSpectralTraceHashed(view, context, type);
        else
            DrawSpectralTrace(view, context, type);
        break;
    case 3:
        DrawHistogramTrace(view, context, type);
        break;
    case 5:
        DrawDigitalTrace(view, context, type);
        break;
    case 6:
        FilterBusTraceData(view, context, type);
        break;
    case 7:
        DrawSampledTrace(view, context, type);
        break;
    case 4:
    case 8:
        SetTypePen(view, type);
        FilterScatterData(view);
        DrawLinearNonClipped(view, context, type);
        break;
    default:
        SetTypePen(view, type);
        ApplyAutoSequencingAttribute();
        FilterLinearData(view, context);
        DrawLinearLayered(view, context, type);
        DrawLinearTraceLabels(view, context, type);
        break;
    }
    view->EndDrawBatch();
}

void PVrectTraceC::SetTypePen(PVviewC* view, int32_t type) {
    int32_t width = TypePenWidth();
    if (type == 8 && densitySymbolType_ == 0) width += 4;
    view->SetLineWidth(width);
    view->SetForegroundColor(Color());
    view->SetLineType(traceLineType_);
    view->SetFont(font_);
    view->SetTextAngle(0);
    view->SetFontSize(fontSize_);
}

void PVrectTraceC::FilterLinearData(PVviewC* view, CallContextT*) {
    const int32_t window = view->WindowId();
    if (FindCachedTraceData(view, window)) return;
    PVtraceViewCacheT* entry = NewViewCache(view, expression_ ? expression_->GetNumBlocks() : 1, window);
    const int blocks = expression_ ? expression_->GetNumBlocks() : 1;
    const bool symbols = symbolsOn_ != 0 || (blocks >= 2 && (autoSequenceFlags_ & kSymbolSequenceE));
    PVlinearDecimatorC decimator(PVcellMapperT::FromView(*view), PlotRegion(),
                                 view->GetPixelSize() * symbolSpacing_);
    PVtraceAccumulatorT acc;
    PVtraceSegmentC* lastSegment = nullptr;
    // A curve free to turn any way is decimated by cells; symbols keep the column pass, which places them.
    std::optional<PVcellRunDecimatorC> cells;
    if (!symbols && DecimatesByCells()) cells.emplace(PVcellMapperT::FromView(*view), PlotRegion());
    // Lines clipped to the plot: those beyond it draw nothing, and the decimation passes over them. The
    // box leaves the clip's own margins (the pen, the axis lines).
    if (cells && ClipsToRegion()) {
        const PVrectT r = PlotRegion();
        const int64_t m = int64_t(std::abs(lineThickness_)) + AxisLineThickness() + 1;
        auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        cells->PassOverBlocksBeyond(PVrectT::Init(clamp(std::min<int64_t>(r.top, r.bottom) - m),
                                                  clamp(std::min<int64_t>(r.left, r.right) - m),
                                                  clamp(std::max<int64_t>(r.top, r.bottom) + m),
                                                  clamp(std::max<int64_t>(r.left, r.right) + m)));
    }
    // Such a curve, noisy, crosses the plot from every point: drawn in hairlines on an image, the lines
    // that would ink no new pixel are dropped (each sweep on its own, as sweeps differ in colour; not
    // with history, whose sweeps differ in width).
    const bool dropCovered = cells && view->Device() && view->DrawMode() != kXorDrawMode &&
                             !(expression_ && expression_->HasHistoryBlocks()) &&
                             gplot_draws_hairlines(view->Device(), view->DeviceLineWidth(), traceLineType_);
    // The clipper the lists go through next: lines that reach the plot's border are dropped too once their
    // pieces there add no pixel.
    std::optional<PVtraceRegionClipperC> edgeClipper;
    if (dropCovered && ClipsToRegion()) edgeClipper.emplace(RegionClipper());
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& seg = *segments_[i];
        if (seg.Count() == 0) continue;
        seg.ResetOutputLists();
        lastSegment = &seg;
        if (cells) {
            const PVpointPresentF present = SegmentPresence(int32_t(i));
            // A noisy sweep of a few thousand points and more is inked in tiles as it is decimated (within a
            // pixel, not to the pixel), when its lines foretell a long list or write the plot over.
            const PVcellMapperT mapper = PVcellMapperT::FromView(*view);
            const PVrectT region = PlotRegion();
            const int32_t thickness = lineThickness_;
            const bool worthMap = dropCovered && size_t(seg.Count()) >= PVinkCoverageT::kInkPointsFrom;
            auto makeNoisy = [&]() -> std::optional<PVinkCoverageT> {
                if (!worthMap) return std::nullopt;
                return std::optional<PVinkCoverageT>(std::in_place, mapper, region, thickness, PVinkCoverageT::kTiles);
            };
            // A long sweep is decimated in runs side by side, each with a map of its own; points that may be
            // missing are never inked.
            const bool inked = present ? cells->DecimateSegment(seg, &present, acc)
                                       : cells->DecimateSegmentInParts(
                                             seg, acc, PVcellRunDecimatorC::PartsFor(seg.Count()), makeNoisy);
            // A list the decimation did not ink is inked when that costs less than stroking it; one it
            // did, only if still long.
            const bool listInked = dropCovered &&
                                   (!inked || seg.LineList()->size() >= PVinkCoverageT::kWorthFrom) &&
                                   PVinkCoverageT::InkList(PVcellMapperT::FromView(*view), PlotRegion(),
                                                           lineThickness_, *seg.LineList(), *seg.InkRuns(),
                                                           edgeClipper ? &*edgeClipper : nullptr);
            if (inked || listInked) {
                entry->inkMap = PVcellMapperT::FromView(*view);
                entry->inkFiltered = true;
            }
            continue;
        }
        // Missing points of the data and gap points both break the line.
        if (const PVpointPresentF present = SegmentPresence(int32_t(i))) {
            if (symbols)
                decimator.DecimateSegmentWithGapsAndSymbols(seg, present);
            else
                decimator.DecimateSegmentWithGaps(seg, present, acc);
        } else if (symbols) {
            decimator.DecimateSegmentWithSymbols(seg);
        } else {
            decimator.DecimateSegment(seg, acc);
        }
    }
    if (!symbols && lastSegment && acc.Collapses()) lastSegment->AppendSymbol(acc.last, PVopSinglePointSymbolE);
    FilterLinearDataClipToRegion(view, entry);
}

bool PVrectTraceC::ClipsToRegion() {
    if (!clipTraces_) return false;
    if (clipZoomedTracesOnly_) {
        const PVaxisC* y = PlotAxis(yAxisName_);
        if (y && y->Autoscale() == 1) return false;
    }
    return true;
}

int32_t PVrectTraceC::AxisLineThickness() {
    LcsC* plot = dynamic_cast<LcsC*>(plot_);
    return plot ? plot->GetMaxAxisLineThick() : 0;
}

PVtraceRegionClipperC PVrectTraceC::RegionClipper() {
    return PVtraceRegionClipperC(PlotRegion(), lineThickness_, AxisLineThickness(), desktopPixelRatio());
}

void PVrectTraceC::FilterLinearDataClipToRegion(PVviewC*, PVtraceViewCacheT*) {
    if (!ClipsToRegion()) return;
    PVtraceRegionClipperC clipper = RegionClipper();
    // The clipped list goes into the memory the list before it gave up, kept from frame to frame: a dense
    // zoom's list is tens of megabytes, and fresh pages cost more to fault in and clear than the records
    // written to them.
    for (auto& seg : segments_) {
        PVopcodeListT* lines = seg->Count() ? seg->LineList() : nullptr;
        if (!lines) continue;
        // A long list (a noisy curve's lines at the plot's edges) is clipped in runs side by side.
        clipper.ClipListInParts(*lines, clipSpare_, PVworkPartsT::Count(int64_t(lines->size()), kClipPartRecords, 4));
        lines->swap(clipSpare_);
    }
    clipSpare_.clear();
}

namespace {

// The line width of a segment: current sweeps of a trace with history are drawn wider.
int32_t segmentWidth(const PVtraceSegmentC& seg, int32_t saved, bool olderBlocks, double historyFactor) {
    if (!olderBlocks || seg.history) return saved;
    return int32_t(saved + 14 * historyFactor - 14);
}

} // namespace

std::vector<PVtraceLayerKeyT::StrokeT> PVrectTraceC::PlanLinearStrokes(int32_t type, bool symbols, bool alternate,
                                                                      int32_t savedWidth) {
    const PVvalT historyScale = traceDefault("HistoryWidthScaleFactor");
    const double historyFactor = historyScale.IsNull() ? 1.0 : historyScale.AsReal();
    const bool older = expression_ && expression_->HasHistoryBlocks();
    const int singleSweep = !expression_ || expression_->GetNumBlocks() < 2;
    const int32_t styleType = symbols ? type : 1;
    ResetStyleSequence(styleType);
    std::vector<PVtraceLayerKeyT::StrokeT> out;
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& seg = *segments_[i];
        const PVopcodeListT* list = !symbols ? seg.LineList() : alternate ? seg.AlternateSymbolList() : seg.SymbolList();
        if (seg.Count() == 0 || !list) continue;
        const SubTraceStyleT style = GetSubTraceStyle(seg, styleType, int32_t(i), singleSweep);
        out.push_back({int32_t(i), symbols ? 1 : 0, int64_t(list->size()), style.colour, style.lineType,
                       segmentWidth(seg, savedWidth, older, historyFactor), style.symbolType});
    }
    return out;
}

void PVrectTraceC::DrawLinearTraceClipped(PVviewC* view, CallContextT*, int32_t) {
    DSStraceC trace("PVrectTraceC::DrawLinearTraceClipped");
    PVtracePenT pen(*view);
    LcsC* plot = dynamic_cast<LcsC*>(plot_);
    const PVrectT region = PlotRegion();
    PVlineReplayStateT st;
    st.baselineY = plot ? plot->GetAxisBaseline(yAxisName_, 0) : region.bottom;
    st.symbolSize = symbolSize_;
    if (view->DrawMode() == kXorDrawMode) {
        st.wantedFill = traceDefault("TraceXorPattern").AsInt();
        view->SetFillPattern(-2);
        st.lastFill = -2;
    }
    for (const PVtraceLayerKeyT::StrokeT& s : PlanLinearStrokes(1, false, false, pen.SavedWidth())) {
        PVtraceSegmentC& seg = *segments_[size_t(s.segment)];
        pen.SetColour(s.colour);
        pen.SetLineType(s.lineType);
        pen.SetWidth(s.width);
        SetTraceClip(view, region, 1, seg.minX, seg.maxX);
        st.DeferForHairlines(view->Device() && view->DrawMode() != kXorDrawMode &&
                             gplot_draws_hairlines(view->Device(), view->DeviceLineWidth(), s.lineType));
        pvs_replay_line_list(*view, *seg.LineList(), st);
        if (const PVpixelRunListT* runs = seg.InkRuns(); runs && !runs->empty()) {
            if (view->DrawMode() == kXorDrawMode) {
                // A highlight flips the pixels round the ink within the pen's reach once each: the trace
                // then shows as the outline of its band, as a wide line's XOR shows round a thin line.
                const int32_t px = gplot_pen_width_px(view->Device(), view->DeviceLineWidth());
                const PVpixelRunListT wide = pvs_widened_runs(*runs, std::max(1, (px - 1) / 2));
                view->DrawPixelRuns(wide.data(), int(wide.size()));
            } else {
                view->DrawPixelRuns(runs->data(), int(runs->size()));
            }
        }
    }
    st.SetFill(*view, -1);
    clipRectValid_ = 0;
    view->SetExtentClip(true);
    pen.Restore();
}

void PVrectTraceC::DrawLinearNonClipped(PVviewC* view, CallContextT*, int32_t type) {
    DSStraceC trace("PVrectTraceC::DrawLinearNonClipped");
    PVtracePenT pen(*view);
    pen.SetColour(Color());
    pen.SetLineType(traceLineType_);
    const bool alternate = view->DrawMode() == kXorDrawMode && (type == 4 || type == 8);
    const bool showSymbol = singlePointSymbols_ || symbolsOn_;
    for (const PVtraceLayerKeyT::StrokeT& s : PlanLinearStrokes(type, true, alternate, pen.SavedWidth())) {
        PVtraceSegmentC& seg = *segments_[size_t(s.segment)];
        pen.SetColour(s.colour);
        pen.SetLineType(s.lineType);
        pen.SetWidth(s.width);
        pvs_replay_symbol_list(*view, alternate ? *seg.AlternateSymbolList() : *seg.SymbolList(), s.symbolType,
                               symbolSize_, showSymbol);
    }
    pen.Restore();
}

void PVrectTraceC::DrawLinearTraceLabels(PVviewC* view, CallContextT* context, int32_t) {
    DSStraceC trace("PVrectTraceC::DrawLinearTraceLabels");
    if (!expression_ || expression_->GetNumBlocks() < 2) return;
    if (!expression_->GetTraceLabelMode(labelSubtraces_)) return;
    PVtracePenT pen(*view);
    const PVrectT region = PlotRegion();
    const int32_t r = pvs_get_default(-1, "DrawResolution").AsInt();
    LcsC* plot = dynamic_cast<LcsC*>(plot_);
    ResetStyleSequence(1);
    pen.SetWidth(r / 72);
    pen.SetLineType(0);
    const int singleSweep = expression_->GetNumBlocks() < 2;
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& seg = *segments_[i];
        const int64_t n = seg.Count() - seg.leadOut;
        if (n <= 0) continue;
        pen.SetColour(GetSubTraceStyle(seg, 1, int32_t(i), singleSweep).colour);
        const int block = int(i);
        const PVsegmentPresentF present = SegmentPresence(int32_t(i));
        PVpointT anchor = seg.PointAt(n - 1);
        if (present) {
            int64_t k = n - 1;
            while (k > 0 && !present(k)) --k;
            if (k > 0) anchor = seg.PointAt(k);
            else anchor = present(0) ? seg.PointAt(0) : PVpointT{anchor.x, region.bottom};
        }
        if (!region.ContainsPoint(anchor)) continue;
        const StringC text = expression_->GetSweepLabel(block, numberFormat_, 0, StringC());
        int32_t w = 0, h = 0;
        view->GetTextSize(text, w, h);
        const int32_t x = anchor.x + r / 10;
        view->MoveTo({x, anchor.y + h / 2});
        if (plot) plot->FitMargins(PVrectT::Init(anchor.y + h / 2 - h, x, anchor.y + h / 2, x + w), view, context);
        view->DrawText(text);
    }
    pen.Restore();
}

void PVrectTraceC::ClipToPlotArea(PVviewC* view, int32_t xMin, int32_t xMax) {
    clipRectValid_ = 0;
    SetTraceClip(view, PlotRegion(), GetTraceType(), xMin, xMax);
}

void PVrectTraceC::SetTraceClip(PVviewC* view, PVrectT rect, int32_t type, int32_t xMin, int32_t xMax) {
    if (type == 1 || type == 3 || type == 5 || type == 6) {
        view->SetExtentClip(true);
        return;
    }
    if (type < 1 || type > 8) {
        rect.left = std::max(rect.left, xMin);
        rect.right = std::min(rect.right, xMax);
    }
    if (!clipRectValid_ || !(rect == clipRect_)) view->SetClipRect(rect);
    clipRect_ = rect;
    clipRectValid_ = 1;
}
