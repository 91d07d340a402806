/*
 * Deletes the selection as one transaction in two walks. A table of rules first turns each picked
 * object into the one that really goes, such as a readout's marker. The first walk erases and
 * announces every target, the windows are redrawn, and the second walk deletes each target and
 * stores its undo record. Targets are worked out again in the second walk, so the rules must also
 * hold when some objects are already deleted. The operations at the end add the cross hair and
 * scroll arrows.
 */
#include "command/opdefs_delete_ops.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_selection_support.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <functional>
#include <vector>

namespace {

// Begin and End of the transaction are given this same name.
constexpr const char* kUndoName = "Delete";
// Announced to each deleted object before and after.
constexpr int32_t kDeleteOperation = 30;

// Values that GoTypeId is compared with, here and in kTargets.
enum GoTypeE : int32_t {
    TextE = 4,
    StackedPlotE = 13,
    TraceE = 14,
    MarkerE = 19,
    TraceMarkerE = 20,
    ViewBoxE = 23,
    AxisLabelE = 26,
    TickLabelE = 28,
    LineMarkerE = 34,
};

bool isLiveMarker(const PVbaseC* object) {
    // A deleted marker no longer counts. If a marker and its text are both selected and the marker
    // goes first, the text's rule then gives null and the text is deleted as itself.
    if (!object || object->IsDeleted()) return false;
    const int32_t type = object->GoTypeId();
    return type == MarkerE || type == TraceMarkerE || type == LineMarkerE;
}

bool ownedByStackedPlot(const PVbaseC* object) {
    const PVbaseC* owner = object ? object->GetOwner() : nullptr;
    // Looks one level up only: the object's direct owner must be the stacked plot.
    return owner && owner->GoTypeId() == StackedPlotE;
}

// The object deleted in place of a picked one, or null when the picked one goes itself.
using TargetRuleT = PVbaseC* (*)(PVbaseC* object);

PVbaseC* textTarget(PVbaseC* text) {
    PVbaseC* owner = text->GetOwner();
    // Uses the direct owner, whereas the view box rule asks for the application owner.
    return isLiveMarker(owner) ? owner : nullptr;
}

// A trace of an inner plot of a stacked plot takes that inner plot with it.
PVbaseC* traceTarget(PVbaseC* trace) {
    PVbaseC* plot = trace->FindApplicationOwner();
    // In a plot that is not inside a stacked plot the answer is null, so only the trace goes.
    return ownedByStackedPlot(plot) ? plot : nullptr;
}

PVbaseC* viewBoxTarget(PVbaseC* box) {
    PVbaseC* owner = box->FindApplicationOwner();
    return isLiveMarker(owner) ? owner : nullptr;
}

// An axis label stands for the trace whose expression it shows.
PVbaseC* axisLabelTarget(PVbaseC* label) {
    PVbaseC* trace = label->GetOwner();
    PVbaseC* plot = trace ? trace->FindApplicationOwner() : nullptr;
    // The label's owner is its trace. Inside a stacked plot the trace's plot goes, elsewhere the
    // trace alone; a label without an owner gives null and goes itself.
    if (ownedByStackedPlot(plot)) return plot;
    return trace;
}

PVbaseC* tickLabelTarget(PVbaseC* label) {
    // The whole application owner goes with a picked tick label, with no condition on its type.
    return label->FindApplicationOwner();
}

// Pairs a type id with its rule. A type without a row is its own target, so a new kind of part
// needs only a rule and a row.
struct TargetRowT {
    int32_t type;
    TargetRuleT rule;
};
constexpr TargetRowT kTargets[] = {
    {TextE, textTarget},           {TraceE, traceTarget},         {ViewBoxE, viewBoxTarget},
    {AxisLabelE, axisLabelTarget}, {TickLabelE, tickLabelTarget},
};

PVbaseC* targetObject(PVbaseC* object) {
    for (const TargetRowT& row : kTargets)
        if (row.type == object->GoTypeId()) return row.rule(object);
    return nullptr;
}

// The target of the selected item's object; empty when the item holds none.
IterIdC itemTarget(IterIdC& item) {
    // The value has to outlive the use of its iterator pointer; the handle returned is a separate
    // one.
    PVvalT object;
    pvs_get_property(object, item, "Iterator", PVvalT::Null());
    return object.IterPtr() ? opdefs_delete_target(*object.IterPtr()) : IterIdC();
}

// Marks the area of the target's box in its container: mode 12 erases, 0 draws.
void redrawArea(const IterIdC& target, int32_t mode) {
    auto* object = dynamic_cast<PVgocC*>(target.GetObject());
    auto* owner = object ? dynamic_cast<PVgocC*>(object->GetOwner()) : nullptr;
    // Box and owner are read from the target itself, so this has to run while the target is still
    // in place. A target or owner that is not a PVgocC is passed over.
    if (owner) owner->MarkForRedraw(object->GetBbox(), 0, mode);
}

// Sets "PreOp" or "PostOp" on the target object.
void announce(IterIdC& target, const char* when) {
    if (PVbaseC* object = target.GetObject()) object->Set(when, PVvalT::InitInt(kDeleteOperation));
}

} // namespace

