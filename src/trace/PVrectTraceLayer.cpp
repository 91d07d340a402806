// The linear path's kept layer: a redraw in the same window that would draw the same strokes through the
// same mapping puts the pixels of the last drawing back instead of stroking the lists again. The layer is
// taken on the first repeat of a drawing, so that drawings that change every time pay nothing for it.
#include "trace/PVrectTraceC.h"

#include "plot/LcsC.h"
#include "plotdev/GPlot.h"
#include "view/PVviewC.h"

PVtraceLayerKeyT PVrectTraceC::LinearLayerKey(PVviewC& view, int32_t type) {
    PVtraceLayerKeyT k;
    GPlot* dev = view.Device();
    k.device = dev;
    gxwin_get_pixels_perinch(dev, &k.deviceWidth, &k.deviceHeight, nullptr, nullptr);
    if (dev) gplot_get_world(dev, &k.world[0], &k.world[1], &k.world[2], &k.world[3]);
    k.zoom = view.Zoom();
    k.portAnchor = view.PortXformAnchor();
    k.extentAnchor = view.ExtentXformAnchor();
    k.yInverted = view.YInverted();
    k.port = view.Port();
    k.extent = view.Extent();
    k.pixelSize = view.GetPixelSize();
    k.markerSize = view.DefaultMarkerSize();
    k.lineWidth = view.LineWidth();
    k.lineType = view.LineType();
    k.colour = view.ForegroundColor();
    k.region = PlotRegion();
    LcsC* plot = dynamic_cast<LcsC*>(plot_);
    k.baselineY = plot ? plot->GetAxisBaseline(yAxisName_, 0) : k.region.bottom;
    k.symbolSize = symbolSize_;
    k.showSymbol = singlePointSymbols_ || symbolsOn_;
    k.strokes = PlanLinearStrokes(1, false, false, k.lineWidth);
    const auto symbols = PlanLinearStrokes(type, true, false, k.lineWidth);
    k.strokes.insert(k.strokes.end(), symbols.begin(), symbols.end());
    return k;
}

void PVrectTraceC::DrawLinearLayered(PVviewC* view, CallContextT* context, int32_t type) {
    PVtraceViewCacheT* entry = nullptr;
    for (auto& e : viewCaches_)
        if (e->windowId == view->WindowId()) entry = e.get();
    if (!entry || view->DrawMode() == kXorDrawMode) {
        DrawLinearTraceClipped(view, context, type);
        DrawLinearNonClipped(view, context, type);
        return;
    }
    PVtraceLayerKeyT key = LinearLayerKey(*view, type);
    if (entry->layer && entry->layerKey == key && view->DrawLayer(*entry->layer)) {
        // The view ends as the drawing would have left it.
        view->MoveTo(entry->penAfterLayer);
        clipRectValid_ = 0;
        view->SetExtentClip(true);
        return;
    }
    // A layer is kept only when this drawing repeats the last one: a trace whose data, view or pen keeps
    // changing (a live sweep, a zoom in steps) would pay for keeping and never put it back.
    const bool repeated = entry->layerKeyValid && entry->layerKey == key;
    entry->layer.reset();
    const bool keeping = repeated && view->BeginLayer();
    DrawLinearTraceClipped(view, context, type);
    DrawLinearNonClipped(view, context, type);
    if (keeping) {
        entry->layer = view->EndLayer();
        entry->penAfterLayer = view->PenPosition();
    }
    entry->layerKey = std::move(key);
    entry->layerKeyValid = true;
}
