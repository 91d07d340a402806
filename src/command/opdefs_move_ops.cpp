/*
 * Carries out a finished drag of selected objects within one container. opdefs_move_init only asks
 * for the drag; opdefs_move_do then takes the first entry of the drag's origin and drop contexts,
 * the selection held by the source entry's owner and the distance between the start and drop
 * points, and hands them to copyItems or moveItems. Both put their records on the source entry's
 * undo stack between one Begin and one End. A refusal returns PVopErrorE, which
 * opdefs_move_do_or_area_select takes as the cue to try an area selection.
 */
#include "command/opdefs_move_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_drag_support.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "system/MouseInC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Operation codes the objects' notices see.
constexpr int32_t kOpMove = 3;
// A copy goes through three codes in turn: 26 while the original is duplicated, 27 while the
// container takes the duplicate, then 3 while the duplicate is shifted by the drag offset.
constexpr int32_t kOpCopy = 26;
constexpr int32_t kOpAddCopy = 27;
// Object flags.
constexpr int32_t kFlagNotCopied = 0x800;
constexpr int32_t kFlagNotMoveable = 0x2000;
constexpr int32_t kFlagMovesOnlyWhole = 0x4000;
constexpr int32_t kFlagStaysInContext = 0x8000;
// Redraw modes of the area an object leaves.
constexpr int32_t kEraseArea = PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE;
// Largest distance accepted on either axis: 100000000 still passes, 100000001 is refused.
constexpr int32_t kMaxOffset = 100000000;

const char* const kMoveName = "Move (Same Container)";
const char* const kCopyName = "Copy (Same Container)";

// One selected item: its handle, object and call context.
struct ItemT {
    IterIdC it;
    PVgocC* object;
    CallContextT* call;
};

PVvalT withCall(CallContextT* call) {
    PVvalT v;
    v.SetContext(call);
    return v;
}

// Collects the selection into a vector, so that callers can make several passes over it while the
// objects change. Entries that are no PVgocC or carry no call context are left out, so callers
// need not test an item's members. A null owner gives an empty list.
std::vector<ItemT> selectedItems(PVbaseC* owner) {
    std::vector<ItemT> items;
    IterIdC it;
    if (!owner) return items;
    for (int more = owner->GetFirst("Selected", it); more; more = owner->GetNext(it)) {
        PVvalT info;
        owner->GetIter("Info", info, it, PVvalT::Null());
        auto* object = dynamic_cast<PVgocC*>(it.GetObject());
        auto* call = static_cast<CallContextT*>(info.GetInfo());
        if (object && call) items.push_back({it, object, call});
    }
    return items;
}

// The offset an item's object moves by: its own image's offset when the image keeps a ratio.
PVvalT moveValue(const DragC& drag, const CallContextT& call, const PVpointT& offset) {
    if (call.dragImage != 0) {
        PVvalT own = drag.GetImageDeltas(call.dragImage, "Deltas");
        if (own.Type() == PVptE) return own;
    }
    return PVvalT::InitPoint(offset);
}

// An object with flag 0x2000 stays put. One with 0x4000 moves only if it was hit inside; with
// another hit code it stays behind while the rest of the selection moves.
bool moves(const ItemT& item) {
    if (item.object->HasFlag(kFlagNotMoveable)) return false;
    return !item.object->HasFlag(kFlagMovesOnlyWhole) || item.call->hitCode == PVgocC::kHitInside;
}

void redrawWindows(const PVctxEntryT& entry) {
    if (entry.pageOwner) RedrawDocumentWindows(entry.pageOwner);
}

// Each object makes its own duplicate, the destination's context object takes it in, and only then
// is it shifted, by a MOVE sent through the issuer of its new handle. That handle comes from the
// insertion record, so the shift cannot come earlier. The two move flags are not asked here.
void copyItems(const std::vector<ItemT>& items, const DragC& drag, const PVctxEntryT& source,
               const PVctxEntryT& destination, const PVpointT& offset) {
    TransactionC* undo = source.undoStack;
    const PVvalT contexts = drag.originContext;
    if (undo) undo->Begin(kCopyName);
    for (const ItemT& item : items) {
        if (item.object->HasFlag(kFlagStaysInContext) || item.object->HasFlag(kFlagNotCopied)) continue;
        CallContextT* call = item.call;
        call->operation = kOpCopy;
        item.object->Set("PreOp", PVvalT::InitInt(kOpCopy), withCall(call));
        PVvalT out;
        item.object->Get("Copy", out, withCall(call));
        auto* copy = dynamic_cast<PVgocC*>(out.GetGo());
        if (!copy) continue;
        item.object->Set("PostOp", PVvalT::InitInt(kOpCopy), withCall(call));
        call->operation = kOpAddCopy;
        copy->PreHandleEvent(call);
        XactionIDC record = opdefs_drag_add_kid(destination.contextObject, copy);
        copy->HandleEvent(call);
        // An empty record means the container did not take the duplicate, so it still belongs to
        // this function and has to be deleted here.
        if (record.IsEmpty()) {
            delete copy;
            continue;
        }
        record.SetUndoContexts(contexts);
        record.SetRedoContexts(contexts);
        call->operation = kOpMove;
        IterIdC kid(record.Object());
        PVbaseC* issuer = kid.Issuer();
        PVvalT moved;
        copy->Set("PreOp", PVvalT::InitInt(kOpMove), withCall(call));
        if (issuer) issuer->SetIter("MOVE", moveValue(drag, *call, offset), kid, withCall(call), &moved);
        copy->Set("PostOp", PVvalT::InitInt(kOpMove), withCall(call));
        if (const XactionIDC* x = moved.XactionPtr(); x && !x->IsEmpty()) {
            XactionIDC m = *x;
            m.SetUndoContexts(contexts);
            m.SetRedoContexts(contexts);
            // The shift is nested in the insertion's record, so each copy adds one record to the
            // stack, not two.
            record.Records().push_back(m);
        }
        if (undo) undo->AddRecord(record);
        copy->Set("Draw", contexts, withCall(call));
    }
    if (undo) undo->End(kCopyName);
}