IterIdC opdefs_delete_target(const IterIdC& object) {
    PVbaseC* picked = object.GetObject();
    PVbaseC* target = picked ? targetObject(picked) : nullptr;
    PVbaseC* container = target ? target->GetOwner() : nullptr;
    IterIdC out;
    // The handle falls back to the picked object when there is no rule result, no container, or
    // the container does not find the target among its kids.
    if (!container || !container->GetIterOn(out, "Kid", target)) out.Assign(object);
    return out;
}

void opdefs_announce_delete(IterIdC& target) {
    redrawArea(target, PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE);
    announce(target, "PreOp");
}

void opdefs_delete_announced(IterIdC& target, const PVvalT& contexts, TransactionC* history) {
    // The area is marked before "Delete", while the object's box and container can still be read.
    redrawArea(target, PVgocC::MarkRedrawE);
    PVvalT aux;
    // The deletion hands its undo record back through aux; without a record or a history the
    // object is deleted all the same, but nothing is added to the history.
    pvs_set_property(target, "Delete", PVvalT::Null(), contexts, nullptr, &aux);
    if (const XactionIDC* deleted = aux.XactionPtr(); deleted && history) {
        // A copy, because the contexts are set on it and aux keeps its own record.
        XactionIDC record(*deleted);
        record.SetUndoContexts(contexts);
        record.SetRedoContexts(contexts);
        history->AddRecord(record);
    }
    announce(target, "PostOp");
}

PVopResultE opdefs_delete_selection(PVobjC* document) {
    const PVctxEntryT* entry = opdefs_current_entry();
    // Leaves before any transaction is begun, so an empty selection adds no undo step.
    if (!entry || !opdefs_first_selected().Position()) return PVopNullE;
    TransactionC* history = entry->undoStack;
    PVpageOwnerC* pageOwner = entry->pageOwner;

    // Highlighting is removed in each item's own context first, before areas are erased and
    // objects deleted.
    opdefs_for_each_selected([](IterIdC& item) {
        PVvalT contexts;
        pvs_get_property(contexts, item, "ContextObject", PVvalT::Null());
        pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
        return true;
    });
    if (history) history->Begin(kUndoName);
    opdefs_for_each_selected([](IterIdC& item) {
        IterIdC target = itemTarget(item);
        opdefs_announce_delete(target);
        return true;
    });
    // Comes between the two walks: the areas are erased while all targets still exist, and only
    // then does the second walk mark them for drawing.
    if (pageOwner) RedrawDocumentWindows(pageOwner);
    // Deleting does not change the selection until the end, so the walk sees every item.
    opdefs_for_each_selected([history](IterIdC& item) {
        PVvalT contexts;
        pvs_get_property(contexts, item, "ContextObject", PVvalT::Null());
        // Resolved anew instead of kept from the first walk, since an earlier deletion can change
        // the answer.
        IterIdC target = itemTarget(item);
        opdefs_delete_announced(target, contexts, history);
        return true;
    });
    // Inside the transaction, and after the second walk, which still needs the selection.
    if (document) document->Set("UnselectAll", PVvalT::Null());
    if (history) history->End(kUndoName);
    if (document) {
        document->Set("DrawRedraw", PVvalT::Null());
        document->Set("PVOstateSet", PVvalT::InitInt(1));
    }
    opdefs_update_window_page_sizes(document);
    return PVopCancelE;
}

PVopResultE opdefs_delete(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    if (!document) return PVopNullE;
    const PVopResultE result = opdefs_delete_selection(document);
    auto* window = dynamic_cast<PVwinC*>(opdefs_event_window(mouse, action, key));
    // The cross hairs are taken out only after a deletion; with nothing selected the result is
    // PVopNullE and they stay.
    if (result == PVopCancelE && window) {
        // The delete tool's cross hair goes with the command.
        for (int32_t phase : {0, 1})
            pvs_call_script("PVS_ZSL", "pvs_deinstall_cross_hair",
                            {aval_dup_value(window->Graph()), aval_copy_integer(phase)});
    }
    // Done in both cases, deleted or not.
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    return result;
}

PVopResultE opdefs_delete_special(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT**) {
    if (!document) return PVopNullE;
    // The result is dropped: the caller gets PVopNullE either way, and the cross hairs are left
    // alone.
    opdefs_delete_selection(document);
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    return PVopNullE;
}

PVopResultE opdefs_delete_axis_label(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Axis labels belong to plots, which this program does not draw yet.
    return PVopErrorE;
}
