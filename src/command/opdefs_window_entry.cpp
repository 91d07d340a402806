/*
 * Small lookups that start at the root's current context and give null, false or nothing when a
 * link is missing, so callers can test one result instead of each step. The window entry is the
 * front item of the live context list; the shown page and the selection are read through it.
 */
#include "command/opdefs_window_entry.h"

#include "model/PVgocC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

PVctxEntryT* opdefs_window_entry() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    // Points into the live list and is not a copy: fetch it again after a call that can rebuild
    // the context.
    return context && !context->empty() ? &context->front() : nullptr;
}

bool opdefs_shown_page(const PVctxEntryT& entry, int32_t& pageId) {
    PVvalT id;
    if (!entry.ViewOwner() || !entry.ViewOwner()->Get("ActiveViewPageId", id)) return false;
    pageId = id.AsInt();
    return true;
}

void opdefs_clear_page_view(PVpageOwnerC* owner, int32_t pageId, PVviewC* view) {
    if (owner && view) owner->SetPageColorInView(pageId, view);
}

void opdefs_draw_page_kids(PVpageOwnerC* owner, int32_t pageId, PVviewC* view) {
    if (owner && view) owner->DrawKidInView(pageId, view);
}

PVvalT opdefs_context_list_copy() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context ? PVvalT::InitCtxList(PVctxListT(*context)) : PVvalT::Null();
}

void opdefs_clear_selection(const PVctxEntryT& entry, const PVvalT& contexts) {
    // A select owner that is null or not a PVgocC is passed over.
    if (auto* owner = dynamic_cast<PVgocC*>(entry.selectOwner)) owner->SetGECdirty(contexts);
}

PVbaseC* opdefs_selected_object(const PVctxEntryT& entry) {
    if (!entry.selectOwner) return nullptr;
    IterIdC it;
    return entry.selectOwner->GetFirst("Selected", it) ? it.GetObject() : nullptr;
}

PVvoC* opdefs_inner_view_owner(PVbaseC* object) {
    PVvalT owner;
    return object && object->Get("ViewOwner", owner) ? owner.GetVo() : nullptr;
}

PVpageOwnerC* opdefs_inner_page_owner(PVbaseC* object) {
    PVvalT owner;
    return object && object->Get("PageOwner", owner) ? owner.GetPageOwner() : nullptr;
}

bool opdefs_active_page_view(PVvoC* owner, int32_t& pageId, PVvalT& view) {
    PVvalT page;
    // On failure pageId is untouched, but view may already have been overwritten.
    if (!owner || !owner->Get("ActiveViewPageId", page) || !owner->Get("ActiveView", view) || !view.GetView())
        return false;
    pageId = page.AsInt();
    return true;
}
