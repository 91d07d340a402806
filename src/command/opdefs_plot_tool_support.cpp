/*
 * Carries a property change on one selected item from unhighlighting to undo record and redraw,
 * and gives the plot tools their shared helpers. The change finds the object behind the item,
 * reads its script text on both sides of the set and adds one record to a transaction that the
 * caller opens and closes. Temporary selectability lives in two object flags on the current page's
 * plots, so making plots selectable calls for a later restore.
 */
#include "command/opdefs_plot_tool_support.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

namespace {

// The axes-only script text of a plot: what a scroll or zoom changes, and all that undo needs to keep.
constexpr int32_t kAxesOnlyMode = 150;

// Works on a copy of the call context, so the mode used for the snapshot does not overwrite the
// operation in the caller's context.
StringC snapshotOf(IterIdC& object, CallContextT* info, int32_t mode) {
    CallContextT context = info ? *info : CallContextT();
    context.operation = mode;
    PVvalT arg = PVvalT::InitChars("goId");
    arg.SetContext(&context);
    PVvalT text;
    return pvs_get_property(text, object, "Snapshot", arg).AsString();
}

// Visits the direct kids of the current page only, and does nothing when the document, its page or
// the container is missing.
void forEachPagePlot(PVobjC* document, void (*fn)(PVbaseC*)) {
    PVvalT page;
    if (!document || !document->Get("CurrentPage", page) || !page.IterPtr()) return;
    auto* container = dynamic_cast<PVgocC*>(page.IterPtr()->GetObject());
    if (!container) return;
    IterIdC it;
    for (int more = container->GetFirst("Kid", it); more; more = container->GetNext(it))
        if (PVbaseC* kid = it.GetObject(); kid && opdefs_is_page_plot(kid->GoTypeId())) fn(kid);
}

} // namespace

PVbaseC* opdefs_selected_item_object(IterIdC& item) {
    PVvalT object;
    pvs_get_property(object, item, "Iterator", PVvalT::Null());
    return object.IterPtr() ? object.IterPtr()->GetObject() : nullptr;
}

// No plot test accepts 0, so callers need no separate check for a missing object.
int32_t opdefs_selected_item_type(IterIdC& item) {
    PVbaseC* object = opdefs_selected_item_object(item);
    return object ? object->GoTypeId() : 0;
}

// Not the same as the range 9 to 13: type 12 gives false here.
bool opdefs_is_page_plot(int32_t typeId) {
    switch (typeId) {
    case 9:
    case 10:
    case 11:
    case 13:
    case 35:
    case 36:
        return true;
    default:
        return false;
    }
}

int opdefs_change_selected_plot(IterIdC& item, const char* name, const PVvalT& value, int32_t commandId,
                                const PVvalT& contexts, TransactionC* history, bool* recorded) {
    // Cleared first, so a refused set reports false.
    if (recorded) *recorded = false;
    PVvalT info;
    pvs_get_property(info, item, "Info", PVvalT::Null());
    auto* call = static_cast<CallContextT*>(info.GetInfo());
    // The number is written into the item's own context, which is handed on to the set below. A
    // commandId of 0 leaves the operation there as it was.
    if (call && commandId) call->operation = commandId;
    PVvalT handle;
    pvs_get_property(handle, item, "Iterator", PVvalT::Null());
    IterIdC object;
    if (handle.IterPtr()) object.Assign(*handle.IterPtr());
    // A zoom in passes 148 and is snapshot in mode 148; autoscale passes 0 and is snapshot in mode
    // 150.
    const int32_t mode = commandId ? commandId : kAxesOnlyMode;

    pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
    // Read before the set even though the object may answer with a record of its own, since that
    // is known only afterwards.
    const StringC before = snapshotOf(object, call, mode);
    PVvalT answer;
    const int accepted = pvs_set_property(item, name, value, PVvalT::Null(), call, &answer);
    if (accepted) {
        XactionIDC record;
        bool changed = true;
        if (const XactionIDC* own = answer.XactionPtr(); own && !own->IsEmpty()) {
            record = *own;
            // A record of the same script text before and after is of a change refused all the same.
            const PVvalT& undo = own->UndoScript();
            const PVvalT& redo = own->RedoScript();
            // Scripts are compared only when both are text; any other pair counts as a change.
            changed = !(undo.IsText() && redo.IsText() && undo.AsString() == redo.AsString());
        } else {
            const StringC after = snapshotOf(object, call, mode);
            // A plot that refused the change in its own way (a message) keeps no step to undo.
            changed = !(after == before);
            record.Object().Assign(object);
            record.SetUndoScript(before);
            record.SetRedoScript(after);
        }
        // The caller's contexts also replace those in a record the object supplied itself.
        record.SetUndoContexts(contexts);
        record.SetRedoContexts(contexts);
        // With a null history the change stands but cannot be undone, and recorded still reports
        // it.
        if (history && changed) history->AddRecord(record);
        if (recorded) *recorded = changed;
        pvs_set_property(item, "Erase", contexts, PVvalT::Null(), nullptr);
        if (auto* go = dynamic_cast<PVgocC*>(object.GetObject())) {
            // The box is read after the set, so the marked area is the one the object has now.
            go->MarkForRedraw(go->GetBbox(), 0, PVgocC::MarkRedrawE);
            if (const PVctxEntryT* entry = opdefs_current_entry(); entry && entry->pageOwner)
                RedrawDocumentWindows(entry->pageOwner);
        }
    }
    pvs_set_property(item, "Highlite", contexts, PVvalT::Null(), nullptr);
    // Nonzero means the set was accepted, not that anything changed; a caller that needs the
    // difference must pass recorded.
    return accepted;
}

// The second flag remembers which plots were changed, so plots that were selectable anyway are not
// locked by the restore. Calling this twice is harmless, as the second call finds the first flag
// already cleared.
void opdefs_make_plots_selectable(PVobjC* document) {
    forEachPagePlot(document, [](PVbaseC* plot) {
        if (!plot->HasFlag(kPlotNotSelectableFlag)) return;
        plot->SetFlagBits(kPlotNotSelectableFlag, false);
        plot->SetFlagBits(kPlotTemporarilySelectableFlag, true);
    });
}

void opdefs_restore_plot_selectability(PVobjC* document) {
    forEachPagePlot(document, [](PVbaseC* plot) {
        if (!plot->HasFlag(kPlotTemporarilySelectableFlag)) return;
        plot->SetFlagBits(kPlotTemporarilySelectableFlag, false);
        plot->SetFlagBits(kPlotNotSelectableFlag, true);
    });
}

void opdefs_call_with_window_instance(const char* function, const MouseInC* mouse, const ActionInC* action,
                                      const KeyInC* key) {
    // Mouse goes before action and action before key; an event without a window handle is passed
    // over for the next.
    const FromUIC* event = mouse && mouse->winInst.handle()     ? static_cast<const FromUIC*>(mouse)
                           : action && action->winInst.handle() ? static_cast<const FromUIC*>(action)
                           : key && key->winInst.handle()       ? static_cast<const FromUIC*>(key)
                                                                : nullptr;
    if (!event) return;
    pvs_call_script("PVS_ZSL", function, {aval_dup_value(event->winInst.handle())});
}
