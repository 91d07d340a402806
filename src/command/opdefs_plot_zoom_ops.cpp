/*
 * Autoscales plots, zooms them at a point or to a dragged rectangle, and adds a probed trace to a
 * selected plot. The zoom init commands clear the selection, make plots temporarily selectable and
 * open a dialog; opdefs_action_on_plot_info_dialog takes back the selectability and closes the
 * dialog. The zooms share one template that opens the transaction, converts page coordinates for
 * each plot and leaves the set and its record to opdefs_change_selected_plot. Autoscale and the
 * trace command act on a fitting selection at once and open a dialog only when they find none.
 */
#include "command/opdefs_plot_zoom_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "model/DragC.h"
#include "model/TransactionC.h"
#include "model/pvs_object_access.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <algorithm>
#include <optional>

namespace {

// These numbers serve both as the operation in the item's call context and as the mode of the undo
// snapshots.
constexpr int32_t kZoomIn2Command = 148;
constexpr int32_t kZoomOut2Command = 149;
constexpr int32_t kZoomRectCommand = 150;
const char* const kAutoscaleName = "Auto-scale";
const char* const kZoomInName = "Zoom In X 2";
const char* const kZoomOutName = "Zoom Out X 2";
const char* const kZoomRectName = "Plot Zoom";
const char* const kAddTraceName = "SelectPlotAndAddTrace";

// Plots whose inner page has units of its own: the zoom point or rectangle is converted into them.
bool convertsPoint(int32_t type) {
    return type == 9 || type == 10 || type == 11 || type == 35 || type == 36;
}

// Plots, polar plots, Smith charts, list plots, stacked, antenna and slider plots take a probed trace.
bool takesTrace(int32_t type) {
    return (type >= 9 && type <= 13) || type == 35 || type == 36;
}

// Null when there is no current entry or it has no undo stack; begin and end then do nothing, and
// commands run without undo.
TransactionC* history() {
    PVctxEntryT* entry = opdefs_current_entry();
    return entry ? entry->undoStack : nullptr;
}

// Each begin needs an end, or a Clear, with the same name on every way out.
void begin(const char* name) {
    if (TransactionC* h = history()) h->Begin(StringC(name));
}

void end(const char* name) {
    if (TransactionC* h = history()) h->End(StringC(name));
}

void unselectAll(PVobjC* document) {
    if (document) document->Set("UnselectAll", PVvalT::Null());
}

// The inner active view of a point-converted plot; nullopt when the plot has none.
std::optional<PVviewC> innerView(PVbaseC* object) {
    PVvoC* inner = opdefs_inner_view_owner(object);
    PVvalT view;
    if (!inner || !inner->Get("ActiveView", view) || !view.GetView()) return std::nullopt;
    // Returned by value, because the view is reached through a local value that is gone after the
    // return.
    return *view.GetView();
}

// Zooms every selected object by the property; the value is made for each object from the page's
// point or rectangle. Error when a point-converted plot has no active inner view.
template <typename MakeValue>
PVopResultE zoomSelected(PVobjC* document, const char* property, int32_t commandId, const char* undoName,
                         bool markEach, MakeValue makeValue) {
    if (!opdefs_current_entry()) return PVopCancelE;
    TransactionC* h = history();
    // Read before begin, which would make the history open in any case. Inside a transaction
    // someone else opened, the step is ended and not cleared.
    const bool outermost = h && !h->IsOpen();
    begin(undoName);
    // One copy of the context list, taken before the walk, serves the records of all the items.
    const PVvalT contexts = opdefs_context_list_copy();
    bool changed = false, failed = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        PVbaseC* object = opdefs_selected_item_object(item);
        const int32_t type = object ? object->GoTypeId() : 0;
        // Stays null for types that need no conversion, so makeValue must accept null and then use
        // the page value as it is.
        const PVviewC* view = nullptr;
        // Declared outside the if so that the view pointer taken from it is still valid when
        // makeValue runs.
        std::optional<PVviewC> inner;
        if (convertsPoint(type)) {
            inner = innerView(object);
            // Sets failed and returns false, which ends the walk. Plots zoomed before this one
            // keep their change and their undo records.
            if (!inner) return !(failed = true);
            view = &*inner;
        }
        bool recorded = false;
        // The value is made anew for each plot, since the same page point falls on different units
        // in each inner view.
        opdefs_change_selected_plot(item, property, makeValue(view), commandId, contexts, history(), &recorded);
        // Goes by recorded and not by the returned answer, because a set can be accepted and still
        // change nothing.
        if (recorded) {
            changed = true;
            if (markEach && document) document->Set("PVOstateSet", PVvalT::InitInt(1));
        }
        return true;
    });
    // The transaction opened is closed on the error way out too, so the history stays balanced. A zoom
    // that changed nothing (a plot that refused it with a message) leaves no empty step to undo.
    if (!changed && outermost)
        h->Clear(StringC(undoName));
    else
        end(undoName);
    // The error return comes before the unselect, so the selection stays as it was.
    if (failed) return PVopErrorE;
    if (changed && document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    unselectAll(document);
    // PVopCancelE also ends a zoom that succeeded; only PVopErrorE tells of a failure.
    return PVopCancelE;
}

