#include "command/opdefs_marker_insert_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocC.h"
#include "model/pvsZslIdType.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVplotTraceI.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "trace/PVtraceC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Aval.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kMarkerType = 19;
constexpr int32_t kMarkerCursor = 11;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kPlotType = 9;
constexpr int32_t kStackedPlotType = 13;
constexpr int32_t kTraceType = 14;
constexpr int32_t kLineMarkerSearch = 32;
constexpr int32_t kValueToolTipType = 38;
// Plots a line marker cannot cross: polar, Smith, list, antenna and slider plots.
constexpr int32_t kNoLineMarkerPlots[] = {10, 11, 12, 35, 36};

enum SearchE : int32_t { NormalE = 1, PeakE = 2, ValleyE = 4, MaxE = 8, MinE = 16 };

void call(const char* function, std::initializer_list<AvalT*> args = {}) {
    pvs_call_script("PVS_ZSL", function, args);
}

void setCursor(PVwinBaseC* window, int32_t cursor) {
    auto* w = dynamic_cast<PVwinC*>(window);
    if (w && w->Graph())
        call("api_set_graph_cursor", {aval_dup_value(w->Graph()), aval_copy_integer(cursor)});
}

// The last selected object: the one the click has just selected.
PVbaseC* lastSelected() {
    PVbaseC* last = nullptr;
    opdefs_for_each_selected([&](IterIdC& item) {
        if (PVbaseC* object = opdefs_selected_item_object(item)) last = object;
        return true;
    });
    return last;
}

// The list a trace or plot makes a marker from: the point, the document and the search type.
PVvalT creationList(const PVpointT& at, PVobjC* document, int32_t type) {
    PVvalT point = PVvalT::InitPoint(at), owner = PVvalT::InitVoidPtr(document),
           search = PVvalT::InitInt(type);
    return PVvalT::InitList({&point, &owner, &search});
}

// Clears the selection, draws the new marker and every window of its document.
void showPlaced(PVbaseC* marker) {
    PVctxEntryT* entry = opdefs_current_entry();
    if (entry) opdefs_clear_selection(*entry, opdefs_context_list_copy());
    if (auto* go = dynamic_cast<PVgocC*>(marker)) go->MarkForRedraw(go->GetBbox(), 0, PVgocC::MarkRedrawE);
    if (entry && entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
}

// The prompt dialog the tool opened, if any; it is handed on once.
AvalT* takePrompt(OpContextT** context) {
    if (!context || !*context) return nullptr;
    AvalT* prompt = (*context)->editObject;
    (*context)->editObject = nullptr;
    return prompt;
}

bool intoPlot(PVbaseC* plot, PVpointT& p);

// The trace of the plot whose data point lies nearest to the page point, within the readout range;
// the point is then in the plot's own units. Null for anything but a plot with such a trace.
PVbaseC* nearestTrace(PVbaseC* plot, PVpointT& page, bool inPlotUnits = false) {
    const int32_t type = plot->GoTypeId();
    if (type != kPlotType && type != 10 && type != 11 && type != 35) return nullptr;
    PVpointT p = page;
    if (!inPlotUnits && !intoPlot(plot, p)) return nullptr;
    const double pixel = std::max(1, PVbaseC::GlobalDefault("PVSpixelSize").AsInt());
    const auto tolerance = int32_t(pvs_get_default(kValueToolTipType, "RangeInPixels").AsReal() * pixel);
    PVviewC view;
    PVbaseC* best = nullptr;
    int32_t bestDistance = 0;
    IterIdC it;
    for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
        auto* t = dynamic_cast<PVplotTraceI*>(it.GetObject());
        PVvalT graphical;
        if (!t || it.GetObject()->IsDeleted() ||
            (it.GetObject()->Get("IsGraphicalTrace", graphical) && graphical.AsInt() == 1))
            continue;
        PVpointT q = p;
        const int32_t d = t->HitTestQuery(q, &view, tolerance);
        if (d < 0) continue;
        if (!best || d < bestDistance) best = it.GetObject(), bestDistance = d;
    }
    if (best) page = p;
    return best;
}

bool isPlot(const PVbaseC* o) {
    const int32_t type = o->GoTypeId();
    return type == kPlotType || type == 10 || type == 11 || type == 35;
}

// The plot an object picked inside one belongs to (a marker, its indicator or readout box), or null.
PVbaseC* enclosingPlot(PVbaseC* o) {
    for (int level = 0; o && level < 8; ++level) {
        if (isPlot(o)) return o;
        PVbaseC* up = o->GetOwner();
        o = up ? up : o->FindApplicationOwner();
    }
    return nullptr;
}

