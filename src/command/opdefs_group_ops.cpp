/*
 * Groups selected objects, dissolves groups, and places view boxes drawn by dragging. Each edit
 * follows one path: take the contexts, change the containers, gather the resulting records into
 * one XactionIDC, and commit it to the entry's undo stack so that it undoes as one step. Grouping
 * and ungrouping work on the current selection and clear it at the end. Placing a view box takes
 * two drags, with the first one's result kept in the op context's properties, which the init
 * operation must have added beforehand.
 */
#include "command/opdefs_group_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GroupC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "plot/PVviewBoxC.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVvoC.h"

#include <memory>
#include <vector>

namespace {

constexpr int32_t kGroupType = 22;
constexpr const char* kGroupName = "Edit:Group";
constexpr const char* kUngroupName = "Edit:UnGroup";
constexpr const char* kViewBoxName = "Insert ViewBox";
constexpr const char* kPortPgo = "ViewBoxPortPgo";
constexpr const char* kPortPageId = "ViewBoxPortPageId";
constexpr const char* kPortRect = "ViewBoxPortRect";
// The status a view box placed by hand gets.
constexpr int32_t kPlacedStatus = 2;

// The selected item's object as a kid handle of its container.
IterIdC kidHandle(IterIdC& item) {
    // The handle's issuer is the container and its object the kid, which is what the moves below
    // need. An item that answers no iterator gives an empty handle.
    PVvalT handle;
    pvs_get_property(handle, item, "Iterator", PVvalT::Null());
    IterIdC out;
    if (handle.IterPtr()) out.Assign(*handle.IterPtr());
    return out;
}

// Undo and redo get the same contexts, so both run against the place where the edit was made.
void withContexts(XactionIDC& record, const PVvalT& contexts) {
    record.SetUndoContexts(contexts);
    record.SetRedoContexts(contexts);
}

void commit(TransactionC* history, const char* name, const XactionIDC& record) {
    // Without an undo stack the edit itself stands but is not recorded. Begin and End must be
    // given the same name.
    if (!history) return;
    history->Begin(name);
    history->AddRecord(record);
    history->End(name);
}

int32_t selectedType(IterIdC& item) {
    PVvalT info;
    pvs_get_property(info, item, "Info", PVvalT::Null());
    const auto* call = static_cast<const CallContextT*>(info.GetInfo());
    // 0 for an item without call information; it differs from kGroupType, so such an item is
    // passed over when ungrouping.
    return call ? call->objectType : 0;
}

// The page id the entry's view owner shows; false when it answers none.
bool shownPage(const PVctxEntryT& entry, PVvalT& pageId) {
    // The window is asked only when there is no view owner; a view owner that answers false is not
    // followed by a second try.
    if (entry.ViewOwner()) return entry.ViewOwner()->Get("ActiveViewPageId", pageId);
    return entry.window && entry.window->Get("ActiveViewPageId", pageId);
}

} // namespace

PVopResultE opdefs_group(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    const PVctxEntryT* entry = opdefs_current_entry();
    // A selection without a first position is empty.
    if (!entry || !opdefs_first_selected().Position()) return PVopErrorE;
    PVcontainerC* container = nullptr;
    std::vector<PVbaseC*> objects;
    bool mixed = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        IterIdC kid = kidHandle(item);
        auto* issuer = dynamic_cast<PVcontainerC*>(kid.Issuer());
        // Every object must come from the same container, because the group is added to that one
        // and the moves start from it. Returning false ends the walk at the first object that does
        // not fit.
        if (!issuer || (container && issuer != container)) return !(mixed = true);
        container = issuer;
        // The objects are collected before anything is changed, so the moves below do not depend
        // on walking the selection.
        objects.push_back(kid.GetObject());
        return true;
    });
    if (mixed || !container) return PVopErrorE;
    // A single object is not worth a group: the operation is cancelled with the document and the
    // selection untouched.
    if (objects.size() < 2) return PVopCancelE;

    const PVvalT contexts = opdefs_context_list_copy();
    auto group = std::make_unique<GroupC>();
    XactionIDC record = container->AddKid(group.get());
    // An empty record means the container did not take the group. The unique_ptr then still owns
    // it and deletes it on return.
    if (!record.IsEmpty()) {
        GroupC* made = group.release();
        withContexts(record, contexts);
        // Highlighting is removed while the objects are still in their old container, before the
        // moves.
        opdefs_for_each_selected([](IterIdC& item) {
            pvs_set_property(item, "Unhighlite", PVvalT::Null(), PVvalT::Null(), nullptr);
            return true;
        });
        for (PVbaseC* object : objects) {
            XactionIDC moved = container->MoveKid(object, made);
            withContexts(moved, contexts);
            // The moves join the record that added the group: three objects give that record three
            // sub-records, and one undo reverses the lot.
            record.Records().push_back(moved);
        }
        record.SetName("opdefs Group");
        // This follows the moves, so the box is read from a group that already has its kids.
        made->SetBbox(made->GetBbox());
        commit(entry->undoStack, kGroupName, record);
        document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    // The selection is cleared even when the group could not be added.
    opdefs_clear_selection(*entry);
    return PVopNullE;
}