PVopResultE zoomPoint(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context,
                      bool in) {
    if (!context || !*context) return PVopCancelE;
    // The point is copied once in page coordinates and used for every selected plot.
    const PVpointT hit = (*context)->hitPoint;
    if (!opdefs_current_entry()) return PVopCancelE;
    const PVopResultE result =
        zoomSelected(document, in ? "ZoomInPoint" : "ZoomOutPoint", in ? kZoomIn2Command : kZoomOut2Command,
                     in ? kZoomInName : kZoomOutName, false, [&](const PVviewC* view) {
                         return PVvalT::InitPoint(view ? view->ExtentToPort(hit) : hit);
                     });
    // The dialog closes and the plots' selectability comes back on the error way out too.
    opdefs_action_on_plot_info_dialog(document, mouse, action, key, context);
    // The zoom's own result is returned, not the PVopNullE that closing the dialog gives.
    return result;
}

PVopResultE askForAPlot(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                        const char* dialog) {
    // The old selection is dropped before the dialog opens, so the plots to zoom are picked
    // afresh.
    unselectAll(document);
    opdefs_make_plots_selectable(document);
    opdefs_call_with_window_instance(dialog, mouse, action, key);
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_plot_autoscale(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    if (!opdefs_current_entry()) return PVopCancelE;
    const PVvalT contexts = opdefs_context_list_copy();
    begin(kAutoscaleName);
    bool changed = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        // Other selected objects are skipped without stopping the walk, so a mixed selection still
        // autoscales its plots.
        if (!opdefs_is_page_plot(opdefs_selected_item_type(item))) return true;
        // The answer counts here, not whether a record was kept: a plot that accepts autoscale
        // without changing is still handled, and no dialog is opened for it. The commandId 0
        // leaves the item's operation alone.
        if (opdefs_change_selected_plot(item, "AutoscaleOnOff", PVvalT::InitInt(1), 0, contexts, history()))
            changed = true;
        return true;
    });
    if (changed) {
        if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
        opdefs_action_on_plot_info_dialog(document, mouse, action, key, context);
        end(kAutoscaleName);
        unselectAll(document);
        return PVopCancelE;
    }
    // Reached when no selected plot accepted the change; the transaction is closed before the
    // dialog takes over.
    end(kAutoscaleName);
    opdefs_make_plots_selectable(document);
    opdefs_call_with_window_instance("pvs_autoscale_plot_info_dialog", mouse, action, key);
    return PVopNullE;
}

PVopResultE opdefs_plot_zoom_init(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT**) {
    return askForAPlot(document, mouse, action, key, "pvs_zoomplotpoint_plot_info_dialog");
}

PVopResultE opdefs_plot_zoom_rect_init(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT**) {
    return askForAPlot(document, mouse, action, key, "pvs_zoomplotrect_plot_info_dialog");
}

PVopResultE opdefs_plot_zoom_in2(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context) {
    return zoomPoint(document, mouse, action, key, context, true);
}

PVopResultE opdefs_plot_zoom_out2(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    return zoomPoint(document, mouse, action, key, context, false);
}

PVopResultE opdefs_plot_zoom_rect(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    const DragC* drag = context && *context ? (*context)->drag : nullptr;
    if (!mouse || !drag) return PVopCancelE;
    // A rectangle dragged in any direction: top above bottom, left of right.
    const PVpointT a = drag->startPoint, b = drag->dropPoint;
    // The order is smaller y, smaller x, larger y, larger x. A drag from x 8, y 2 to x 3, y 6
    // gives 2, 3, 6, 8, the same as the drag the other way.
    const PVrectT rect =
        PVrectT::Init(std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x));
    // Passing true marks the document's state after each changed plot as well as once at the end.
    return zoomSelected(document, "ZoomInRect", kZoomRectCommand, kZoomRectName, true, [&](const PVviewC* view) {
        return PVvalT::InitRect(view ? view->ExtentRectToPort(rect) : rect);
    });
}

PVopResultE opdefs_select_plot_and_add_trace(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                             OpContextT** context) {
    if (!opdefs_current_entry()) return PVopCancelE;
    begin(kAddTraceName);
    bool added = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        // Tests with takesTrace and not opdefs_is_page_plot, so a plot of type 12 qualifies too.
        if (!takesTrace(opdefs_selected_item_type(item))) return true;
        pvs_call_script("PVS_ZSL", "pvsProbeCircuitAddTraceToSelectedPlot", {});
        added = true;
        // Stops at the first plot that fits, so the script runs once however many plots are
        // selected.
        return false;
    });
    if (added) {
        opdefs_action_on_plot_info_dialog(document, mouse, action, key, context);
        end(kAddTraceName);
        return PVopCancelE;
    }
    end(kAddTraceName);
    opdefs_call_with_window_instance("pvsProbeCircuitSelectPlotPromptDialog", mouse, action, key);
    return PVopNullE;
}

// Only plots carrying the temporary flag are changed back, so commands that ran without a dialog
// can call this too. When no event has a window handle, the flags are still restored but the
// script is not called.
PVopResultE opdefs_action_on_plot_info_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                              OpContextT**) {
    opdefs_restore_plot_selectability(document);
    opdefs_call_with_window_instance("pvsPlotZoomCloseInfoDialog", mouse, action, key);
    return PVopNullE;
}