PVopResultE insertMarker(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                         OpContextT** context, int32_t type) {
    if (!mouse) return PVopNullE;
    PVbaseC* target = lastSelected();
    // A click on what cannot be selected inside a plot (a readout's lines) selects nothing: the plot
    // whose context the click was in stands for it.
    if (!target) {
        PVcontextT* current = opdefs_drag_context();
        if (current && !current->empty()) target = enclosingPlot(current->front().contextObject);
    }
    if (!target) return PVopNullE;
    PVpointT at = PVpointT::Init(mouse->x, mouse->y);
    // A click that selected a whole plot was meant for the trace nearest to it; so was one that picked
    // another marker or its readout lying over the trace.
    if (PVbaseC* trace = nearestTrace(target, at)) {
        target = trace;
    } else if (!dynamic_cast<PVplotTraceI*>(target) && !isPlot(target)) {
        PVbaseC* plot = enclosingPlot(target);
        // The click was in the plot's own context: its point is in the plot's units already.
        PVcontextT* current = opdefs_drag_context();
        PVvoC* inner = plot ? opdefs_inner_view_owner(plot) : nullptr;
        const bool inPlotUnits = current && !current->empty() && inner &&
                                 current->front().pageOwner == inner->PageOwner();
        PVpointT point = PVpointT::Init(mouse->x, mouse->y);
        if (PVbaseC* near = plot ? nearestTrace(plot, point, inPlotUnits) : nullptr) target = near, at = point;
    }
    PVvalT graphical;
    if (target->Get("IsGraphicalTrace", graphical) && graphical.AsInt() == 1) {
        call("markerGraphicalTraceNotSupported");
        return PVopErrorE;
    }
    // The search type goes with the making, so that the one undo step of the placing makes the same
    // marker again on redo.
    IterIdC made;
    if (!target->GetNew("TraceMarker", made, creationList(at, document, type), PVvalT::Null()) ||
        !made.IsValid() || !made.GetObject())
        return PVopNullE;
    PVbaseC* marker = made.GetObject();
    if (auto* m = dynamic_cast<PVtraceMarkerC*>(marker);
        m && (type == PeakE || type == ValleyE) && m->GetSearchType() != type)
        call(type == PeakE ? "markerPeakNotSupported" : "markerValleyNotSupported");
    showPlaced(marker);
    // The marker is placed and is a change of the document, window or not.
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    AvalT* prompt = takePrompt(context);
    if (!window) {
        aval_free_value(prompt);
        return PVopErrorE;
    }
    auto* w = dynamic_cast<PVwinC*>(window);
    if (prompt && w && w->WinInst())
        call("pvsMarkerCancelCB",
             {aval_create_null(), prompt, aval_dup_value(static_cast<const AvalT*>(w->WinInst())),
              pvs_make_zsl_id_value(made)});
    else
        aval_free_value(prompt);
    setCursor(window, kNormalCursor);
    return PVopCancelE;
}

bool validTrace(PVtraceC* trace) {
    PVvalT graphical;
    if (!trace || (trace->Get("IsGraphicalTrace", graphical) && graphical.AsInt() == 1)) return false;
    PVexpressC* e = trace->Expression();
    return e && e->ValidateHandle();
}

std::vector<PVtraceC*> tracesOf(PVbaseC* plot) {
    std::vector<PVtraceC*> out;
    IterIdC it;
    for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it))
        if (auto* t = dynamic_cast<PVtraceC*>(it.GetObject()); t && !t->IsDeleted()) out.push_back(t);
    return out;
}

std::vector<PVbaseC*> innerPlotsOf(PVbaseC* stack) {
    std::vector<PVbaseC*> out;
    IterIdC it;
    for (int more = stack->GetFirst("Plot", it); more; more = stack->GetNext(it))
        if (PVbaseC* plot = it.GetObject()) out.push_back(plot);
    return out;
}

// Compares the traces with the reference by X axis and independent variable: other axes refuse the
// marker, other variables warn and let it be placed.
bool checkAgainst(PVtraceC* reference, const std::vector<PVtraceC*>& traces, const char* which) {
    for (PVtraceC* t : traces) {
        if (t == reference) continue;
        if (!(t->XaxisName() == reference->XaxisName())) {
            call("linemarkermultiAxisUpdated");
            return false;
        }
        if (!(t->GetIndepVarName(0) == reference->GetIndepVarName(0))) {
            call("pvsLineMarkerAddedToPlotWithDifferentIndepNames",
                 {aval_copy_string(reference->GetIndepVarName(0).c_str()), aval_copy_string(which)});
            return true;
        }
    }
    return true;
}

bool checkPlot(PVbaseC* plot) {
    std::vector<PVtraceC*> counted;
    for (PVtraceC* t : tracesOf(plot))
        if (validTrace(t)) counted.push_back(t);
    return counted.empty() || checkAgainst(counted.front(), counted, "first");
}

bool checkStackedPlot(PVbaseC* stack) {
    const std::vector<PVbaseC*> plots = innerPlotsOf(stack);
    if (plots.empty()) {
        call("linemarkerstackedplotNotSupported");
        return false;
    }
    // The first trace of each inner plot stands for it; the last inner plot's is the reference.
    std::vector<PVtraceC*> firsts;
    for (PVbaseC* plot : plots) {
        const std::vector<PVtraceC*> traces = tracesOf(plot);
        if (!traces.empty() && validTrace(traces.front())) firsts.push_back(traces.front());
    }
    return firsts.empty() || checkAgainst(firsts.back(), firsts, "last");
}

