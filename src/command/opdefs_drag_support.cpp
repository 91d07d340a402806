#include "command/opdefs_drag_support.h"

#include "command/DragViewPainterC.h"
#include "command/MouseInC.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "model/DragC.h"
#include "model/PVgocC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>

namespace {

// Context flag word of a drag that froze the context stack.
constexpr int32_t kContextFrozen = 8;

// Collects the area the images cover, so that the page can be drawn over it before the next frame.
class BoundsPainterC : public DragPainterI {
public:
    void Line(const PVpointT& p0, const PVpointT& p1) override { Add(p0), Add(p1); }
    void Rect(const PVpointT& p0, const PVpointT& p1) override { Add(p0), Add(p1); }
    void Arc(const PVpointT& centre, const PVpointT& start, double) override { Circle(centre, start); }
    void HighliteArc(const PVpointT& centre, const PVpointT& start, double) override {
        Circle(centre, start);
    }
    bool Empty() const { return empty_; }
    PVrectT Box() const { return box_; }

private:
    void Add(const PVpointT& p) {
        if (empty_) {
            box_ = PVrectT::Init(p.y, p.x, p.y, p.x);
            empty_ = false;
            return;
        }
        box_ = PVrectT::Init(std::min(box_.top, p.y), std::min(box_.left, p.x), std::max(box_.bottom, p.y),
                             std::max(box_.right, p.x));
    }
    void Circle(const PVpointT& c, const PVpointT& on) {
        const int32_t r = int32_t(std::ceil(std::hypot(double(on.x - c.x), double(on.y - c.y))));
        Add(PVpointT::Init(c.x - r, c.y - r));
        Add(PVpointT::Init(c.x + r, c.y + r));
    }
    PVrectT box_;
    bool empty_ = true;
};

void drawImagesInContext(DragC& drag, const PVcontextT& context) {
    drag.imagesShown = false;
    if (drag.Images().empty()) return;
    drag.imagesShown = true;
    const int32_t color = PVbaseC::GlobalDefault("HighliteLineColor").AsInt();
    const int32_t type = PVbaseC::GlobalDefault("HighliteLineType").AsInt();
    const int32_t width = PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
    for (const PVctxEntryT& entry : context) {
        PVviewC* view = entry.MainView();
        if (!view || !view->HasDrawableDevice()) continue;
        view->SetLineType(type);
        view->SetLineWidth(width);
        view->SetForegroundColor(color);
        view->SetDrawMode(0);
        view->SetExtentClip(false);
        view->BeginDrawBatch();
        DragViewPainterC painter(*view);
        drag.DrawImages(painter);
        view->EndDrawBatch();
    }
}

// The page shows itself again where the last frame of the images was, so only the new frame stays.
void clearLastFrame(const DragC& drag, const PVcontextT& context) {
    if (!drag.imagesShown || context.empty()) return;
    auto* page = dynamic_cast<PVgocC*>(context.front().activePage);
    PVviewC* view = context.front().MainView();
    if (!page || !view) return;
    BoundsPainterC bounds;
    drag.DrawImages(bounds);
    if (bounds.Empty()) return;
    // A margin of a few pixels covers the line width and the ends of the figures.
    const int32_t margin =
        4 * std::max(1, view->GetPixelSize()) + PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
    const PVrectT b = bounds.Box();
    page->MarkForRedraw(PVrectT::Init(b.top - margin, b.left - margin, b.bottom + margin, b.right + margin),
                        0, PVgocC::MarkEraseFirstE);
    page->FlushRedraw(0, 0);
}

} // namespace

PVcontextT* opdefs_drag_context() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context && !context->empty() ? context : nullptr;
}

PVvalT opdefs_drag_context_value(const PVcontextT& context) {
    return PVvalT::InitCtxList(PVctxListT(context));
}

int32_t opdefs_drag_hand_off(DragC& drag, const MouseInC* mouse) {
    if (!mouse) return DragC::NoEventE;
    const PVpointT p = PVpointT::Init(mouse->x, mouse->y);
    if (mouse->eventType == MouseInC::LeftDragStartAltE) {
        drag.MoveImagesTo(p);
        return DragC::HandledE;
    }
    PVcontextT* context = opdefs_drag_context();
    if (!context) return DragC::EndedE;
    PVviewC* view = context->front().MainView();
    if (drag.originContext.Type() == PVnullE) {
        drag.originContext = opdefs_drag_context_value(*context);
        drag.dropContext = drag.previousContext = drag.originContext;
        if ((drag.flags & DragC::ContextFrozenE) && PVsysC::Root())
            PVsysC::Root()->SetContextFlags(kContextFrozen);
    }
    if (drag.redrawPending) {
        drag.redrawPending = 0;
        if (drag.imagesShown) drawImagesInContext(drag, *context);
    }
    if (view && (!drag.View() || *drag.View() != *view)) {
        drag.previousContext = opdefs_drag_context_value(*context);
        drag.SetView(*view);
        drag.View()->SetExtentClip(false);
        drag.imagesShown = false;
    }
    if (drag.imagesShown && mouse->eventType != MouseInC::LeftClickE) clearLastFrame(drag, *context);
    bool drawNow = false;
    const bool wasShown = drag.imagesShown;
    const int32_t answer = drag.HandOff(mouse->eventType, p, opdefs_drag_context_value(*context), drawNow);
    if (drawNow) drawImagesInContext(drag, *context);
    // The drop leaves no rubber band behind on the page.
    if (answer == DragC::EndedE && wasShown) {
        drag.imagesShown = true;
        clearLastFrame(drag, *context);
        drag.imagesShown = false;
    }
    return answer;
}

void opdefs_drag_draw_images(DragC& drag) {
    PVcontextT* context = opdefs_drag_context();
    if (context && drag.imagesShown) drawImagesInContext(drag, *context);
}

void opdefs_drag_delete(DragC* drag) {
    if (!drag) return;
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
    return answer && aval_boolean_value(answer.get(), &truth) && truth ? 1 : 0;
}

XactionIDC opdefs_drag_add_kid(PVbaseC* container, PVgocC* object) {
    auto* target = dynamic_cast<PVcontainerC*>(container);
    XactionIDC record = target ? target->AddKid(object) : XactionIDC();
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
    if (!document || !document->Get("SnapEnabled", on) || on.AsInt() == 0) return false;
    document->Set("SnapEnabled", PVvalT::InitInt(0));
    return true;
}
