// What the rectangular plot does on Set by name: history mode and its "H" indicator, names passed to
// every trace, optimization tuning, readout placement, the value tool tip and zooming. Every other
// name, "AddTrace" and "AddAxis" among them, is the plot base's.
#include "plot/RcsC.h"

#include "marker/PVlineMarkerC.h"
#include "model/PVdefaultsI.h"
#include "model/PVnameTableT.h"
#include "model/pvs_point_value.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVxformLogPhysC.h"
#include "system/PVwinC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Maps property names through a table to switch cases, which act on the traces, the indicator, the
// readout window or the axis ranges; unknown names fall through to the base class. The zoom
// commands meet in Zoom, which gives the shown axes trial ranges and then moves the line markers.
// ZoomInPoint captures the ranges before and after that call into zoomMemory_, and ZoomOutPoint
// restores them from there when its point matches. The captures must therefore stay on either side
// of the Zoom call.
enum class SetE {
    None,
    HistoryDepth,
    HistoryModeIndicator,
    HistoryModePause,
    HistoryModeIndicatorPauseColor,
    OptimizationStartTune,
    OptimizationEndTune,
    PlaceReadoutsAbovePlot,
    UpdateMarkerSweepExpressions,
    ValueToolTipDisplay,
    ZoomInPoint,
    ZoomOutPoint,
    ZoomInRect,
};

const PVnameTableT<SetE> kSetNames = {
    {"HistoryDepth", SetE::HistoryDepth},
    {"HistoryModeIndicator", SetE::HistoryModeIndicator},
    {"HistoryModePause", SetE::HistoryModePause},
    {"HistoryModeIndicatorPauseColor", SetE::HistoryModeIndicatorPauseColor},
    {"OptimizationStartTune", SetE::OptimizationStartTune},
    {"OptimizationEndTune", SetE::OptimizationEndTune},
    {"PlaceReadoutsAbovePlot", SetE::PlaceReadoutsAbovePlot},
    {"UpdateMarkerSweepExpressions", SetE::UpdateMarkerSweepExpressions},
    {"ValueToolTipDisplay", SetE::ValueToolTipDisplay},
    {"ZoomInPoint", SetE::ZoomInPoint},
    {"ZoomOutPoint", SetE::ZoomOutPoint},
    {"ZoomInRect", SetE::ZoomInRect},
};

constexpr int32_t kGoTypeValueToolTip = 38;
constexpr int32_t kIndicatorColour = 3;
constexpr int32_t kIndicatorPausedColour = 1;
constexpr int32_t kRedrawFlags = 4;
constexpr int32_t kNoHit = -5;

enum ZoomE { ZoomInE, ZoomOutE, ZoomRectE };

} // namespace

// A handled name answers 1, except where a value cannot be used (0) or the helper's own answer is
// passed on. The aux argument is used only by the base class.
int RcsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const SetE which = kSetNames.Find(name, SetE::None);
    switch (which) {
    case SetE::None:
        break;
    case SetE::HistoryDepth:
        // The caller hears when no trace took the depth.
        return SetOnTraces(name, value, arg);
    case SetE::HistoryModeIndicator:
        return SetHistoryModeIndicator(value.AsInt());
    case SetE::HistoryModePause:
        SetOnTraces(name, value, arg);
        // Goes through Set again, so that the indicator's colour follows the pause state and an
        // override of Set sees the second name too. The answer is 1 even when no trace took the
        // pause.
        Set("HistoryModeIndicatorPauseColor", value);
        return 1;
    case SetE::HistoryModeIndicatorPauseColor:
        return SetHistoryPauseColor(value.AsInt());
    case SetE::OptimizationStartTune:
        for (GraphObjC* trace : Traces()) {
            IterIdC handle;
            GetNew("OptimizationTrace", handle, PVvalT::InitInt(trace->Uid()), PVvalT::Null());
        }
        return 1;
    case SetE::OptimizationEndTune:
        RemoveTuneTraces();
        return 1;
    case SetE::PlaceReadoutsAbovePlot:
        readoutsAbove_ = value.AsInt() != 0;
        return 1;
    case SetE::UpdateMarkerSweepExpressions:
        SetOnTraces(name, value, arg);
        return 1;
    case SetE::ValueToolTipDisplay:
        return ValueToolTipDisplay(value);
    case SetE::ZoomInPoint:
    case SetE::ZoomOutPoint: {
        PVpointT point;
        // An unreadable point answers 0 before any range or the zoom memory is touched.
        if (!pvs_read_point(value, point)) return 0;
        return which == SetE::ZoomInPoint ? ZoomInPoint(point) : ZoomOutPoint(point);
    }
    case SetE::ZoomInRect:
        return value.Type() == PVrectE ? ZoomInRect(value.GetRect()) : 0;
    }
    return LcsC::Set(name, value, arg, aux);
}

