/*
 * Rewrites the text of equations and trace labels, and copies, cuts or deletes the equations
 * listed by the equation manager. The new texts arrive packed in the action's name, while the
 * equation list arrives as the action's target. Items carry id strings that are looked up again on
 * each pass, so one that has vanished or been deleted is passed over. Edits and deletions are
 * bracketed by Begin and End on the current entry's undo stack, which makes a whole run one undo
 * step. Cut is the copy followed by the deletion, in that order, since the copy needs the
 * equations still in place.
 */
#include "command/opdefs_expression_edit_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_delete_ops.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_find_ops.h"
#include "command/opdefs_selection_support.h"
#include "data/pvs_expression_ids.h"
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_edit_text.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/pvs_script_call.h"
#include "system/pvs_user_messages.h"
#include "view/PVeqItemListC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/pvs_selection_picture.h"

#include <functional>

namespace {

constexpr const char* kEditUndoName = "Edit Text";
constexpr const char* kDeleteUndoName = "Delete";
constexpr int32_t kCopyOperation = 26;
constexpr int32_t kClipboardEntryOperation = 28;
// findEquation turns down objects with this flag, so copy, cut and delete leave them alone.
constexpr int32_t kNotThroughManager = 0x8000;
// Put on the root only while the equation picture is made, then cleared to 0.
constexpr int32_t kBaseContextOnly = 4;
constexpr int32_t kEquationManagerCopy = 249;
constexpr int32_t kModified = 1;

// Null without a current entry. Callers test for it and then carry on without recording undo.
TransactionC* currentHistory() {
    const PVctxEntryT* entry = opdefs_current_entry();
    return entry ? entry->undoStack : nullptr;
}

PVeqItemListT* listOf(ActionInC* action) {
    // A missing action and a target of another type both give null, which callers treat as nothing
    // to do.
    auto* carrier = action ? dynamic_cast<PVeqItemListC*>(action->target) : nullptr;
    return carrier ? &carrier->list : nullptr;
}

// The equation an item names, when it may be copied or deleted through the manager.
bool findEquation(const StringC& id, IterIdC& out) {
    PVvalT page;
    if (!pvs_find_object_by_id_string(id, page, out)) return false;
    const PVbaseC* object = out.GetObject();
    // On a false return, out may already hold the object that was turned down, so callers must go
    // by the result.
    return object && !object->IsDeleted() && !object->HasFlag(kNotThroughManager);
}

// The text returned serves as the undo or redo script of a record, so it has to be taken at the
// right moment around a change.
StringC snapshotOf(IterIdC& object) {
    PVvalT text;
    return pvs_get_property(text, object, "Snapshot", PVvalT::InitChars("goId")).AsString();
}

// Writes one entry's text; false when its object is not found or its kind is not known.
bool writeEntry(const PVeditEntryT& e, const PVvalT& contexts, TransactionC* history) {
    const PVctxEntryT* entry = opdefs_current_entry();
    if (PVgocC* owner = entry ? opdefs_select_owner(*entry) : nullptr) owner->Set("UnselectAll", PVvalT::Null());
    const StringC id(e.id);
    PVvalT page;
    IterIdC target;
    if (e.kind == "Equation") {
        if (!pvs_find_object_by_id_string(id, page, target)) return false;
    } else if (e.kind == "Trace") {
        // A trace has no text of its own here: the id leads to the trace, and the text written is
        // that of its dependent axis label. A trace without a label fails like one that is not
        // found.
        IterIdC plot, trace;
        if (!pvs_find_object_by_id_string_in(id, page, plot, trace)) return false;
        PVvalT label;
        pvs_get_property(label, trace, "DependentAxisLabel", PVvalT::Null());
        if (!label.IterPtr()) return false;
        target.Assign(*label.IterPtr());
    } else {
        return false;
    }
    // Taken before the text is set; afterwards the old state could no longer be read for the undo
    // script.
    const StringC before = snapshotOf(target);
    PVvalT answer;
    pvs_set_property(target, "String", PVvalT::InitString(StringC(e.text)), contexts, nullptr, &answer);
    XactionIDC record;
    // A record handed back by the property itself takes precedence; the one built from snapshots
    // is only for an empty or absent answer.
    if (const XactionIDC* own = answer.XactionPtr(); own && !own->IsEmpty()) {
        record = *own;
    } else {
        // An equation hands back no record of its own: its scripts before and after make one, so the
        // step undoes.
        record.Object().Assign(target);
        record.SetUndoScript(before);
        record.SetRedoScript(snapshotOf(target));
    }
    // Both directions get the context list that was current when the command began.
    record.SetUndoContexts(contexts);
    record.SetRedoContexts(contexts);
    if (history) history->AddRecord(record);
    // The owner is asked to redraw the area of the object's box, read after the new text is in
    // place. Objects without such an owner are passed over.
    if (auto* go = dynamic_cast<PVgocC*>(target.GetObject()))
        if (auto* container = dynamic_cast<PVgocC*>(go->GetOwner()))
            container->MarkForRedraw(go->GetBbox(), 0, PVgocC::MarkRedrawE);
    return true;
}

void markModified(PVobjC* document) {
    const PVctxEntryT* entry = opdefs_current_entry();
    if (entry && entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(kModified));
}

// Runs fn on each listed equation that may be touched, in the list's order.
void forEachListed(PVeqItemListT& items, const std::function<void(IterIdC&, PVeqItemT&)>& fn) {
    // The cursor lives in the list, so it shows the current index while fn runs and goes back to
    // -1 at the end. Items that findEquation turns down are skipped without a report.
    for (items.cursor = 0; items.cursor < int32_t(items.items.size()); ++items.cursor) {
        PVeqItemT& item = items.items[size_t(items.cursor)];
        IterIdC equation;
        if (findEquation(item.id, equation)) fn(equation, item);
    }
    items.cursor = -1;
}

} // namespace

