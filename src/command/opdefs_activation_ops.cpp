#include "command/opdefs_activation_ops.h"

#include "command/opdefs_find_ops.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "view/PVobjC.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kUndoName = "Edit:ToggleActivation";
constexpr int32_t kEquationType = 8;
// Equations and the plot kinds: rectangular, polar, Smith, list, stacked, antenna, slider.
constexpr int32_t kSwitchable[] = {8, 9, 10, 11, 12, 13, 35, 36};
constexpr const char* kToggleScript = "set(goId, \"ToggleActivationState\", 0);\n";

// The type the item was selected as (a user "PVSoverrideTypeId" included); -1 without one.
int32_t selectedType(IterIdC& item) {
    PVvalT info;
    pvs_get_property(info, item, "Info", PVvalT::Null());
    const auto* context = static_cast<const CallContextT*>(info.GetInfo());
    return context ? context->objectType : -1;
}

IterIdC selectedObject(IterIdC& item) {
    PVvalT object;
    pvs_get_property(object, item, "Iterator", PVvalT::Null());
    return object.IterPtr() ? IterIdC(*object.IterPtr()) : IterIdC();
}

// A handle on the object as a kid of its container, which outlives the selection (undo runs on it).
IterIdC kidHandle(IterIdC& item) {
    IterIdC object = selectedObject(item);
    PVbaseC* go = object.GetObject();
    PVbaseC* owner = go ? go->GetOwner() : nullptr;
    IterIdC out;
    if (!owner || !owner->GetIterOn(out, "Kid", go)) out.Assign(object);
    return out;
}

// Erases the selected object, runs the change on it, draws it again; false for items of other types.
bool redoSelected(IterIdC& item, const PVvalT& contexts, bool (*accepts)(int32_t),
                  const char* change, PVvalT* aux) {
    if (!accepts(selectedType(item))) return false;
    pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
    pvs_set_property(item, "Erase", contexts, PVvalT::Null(), nullptr);
    IterIdC object = selectedObject(item);
    pvs_set_property(object, change, PVvalT::Null(), PVvalT::Null(), nullptr, aux);
    PVvalT info;
    pvs_get_property(info, item, "Info", PVvalT::Null());
    pvs_set_property(item, "Draw", contexts, info, nullptr);
    return true;
}

bool switchable(int32_t type) {
    return std::find(std::begin(kSwitchable), std::end(kSwitchable), type) != std::end(kSwitchable);
}

bool isEquation(int32_t type) {
    return type == kEquationType;
}

void endWithEmptySelection(PVobjC* document) {
    opdefs_clear_selection_and_redraw();
    document->Set("PVOstateSet", PVvalT::InitInt(1));
}

} // namespace

PVopResultE opdefs_toggle_object_activation(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    if (!opdefs_first_selected().Position()) return PVopNullE;
    const PVvalT contexts = opdefs_current_context_list();
    XactionIDC composite;
    composite.SetUndoContexts(contexts);
    composite.SetRedoContexts(contexts);
    opdefs_for_each_selected([&](IterIdC& item) {
        if (!redoSelected(item, contexts, switchable, "ToggleActivationState", nullptr)) return true;
        // Switching is its own inverse: the step undoes and redoes by switching again. (A record the
        // object's generic setter could hand back is a picture of the object after the change, which
        // would undo nothing.)
        XactionIDC sub;
        sub.Object().Assign(kidHandle(item));
        sub.SetUndoScript(StringC(kToggleScript));
        sub.SetRedoScript(StringC(kToggleScript));
        sub.SetUndoContexts(contexts);
        sub.SetRedoContexts(contexts);
        composite.Records().push_back(sub);
        return true;
    });
    const PVctxEntryT* entry = opdefs_current_entry();
    if (TransactionC* history = entry ? entry->undoStack : nullptr) {
        history->Begin(kUndoName);
        if (!composite.Records().empty()) history->AddRecord(composite);
        history->End(kUndoName);
    }
    endWithEmptySelection(document);
    return PVopCancelE;
}

PVopResultE opdefs_toggle_object_activation_special(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                                    KeyInC* key, OpContextT** context) {
    if (!document) return PVopErrorE;
    opdefs_toggle_object_activation(document, mouse, action, key, context);
    return PVopNullE;
}

PVopResultE opdefs_calculate_object_activation(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    if (!opdefs_first_selected().Position()) return PVopNullE;
    const PVvalT contexts = opdefs_current_context_list();
    bool calculated = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        calculated |= redoSelected(item, contexts, isEquation, "CalculateExpression", nullptr);
        return true;
    });
    opdefs_clear_selection_and_redraw();
    // Evaluating again changes nothing that is saved: only a selection with equations marks the document.
    if (calculated) document->Set("PVOstateSet", PVvalT::InitInt(1));
    return PVopCancelE;
}