// Passes the value on without stopping at the first success, so that all traces stay in step.
// Answers 1 when at least one accepted it and 0 for a plot without traces; what a trace leaves in
// scratch is dropped.
int RcsC::SetOnTraces(const StringC& name, const PVvalT& value, const PVvalT& arg) {
    int accepted = 0;
    for (GraphObjC* trace : Traces()) {
        PVvalT scratch;
        if (trace->Set(name, value, arg, &scratch)) accepted = 1;
    }
    return accepted;
}

int RcsC::SetHistoryModeIndicator(int32_t on) {
    if (on < 1) {
        historyIndicator_.reset();
        return 1;
    }
    // Switching on twice keeps the existing text, and with it a paused colour set in between.
    if (historyIndicator_) return 1;
    auto text = std::make_unique<TextC>();
    text->SetString("H");
    text->SetFontSize(pvs_get_default(kGoTypeAxis, "FontSize").AsInt());
    text->Set("Font", pvs_get_default(kGoTypeAxis, "Font"));
    text->Set("TextColor", PVvalT::InitInt(kIndicatorColour));
    historyIndicator_ = std::move(text);
    // With no view the text cannot be measured, so a size of 166 stands in: the box starts 83
    // below the top of the plot region and 166 left of its right edge. InitPlotData places it
    // again with a measured size when it has an inner view.
    PlaceHistoryIndicator(nullptr);
    MarkForRedraw(GetOuterBbox(), 0, kRedrawFlags);
    return 1;
}

int RcsC::SetHistoryPauseColor(int32_t paused) {
    if (!historyIndicator_) return 1;
    const int32_t colour = paused ? kIndicatorPausedColour : kIndicatorColour;
    PVvalT old;
    historyIndicator_->Get("TextColor", old);
    // An unchanged colour asks for no redraw, so repeated pause commands cost nothing on screen.
    if (old.AsInt() == colour) return 1;
    historyIndicator_->Set("TextColor", PVvalT::InitInt(colour));
    MarkForRedraw(GetOuterBbox(), 0, kRedrawFlags);
    return 1;
}

// The position is compared with the traces' points, so it is in the plot's inner coordinates, as the
// zoom points are.
int RcsC::ValueToolTipDisplay(const PVvalT& value) {
    // Every item is checked for its kind: the window is only taken from a value that says it is an
    // object, and only when that object is a window.
    const PVvalT::ListT* list = value.GetList();
    // Items 0 and 2 must be present; item 1 is not read, as the hit test below uses a view of its
    // own.
    if (!list || list->size() != 3 || !(*list)[0] || !(*list)[2]) return 0;
    const PVvalT& at = *(*list)[0];
    if (at.Type() != PVptE || (*list)[2]->Type() != PVgoE) return 0;
    auto* window = dynamic_cast<PVwinC*>((*list)[2]->GetGo());
    if (!window) return 0;
    const std::vector<GraphObjC*> traces = Traces();
    if (traces.empty()) {
        window->ClearToolTip();
        return 1;
    }
    PVviewC view;
    // At least 1, so that a pixel size of 0 does not shrink the tolerance to nothing. With a range
    // of 5 pixels and a pixel size of 10 the tolerance is 50.
    const double pixel = std::max(1, PVbaseC::GlobalDefault("PVSpixelSize").AsInt());
    const auto tolerance = int32_t(pvs_get_default(kGoTypeValueToolTip, "RangeInPixels").AsReal() * pixel);
    PVplotTraceI* best = nullptr;
    int32_t bestDistance = 0;
    PVpointT bestPoint = at.GetPoint();
    for (GraphObjC* trace : traces) {
        PVvalT graphical;
        if (trace->Get("IsGraphicalTrace", graphical) && graphical.AsInt() == 1) continue;
        PVplotTraceI* t = TraceOf(trace);
        if (!t) continue;
        // A fresh copy for each trace: the hit test may change it, and the nearest trace's copy
        // becomes the point its readout is made for.
        PVpointT p = at.GetPoint();
        const int32_t d = t->HitTestQuery(p, &view, tolerance);
        if (d == kNoHit || d < 0) continue;
        // The strict comparison lets the earlier trace win when two are equally near.
        if (!best || d < bestDistance) best = t, bestDistance = d, bestPoint = p;
    }
    if (best)
        window->SetToolTip(QString::fromStdString(best->ReadoutTextAt(bestPoint).str()));
    else
        window->ClearToolTip();
    return 1;
}