PVopResultE opdefs_ungroup(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    const PVctxEntryT* entry = opdefs_current_entry();
    // Unlike grouping, ungrouping with nothing selected is not an error.
    if (!entry || !opdefs_first_selected().Position()) return PVopNullE;
    const PVvalT contexts = opdefs_context_list_copy();
    XactionIDC record;
    opdefs_for_each_selected([&](IterIdC& item) {
        // Other selected objects are skipped and the walk goes on, so a mixed selection has all
        // its groups dissolved.
        if (selectedType(item) != kGroupType) return true;
        pvs_set_property(item, "Unhighlite", PVvalT::Null(), PVvalT::Null(), nullptr);
        IterIdC kid = kidHandle(item);
        auto* group = dynamic_cast<GroupC*>(kid.GetObject());
        auto* owner = dynamic_cast<PVcontainerC*>(kid.Issuer());
        if (group && owner) {
            std::vector<PVbaseC*> kids;
            IterIdC k;
            // The kids are listed first and moved afterwards, because MoveKid takes them out of
            // the very container this loop walks.
            for (int more = group->GetFirst("Kid", k); more; more = group->GetNext(k))
                if (PVbaseC* object = k.GetObject()) kids.push_back(object);
            if (!kids.empty()) withContexts(record, contexts);
            for (PVbaseC* object : kids) {
                // Each kid goes to the container that holds the group, one level up. Groups among
                // the kids are moved whole and stay groups.
                XactionIDC moved = group->MoveKid(object, owner);
                withContexts(moved, contexts);
                record.Records().push_back(moved);
            }
        }
        // The group stays in its container, marked invalid, so that undo can bring it back.
        PVvalT invalid;
        pvs_set_property(item, "Invalid", PVvalT::InitInt(1), PVvalT::Null(), nullptr, &invalid);
        // The change to invalid comes back as a record of its own and follows the moves: a group
        // of three kids adds three moves and then this one.
        if (const XactionIDC* x = invalid.XactionPtr()) record.Records().push_back(*x);
        return true;
    });
    commit(entry->undoStack, kUngroupName, record);
    // The document is marked modified only if something was recorded, so a selection without
    // groups leaves its state alone.
    if (!record.Records().empty()) document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    opdefs_clear_selection(*entry);
    return PVopNullE;
}

PVopResultE opdefs_view_box_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    // The properties start as null; opdefs_view_box_control reads a null kPortPgo as the sign that
    // the first drag is still to come.
    for (const char* name : {kPortPgo, kPortPageId, kPortRect})
        (*context)->props.AddNullProp(name, 0);
    return PVopNullE;
}

PVopResultE opdefs_view_box_control(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                    OpContextT** context) {
    if (!mouse || !context || !*context || !(*context)->drag) return PVopNullE;
    // Without a current context there is no page to show or to place the box on.
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopErrorE;
    PVctxEntryT& entry = current->front();
    OpContextT& op = **context;
    const DragC& drag = *op.drag;
    // The corners as dragged, not reordered.
    const PVrectT r = PVrectT::Init(drag.startPoint.y, drag.startPoint.x, drag.dropPoint.y, drag.dropPoint.x);
    PVvalT pageId;

    // The first drag marks the area to be shown. Its page owner, page id and rectangle are stored
    // and PVopNullE is returned, so that the next drag finds the property filled and places the
    // box.
    if (op.props.GetProp(kPortPgo).Type() == PVnullE) {
        if (!entry.pageOwner || !shownPage(entry, pageId)) return PVopErrorE;
        op.props.Set(kPortPgo, PVvalT::InitPageOwner(entry.pageOwner));
        op.props.Set(kPortPageId, pageId);
        op.props.Set(kPortRect, PVvalT::InitRect(r));
        return PVopNullE;
    }

    // The second drag gives the box its place on the page, while the stored values tell it what to
    // show. Until the box is released below, the unique_ptr deletes it on any return.
    auto box = std::make_unique<PVviewBoxC>();
    box->SetBbox(r);
    box->Set("RegisterPageOwner", op.props.GetProp(kPortPgo));
    if (!shownPage(entry, pageId)) return PVopErrorE;
    box->Set("ViewBoxActiveViewPageId", op.props.GetProp(kPortPageId));
    box->Set("ViewBoxExtent", PVvalT::InitRect(r));
    box->Set("ViewBoxStatus", PVvalT::InitInt(kPlacedStatus));
    // The extent is this drag's rectangle and the port the first drag's. Dragging first from x 0,
    // y 0 to x 400, y 300 and then from x 500, y 0 to x 700, y 150 shows the first area in the
    // second.
    box->Set("ViewBoxPort", op.props.GetProp(kPortRect));
    XactionIDC record = opdefs_drag_add_kid(entry.contextObject, box.get());
    if (!record.IsEmpty()) {
        // Ownership is given up only after the record shows that the box was added; otherwise the
        // box is deleted on return.
        PVviewBoxC* placed = box.release();
        const PVvalT where = opdefs_drag_context_value(*current);
        withContexts(record, where);
        commit(entry.undoStack, kViewBoxName, record);
        placed->Set("Draw", where);
        // The entry's document stands in when the caller passed none.
        PVobjC* doc = document ? document : entry.document;
        if (doc) doc->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    // The second drag ends the operation, whether or not the box could be added.
    return PVopCancelE;
}
