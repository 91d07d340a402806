// The plot base's data loading: change marks, the size gate, re-evaluation of the traces' expressions,
// initialisation with its hooks, loading the kids, axis data ranges, automatic trace colours and the
// pre- and post-operation notices.
#include "plot/LcsC.h"

#include "model/CallContextT.h"
#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/PVeventListT.h"
#include "model/PVexprTraceI.h"
#include "model/PVrootLinkT.h"
#include "plot/PVaxisC.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVlegendC.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVtickRange.h"
#include "plot/PVxformLogPhysC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kOpRedrawBoxes = 3;
constexpr int32_t kOpAfterPaste = 219;
constexpr int32_t kOpPasteDone = 29;
constexpr int32_t kEventPlotResized = 2;

int32_t defaultInt(int32_t goType, const char* name) {
    return pvs_get_default(goType, name).AsInt();
}

} // namespace

// Gives null for a null pointer and for an object without the trace interface, so callers test the
// result before use.
PVplotTraceI* LcsC::TraceOf(PVbaseC* trace) {
    return dynamic_cast<PVplotTraceI*>(trace);
}

// Without a defaults registry the answer is 0, which sends InitializePlot down its ordinary
// branch.
int32_t LcsC::TuneState() {
    PVdefaultsI* registry = pvs_defaults();
    return registry ? registry->DatasetBusyState() : 0;
}

// Works on a copy, so the view and object type set here never reach the caller's context; a null
// context starts from a default one.
CallContextT LcsC::PlotContext(CallContextT* context, PVviewC* view, int32_t objectType) {
    CallContextT plot = context ? *context : CallContextT();
    plot.SetView(view);
    plot.objectType = objectType;
    return plot;
}

bool LcsC::TooSmallOnDevice(PVviewC* view) {
    const int32_t minimum = defaultInt(kGoType, "MinDisplaySize");
    // No view counts as too small, so LoadData leaves at once and its later steps never see a null
    // view.
    if (!view) return true;
    const PVrectT box = GetBbox();
    const PVpointT a = view->PortToDevice(PVpointT::Init(box.left, box.top));
    const PVpointT b = view->PortToDevice(PVpointT::Init(box.right, box.bottom));
    // Sizes without sign: on a device whose y grows upward the height comes out negative.
    const int64_t width = std::llabs(int64_t(b.x) - a.x);
    const int64_t height = std::llabs(int64_t(b.y) - a.y);
    // Both sides must be within the minimum. With a minimum of 10, a box of 500 by 2 still loads,
    // while one of 10 by 10 does not.
    return width <= minimum && height <= minimum;
}

// Hidden or tiny plots return before anything is evaluated, so their change marks stay for a later
// call. Expressions are evaluated ahead of the HasDataChanged test because a changed trace or
// marker sets the data mark that the test reads.
int LcsC::LoadData(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE) || TooSmallOnDevice(view)) return 0;
    BroadcastExpressionEvaluate();
    int result = HasDataChanged() ? 1 : 0;
    // A nonzero default forces initialisation even when no data changed; the change bit is set so
    // that the steps below find the plot marked.
    if (!result && defaultInt(-1, "NeedsInitializeString") != 0) {
        fields_.changeBits |= 1;
        result = 1;
    }
    if (result) {
        BeforeInitializePlot(view, context);
        InitializePlot(view, context);
        AfterInitializePlot(view, context);
    }
    // Runs on each call that gets past the size gate, whether or not the plot was initialised.
    Set("NeedsInitializeString", PVvalT::InitInt(0));
    return result;
}

// The answers are judged differently: any nonzero answer of a trace counts as a change, but a line
// marker must answer exactly 1. Each object is asked even after a change is found, since the call
// itself does the evaluation.
void LcsC::BroadcastExpressionEvaluate() {
    bool changed = false;
    const PVvalT one = PVvalT::InitInt(1);
    for (GraphObjC* trace : Traces())
        if (trace->Set("ExpressionEvaluate", one) != 0) changed = true;
    for (GraphObjC* marker : InnerKids(kGoTypeLineMarker))
        if (marker->Set("ExpressionEvaluate", one) == 1) changed = true;
    if (changed) GraphObjC::SetDataChanged(1);
}

