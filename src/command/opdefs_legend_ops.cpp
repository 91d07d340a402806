/*
 * Works on the legends of selected plots: adding one to each plot, selecting the plot that holds
 * the selected legend, and switching the indented mode. Small tests on a selected item decide what
 * takes part; a legend view box counts for the mode switch but not for insertion. Insertion and
 * mode switch run between an XactionBegin and XactionEnd of the same name, taking highlights off
 * before the change and putting them back after the redraw. Both test the selection first, so an
 * unfit one opens no step.
 */
#include "command/opdefs_legend_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <vector>

namespace {

constexpr int32_t kBaseContextOnly = 4;
constexpr int32_t kIndentedModeCommand = 180;
constexpr int32_t kGoTypeViewBox = 23;
// The type a view box showing a legend answers for.
constexpr int32_t kLegendOverrideType = 30;
constexpr int32_t kSelectInside = 100000001;
constexpr const char* kInsertName = "InsertLegend";
constexpr const char* kModeName = "LegendSetMode";

// The types that can be given a legend; other selected items are passed over, not treated as
// errors.
bool isLegendHost(int32_t type) {
    switch (type) {
    case 9: case 10: case 11: case 13: case 35: case 36: return true;
    default: return false;
    }
}

int32_t selectedCallType(IterIdC& item) {
    PVvalT info;
    pvs_get_property(info, item, "Info", PVvalT::Null());
    const auto* call = static_cast<const CallContextT*>(info.GetInfo());
    return call ? call->objectType : 0;
}

// A legend shown in a view box is selected as the view box.
bool isLegendViewBox(IterIdC& item) {
    if (opdefs_selected_item_type(item) != kGoTypeViewBox) return false;
    // The hit's own type is enough. Otherwise the box is asked for its override type, and one
    // without that property does not count.
    if (selectedCallType(item) == kLegendOverrideType) return true;
    PVbaseC* box = opdefs_selected_item_object(item);
    PVvalT type;
    return box && box->Get("PVSoverrideTypeId", type) && type.AsInt() == kLegendOverrideType;
}

bool anySelected(bool (*wanted)(IterIdC&)) {
    bool found = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        // Returning false stops the walk at the first match; going on would let a later item
        // overwrite found.
        found = wanted(item);
        return !found;
    });
    return found;
}

bool isHostItem(IterIdC& item) {
    return isLegendHost(opdefs_selected_item_type(item));
}

bool isModeItem(IterIdC& item) {
    return isHostItem(item) || isLegendViewBox(item);
}

// The legend a selected plot or legend view box stands for: the plot's first legend, the box's owner.
PVbaseC* legendOf(IterIdC& item) {
    PVbaseC* object = opdefs_selected_item_object(item);
    if (!object) return nullptr;
    if (object->GoTypeId() == kGoTypeViewBox) return object->FindApplicationOwner();
    IterIdC legend;
    return object->GetFirst("Legend", legend) && legend.IsValid() ? legend.GetObject() : nullptr;
}

// Undo and redo replay the mode as script text. A nonzero mode is written as 1, so 3 and 1 give
// the same script.
StringC modeScript(int32_t mode) {
    return StringC(mode ? "set(goId, \"LegendIndentableOnOff\", 1);\n" : "set(goId, \"LegendIndentableOnOff\", 0);\n");
}

void setOnEachSelected(const char* name, const PVvalT& contexts) {
    opdefs_for_each_selected([&](IterIdC& item) {
        pvs_set_property(item, name, contexts, PVvalT::Null(), nullptr);
        return true;
    });
}

} // namespace

