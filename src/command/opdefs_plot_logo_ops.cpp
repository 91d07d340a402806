/*
 * Shows or hides plot logos in two ways. The toggle reads the state from the document the command
 * runs in and writes the opposite once on the root object, between an erase and a redraw of the
 * open documents, and it records nothing for undo. The hide and show commands share one routine
 * that resolves each selected item to its plot, skips plots already in the wanted state and
 * records a snapshot from before and after the change. Those records form one transaction on the
 * current entry's undo stack, when there is one.
 */
#include "command/opdefs_plot_logo_ops.h"

#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "model/CallContextT.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

namespace {

// The same property name is read and written on single plots, documents and the root; 1 means
// hidden, 0 shown.
constexpr const char* kLogo = "PlotLogoHideOnOff";

struct LogoChangeT {
    const char* undoName;
    int32_t command;
    int32_t hidden;
};
constexpr LogoChangeT kHide = {"Hide Plot Logo", 235, 1};
constexpr LogoChangeT kShow = {"Show Plot Logo", 236, 0};

// Null counts as type 0, which is no plot. Type 12 is accepted here, though opdefs_is_page_plot
// leaves it out.
bool isPlot(const PVbaseC* object) {
    const int32_t type = object ? object->GoTypeId() : 0;
    return (type >= 9 && type <= 13) || type == 35 || type == 36;
}

// A null object or a failed read gives 0, the shown state, so showing skips such a plot while
// hiding still tries to set it.
int32_t logoOf(PVbaseC* object) {
    PVvalT value;
    return object && object->Get(kLogo, value) ? value.AsInt() : 0;
}

// The plot a selected item stands for: the item itself, or the plot a selected part (its logo) belongs
// to; null for anything else.
PVbaseC* plotOf(IterIdC& item) {
    PVbaseC* object = opdefs_selected_item_object(item);
    if (isPlot(object)) return object;
    PVbaseC* owner = object ? object->FindApplicationOwner() : nullptr;
    return isPlot(owner) ? owner : nullptr;
}

// A handle on the plot as a kid of its owner, which the undo scripts run on.
IterIdC kidHandle(PVbaseC* plot) {
    IterIdC out;
    if (PVbaseC* owner = plot->GetOwner()) owner->GetIterOn(out, "Kid", plot);
    return out;
}

// The argument is given the address of the caller's context, which must therefore outlive the
// read.
StringC selfSnapshot(IterIdC& plot, CallContextT& call) {
    PVvalT arg = PVvalT::InitChars("goId");
    arg.SetContext(&call);
    PVvalT text;
    pvs_get_property(text, plot, "SelfSnapshot", arg);
    return text.AsString();
}

void forEachDocument(const char* name) {
    if (PVsysC* root = PVsysC::Root())
        for (const auto& document : root->Documents())
            document->Set(name, PVvalT::Null());
}

PVopResultE changeSelectedLogos(PVobjC* document, const LogoChangeT& change) {
    if (!document) return PVopErrorE;
    // Tested before Begin, so an empty selection opens no transaction.
    if (!opdefs_first_selected().Position()) return PVopCancelE;
    PVctxEntryT* entry = opdefs_current_entry();
    TransactionC* history = entry ? entry->undoStack : nullptr;
    // Must be read before Begin, after which the history is open in either case. Only a step
    // opened here at the outermost level may be cleared.
    const bool outermost = history && !history->IsOpen();
    if (history) history->Begin(StringC(change.undoName));
    CallContextT call;
    call.operation = change.command;
    bool changed = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        PVbaseC* plot = plotOf(item);
        // Returning true goes on to the next item. When a plot and its logo are both selected, the
        // second one finds the new state already set and adds no second record.
        if (!plot || logoOf(plot) == change.hidden) return true;
        PVvalT contexts;
        pvs_get_property(contexts, item, "ContextObject", PVvalT::Null());
        IterIdC handle = kidHandle(plot);
        XactionIDC record;
        record.SetUndoContexts(contexts);
        record.SetRedoContexts(contexts);
        // The undo text has to be read before the Set and the redo text after it; otherwise both
        // would describe the same state.
        record.SetUndoScript(selfSnapshot(handle, call));
        plot->Set(kLogo, PVvalT::InitInt(change.hidden));
        record.SetRedoScript(selfSnapshot(handle, call));
        record.Object().Assign(handle);
        if (history) history->AddRecord(record);
        changed = true;
        return true;
    });
    // Plots that already looked so leave no empty step to undo.
    if (history && !changed && outermost)
        history->Clear(StringC(change.undoName));
    else if (history)
        history->End(StringC(change.undoName));
    if (changed) {
        // The highlight is taken off while the selection still exists, because the next step
        // empties it.
        document->Set("UnhighliteSelected", PVvalT::Null());
        if (entry) opdefs_clear_selection(*entry);
        document->Set("EraseAll", PVvalT::Null());
        document->Set("DrawAll", PVvalT::Null());
        document->Set("PVOstateSet", PVvalT::InitInt(1));
    }
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_toggle_plot_logo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    PVsysC* root = PVsysC::Root();
    if (!root) return PVopErrorE;
    // Highlights and drawings are removed while the root still holds the old logo setting; the
    // redraw comes after the change.
    forEachDocument("UnhighliteSelected");
    forEachDocument("EraseAll");
    // Every document follows the one the command runs in.
    root->Set(kLogo, PVvalT::InitInt(logoOf(document) ? 0 : 1));
    if (PVctxEntryT* entry = opdefs_current_entry()) opdefs_clear_selection(*entry);
    forEachDocument("DrawAll");
    forEachDocument("HighliteSelected");
    return PVopNullE;
}

PVopResultE opdefs_hide_plot_logo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeSelectedLogos(document, kHide);
}

PVopResultE opdefs_show_plot_logo(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeSelectedLogos(document, kShow);
}
