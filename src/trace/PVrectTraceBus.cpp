// The bus path: each segment's rails, crossings and value texts are built once per window into the view
// cache, clipped like a linear trace, and replayed at every draw.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "plot/PVaxisC.h"
#include "render/PVbusDisplayListC.h"
#include "view/PVviewC.h"

#include <cmath>

// Draws a trace as bus rails with value texts, in two phases. When the window has no cached data,
// every segment with points gets its display list from PVbusDisplayListC and the lists are
// clipped; after that, each draw only replays the lines and then the texts. Font, angle and size
// are set on the view before the build because texts are measured on that same view.
void PVrectTraceC::FilterBusTraceData(PVviewC* view, CallContextT* context, int32_t traceType) {
    const int32_t width = TypePenWidth();
    view->SetFont(font_);
    view->SetTextAngle(0);
    view->SetFontSize(fontSize_);
    ApplyAutoSequencingAttribute();
    const int32_t window = view->WindowId();
    if (!FindCachedTraceData(view, window)) {
        // Without an expression the cache entry is still made, for one block.
        PVtraceViewCacheT* entry = NewViewCache(view, expression_ ? expression_->GetNumBlocks() : 1, window);
        for (size_t i = 0; i < segments_.size(); ++i) {
            PVtraceSegmentC& seg = *segments_[i];
            if (seg.Count() == 0) continue;
            seg.ResetOutputLists();
            BuildBusDisplayList(view, seg, int32_t(i));
        }
        FilterLinearDataClipToRegion(view, entry);
    }
    // The build leaves the list's half width in the pen, so the trace's width is set again after
    // it.
    view->SetLineWidth(width);
    DrawLinearTraceClipped(view, context, traceType);
    // A segment of a single point has no rails: its single-point symbol shows it.
    DrawLinearNonClipped(view, context, traceType);
    view->SetLineWidth(width);
    view->SetForegroundColor(labelColour_);
    view->SetLineType(0);
    DrawStringDisplayList(view, context, traceType);
}

void PVrectTraceC::BuildBusDisplayList(PVviewC* view, PVtraceSegmentC& segment, int32_t segmentIndex) {
    PVbusDisplayListC::SettingsT s;
    s.region = PlotRegion();
    s.drawResolution = pvs_get_default(-1, "DrawResolution").AsInt();
    const PVaxisC* xAxis = PlotAxis(xAxisName_);
    // With no x axis the end falls one unit past the region's right edge.
    s.xEnd = xAxis ? xAxis->EndPoint().x : s.region.right + 1;
    s.fontSize = fontSize_;
    s.alwaysTransitions = alwaysDisplayTransitions_;
    s.startIndex = segment.firstIndex;
    // Bus words read best in hexadecimal unless the trace asks for another form.
    NumberFormatT format = numberFormat_;
    format.fallbackType = pvsFormatHex;
    PVexpressC* e = expression_;
    // Captures by value the expression pointer, the segment index and the adjusted format; a null
    // expression yields empty texts.
    const auto textAt = [e, segmentIndex, format](int64_t index) {
        return e ? e->GetFormattedValue(segmentIndex, index, format, PVexpressC::kDependent, StringC())
                 : StringC();
    };
    // Measuring changes the view's font size as a side effect, which is why the trace's own size
    // is set again after Build.
    const auto measure = [view](const StringC& text, int32_t size, int32_t& w, int32_t& h) {
        view->SetFontSize(size);
        view->GetTextSize(text, w, h);
    };
    const PVbusDisplayListC list(s, textAt, measure);
    view->SetLineType(0);
    view->SetLineWidth(list.HalfWidth());
    list.Build(segment);
    view->SetFontSize(fontSize_);
}

void PVrectTraceC::DrawStringDisplayList(PVviewC* view, CallContextT*, int32_t traceType) {
    view->SetTextAngle(0);
    // No label size is expected to be -1, so the first label sets the font size; later ones send
    // it only on a change. The angle starts at 0, matching lastRotated.
    int32_t lastSize = -1;
    bool lastRotated = false;
    const PVrectT region = PlotRegion();
    for (auto& seg : segments_) {
        const PVlabelListT* strings = seg->Count() ? seg->StringList() : nullptr;
        if (!strings) continue;
        SetTraceClip(view, region, traceType, seg->minX, seg->maxX);
        for (const PVtraceLabelT& label : *strings) {
            // Only labels of kind 1 are drawn as texts here.
            if (label.kind != 1) continue;
            if (label.size != lastSize) view->SetFontSize(lastSize = label.size);
            if (bool(label.rotated) != lastRotated) {
                lastRotated = label.rotated;
                // A rotated label is drawn at a quarter turn, given in radians.
                view->SetTextAngle(lastRotated ? M_PI / 2 : 0);
            }
            view->MoveTo(label.at);
            view->DrawText(label.text);
        }
    }
    // The next drawing starts from the trace's own text settings.
    view->SetTextAngle(0);
    view->SetFontSize(fontSize_);
}