PVopResultE opdefs_insert_legend(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    PVsysC* root = PVsysC::Root();
    // Checked before the flags are touched: no path leaves the root in base-context-only mode.
    if (!root || !root->CurrentContext() || !document) return PVopCancelE;
    root->SetContextFlags(kBaseContextOnly);
    // Read while the base-context-only flag is set; the flags go back to 0 straight after, before
    // the next return.
    const PVvalT contexts = opdefs_current_context_list();
    const PVctxEntryT* entry = opdefs_current_entry();
    root->SetContextFlags(0);
    // Without a plot among the selection nothing changes, and no empty step is left to undo.
    if (!entry || !anySelected(isHostItem)) return PVopNullE;

    document->Set("XactionBegin", PVvalT::InitChars(kInsertName));
    setOnEachSelected("Unhighlite", contexts);
    bool created = false;
    TransactionC* history = entry->undoStack;
    opdefs_for_each_selected([&](IterIdC& item) {
        PVbaseC* host = isHostItem(item) ? opdefs_selected_item_object(item) : nullptr;
        if (!host) return true;
        PVvalT added;
        IterIdC legend;
        // A plot that yields no new legend is skipped and the others still get theirs; created
        // stays false only if none succeeded.
        if (!host->GetNew(StringC("Legend"), legend, PVvalT::Null(), added)) return true;
        created = true;
        if (const XactionIDC* x = added.XactionPtr(); x && history) {
            // A copy, since the record inside added is reached through a const pointer and the
            // contexts have to be set before it goes on the stack.
            XactionIDC record(*x);
            record.SetUndoContexts(contexts);
            record.SetRedoContexts(contexts);
            history->AddRecord(record);
        }
        return true;
    });
    // A legend beside a plot may lie beyond the area the windows draw: they take it in before drawing.
    if (created) opdefs_drag_update_page_sizes(document);
    if (entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    setOnEachSelected("Highlite", contexts);
    document->Set("XactionEnd", PVvalT::InitChars(kInsertName));
    if (created) document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    // PVopCancelE also answers a successful insertion, so it does not by itself mean failure.
    return created ? PVopCancelE : PVopNullE;
}

PVopResultE opdefs_select_legend_owner(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    const PVvalT contexts = opdefs_current_context_list();
    IterIdC item = opdefs_first_selected();
    if (!item.Position()) return PVopCancelE;
    // The container that holds the selected legend: its plot.
    PVvalT handle;
    pvs_get_property(handle, item, "Iterator", PVvalT::Null());
    PVbaseC* plot = handle.IterPtr() ? handle.IterPtr()->Issuer() : nullptr;
    auto* go = dynamic_cast<PVgocC*>(plot);
    PVgocC* owner = opdefs_select_owner(*entry);
    // Slots are stepped over, because the plot's hit has to be formed under the first owner that
    // is not a slot.
    PVbaseC* page = plot ? plot->GetOwner() : nullptr;
    while (page && page->AsSlot()) page = page->GetOwner();
    if (owner) owner->SetGECdirty(PVvalT::Null());
    HitRecordT hit;
    // GetIterOn fills the hit's object as part of the test, so a plot not found among the page's
    // kids ends the command before anything is added to the selection.
    if (!go || !owner || !page || !page->GetIterOn(hit.Object(), "Kid", plot)) return PVopCancelE;
    CallContextT* call = nullptr;
    // Select may leave call null, and the hit is then added without a call context. Otherwise this
    // function owns it and deletes it after handing it to the hit.
    go->Select(&call, kSelectInside);
    if (call) {
        call->SetView(entry->MainView());
        hit.SetCallContext(call);
        delete call;
    }
    hit.SetContextList(contexts);
    owner->AddToSelection(hit, 1);
    opdefs_call_ui_functions();
    return PVopCancelE;
}

PVopResultE opdefs_set_legend_mode(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry || !document) return PVopCancelE;
    if (!context || !*context) return PVopCancelE;
    // Nothing to switch: no step is opened.
    if (!anySelected(isModeItem)) return PVopNullE;
    // Command 180 switches the mode on; any other command that arrives here switches it off.
    const int32_t mode = (*context)->command == kIndentedModeCommand ? 1 : 0;
    const PVvalT contexts = opdefs_current_context_list();
    document->Set("XactionBegin", PVvalT::InitChars(kModeName));
    bool changed = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        PVbaseC* legend = isModeItem(item) ? legendOf(item) : nullptr;
        PVvalT before;
        // The mode is read from the legend but set on the selected item. Items already in the
        // wanted mode drop out here and get neither an erase nor a record.
        if (!legend || !legend->Get("LegendIndentableOnOff", before) || before.AsInt() == mode) return true;
        // The old picture is removed while the item still has the old mode.
        pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
        pvs_set_property(item, "Erase", contexts, PVvalT::Null(), nullptr);
        if (!pvs_set_property(item, "LegendIndentableOnOff", PVvalT::InitInt(mode), PVvalT::Null(), nullptr))
            return true;
        changed = true;
        // The plot (or view box) passes the mode on to its legend, on undo and redo too.
        PVvalT handle;
        pvs_get_property(handle, item, "Iterator", PVvalT::Null());
        if (entry->undoStack && handle.IterPtr()) {
            XactionIDC record;
            record.Object().Assign(*handle.IterPtr());
            record.SetUndoScript(modeScript(before.AsInt()));
            record.SetRedoScript(modeScript(mode));
            record.SetUndoContexts(contexts);
            record.SetRedoContexts(contexts);
            entry->undoStack->AddRecord(record);
        }
        return true;
    });
    if (changed && entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    // Runs after the redraw, which could otherwise paint over the highlights, and covers the
    // unchanged items too.
    opdefs_for_each_selected([&](IterIdC& item) {
        if (isModeItem(item)) pvs_set_property(item, "Highlite", contexts, PVvalT::Null(), nullptr);
        return true;
    });
    // Every exit after the begin closes the step.
    document->Set("XactionEnd", PVvalT::InitChars(kModeName));
    if (changed) document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    return changed ? PVopCancelE : PVopNullE;
}