PVopResultE opdefs_modify_expression(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    if (!action) return PVopErrorE;
    // Read once before any entry is written, so all records of the step carry the same contexts.
    const PVvalT contexts = opdefs_current_context_list();
    TransactionC* history = currentHistory();
    if (history) history->Begin(kEditUndoName);
    bool written = false;
    for (const PVeditEntryT& e : pvs_split_edit_text(action->name.str())) {
        // The first failure stops the run. With three entries of which the second is not found,
        // the first stays written, the third is never tried, and the result is PVopErrorE.
        if (!writeEntry(e, contexts, history)) {
            // The step is closed on this way out too, before the message is shown; otherwise the
            // history would stay open.
            if (history) history->End(kEditUndoName);
            // What was written stays written and undoes as one step: the document must say it changed.
            if (written) markModified(document);
            showCriticalMessage("Edit Expression Error",
                                QString("The %1 \"%2\" is not found.")
                                    .arg(QString::fromLocal8Bit(e.kind.c_str()), QString::fromLocal8Bit(e.id.c_str())));
            return PVopErrorE;
        }
        written = true;
    }
    if (history) history->End(kEditUndoName);
    markModified(document);
    opdefs_call_ui_functions();
    return PVopCancelE;
}

PVopResultE opdefs_equation_manager_copy(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*,
                                         OpContextT**) {
    if (!document) return PVopErrorE;
    // The selection is cleared even when the list then turns out to be empty and the answer is
    // PVopNullE.
    opdefs_clear_selection_and_redraw();
    PVeqItemListT* items = listOf(action);
    if (!items || items->items.empty()) return PVopNullE;
    PVsysC* root = PVsysC::Root();
    if (!root) return PVopErrorE;
    root->ClearClipboard();
    root->SetContextFlags(kBaseContextOnly);
    // The picture is made first from the equations in place; the object copies for the clipboard
    // follow in a second pass. The lookup applies the same test as that pass, so both leave out
    // the same items.
    pvs_copy_selection_for_equation_manager(nullptr, kEquationManagerCopy, PVpictureClipboardE, *items,
                                            [](const StringC& id) {
                                                IterIdC found;
                                                return findEquation(id, found) ? found.GetObject() : nullptr;
                                            });
    root->SetContextFlags(0);
    forEachListed(*items, [root](IterIdC& equation, PVeqItemT& item) {
        PVbaseC* original = equation.GetObject();
        // PreOp and PostOp bracket the copying on the original with code 26, and the clipboard
        // entry on the copy with code 28. Each PreOp needs its PostOp.
        original->Set("PreOp", PVvalT::InitInt(kCopyOperation));
        PVvalT copy;
        original->Get("Copy", copy);
        PVbaseC* object = copy.GetGo();
        if (auto* go = dynamic_cast<PVgocC*>(object)) {
            CallContextT moved;
            moved.operation = kCopyOperation;
            // Only the copy is shifted, by the offsets stored with its list item; the original
            // stays where it is.
            go->Move(PVpointT{item.xOffset, item.yOffset}, &moved);
        }
        original->Set("PostOp", PVvalT::InitInt(kCopyOperation));
        // Tested after the original's PostOp, so a copy that yields no object still leaves the
        // pair complete.
        if (!object) return;
        object->Set("PreOp", PVvalT::InitInt(kClipboardEntryOperation));
        root->AddToClipboard(object);
        object->Set("PostOp", PVvalT::InitInt(kClipboardEntryOperation));
    });
    return PVopCancelE;
}

