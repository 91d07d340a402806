// What the page and view operations share about the window entry of the root's current context (the
// main entry of the top context): the page it shows, clearing and drawing a page in a view, the
// selection it works on and the context list copies that undo records and unhighlighting use; and the
// inner view owner and pages of a selected object with pages of its own (a plot).
#pragma once
#include "model/PVvalT.h"

#include <cstdint>

class PVbaseC;
class PVctxEntryT;
class PVpageOwnerC;
class PVviewC;
class PVvoC;

// The window entry of the current context; null without one.
PVctxEntryT* opdefs_window_entry();
// The id of the page the entry's view owner shows; false when it shows none.
bool opdefs_shown_page(const PVctxEntryT& entry, int32_t& pageId);
// Fills the view with the page's page colour; nothing without a page owner or view.
void opdefs_clear_page_view(PVpageOwnerC* owner, int32_t pageId, PVviewC* view);
// Draws the page's kids in the view; nothing without a page owner or view.
void opdefs_draw_page_kids(PVpageOwnerC* owner, int32_t pageId, PVviewC* view);
// A copy of the current context list (a new list id) as a value; null without a current context.
PVvalT opdefs_context_list_copy();
// Clears the selection of the entry's select owner, unhighlighting in the contexts of the list value.
void opdefs_clear_selection(const PVctxEntryT& entry, const PVvalT& contexts = PVvalT::Null());
// The first selected object of the entry's select owner; null when nothing is selected.
PVbaseC* opdefs_selected_object(const PVctxEntryT& entry);
// The object's inner view owner; null when it has none.
PVvoC* opdefs_inner_view_owner(PVbaseC* object);
// The object's inner page owner; null when it has none.
PVpageOwnerC* opdefs_inner_page_owner(PVbaseC* object);
// The id of the page the view owner shows and a copy of its active view; false when either is missing.
bool opdefs_active_page_view(PVvoC* owner, int32_t& pageId, PVvalT& view);
