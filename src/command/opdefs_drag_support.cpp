/*
 * Shows a drag's images over the page, takes them off again, and passes mouse events to the drag
 * controller together with the root's current context. Frames are drawn in exclusive-or mode, so
 * drag.imagesShown has to agree with what is on the page: one draw too many or too few leaves a
 * stray frame. The hand-off therefore removes the frame, lets DragC::HandOff act, and draws it
 * again where needed; deleting the drag removes it too. The remaining functions are small steps
 * around insertions and edits, such as the snap script, adding an object with its undo record, and
 * switching off the snap grid.
 */
#include "command/opdefs_drag_support.h"

#include "command/DragViewPainterC.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "model/DragC.h"
#include "model/PVgocC.h"
#include "system/MouseInC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"

namespace {

// Context flag word of a drag that froze the context stack.
constexpr int32_t kContextFrozen = 8;
constexpr int32_t kNormalMode = 0;
constexpr int32_t kXorMode = 1;

// Draws the images in exclusive-or mode, so that drawing the same frame again takes it off the page.
void drawFrame(const DragC& drag, const PVcontextT& context) {
    const int32_t color = PVbaseC::GlobalDefault("HighliteLineColor").AsInt();
    const int32_t type = PVbaseC::GlobalDefault("HighliteLineType").AsInt();
    const int32_t width = PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
    for (const PVctxEntryT& entry : context) {
        PVviewC* view = entry.MainView();
        if (!view || !view->HasDrawableDevice()) continue;
        view->SetLineType(type);
        view->SetLineWidth(width);
        view->SetForegroundColor(color);
        view->SetDrawMode(kXorMode);
        view->SetExtentClip(false);
        view->BeginDrawBatch();
        DragViewPainterC painter(*view);
        drag.DrawImages(painter);
        view->EndDrawBatch();
        // Only the draw mode is put back; line type, width, color and extent clip stay as set
        // above. Left in exclusive-or mode, later drawing in this view would mix with what lies
        // beneath it.
        view->SetDrawMode(kNormalMode);
    }
}

// Shows the images at their place; a frame shown before is taken off first.
void showImages(DragC& drag, const PVcontextT& context) {
    // This draw erases only if the images have not moved since the frame was drawn.
    if (drag.imagesShown) drawFrame(drag, context);
    drag.imagesShown = !drag.Images().empty();
    if (drag.imagesShown) drawFrame(drag, context);
}

void hideImages(DragC& drag, const PVcontextT& context) {
    if (drag.imagesShown) drawFrame(drag, context);
    drag.imagesShown = false;
}

} // namespace

PVcontextT* opdefs_drag_context() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    // An empty context counts as none, so opdefs_drag_hand_off can call front() on the result
    // without a further test.
    return context && !context->empty() ? context : nullptr;
}

PVvalT opdefs_drag_context_value(const PVcontextT& context) {
    return PVvalT::InitCtxList(PVctxListT(context));
}

int32_t opdefs_drag_hand_off(DragC& drag, const MouseInC* mouse) {
    if (!mouse) return DragC::NoEventE;
    const PVpointT p = PVpointT::Init(mouse->x, mouse->y);
    // This event only places the images at the mouse. It returns before the context is read, so no
    // origin is recorded and no frame is drawn.
    if (mouse->eventType == MouseInC::LeftDragStartAltE) {
        drag.MoveImagesTo(p);
        return DragC::HandledE;
    }
    PVcontextT* context = opdefs_drag_context();
    if (!context) return DragC::EndedE;
    PVviewC* view = context->front().MainView();
    // A null origin marks the first event that finds a context. Origin, drop and previous context
    // all start out as that one.
    if (drag.originContext.Type() == PVnullE) {
        drag.originContext = opdefs_drag_context_value(*context);
        drag.dropContext = drag.previousContext = drag.originContext;
        if ((drag.flags & DragC::ContextFrozenE) && PVsysC::Root())
            PVsysC::Root()->SetContextFlags(kContextFrozen);
    }
    // The window was drawn anew under the images: they come back.
    if (drag.redrawPending) {
        // The repaint wiped the frame while imagesShown stayed true. One draw brings the two back
        // in step; without it, hideImages below would paint a frame instead of removing one.
        drag.redrawPending = 0;
        if (drag.imagesShown) drawFrame(drag, *context);
    }
    if (view && (!drag.View() || *drag.View() != *view)) {
        drag.previousContext = opdefs_drag_context_value(*context);
        drag.SetView(*view);
        drag.View()->SetExtentClip(false);
        drag.imagesShown = false;
    }
    // The frame on the page is taken off before the images move or the drag ends.
    const bool shown = drag.imagesShown;
    // hideImages clears imagesShown, so the earlier state is kept in shown. If a frame was up and
    // HandOff answers 2 (ignored) with drawNow false, the frame is drawn again; after 4 (ended) it
    // stays off unless drawNow is set.
    hideImages(drag, *context);
    bool drawNow = false;
    const int32_t answer = drag.HandOff(mouse->eventType, p, opdefs_drag_context_value(*context), drawNow);
    if (drawNow || (shown && answer != DragC::EndedE)) showImages(drag, *context);
    return answer;
}

