// What the selection, delete, clipboard and default-action operations share: the current context's main
// entry, its select owner and hit container, a context list of it, copies of its selection and the call
// that lets the user interface refresh its menus and palettes.
#pragma once
#include "model/HitRecordT.h"
#include "model/PVvalT.h"

#include <functional>
#include <vector>

class PVctxEntryT;
class PVgocC;
class PVobjC;
class ActionInC;
class KeyInC;
class MouseInC;

// The main entry of the root's current context; null without root or context.
PVctxEntryT* opdefs_current_entry();
// The graphic container that keeps the entry's selection, or null.
PVgocC* opdefs_select_owner(const PVctxEntryT& entry);
// The graphic container hit tests of the entry run in, or null.
PVgocC* opdefs_hit_container(const PVctxEntryT& entry);
// A context-list value of the current context; null without one.
PVvalT opdefs_current_context_list();
// Copies of the selected records of the current context, in selection order; empty without one.
std::vector<HitRecordT> opdefs_selected_records();
// Runs fn on a handle on each "Selected" item below the current context's path iterator, in selection
// order; fn answers false to stop.
void opdefs_for_each_selected(const std::function<bool(IterIdC& item)>& fn);
// A handle on the first "Selected" item of the current context; empty when nothing is selected.
IterIdC opdefs_first_selected();
// Sets the property on every "Selected" item of the current context.
void opdefs_set_each_selected(const char* name, const PVvalT& value);
// The object a selection record stands for, or null.
PVbaseC* opdefs_record_object(const HitRecordT& record);
// The selection summary the menus read changed: the user interface refreshes its menus and palettes.
void opdefs_call_ui_functions();
// The data-scroll tools follow the document's selection, for the window of the first given input.
void opdefs_refresh_scroll_arrows(PVobjC* document, const MouseInC* mouse, const ActionInC* action,
                                  const KeyInC* key);
// "UpdateWindowPageSizes" on the root for the document's windows.
void opdefs_update_window_page_sizes(PVobjC* document);