int LcsC::BeforeInitializePlot(PVviewC*, CallContextT*) {
    for (GraphObjC* trace : Traces())
        trace->Set("CheckForImplicitFunction", PVvalT::InitInt(1));
    return 1;
}

// The order matters: ranges and colours first, then the traces' data, then the legend columns, and
// the line markers last. In the tune state only the trace names are refreshed, and the change bits
// are left as they were.
int LcsC::InitializePlot(PVviewC* view, CallContextT* context) {
    CallContextT plot = PlotContext(context, view, kPlotContextType);
    if (TuneState() != 0) {
        InitTuneData();
    } else {
        InitPlotData(view, &plot, 0, 0.0, 0.0);
        fields_.changeBits = 0;
    }
    // Takes the caller's context rather than the local copy, because the loader makes its own copy
    // with another object type.
    LoadKidData(view, context);
    UpdateLegends(view, &plot);
    LoadLineMarkerData(view, context);
    return 1;
}

void LcsC::InitPlotData(PVviewC* view, CallContextT* context, int32_t useXRange, double, double) {
    PreInitPlotData(view, context, useXRange);
    AssignTraceColors();
    PlacePlotLogo(view, nullptr);
}

void LcsC::InitTuneData() {
    // Tune mode brackets the refresh alone. While it is on, SetAxisDataRange fires no
    // "PlotResized", so it must be switched off again before returning.
    SetTuneMode(1);
    RefreshTraceNames();
    SetTuneMode(0);
}

void LcsC::RefreshTraceNames() {
    // Each trace gets its present colour back, so this refresh hands out no new ones, unlike
    // AssignTraceColors.
    for (GraphObjC* trace : Traces())
        if (PVplotTraceI* t = TraceOf(trace)) t->ExpressionChanged(trace->Color());
}

int LcsC::LoadKidData(PVviewC* view, CallContextT* context) {
    const std::vector<GraphObjC*> traces = Traces();
    if (traces.empty()) return 0;
    CallContextT plot = PlotContext(context, view, GoTypeId());
    std::unique_ptr<PVviewC> inner = MakeInnerView(view);
    bool loaded = false;
    // The inner view belongs to this function and ends with it, so it is lent to the traces for
    // the call only. One successful load does not stop the loop.
    for (GraphObjC* trace : traces)
        if (PVplotTraceI* t = TraceOf(trace); t && t->LoadTraceData(view, inner.get(), &plot) != 0)
            loaded = true;
    if (loaded) GraphObjC::SetDataChanged(1);
    return loaded ? 1 : 0;
}

int LcsC::LoadLineMarkerData(PVviewC* view, CallContextT* context) {
    const std::vector<GraphObjC*> markers = InnerKids(kGoTypeLineMarker);
    if (markers.empty()) return 0;
    CallContextT plot = PlotContext(context, view, GoTypeId());
    std::unique_ptr<PVviewC> inner = MakeInnerView(view);
    bool loaded = false;
    // Markers receive just the inner view, and a successful load is only reported, not marked as a
    // data change as it is for traces.
    for (GraphObjC* marker : markers)
        if (marker->LoadData(inner.get(), &plot) != 0) loaded = true;
    return loaded ? 1 : 0;
}

void LcsC::UpdateLegends(PVviewC* view, CallContextT* context) {
    for (GraphObjC* kid : InnerKids(kGoTypeLegend))
        if (auto* legend = dynamic_cast<PVlegendC*>(kid)) legend->BuildColumns(view, context, this);
}

int LcsC::UpdateExpression(const PVvalT& arg) {
    bool taken = false;
    // No early exit: every trace must see the argument, and one that takes it is enough for a
    // single redraw of the whole outer box.
    for (GraphObjC* trace : Traces())
        if (trace->UpdateExpression(arg) != 0) taken = true;
    if (taken) {
        SetDataChanged(1);
        MarkForRedraw(GetOuterBbox(), 0, GOdrawC::EraseFirstE);
    }
    return taken ? 1 : 0;
}