void moveItems(PVbaseC* owner, const DragC& drag, const PVctxEntryT& source, const PVpointT& offset) {
    TransactionC* undo = source.undoStack;
    const PVvalT contexts = drag.originContext;
    if (undo) undo->Begin(kMoveName);
    // The list is cleaned up and the selection read again after it, so the items the caller
    // gathered earlier are not the ones moved here.
    owner->Set("CleanupSelectList", PVvalT::Null());
    std::vector<ItemT> items;
    for (const ItemT& item : selectedItems(owner))
        if (moves(item)) items.push_back(item);
    for (const ItemT& item : items) {
        item.call->operation = kOpMove;
        item.object->Set("Unhighlite", contexts, withCall(item.call));
    }
    // The old places are erased and the windows redrawn while the objects still have their old
    // boxes. After MOVE, GetBbox would give the new place and the old image would stay on screen.
    // For the same reason the loop below marks each box before it sends MOVE.
    for (const ItemT& item : items)
        item.object->MarkForRedraw(item.object->GetBbox(), 0, kEraseArea);
    redrawWindows(source);
    for (ItemT& item : items) {
        item.object->MarkForRedraw(item.object->GetBbox(), 0, PVgocC::MarkRedrawE);
        item.object->Set("PreOp", PVvalT::InitInt(kOpMove), withCall(item.call));
        PVvalT moved;
        owner->SetIter("MOVE", moveValue(drag, *item.call, offset), item.it, withCall(item.call), &moved);
        item.object->Set("PostOp", PVvalT::InitInt(kOpMove), withCall(item.call));
        if (const XactionIDC* x = moved.XactionPtr(); x && !x->IsEmpty() && undo) {
            XactionIDC record = *x;
            record.SetUndoContexts(contexts);
            record.SetRedoContexts(contexts);
            undo->AddRecord(record);
        }
    }
    redrawWindows(source);
    for (const ItemT& item : items)
        item.object->Set("Draw", contexts, withCall(item.call));
    // A pass of its own after all the objects are drawn, so that no object is painted over
    // highlights already set.
    for (const ItemT& item : items)
        item.object->Set("Highlite", contexts, withCall(item.call));
    if (undo) undo->End(kMoveName);
}

// The result points into the list held by the value, so it is good only as long as that list lives
// unchanged. A missing or empty list gives null.
const PVctxEntryT* firstEntry(const PVvalT& contexts) {
    const PVctxListT* list = contexts.GetCtxList();
    const PVcontextT* entries = list ? list->Entries() : nullptr;
    return entries && !entries->empty() ? &entries->front() : nullptr;
}

PVopResultE refuse(OpContextT& context) {
    context.kindMask = 0;
    return PVopErrorE;
}

} // namespace

PVopResultE opdefs_move_init(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    return document && context && *context ? PVopPushDragCmdE : PVopErrorE;
}

PVopResultE opdefs_move_do(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    DragC* drag = c.drag;
    if (!mouse || !drag) return refuse(c);
    const PVctxEntryT* source = firstEntry(drag->originContext);
    const PVctxEntryT* destination = firstEntry(drag->dropContext);
    if (!source || !destination) return refuse(c);
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(kOpMove));
    PVbaseC* owner = source->selectOwner;
    const std::vector<ItemT> items = selectedItems(owner);
    // Nothing selected gives an error without a message; through opdefs_move_do_or_area_select the
    // same drag then goes on as an area selection.
    if (items.empty()) return refuse(c);
    // From start (100, 200) to drop (130, 180) the offset is (30, -20).
    const PVpointT offset =
        PVpointT::Init(drag->dropPoint.x - drag->startPoint.x, drag->dropPoint.y - drag->startPoint.y);
    // Both ends must lie in the same document and the same context object. The offset is widened
    // to 64 bits before abs, which would overflow on the smallest 32-bit value.
    if (source->document != destination->document || source->contextObject != destination->contextObject ||
        std::max(std::abs(int64_t(offset.x)), std::abs(int64_t(offset.y))) > kMaxOffset) {
        showCriticalMessage("Copy or Move Failed",
                            "Unable to complete the copy or move operation. The source and\n"
                            "destination locations are different. This usually occurs during\n"
                            "the drag and drop of an object into an area that does not support\n"
                            "the operation. Please try again and choose a different drop location.");
        return refuse(c);
    }
    for (const ItemT& item : items)
        item.call->point = offset;
    const int32_t end = drag->endEvent;
    // A drag that ended in some other way changes no object here, though the steps after this
    // block still run.
    if (end == DragC::MoveEv || end == DragC::ClickEv || end == DragC::DoubleClickEv ||
        end == DragC::DragStopEv) {
        if (c.clickModifiers & MouseInC::CtrlE)
            copyItems(items, *drag, *source, *destination, offset);
        else
            moveItems(owner, *drag, *source, offset);
    }
    if (PVcontextT* current = opdefs_drag_context()) redrawWindows(current->front());
    if (destination->document) {
        destination->document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
        opdefs_drag_update_page_sizes(destination->document);
    }
    c.kindMask = 0;
    return PVopNullE;
}

PVopResultE opdefs_move_do_or_area_select(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    const PVopResultE result = opdefs_move_do(document, mouse, action, key, context);
    if (result != PVopErrorE) return result;
    return LookupOp("AREASELECT", nullptr)(document, mouse, action, key, context);
}
