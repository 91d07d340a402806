/*
 * Scrolls the data of the selected plots in one of six ways, each described by a constant that
 * names the property to ask, the property to set and the undo step. The operations differ only in
 * that constant; scroll does the work for all of them. It walks the selection between Begin and
 * End of the current entry's undo stack, with the root's context flags set for the duration.
 */
#include "command/opdefs_data_scroll_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "model/TransactionC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

namespace {

struct ScrollT {
    int32_t commandId;
    // The plot is scrolled only if this property reads as the integer 1; any other value, null
    // included, counts as no.
    const char* test;
    const char* property;
    // Names the transaction, so Begin and End are given the same text.
    const char* undoName;
};

constexpr ScrollT kLeftEnd{141, "CanScrollLeft", "ScrollLeftToEnd", "Scroll Data Left End"};
constexpr ScrollT kLeftPage{142, "CanScrollLeft", "ScrollLeftPage", "Scroll Data Left Page"};
constexpr ScrollT kLeft{143, "CanScrollLeft", "ScrollLeft", "Scroll Data Left"};
constexpr ScrollT kRightEnd{144, "CanScrollRight", "ScrollRightToEnd", "Scroll Data Right End"};
constexpr ScrollT kRightPage{145, "CanScrollRight", "ScrollRightPage", "Scroll Data Right Page"};
constexpr ScrollT kRight{146, "CanScrollRight", "ScrollRight", "Scroll Data Right"};

void setContextFlags(int32_t flags) {
    if (PVsysC* root = PVsysC::Root()) root->SetContextFlags(flags);
}

// One transaction for every selected plot that can scroll that way; empty when none can.
PVopResultE scroll(PVobjC* document, const ScrollT& s) {
    // Set before the selection is walked and put to 0 after it; no return lies between, so a new
    // early exit would have to reset the flags too.
    setContextFlags(OpContextT::kBaseContextOnlyKind);
    // Copied once before the first change, so every plot of the step is handed the same context
    // list.
    const PVvalT contexts = opdefs_context_list_copy();
    PVctxEntryT* entry = opdefs_current_entry();
    // Without an entry or an undo stack the plots are still asked and changed, only without a
    // transaction around them.
    TransactionC* history = entry ? entry->undoStack : nullptr;
    const StringC name(s.undoName);
    if (history) history->Begin(name);
    bool changed = false;
    opdefs_for_each_selected([&](IterIdC& item) {
        PVvalT can;
        if (!pvs_get_property(can, item, s.test, PVvalT::Null()).IsInt(1)) return true;
        if (opdefs_change_selected_plot(item, s.property, PVvalT::Null(), s.commandId, contexts, history))
            changed = true;
        return true;
    });
    // Only a scroll that took effect marks the document, and it does so before the transaction
    // ends.
    if (changed && document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    if (history) history->End(name);
    setContextFlags(0);
    // The same answer whether or not a plot was scrolled.
    return PVopCancelE;
}

} // namespace

PVopResultE opdefs_scroll_left_end(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return scroll(document, kLeftEnd);
}
PVopResultE opdefs_scroll_left_page(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return scroll(document, kLeftPage);
}
PVopResultE opdefs_scroll_left(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return scroll(document, kLeft);
}
PVopResultE opdefs_scroll_right_end(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return scroll(document, kRightEnd);
}
PVopResultE opdefs_scroll_right_page(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return scroll(document, kRightPage);
}
PVopResultE opdefs_scroll_right(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return scroll(document, kRight);
}
