/*
 * Zooms either the window's view or the inner view of a selected plot. The window operations set
 * zoom, port or scroll bars on the view owner of the current window entry and issue no drawing
 * calls themselves. Zooming a selected plot by a factor changes the plot's own view, then repaints
 * its page through a view composed of the window view and the plot view. Because such changes can
 * rebuild the context, zoomSelected fetches the entry again before it draws. PVopCancelE is the
 * usual answer, also after success.
 */
#include "command/opdefs_zoom_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_window_entry.h"
#include "model/DragC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <algorithm>

namespace {

constexpr double kZoomIn = 2.0;
constexpr double kZoomOut = 0.5;
constexpr double kActualSize = 1.0;

// A missing entry or view owner makes this a no-op with the same answer.
PVopResultE zoomWindowView(double factor) {
    if (PVctxEntryT* entry = opdefs_window_entry(); entry && entry->ViewOwner())
        entry->ViewOwner()->Set("ActiveZoom", PVvalT::InitReal(factor));
    return PVopCancelE;
}

// The box between the drag's start and drop points, top above bottom and left of right; false without
// a drag.
bool dragBox(const OpContextT* context, PVrectT& out) {
    const DragC* drag = context ? context->drag : nullptr;
    if (!drag) return false;
    const PVpointT a = drag->startPoint, b = drag->dropPoint;
    // Sorting each axis allows a drag in any direction: from (30, 80) to (10, 20) gives top 20,
    // left 10, bottom 80, right 30.
    out = PVrectT::Init(std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x));
    return true;
}

void redrawDocument(PVobjC* document) {
    if (!document) return;
    document->Set("EraseAll", PVvalT::Null());
    document->Set("DrawAll", PVvalT::Null());
}

// Zooms the selected object's inner view by the factor and redraws it in the window view.
PVopResultE zoomSelected(MouseInC* mouse, ActionInC* action, KeyInC* key, double factor) {
    if (!opdefs_event_window(mouse, action, key)) return PVopCancelE;
    PVctxEntryT* entry = opdefs_window_entry();
    PVbaseC* selected = entry ? opdefs_selected_object(*entry) : nullptr;
    if (!selected) return PVopCancelE;
    PVvoC* inner = opdefs_inner_view_owner(selected);
    if (!inner) return PVopErrorE;
    const bool zoomingOut = factor < 1.0;
    // The old page is erased at its old scale, before the zoom is set: after zooming out, the
    // smaller drawing would not cover it.
    if (zoomingOut) inner->EraseActivePage();
    inner->Set("ActiveZoom", PVvalT::InitReal(factor));
    int32_t pageId = 0;
    PVvalT view;
    // Read after the zoom is set, so that view holds the new scale.
    if (!opdefs_active_page_view(inner, pageId, view)) return PVopErrorE;
    if (zoomingOut) {
        // Zooming out leaves the plot's own context; with only the window's context left there is
        // nothing to redraw in.
        PVpointT origin;
        if (!PVsysC::Root()->PopContext(origin)) return PVopCancelE;
    }
    // The pop above may have changed the front entry; from here on the drawing needs the main view
    // of whatever context is now current.
    entry = opdefs_window_entry();
    if (!entry || !entry->MainView()) return PVopCancelE;
    PVpageOwnerC* pages = opdefs_inner_page_owner(selected);
    if (!pages) return PVopErrorE;
    if (PVbaseC* owner = inner->GetOwner()) owner->Set("ScrollBars", PVvalT::Null());
    PVviewC composed(*entry->MainView(), *view.GetView());
    // Clearing runs with the composed view's own clip setting; the extent clip goes off just for
    // drawing the kids.
    opdefs_clear_page_view(pages, pageId, &composed);
    composed.SetExtentClip(false);
    opdefs_draw_page_kids(pages, pageId, &composed);
    if ((entry = opdefs_window_entry())) opdefs_clear_selection(*entry);
    return PVopCancelE;
}

} // namespace

PVopResultE opdefs_zoom_in_x2(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return zoomWindowView(kZoomIn);
}

PVopResultE opdefs_zoom_out_x2(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return zoomWindowView(kZoomOut);
}

PVopResultE opdefs_zoom_scale1(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Needs no factor: the view owner is told to go to its default zoom.
    if (PVctxEntryT* entry = opdefs_window_entry(); entry && entry->ViewOwner())
        entry->ViewOwner()->Set("ActiveToDefaultZoom", PVvalT::Null());
    return PVopCancelE;
}

PVopResultE opdefs_zoom_box(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    PVrectT box;
    // The mouse is only tested for presence; the box comes from the drag alone.
    if (!mouse || !dragBox(context ? *context : nullptr, box)) return PVopCancelE;
    PVctxEntryT* entry = opdefs_window_entry();
    // The view change rebuilds the window's context: the entry is not used after it.
    PVvoC* owner = entry ? entry->ViewOwner() : nullptr;
    if (!owner) return PVopCancelE;
    owner->Set("Port", PVvalT::InitRect(box));
    owner->Set("ScrollBars", PVvalT::Null());
    // Answered only once the port is set; without a mouse, drag or view owner the operation
    // cancels above.
    return PVopDoKeyE;
}

PVopResultE opdefs_zoom_all(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    PVctxEntryT* entry = opdefs_window_entry();
    if (!document || !entry || !entry->activePage || !entry->ViewOwner() || !entry->MainView())
        return PVopCancelE;
    PVvalT box;
    // The page is handed the main view along with the request for its box. If it gives no box, the
    // port stays as it was.
    if (!entry->activePage->Get("ZoomAllPageBbox", box, PVvalT::InitView(*entry->MainView())))
        return PVopCancelE;
    PVvoC* owner = entry->ViewOwner();
    owner->Set("Port", box);
    owner->Set("ScrollBars", PVvalT::Null());
    // A missing event window skips this reset, but the zoom stands.
    if (PVwinBaseC* window = opdefs_event_window(mouse, action, key))
        window->Set("ResetLastNamedView", PVvalT::InitInt(1));
    return PVopCancelE;
}

PVopResultE opdefs_zoom_in_x2_selected(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT**) {
    return zoomSelected(mouse, action, key, kZoomIn);
}

PVopResultE opdefs_zoom_out_x2_selected(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT**) {
    return zoomSelected(mouse, action, key, kZoomOut);
}

PVopResultE opdefs_zoom_scale1_selected(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    if (entry->window) entry->window->Set("Zoom", PVvalT::InitReal(kActualSize));
    redrawDocument(document);
    // The redraw may have replaced the entry, so the one from above is not reused.
    if ((entry = opdefs_window_entry())) opdefs_clear_selection(*entry);
    return PVopCancelE;
}

PVopResultE opdefs_zoom_box_selected(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                     OpContextT** context) {
    PVrectT box;
    if (!mouse || !dragBox(context ? *context : nullptr, box)) return PVopCancelE;
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    redrawDocument(document);
    opdefs_clear_selection(*entry);
    return PVopDoKeyE;
}

PVopResultE opdefs_zoom_all_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopCancelE;
}
