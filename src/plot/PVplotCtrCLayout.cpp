// The stacked plot's layout and loading: one shared x range, plot margins aligned to the widest, x-axis
// labels on the bottom plot only, then the container's stacking; loading re-evaluates the plots, lays
// the stack out when something changed and loads every plot's kids.
#include "plot/PVplotCtrC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVlegendC.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVstackLayout.h"
#include "plot/PVstackedGoAdapterC.h"
#include "plot/PVstackedPlotTextC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <limits>

namespace {

int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

void lockMargins(LcsC& plot, int32_t on) {
    LcsC::FieldsT& f = plot.Fields();
    f.leftMarginLock = f.rightMarginLock = f.topMarginLock = f.bottomMarginLock = on;
}

bool firstTraceValid(LcsC& plot) {
    const std::vector<GraphObjC*> traces = plot.Traces();
    PVplotTraceI* first = traces.empty() ? nullptr : LcsC::TraceOf(traces.front());
    return first && first->HasValidExpression();
}

int32_t intOf(PVbaseC* object, const char* name) {
    PVvalT v;
    return object && object->Get(name, v) ? v.AsInt() : 0;
}

} // namespace

void PVplotCtrC::LayoutStack(PVviewC* view, CallContextT* context) {
    if (!LayoutNeeded()) return;
    const std::vector<PVstackedGoAdapterC*> adapters = PlotAdapters();
    std::vector<LcsC*> plots;
    for (PVstackedGoAdapterC* a : adapters) {
        // A member that came back (an undone move out of the stack) is prepared for the stack again.
        a->AttachMember();
        plots.push_back(a->Plot());
    }

    // Each plot finds its own ranges first.
    for (LcsC* plot : plots) {
        lockMargins(*plot, 0);
        plot->ReinitializePlot(view, context, 1, 0, 0.0, 0.0);
    }

    // One x range for all: the union of the ranges of the plots whose first trace is valid.
    double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
    for (LcsC* plot : plots) {
        if (!firstTraceValid(*plot)) continue;
        double a = 0, b = 0;
        plot->GetAxisKindDataRange(LcsC::XaxisE, a, b);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    LcsC* bottom = plots.empty() ? nullptr : plots.back();
    PVaxisC* reference = bottom ? bottom->FindAxis(LcsC::XaxisE, 0) : nullptr;
    if (bottom) {
        PVvalT autoscale, logarithmic;
        if (reference && reference->Get("AutoscaleOnOff", autoscale) && autoscale.AsInt() != 0) {
            const bool log = reference->Get("Logarithmic", logarithmic) && logarithmic.AsInt() != 0;
            if (lo == std::numeric_limits<double>::max()) lo = log ? 1.0 : -1.0;
            if (hi == -std::numeric_limits<double>::max()) hi = log ? 1000.0 : 1.0;
            bottom->ReinitializePlot(view, context, 0x42, 1, lo, hi);
        } else if (!firstTraceValid(*bottom) || lo > hi) {
            bottom->GetAxisKindDataRange(LcsC::XaxisE, lo, hi);
        }
        if (reference) {
            bottom->AxisChanged(reference);
            for (LcsC* plot : plots)
                if (plot != bottom) plot->CopyAxisScale(reference);
        }
    }

    // The title takes its text's height, the spacer the room line-marker labels need above the plots.
    const int32_t r = defaultInt(-1, "DrawResolution", 1000);
    if (PVstackedPlotTextC* title = FindOrCreateTitle()) {
        int32_t w = 0, h = 0;
        if (view && !title->GetString().IsEmpty()) title->MeasureText(view, w, h);
        title->Set("StackedLockHeight", PVvalT::InitInt(title->GetString().IsEmpty() ? 0 : r / 10 + h));
    }
    int32_t spacer = 0;
    const std::vector<GraphObjC*> lineMarkers = KidsOfType(LcsC::kGoTypeLineMarker);
    if (!lineMarkers.empty()) {
        int32_t m = 0;
        for (GraphObjC* marker : lineMarkers)
            m = std::max(m, intOf(marker, "MkrLabelFontSize") + intOf(marker, "MkrIndicatorSize") * (r / 72));
        if (m - StackedGap() > 0) spacer = std::max(1, m - 2 * StackedGap());
    }
    IterIdC box;
    if (PVstackedC::GetFirst(StringC("Box"), box)) box.GetObject()->Set("StackedLockHeight", PVvalT::InitInt(spacer));

    // Every plot lays itself out with the labels it shows in the stack, in a box of about the height the
    // stack will give it (how the axis titles break into lines depends on it); the largest side margins
    // win.
    SizeMembers(view);
    std::vector<PVsideMarginsT> margins;
    for (PVstackedGoAdapterC* a : adapters) {
        LcsC* plot = a->Plot();
        LcsC::FieldsT& f = plot->Fields();
        f.leftMargin = f.rightMargin = f.topMargin = f.bottomMargin = 0;
        a->SetAxisLabels(LcsC::RightYaxisE, 0);
        const bool isBottom = plot == bottom;
        a->SetAxisLabels(LcsC::XaxisE, isBottom ? 1 : 0);
        if (isBottom)
            plot->ReinitializePlot(view, context, 0x42, 1, lo, hi);
        else
            plot->ReinitializePlot(view, context, 0x42, 0, 0.0, 0.0);
        lockMargins(*plot, 0);
        f.layoutNeeded = 1;
        plot->UpdateLayout(view, context, 0);
        lockMargins(*plot, 1);
        a->SetDeltaHeight(f.topMargin + f.bottomMargin);
        margins.push_back({f.leftMargin, f.rightMargin});
    }
    if (PValignMargins(margins))
        for (size_t i = 0; i < adapters.size(); ++i) {
            adapters[i]->Plot()->Fields().leftMargin = margins[i].left;
            adapters[i]->Plot()->Fields().rightMargin = margins[i].right;
        }

    PVstackedC::LayoutStack(view, context);
    // The container re-initialised each plot in its new box; every plot takes the shared scale again.
    if (reference)
        for (LcsC* plot : plots)
            if (plot != bottom) plot->CopyAxisScale(reference);
    SetLayoutNeeded(false);
}

int PVplotCtrC::LoadData(PVviewC* view, CallContextT* context) {
    // Plots without traces stay: removing a user's empty plot while drawing would lose it silently.
    const std::vector<LcsC*> plots = Plots();
    bool allOnDevice = !plots.empty();
    bool someChanged = false;
    for (LcsC* plot : plots) {
        if (!view || view->RectFitsDevice(plot->GetBbox())) {
            plot->BroadcastExpressionEvaluate();
            if (plot->HasDataChanged()) someChanged = true;
        } else {
            allOnDevice = false;
        }
    }
    for (GraphObjC* marker : KidsOfType(LcsC::kGoTypeLineMarker)) {
        marker->Set("ExpressionEvaluate", PVvalT::InitInt(1));
        IterIdC h;
        if (GetIterOn(h, StringC("Kid"), marker)) PVgocC::SetIter("MoveToFront", PVvalT::InitInt(1), h, PVvalT::Null());
    }
    if (someChanged || HasDataChanged() || defaultInt(-1, "NeedsInitializeString", 0) != 0) SetLayoutNeeded(true);
    if (LayoutNeeded() && !allOnDevice) {
        // The members share one x range and their side margins, so a layout needs every member's data,
        // also of those the device does not show whole: laid out without it, such a member keeps a
        // range of -1 to 1 and margins for its labels, which the others then take too.
        for (LcsC* plot : plots)
            if (!view->RectFitsDevice(plot->GetBbox())) plot->BroadcastExpressionEvaluate();
        allOnDevice = true;
    }

    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE ? 1 : 0;
    const bool tuning = LcsC::TuneState() != 0;
    if (LayoutNeeded()) {
        if (!tuning) {
            Erase(view, PVvalT::Null());
            LayoutStack(view, context);
        }
        for (LcsC* plot : Plots())
            if (allOnDevice || !view || view->RectFitsDevice(plot->GetBbox())) plot->LoadKidData(view, context);
    }

    if (!tuning) {
        // The box grows to hold plots that grew beyond it (a plot keeps a least size of its own).
        const int32_t m = StackedMargin();
        int32_t widest = 0, heights = 0;
        for (LcsC* plot : Plots()) {
            const PVrectT b = plot->GetBbox();
            widest = std::max(widest, b.right - b.left);
            heights += b.bottom - b.top;
        }
        PVrectT box = GetBbox();
        bool grew = false;
        if (widest > box.right - box.left - 2 * m) {
            box.right = box.left + widest + 2 * m;
            grew = true;
        }
        if (heights > box.bottom - box.top - 2 * m) {
            box.bottom = box.top + heights + 2 * m;
            grew = true;
        }
        if (grew) {
            Set("Bbox", PVvalT::InitRect(box));
            SetLayoutNeeded(true);
            LayoutStack(view, context);
        }
        frame_ = GetBbox();
    }
    for (GraphObjC* kid : KidsOfType(LcsC::kGoTypeLegend))
        if (auto* legend = dynamic_cast<PVlegendC*>(kid)) legend->BuildColumns(view, context, this);
    PlacePlotLogo(view);

    const std::vector<GraphObjC*> lineMarkers = KidsOfType(LcsC::kGoTypeLineMarker);
    if (!lineMarkers.empty()) {
        // The line markers load in a context of their own: the caller's stays as it was.
        CallContextT markers = context ? *context : CallContextT();
        markers.SetView(view);
        markers.objectType = kGoType;
        for (GraphObjC* marker : lineMarkers)
            if (marker->LoadData(view, &markers)) marker->Set("LoadViewboxData", PVvalT::InitInt(1));
    }
    SetDataChanged(0);
    return 0;
}