// Remembers two points for the zoom: the clicked one, and the one where the clicked values have
// moved to.
int RcsC::ZoomInPoint(const PVpointT& point) {
    const std::vector<PVaxisC*> axes = Axes();
    PVzoomMemoryC::StateT before = PVzoomMemoryC::Capture(axes);
    // The clicked values, to find where they lie once zoomed.
    std::vector<std::pair<PVaxisC*, double>> clicked;
    for (PVaxisC* axis : axes) {
        const bool x = axis->Orientation() == XaxisE;
        // Must be read before Zoom, while the transform still belongs to the range the user
        // clicked in.
        clicked.emplace_back(axis, axis->Transform().ToLogical(x ? point.x : point.y, x ? 0 : 2));
    }
    Zoom(ZoomInE, point, PVrectT());
    PVpointT moved = point;
    bool movedX = false, movedY = false;
    for (const auto& [axis, value] : clicked) {
        // Hidden axes did not zoom, and a value that is not finite has no place to return to. The
        // first remaining axis of each direction decides; without one, that coordinate stays as
        // clicked.
        if (!AxisShown(axis) || !std::isfinite(value)) continue;
        const bool x = axis->Orientation() == XaxisE;
        if (x && !movedX) moved.x = axis->Transform().ToPhysical(value, 1), movedX = true;
        if (!x && !movedY) moved.y = axis->Transform().ToPhysical(value, axis->Orientation()), movedY = true;
    }
    // Both points are needed because zooming centres the value: on a linear axis from 0 to 90, a
    // click at 60 gives 30 to 90, so 60 moves from two thirds of the width to the middle.
    zoomMemory_.Remember({point, moved}, std::move(before), PVzoomMemoryC::Capture(axes));
    return 1;
}

bool RcsC::MeansLastZoomPoint(const PVpointT& point) const {
    std::vector<PVpointT> points;
    if (!zoomMemory_.LastPoints(Axes(), points)) return false;
    const double pixel = std::max(1, PVbaseC::GlobalDefault("PVSpixelSize").AsInt());
    // The tolerance is a square, edges included: with a pixel size of 10, up to 30 units away in x
    // and in y.
    const double near = 3 * pixel;
    for (const PVpointT& p : points)
        if (std::fabs(double(p.x) - point.x) <= near && std::fabs(double(p.y) - point.y) <= near) return true;
    return false;
}

int RcsC::ZoomOutPoint(const PVpointT& point) {
    // The ranges are restored only when the point matches. Zoom is bypassed here, so the line
    // markers have to be moved separately.
    if (MeansLastZoomPoint(point) && zoomMemory_.UndoLast(Axes())) {
        LineMarkersFollowZoom();
        return 1;
    }
    // An ordinary zoom out leaves the remembered view behind, so a later click must not bring it
    // back.
    zoomMemory_.Forget();
    return Zoom(ZoomOutE, point, PVrectT());
}

int RcsC::ZoomInRect(const PVrectT& rect) {
    return Zoom(ZoomRectE, PVpointT(), rect);
}

int RcsC::Zoom(int how, const PVpointT& point, const PVrectT& rect) {
    const bool allBus = OnlyBusTraces();
    for (PVaxisC* axis : Axes()) {
        const bool x = axis->Orientation() == XaxisE;
        // Bus traces have no y scale worth zooming; a plot without traces neither.
        if (!x && allBus) continue;
        // An axis no trace uses and the plot does not show keeps its range: it would be saved zoomed.
        if (!AxisShown(axis)) continue;
        const PVxformLogPhysC& xf = axis->Transform();
        const int32_t kind = x ? 0 : 2;
        if (how == ZoomRectE) {
            // Page y grows downward, so a y axis takes the rectangle's bottom edge as its lower
            // end.
            if (x)
                axis->SetTrialRange(xf.ToLogical(rect.left, 0), xf.ToLogical(rect.right, 0));
            else
                axis->SetTrialRange(xf.ToLogical(rect.bottom, 2), xf.ToLogical(rect.top, 2));
            continue;
        }
        const double c = xf.ToLogical(x ? point.x : point.y, kind);
        if (xf.IsLog()) {
            // A log axis zooms in decades: the same share of its width on either side of the point, and
            // never a range through zero.
            const double lc = std::log10(c);
            const double span = std::fabs(xf.LogicalMaximum() - xf.LogicalMinimum());
            // The span counts in exponents. From 1 to 1000 it is 3, so zooming in at 10 gives h =
            // 1 and the range 1 to 100; zooming out would give h = 2.25.
            const double h = how == ZoomInE ? span / 3 : span * 0.75;
            // A centre of 0 or below has no finite logarithm; the axis then keeps its range.
            if (std::isfinite(lc) && std::isfinite(h))
                axis->SetTrialRange(std::pow(10.0, lc - h), std::pow(10.0, lc + h));
            continue;
        }
        const double span = std::fabs(axis->Maximum() - axis->Minimum());
        // On 0 to 90 with the centre at 60, zooming in gives h = 30 and 30 to 90, zooming out h =
        // 67.5 and -7.5 to 127.5.
        const double h = how == ZoomInE ? span / 3 : span * 0.75;
        axis->SetTrialRange(c - h, c + h);
    }
    LineMarkersFollowZoom();
    return 1;
}

// Shared by Zoom and by the restoring path of ZoomOutPoint; it must run after the axes have their
// new ranges.
void RcsC::LineMarkersFollowZoom() {
    // A line marker follows the new ranges: it stands on its value, wherever that lies now.
    for (GraphObjC* marker : InnerKids(kGoTypeLineMarker))
        if (auto* line = dynamic_cast<PVlineMarkerC*>(marker)) {
            line->UpdatePositionFromExpression();
            line->LayOutBar();
        }
}