PVopResultE opdefs_delete_equations(PVobjC* document, PVeqItemListT& items) {
    if (items.items.empty()) return PVopNullE;
    TransactionC* history = currentHistory();
    if (history) history->Begin(kDeleteUndoName);
    // All targets are announced before the first one is deleted, which is why the list is walked
    // twice. The target is worked out from the equation by opdefs_delete_target in both passes and
    // must come out the same.
    forEachListed(items, [](IterIdC& equation, PVeqItemT&) {
        IterIdC target = opdefs_delete_target(equation);
        opdefs_announce_delete(target);
    });
    const PVctxEntryT* entry = opdefs_current_entry();
    if (entry && entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    const PVvalT contexts = opdefs_current_context_list();
    forEachListed(items, [&](IterIdC& equation, PVeqItemT&) {
        IterIdC target = opdefs_delete_target(equation);
        opdefs_delete_announced(target, contexts, history);
    });
    if (history) history->End(kDeleteUndoName);
    if (document) {
        document->Set("DrawRedraw", PVvalT::Null());
        document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    }
    opdefs_update_window_page_sizes(document);
    // This is also the answer when the list had items but none could be found; PVopNullE stands
    // only for an empty list.
    return PVopCancelE;
}

PVopResultE opdefs_equation_manager_cut(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT** context) {
    if (!document) return PVopErrorE;
    const PVopResultE copied = opdefs_equation_manager_copy(document, mouse, action, key, context);
    // An empty or missing list ends the cut here, with nothing deleted and the scroll arrows not
    // refreshed.
    if (copied == PVopNullE) return PVopNullE;
    PVeqItemListT* items = listOf(action);
    if (!items || opdefs_delete_equations(document, *items) == PVopNullE) return PVopNullE;
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    return PVopCancelE;
}

PVopResultE opdefs_equation_manager_delete(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT**) {
    if (!document) return PVopNullE;
    document->Set("UnselectAll", PVvalT::Null());
    PVeqItemListT* items = listOf(action);
    const PVopResultE result = items ? opdefs_delete_equations(document, *items) : PVopNullE;
    // Unlike the cut, the deletion refreshes the arrows even when there was nothing to delete,
    // because the selection was cleared above.
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    return result;
}
