// Operations that change what a window shows without changing the document: second windows on a
// document or on a selected plot's page, the full redraw, stepping the page of the window or of a
// selected plot, and the window page switch the page operations use.
#pragma once
#include "command/PVopResultE.h"
#include "model/PVvalT.h"

#include <cstdint>

// Page step codes of "ActiveView": the next and the previous page in page order, wrapping around.
constexpr int32_t kNextPageStep = -1;
constexpr int32_t kPrevPageStep = -2;

// Shows another page in the event window: the selection is cleared, the page erased, the window set to
// the page value (a page id or a step code), its context refreshed and the new page drawn.
PVopResultE opdefs_window_change_page(MouseInC* mouse, ActionInC* action, KeyInC* key, const PVvalT& page);
// Steps the page of the event window by the step code in page order.
PVopResultE opdefs_view_step_page(MouseInC* mouse, ActionInC* action, KeyInC* key, int32_t step);

PVopResultE opdefs_view_new_window(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_new_window_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_redraw_view(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_next_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_prev_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_next_page_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_view_prev_page_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
