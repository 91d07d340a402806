/*
 * Shows and removes the tool tip that reads plot values under the pointer. A switch stored on the
 * document decides whether the readout runs; the enable, disable and toggle commands write it, and
 * the readout checks it on each call. The readout finds the plot under the pointer, brings the
 * point into the plot's units where needed and leaves the display to the plot.
 */
#include "command/opdefs_value_tool_tip_ops.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "model/PVgocC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinC.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <QToolTip>

namespace {

constexpr const char* kSwitch = "ValueToolTipsEnabled";
// Rectangular, polar, Smith and antenna plots read their data under the pointer; list, slider and
// stacked plots have no point to read.
constexpr int32_t kReadoutPlots[] = {9, 10, 11, 35};

// A document that does not supply the property counts as switched off.
bool switchedOn(PVobjC* document) {
    PVvalT on;
    return document->Get(kSwitch, on) && on.AsInt() != 0;
}

void setSwitch(PVobjC* document, int32_t on) {
    document->Set(kSwitch, PVvalT::InitInt(on));
}

// Accepts null, so the results of the container and owner lookups can be passed in unchecked.
bool readsValues(const PVbaseC* plot) {
    if (!plot) return false;
    for (int32_t type : kReadoutPlots)
        if (plot->GoTypeId() == type) return true;
    return false;
}

// Qt's own tip is hidden whatever the window's class, even for a null window, since hideText is
// static and needs no widget.
void removeToolTip(PVwinBaseC* window) {
    if (auto* w = dynamic_cast<PVwinC*>(window)) w->ClearToolTip();
    QToolTip::hideText();
}

// Removes the event window's tool tip when there is a context and a window; false without a window.
bool removeEventToolTip(const MouseInC* mouse, const ActionInC* action, const KeyInC* key) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return false;
    removeToolTip(window);
    return true;
}

} // namespace

PVopResultE opdefs_display_dynamic_readout(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT**) {
    if (!document || !mouse) return PVopErrorE;
    const PVctxEntryT* entry = opdefs_current_entry();
    // While the switch is off the command cancels here, before any window or plot is looked up.
    if (!switchedOn(document) || !entry) return PVopCancelE;
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    PVgocC* container = opdefs_hit_container(*entry);
    // Over a plot the context is the plot itself, its point in page units; inside its inner page the
    // point is in the plot's own units already.
    const bool onPlot = readsValues(container);
    // When the hit container is not a readout plot itself, its application owner is tried; that
    // may be null or another kind of object, hence the second readsValues test.
    PVbaseC* plot = onPlot ? container : container ? container->FindApplicationOwner() : nullptr;
    if (readsValues(plot) && entry->MainView()) {
        // Starts as the raw mouse position and is converted only over the plot itself; if no inner
        // view can be had, the raw point is passed on.
        PVpointT at = PVpointT::Init(mouse->x, mouse->y);
        PVvalT inner;
        PVvoC* inside = onPlot ? opdefs_inner_view_owner(plot) : nullptr;
        if (inside && inside->Get("ActiveView", inner) && inner.GetView())
            at = inner.GetView()->ExtentToPort(at);
        PVvalT point = PVvalT::InitPoint(at);
        PVvalT view = PVvalT::InitView(*entry->MainView());
        PVvalT owner = PVvalT::InitGo(window);
        // The list is built from the addresses of the three locals above, in the order point,
        // view, window.
        PVvalT::ListT items{&point, &view, &owner};
        plot->Set("ValueToolTipDisplay", PVvalT::InitList(items));
        return PVopNullE;
    }
    // The pointer is not over a readable plot, so a tip left from an earlier position has to go.
    removeToolTip(window);
    return PVopNullE;
}

PVopResultE opdefs_enable_value_tool_tip(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    setSwitch(document, 1);
    return PVopNullE;
}

PVopResultE opdefs_disable_value_tool_tip(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT**) {
    if (!document) return PVopErrorE;
    // Written before the checks below, so the readout is off even when the command returns
    // PVopCancelE or PVopErrorE.
    setSwitch(document, 0);
    if (!opdefs_current_entry()) return PVopCancelE;
    return removeEventToolTip(mouse, action, key) ? PVopNullE : PVopErrorE;
}

PVopResultE opdefs_toggle_value_tool_tip(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT**) {
    if (!document) return PVopErrorE;
    if (!switchedOn(document)) {
        setSwitch(document, 1);
        return PVopNullE;
    }
    setSwitch(document, 0);
    // Unlike the disable command, a missing context or window does not change the result here: the
    // switch has been flipped, and PVopNullE is returned.
    if (opdefs_current_entry()) removeEventToolTip(mouse, action, key);
    return PVopNullE;
}