void opdefs_drag_draw_images(DragC& drag) {
    PVcontextT* context = opdefs_drag_context();
    // imagesShown is not changed here, so this suits a view just painted afresh; over a frame
    // still on the page it would erase it.
    if (context && drag.imagesShown) drawFrame(drag, *context);
}

void opdefs_drag_delete(DragC* drag) {
    if (!drag) return;
    // A drag given up on the way (Escape, another command) leaves no frame on the page.
    if (PVcontextT* context = opdefs_drag_context()) hideImages(*drag, *context);
    // Read before the delete, because the flag lives in the drag.
    const bool frozen = drag->flags & DragC::ContextFrozenE;
    delete drag;
    if (frozen && PVsysC::Root()) PVsysC::Root()->SetContextFlags(0);
}

void opdefs_install_insert_snap(const MouseInC* mouse, const ActionInC* action, const KeyInC* key) {
    if (PVwinBaseC* window = opdefs_event_window(mouse, action, key)) opdefs_install_insert_snap(window);
}

void opdefs_install_insert_snap(PVwinBaseC* window) {
    auto* win = dynamic_cast<PVwinC*>(window);
    if (!win || !win->Graph()) return;
    pvs_call_script("PVS_ZSL", "pvs_install_snap_for_insert", {aval_dup_value(win->Graph())});
}

int opdefs_is_on_screen_edit_mode(PVwinBaseC* window) {
    auto* win = dynamic_cast<PVwinC*>(window);
    if (!win || !win->Graph()) return 0;
    AvalPtrT answer =
        pvs_call_script("PVS_ZSL", "api_is_graph_in_on_screen_edit_mode", {aval_dup_value(win->Graph())});
    int truth = 0;
    // No answer, or one that does not convert to a boolean, counts as not editing.
    return answer && aval_boolean_value(answer.get(), &truth) && truth ? 1 : 0;
}

XactionIDC opdefs_drag_add_kid(PVbaseC* container, PVgocC* object) {
    auto* target = dynamic_cast<PVcontainerC*>(container);
    XactionIDC record = target ? target->AddKid(object) : XactionIDC();
    // An empty record means the container did not take the object. The null test also guards the
    // call on container below.
    if (!record.IsEmpty() || !container) return record;
    auto* owner = dynamic_cast<PVcontainerC*>(container->FindApplicationOwner());
    return owner ? owner->AddKid(object) : XactionIDC();
}

void opdefs_drag_update_page_sizes(PVobjC* document) {
    PVsysC* root = PVsysC::Root();
    if (root && document)
        root->Set("UpdateWindowPageSizes", PVvalT(), PVvalT::InitIter(opdefs_document_handle(document)));
}

bool opdefs_drag_snap_off(PVobjC* document) {
    PVvalT on;
    // The caller needs the true to know that the grid has to be switched on again; a grid already
    // off gives false.
    if (!document || !document->Get("SnapEnabled", on) || on.AsInt() == 0) return false;
    document->Set("SnapEnabled", PVvalT::InitInt(0));
    return true;
}
