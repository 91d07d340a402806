// What the data-scroll and plot tools share: changing one selected plot by a property as one undoable
// step with its redraw, the temporary selectability of the current page's plots, and calls of the script
// library with the event window's instance.
#pragma once
#include "model/IterIdC.h"
#include "model/PVvalT.h"

#include <cstdint>

class ActionInC;
class KeyInC;
class MouseInC;
class PVobjC;
class TransactionC;

// Object flags of the temporary selectability.
constexpr int32_t kPlotNotSelectableFlag = 0x20000;
constexpr int32_t kPlotTemporarilySelectableFlag = 0x40000;

// The object a "Selected" item stands for (through its container's "Iterator"); null when none.
PVbaseC* opdefs_selected_item_object(IterIdC& item);
// The type id of the object a "Selected" item stands for; 0 when none.
int32_t opdefs_selected_item_type(IterIdC& item);
// True for the page plots: plot, polar plot, Smith chart, stacked, antenna and slider plots.
bool opdefs_is_page_plot(int32_t typeId);

// Changes one selected item by the property: the item is unhighlighted in the contexts, the property set
// with the item's call context (its operation set to commandId when that is nonzero), the record of the
// change appended to the history's open transaction, the item erased, its area redrawn in every window
// of the page and highlighted again. An object that gives no record of its own is recorded by its script
// text before and after; no record is kept when the script text stayed the same. Answers what the set answered; a refused set
// leaves no record and no redraw, but the highlight is refreshed all the same. With recorded given, it
// tells whether a record of a change was kept.
int opdefs_change_selected_plot(IterIdC& item, const char* name, const PVvalT& value, int32_t commandId,
                                const PVvalT& contexts, TransactionC* history, bool* recorded = nullptr);

// Turns the current page's not selectable plots temporarily selectable, and back.
void opdefs_make_plots_selectable(PVobjC* document);
void opdefs_restore_plot_selectability(PVobjC* document);

// Calls the script-library function with the event window's instance as its one argument; nothing when
// no event carries a window instance.
void opdefs_call_with_window_instance(const char* function, const MouseInC* mouse, const ActionInC* action,
                                      const KeyInC* key);