void LcsC::SetAxisDataRange(const StringC& name, double a, double b) {
    // NaN has to go before max and min, whose comparisons with it are always false. It opens its
    // own side: NaN and 5 become -DBL_MAX and 5. The ends may come in either order, so 7 and 3
    // give lo 3 and hi 7.
    if (std::isnan(a)) a = -DBL_MAX;
    if (std::isnan(b)) b = DBL_MAX;
    if (std::isinf(a)) a = a > 0 ? DBL_MAX : -DBL_MAX;
    if (std::isinf(b)) b = b > 0 ? DBL_MAX : -DBL_MAX;
    double hi = std::max(a, b);
    double lo = std::min(a, b);
    // Widened before the comparison below, so that the ends are compared in the same form in which
    // they were stored.
    pvs_widen_empty_range(lo, hi);
    PVaxisC* axis = FindAxisByName(name);
    // An unchanged range stops here; otherwise every repeated call would fire the event and throw
    // away the traces' points.
    if (!axis || (axis->DataMinimum() == lo && axis->DataMaximum() == hi)) return;
    axis->SetDataRange(lo, hi);
    // An autoscaled axis takes over the data range; a fixed one keeps its own limits. The
    // transform wants a start and a length: 3 to 7 is passed as 3 and 4.
    if (axis->Autoscale()) {
        axis->SetRange(lo, hi);
        axis->Transform().SetLogicalRange(lo, hi - lo);
    } else {
        axis->Transform().SetLogicalRange(axis->Minimum(), std::fabs(axis->Maximum() - axis->Minimum()));
    }
    // Markers subscribe to "PlotResized" under the plot's object id.
    if (GetTuneMode() == 0)
        fireObjectEvent(PVrootLinkT::Events(), kEventPlotResized, 0, StringC(), this, 0, 0, "PlotResized",
                        Uid());
    // Outside the tune test above, so the points are dropped in tune mode too.
    DropTraceData();
}

void LcsC::SetAxisKindDataRange(int32_t orientation, double a, double b) {
    for (PVaxisC* axis : Axes())
        if (axis->Orientation() == orientation) SetAxisDataRange(axis->AxisName(), a, b);
}

void LcsC::GetAxisKindDataRange(int32_t orientation, double& minimum, double& maximum) {
    // Starting from reversed extremes lets the first bound axis replace both ends. Y axes of 0 to
    // 5 and -2 to 3 give -2 to 5; an axis that no valid trace uses adds nothing, and with none
    // bound the answer is -1 to 1.
    minimum = DBL_MAX;
    maximum = -DBL_MAX;
    bool found = false;
    const std::vector<GraphObjC*> traces = Traces();
    for (PVaxisC* axis : Axes()) {
        if (axis->Orientation() != orientation) continue;
        const StringC& name = axis->AxisName();
        const bool bound = std::any_of(traces.begin(), traces.end(), [&](GraphObjC* trace) {
            PVplotTraceI* t = TraceOf(trace);
            if (!t || !t->HasValidExpression()) return false;
            // The trace's own axis names; a trace without them answers the property.
            StringC x, y;
            if (auto* axes = dynamic_cast<PVaxisTraceI*>(trace)) {
                x = axes->XaxisName();
                y = axes->YaxisName();
            } else {
                PVvalT v;
                if (trace->Get("XaxisName", v)) x = v.AsString();
                if (trace->Get("YaxisName", v)) y = v.AsString();
            }
            return y == name || (orientation == XaxisE && x == name);
        });
        if (!bound) continue;
        found = true;
        minimum = std::min(minimum, axis->DataMinimum());
        maximum = std::max(maximum, axis->DataMaximum());
    }
    if (!found) {
        minimum = -1;
        maximum = 1;
    }
}

void LcsC::ReinitializePlot(PVviewC* view, CallContextT* context, int32_t bits, int32_t useXRange,
                            double xMin, double xMax) {
    // A hidden plot only collects the bits here, and they stay set; a visible one clears them once
    // data and layout are done.
    fields_.changeBits |= bits;
    if (!HasFlag(FlagInvisibleE)) {
        CallContextT plot = PlotContext(context, view, kPlotContextType);
        InitPlotData(view, &plot, useXRange, xMin, xMax);
        fields_.layoutNeeded = 1;
        UpdateLayout(view, &plot, 1);
        fields_.changeBits = 0;
    }
    GraphObjC::SetDataChanged(1);
}

