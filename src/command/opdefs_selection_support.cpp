/*
 * Gives other operations access to the current context and its selection. Both routes to the
 * selection start from the current entry and its select owner: opdefs_selected_records copies the
 * owner's records, while opdefs_for_each_selected walks live "Selected" handles through which
 * properties can be set. The remaining functions pass requests on to the script library, the
 * scroll arrows or the root.
 */
#include "command/opdefs_selection_support.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "model/PVgocC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/pvs_script_call.h"

// The pointer leads into the root's own context, so fetch it again after that context changes, as
// opdefs_pick does after each pop.
PVctxEntryT* opdefs_current_entry() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context && !context->empty() ? &context->front() : nullptr;
}

// Being a graphic container is not enough: the object must also say that it is a select owner.
PVgocC* opdefs_select_owner(const PVctxEntryT& entry) {
    auto* owner = dynamic_cast<PVgocC*>(entry.selectOwner);
    return owner && owner->IsSelectOwner() ? owner : nullptr;
}

PVgocC* opdefs_hit_container(const PVctxEntryT& entry) {
    return dynamic_cast<PVgocC*>(entry.contextObject);
}

PVvalT opdefs_current_context_list() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context ? PVvalT::InitCtxList(PVctxListT(*context)) : PVvalT::Null();
}

std::vector<HitRecordT> opdefs_selected_records() {
    std::vector<HitRecordT> out;
    const PVctxEntryT* entry = opdefs_current_entry();
    const PVgocC* owner = entry ? opdefs_select_owner(*entry) : nullptr;
    // A missing select list gives the same empty result as a missing owner.
    if (!owner || !owner->SelectList()) return out;
    for (const auto& record : *owner->SelectList())
        if (!record->IsEmpty()) out.push_back(*record);
    return out;
}

void opdefs_for_each_selected(const std::function<bool(IterIdC& item)>& fn) {
    const PVctxEntryT* entry = opdefs_current_entry();
    PVgocC* owner = entry ? opdefs_select_owner(*entry) : nullptr;
    IterIdC item;
    if (!owner || !owner->GetFirst("Selected", item)) return;
    while (item.Position() && item.Issuer()) {
        // The step to the next item starts from the handle fn was given, so fn must leave it in
        // place and with its issuer.
        if (!fn(item) || !item.Issuer()->GetNext(item)) return;
    }
}

// The walk's handle is local to the walk, so it is assigned to one that outlives it before the
// callback stops the walk.
IterIdC opdefs_first_selected() {
    IterIdC first;
    opdefs_for_each_selected([&first](IterIdC& item) {
        first.Assign(item);
        return false;
    });
    return first;
}

void opdefs_set_each_selected(const char* name, const PVvalT& value) {
    opdefs_for_each_selected([&](IterIdC& item) {
        pvs_set_property(item, name, value, PVvalT::Null(), nullptr);
        return true;
    });
}

PVbaseC* opdefs_record_object(const HitRecordT& record) {
    return record.IsEmpty() ? nullptr : record.Object().GetObject();
}

void opdefs_call_ui_functions() {
    pvs_call_script("PVS_ZSL", "api_call_ui_functions", {});
}

void opdefs_refresh_scroll_arrows(PVobjC* document, const MouseInC* mouse, const ActionInC* action,
                                  const KeyInC* key) {
    opdefs_set_data_scroll_arrows(opdefs_document_handle(document), mouse, action, key);
}

void opdefs_update_window_page_sizes(PVobjC* document) {
    if (PVsysC* root = PVsysC::Root())
        root->Set("UpdateWindowPageSizes", PVvalT(), PVvalT::InitIter(opdefs_document_handle(document)));
}
