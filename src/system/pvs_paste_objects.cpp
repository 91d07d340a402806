/*
 * Runs over lists of objects and pastes, moves or drags those that are a PVgocC, passing over the
 * rest. A paste takes each object through a fixed sequence: copy, event to the original, placement
 * in a container, event to the copy, undo record. One CallContextT serves the whole paste, and its
 * operation code tells the two events apart. The documents are redrawn once, after the last
 * object.
 */
#include "system/pvs_paste_objects.h"

#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "view/PVpageOwnerC.h"

namespace {

constexpr int kCancelled = 5;

// Adds the copy to the container, else to the container's application owner; the undo record of the
// addition, empty when neither took it.
XactionIDC place(PVbaseC* container, PVgocC* copy) {
    // An empty record is the sign of refusal, so the owner is tried only after the container has
    // returned one or is no PVcontainerC.
    auto* target = dynamic_cast<PVcontainerC*>(container);
    XactionIDC record = target ? target->AddKid(copy) : XactionIDC();
    if (!record.IsEmpty()) return record;
    auto* owner = container ? dynamic_cast<PVcontainerC*>(container->FindApplicationOwner()) : nullptr;
    return owner ? owner->AddKid(copy) : XactionIDC();
}

} // namespace

int pvs_paste_objects(const std::vector<PVbaseC*>& objects) {
    PVsysC* sys = PVsysC::Root();
    PVcontextT* context = sys ? sys->CurrentContext() : nullptr;
    if (!context || context->empty()) return kCancelled;
    const PVctxEntryT& main = context->front();
    CallContextT call;
    for (PVbaseC* object : objects) {
        auto* original = dynamic_cast<PVgocC*>(object);
        if (!original) continue;
        // Set anew for each object, because the previous pass may have left the place event in the
        // shared call.
        call.operation = kPasteCopyEvent;
        PVgocC* copy = nullptr;
        original->Copy(copy, &call);
        if (!copy) continue;
        original->HandleEvent(&call);
        call.operation = kPastePlaceEvent;
        XactionIDC record = place(main.contextObject, copy);
        if (record.IsEmpty()) {
            // Nobody took the copy, so it still belongs to this loop; the original has had its
            // event by now, but no undo record is made.
            delete copy;
            continue;
        }
        // The copy gets its event only once it has been placed, so a refused one never sees it.
        copy->HandleEvent(&call);
        // Undo and redo both come back to the context the paste happened in.
        const PVvalT where = PVvalT::InitCtxList(PVctxListT(*context));
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        if (main.undoStack) main.undoStack->AddRecord(record);
    }
    if (main.pageOwner) RedrawDocumentWindows(main.pageOwner);
    return 1;
}

int pvs_move_each(const std::vector<PVbaseC*>& objects, const PVpointT& offset, CallContextT* context) {
    for (PVbaseC* object : objects)
        if (auto* goc = dynamic_cast<PVgocC*>(object)) goc->Move(offset, context);
    return 1;
}

int pvs_drag_each(const std::vector<PVbaseC*>& objects, DragC* drag, CallContextT* context,
                  uint64_t& kindMask) {
    for (PVbaseC* object : objects) {
        auto* goc = dynamic_cast<PVgocC*>(object);
        if (!goc) continue;
        goc->Drag(drag, context);
        const int32_t type = goc->GoTypeId();
        // A shift by a negative count or by 64 and more is undefined, so such types are dragged
        // without leaving a bit. Type 3 adds the value 8; bits already in the caller's mask stay.
        if (type >= 0 && type < 64) kindMask |= uint64_t(1) << type;
    }
    return 1;
}