void LcsC::AssignTraceColors() {
    // The palette: the first "NumTraceColors" entries of "TraceColors", the list read cyclically.
    std::vector<int32_t> palette;
    const int32_t n = defaultInt(kGoTypeTrace, "NumTraceColors");
    const PVvalT list = pvs_get_default(-1, "TraceColors");
    if (const PVvalT::ListT* colours = list.GetList(); colours && !colours->empty())
        for (int32_t i = 0; i < n; ++i) {
            // With 5 colours asked for and 3 listed, the entries taken are 0, 1, 2, 0, 1. A count
            // of zero or less leaves the palette empty.
            const PVvalT* c = (*colours)[size_t(i) % colours->size()];
            palette.push_back(c ? c->AsInt() : 0);
        }
    std::vector<int32_t> uses(palette.size(), 0);
    const std::vector<GraphObjC*> traces = Traces();
    auto locked = [](GraphObjC* trace) {
        PVplotTraceI* t = TraceOf(trace);
        return t && t->ColourLocked() == 1;
    };
    // Locked traces are counted before any colour is given out, wherever they stand in the order.
    // A colour that repeats in the palette is counted at its first entry only.
    for (GraphObjC* trace : traces) {
        if (!locked(trace)) continue;
        auto at = std::find(palette.begin(), palette.end(), trace->Color());
        if (at != palette.end()) ++uses[size_t(at - palette.begin())];
    }
    bool history = false;
    for (GraphObjC* trace : traces) {
        int32_t colour = trace->Color();
        // Without a palette every trace keeps its colour.
        if (!locked(trace) && !palette.empty()) {
            // The least used entry wins, and the earliest on a tie. With palette 5, 7, 9 and one
            // locked trace of colour 5, the free traces get 7, 9, then 5.
            const size_t k = size_t(std::min_element(uses.begin(), uses.end()) - uses.begin());
            ++uses[k];
            colour = palette[k];
        }
        // Locked traces are told as well, with the colour they already have.
        if (PVplotTraceI* t = TraceOf(trace)) t->ExpressionChanged(colour);
        PVvalT depth;
        if (trace->Get("HistoryDepth", depth) && depth.AsInt() != 0) history = true;
    }
    if (history) {
        PVvalT pause;
        if (PVbaseC* root = PVrootLinkT::Root()) root->Get("HistoryModePause", pause);
        Set("HistoryModeIndicatorPauseColor", pause);
        Set("HistoryModeIndicator", PVvalT::InitInt(1));
    } else {
        Set("HistoryModeIndicator", PVvalT::InitInt(0));
    }
}

void LcsC::DropTraceData() {
    for (GraphObjC* trace : Traces())
        if (auto* points = dynamic_cast<PVexprTraceI*>(trace)) points->DeleteOldData();
}

int LcsC::PreHandleEvent(CallContextT* context) {
    if (context && context->operation == kOpRedrawBoxes) RedrawViewBoxesAndLogos();
    InnerPageOwner()->PreHandleEvent(context);
    return 1;
}

int LcsC::HandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    switch (code) {
    case kOpCopyOut:
        // Tune traces are relinked before the base class handles the copy; a paste relinks them
        // only after the base class and the page owner have run.
        RelinkTuneTraces();
        PVpagedGoC::HandleEvent(context);
        break;
    case kOpPaste:
        PVpagedGoC::HandleEvent(context);
        // Traces and axes must point to this plot before the page owner is told and the
        // expressions are evaluated.
        for (GraphObjC* trace : Traces())
            if (PVplotTraceI* t = TraceOf(trace)) t->SetPlot(this);
        for (PVaxisC* axis : Axes())
            axis->SetPlot(this);
        InnerPageOwner()->HandleEvent(context);
        SetDataChanged(2);
        RelinkTuneTraces();
        BroadcastExpressionEvaluate();
        // The page owner hears of the finished paste twice more, then the caller's code is back.
        context->operation = kOpAfterPaste;
        InnerPageOwner()->HandleEvent(context);
        context->operation = kOpPasteDone;
        InnerPageOwner()->HandleEvent(context);
        context->operation = code;
        break;
    case kOpRedrawBoxes:
        // Not passed on to the page owner here, whereas PreHandleEvent forwards this code too.
        RedrawViewBoxesAndLogos();
        break;
    default:
        InnerPageOwner()->HandleEvent(context);
        break;
    }
    return 1;
}
