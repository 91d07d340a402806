/*
 * Collects the vertices of a polyline or polygon in the op context's polyPoints while a drag shows
 * the segment being entered. startEntry makes an empty list and arms the drag, so it has to run
 * before opdefs_poly_segment, which does nothing without both. Each finished segment then adds a
 * vertex, draws its line and arms the drag again. The redraw and erase operations walk the same
 * list, so it must outlive the erasing; opdefs_poly_action and opdefs_poly_clean free it at the
 * end.
 */
#include "command/opdefs_poly_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_ops.h"
#include "command/opdefs_drag_support.h"
#include "model/DragC.h"
#include "system/ActionInC.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"

#include <vector>

namespace {

constexpr int32_t kRubberSegment = 0x18019;
constexpr int32_t kEntryFlags =
    DragC::StartOnClickE | DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::EndOnDoubleClickE;
// Segments after the first can start on a plain pointer move instead of a click, so the entry
// continues from the vertex just placed.
constexpr int32_t kSegmentFlags =
    DragC::StartOnDragE | DragC::StartOnMoveE | DragC::EndOnDragStopE | DragC::EndOnDoubleClickE;

// Zooms and view windows: the entry goes on through them.
bool isViewAction(int32_t command) {
    // Both ranges include their ends: command 50 leaves the entry running, while 51 makes
    // opdefs_poly_action erase and cancel it.
    return (command >= 40 && command <= 50) || (command >= 130 && command <= 134);
}

template <typename Fn> void forEachView(const PVcontextT& context, Fn fn) {
    for (const PVctxEntryT& entry : context)
        if (PVviewC* view = entry.MainView()) fn(*view);
}

// The op context owns the list through a raw pointer. Setting it to null makes a second call
// harmless and tells the other operations that no entry is in progress.
void freePoints(OpContextT& c) {
    delete c.polyPoints;
    c.polyPoints = nullptr;
}

// Erases the committed lines in the main views of the drag context but keeps the vertices, so
// freeing them is left to the caller. Three vertices give two lines; an empty list or a single
// vertex gives none.
PVopResultE eraseSegments(OpContextT** context) {
    const std::vector<PVpointT>* points = context && *context ? (*context)->polyPoints : nullptr;
    if (!points) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    forEachView(*current, [points](PVviewC& view) {
        for (size_t i = 1; i < points->size(); ++i)
            view.EraseLine((*points)[i - 1], (*points)[i]);
    });
    return PVopNullE;
}

PVobjC* documentOf(PVobjC* document) {
    PVcontextT* current = opdefs_drag_context();
    return document ? document : current ? current->front().document : nullptr;
}

// Common start of both entries. With mask set, the drag freezes at its start and the snap is
// switched off; otherwise the insert snap is installed.
PVopResultE startEntry(bool mask, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    OpContextT& c = **context;
    if (!c.drag) c.drag = new DragC();
    // An earlier list must go before the new one is assigned, or it would leak. The drag object,
    // in contrast, is reused when there is one.
    freePoints(c);
    c.polyPoints = new std::vector<PVpointT>();
    c.drag->AddImage(kRubberSegment, PVpointT(), PVpointT());
    int32_t flags = kEntryFlags;
    if (mask) {
        flags |= DragC::FreezeOnDragStartE;
        // Restoring is requested only when opdefs_drag_snap_off reports true for the front
        // document.
        if (opdefs_drag_snap_off(current->front().document)) flags |= DragC::RestoreSnapE;
    }
    if (PVviewC* view = current->front().MainView()) c.drag->Arm(flags, *view);
    // Lets the committed lines be drawn again from the stored vertices, since the drag image
    // covers just the current segment.
    c.redraw = opdefs_poly_update_graphics;
    if (!mask) opdefs_install_insert_snap(mouse, action, key);
    return PVopPushDragCmdE;
}

} // namespace

PVopResultE opdefs_poly_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    return startEntry(false, mouse, action, key, context);
}

PVopResultE opdefs_poly_trace_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context) {
    return startEntry(true, mouse, action, key, context);
}

PVopResultE opdefs_poly_segment(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    OpContextT& c = **context;
    // Vertices come only from the end of a rubber segment, which a mouse event reports.
    if (!mouse || !c.drag || !c.polyPoints) return PVopNullE;
    std::vector<PVpointT>& points = *c.polyPoints;
    // The first segment supplies two vertices, later ones one each. Dragging from (1,1) to (4,1)
    // stores both points; a next drop at (4,5) adds only that point and draws (4,1) to (4,5).
    if (points.empty()) points.push_back(c.drag->startPoint);
    // A copy, not a reference: push_back may move the vector's storage, and the old last vertex is
    // still needed for the line and the drag image.
    const PVpointT previous = points.back();
    const PVpointT vertex = c.drag->dropPoint;
    points.push_back(vertex);
    forEachView(*current, [&](PVviewC& view) { view.DrawLine(previous, vertex); });
    PVvalT restore;
    c.drag->Get("RestoreSnapGrid", restore);
    c.drag->AddImage(kRubberSegment, previous, vertex);
    int32_t flags = kSegmentFlags;
    // A pending snap restore is carried over to the next segment: the snap is set off again and
    // the flag passed on, so that the whole entry runs without it. Otherwise the insert snap is
    // installed anew for this segment.
    if (restore.AsInt() != 0) {
        if (PVobjC* document = current->front().document) document->Set("SnapEnabled", PVvalT::InitInt(0));
        flags |= DragC::RestoreSnapE;
    } else {
        opdefs_install_insert_snap(mouse, action, key);
    }
    if (PVviewC* view = current->back().MainView()) c.drag->Arm(flags, *view);
    return PVopPushDragCmdE;
}

PVopResultE opdefs_poly_update_graphics(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    const std::vector<PVpointT>* points = (*context)->polyPoints;
    if (!points) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    forEachView(*current, [points](PVviewC& view) {
        for (size_t i = 1; i < points->size(); ++i)
            view.DrawLine((*points)[i - 1], (*points)[i]);
    });
    return PVopNullE;
}

// The page sizes are updated even when nothing was erased; the result is that of the erasing.
// Without a document, the one at the front of the drag context is used.
PVopResultE opdefs_poly_erase(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    const PVopResultE result = eraseSegments(context);
    opdefs_drag_update_page_sizes(documentOf(document));
    return result;
}

PVopResultE opdefs_poly_trace_erase(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    return eraseSegments(context);
}

// An action other than a view action ends the entry. The lines are erased first because that needs
// the vertices; the list is freed last, after the drag clean-up.
PVopResultE opdefs_poly_action(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context) {
    if (!action || !document) return PVopErrorE;
    if (isViewAction(action->command)) return PVopNullE;
    eraseSegments(context);
    opdefs_drag_update_page_sizes(document);
    opdefs_drag_cleanup(document, mouse, action, key, context);
    if (context && *context) freePoints(**context);
    return PVopCancelPushE;
}

// Drops the vertices without erasing their lines, unlike opdefs_poly_action.
PVopResultE opdefs_poly_clean(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context) {
    if (context && *context) freePoints(**context);
    opdefs_drag_cleanup(document, mouse, action, key, context);
    return PVopNullE;
}