// The page point in the plot's own units, through the view its view owner shows.
bool intoPlot(PVbaseC* plot, PVpointT& p) {
    PVvoC* owner = opdefs_inner_view_owner(plot);
    PVvalT view;
    if (!owner || !owner->Get("ActiveView", view) || !view.GetView()) return false;
    p = view.GetView()->ExtentToPort(p);
    return true;
}

bool noLineMarkerPlot(int32_t type) {
    for (int32_t t : kNoLineMarkerPlots)
        if (t == type) return true;
    return false;
}

int32_t tracesSpanned(PVbaseC* marker) {
    PVvalT n;
    return marker && marker->Get("NumberOfTraces", n) ? n.AsInt() : 0;
}

} // namespace

PVopResultE opdefs_marker_prompt(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context) {
    const bool prompt = pvs_get_default(kMarkerType, "MkrSelectPrompt").AsInt() != 0;
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    setCursor(window, kMarkerCursor);
    AvalT* dialog =
        prompt ? pvs_call_script("PVS_ZSL", "pvs_marker_selectprompt_dialog", {}).release() : nullptr;
    if (context && *context) {
        aval_free_value((*context)->editObject);
        (*context)->editObject = dialog;
    } else {
        aval_free_value(dialog);
    }
    return PVopNullE;
}

PVopResultE opdefs_insert_marker_new(PVobjC* d, MouseInC* m, ActionInC* a, KeyInC* k, OpContextT** c) {
    return insertMarker(d, m, a, k, c, NormalE);
}

PVopResultE opdefs_insert_marker_new_peak(PVobjC* d, MouseInC* m, ActionInC* a, KeyInC* k, OpContextT** c) {
    return insertMarker(d, m, a, k, c, PeakE);
}

PVopResultE opdefs_insert_marker_new_valley(PVobjC* d, MouseInC* m, ActionInC* a, KeyInC* k, OpContextT** c) {
    return insertMarker(d, m, a, k, c, ValleyE);
}

PVopResultE opdefs_insert_marker_new_max(PVobjC* d, MouseInC* m, ActionInC* a, KeyInC* k, OpContextT** c) {
    return insertMarker(d, m, a, k, c, MaxE);
}

PVopResultE opdefs_insert_marker_new_min(PVobjC* d, MouseInC* m, ActionInC* a, KeyInC* k, OpContextT** c) {
    return insertMarker(d, m, a, k, c, MinE);
}

PVopResultE opdefs_insert_marker_new_line(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    if (!mouse) return PVopNullE;
    PVbaseC* target = lastSelected();
    if (!target) return PVopNullE;
    PVpointT p = PVpointT::Init(mouse->x, mouse->y);
    const int32_t type = target->GoTypeId();
    // Without a context there is no view to place the marker in: nothing is placed, and the tool says
    // so by waiting.
    if ((type == kPlotType || type == kStackedPlotType) && !opdefs_current_entry()) return PVopErrorE;
    if (type == kPlotType) {
        if (!intoPlot(target, p) || !checkPlot(target)) return PVopNullE;
    } else if (type == kStackedPlotType) {
        if (!checkStackedPlot(target)) return PVopNullE;
        const std::vector<PVbaseC*> plots = innerPlotsOf(target);
        if (plots.empty() || !intoPlot(plots.front(), p)) return PVopNullE;
    } else if (type == kTraceType) {
        PVbaseC* plot = dynamic_cast<PVtraceC*>(target) ? dynamic_cast<PVtraceC*>(target)->Plot() : nullptr;
        PVbaseC* stack = plot ? plot->OwnerLink() : nullptr;
        if (stack && stack->GoTypeId() == kStackedPlotType) {
            if (!checkStackedPlot(stack)) return PVopNullE;
        } else if (plot && plot->GoTypeId() == kPlotType) {
            if (!checkPlot(plot)) return PVopNullE;
        } else {
            call("linemarkerotherplotNotSupported");
            return PVopNullE;
        }
    } else if (noLineMarkerPlot(type)) {
        call("linemarkerotherplotNotSupported");
        return PVopNullE;
    }
    IterIdC made;
    if (!target->GetNew("LineMarker", made, creationList(p, document, kLineMarkerSearch), PVvalT::Null()) ||
        !made.IsValid() || !made.GetObject())
        return PVopNullE;
    PVbaseC* marker = made.GetObject();
    const int32_t most = pvs_get_default(kMarkerType, "LineMkrMaxTraceNumber").AsInt();
    if (most < tracesSpanned(marker)) call("linemarkerlargeTraceSupported", {aval_copy_integer(most)});
    showPlaced(marker);
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    if (AvalT* prompt = takePrompt(context)) call("api_dlg_unmanage", {prompt});
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    setCursor(window, kNormalCursor);
    return PVopCancelE;
}
