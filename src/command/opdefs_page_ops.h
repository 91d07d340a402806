// Page operations: new pages in the document (with a name and undo, or without) and in a selected
// plot, deleting, renaming and changing the page a window shows.
#pragma once
#include "command/PVopResultE.h"

#include <cstddef>

// Page names are 8-bit texts of at most this many bytes.
constexpr size_t kMaxPageNameBytes = 1023;

// Tells the user that a page name is too long; the word names the operation ("new", "rename").
void opdefs_page_name_error(const char* operationWord);

PVopResultE opdefs_insert_new_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_new_page_selected(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_delete_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_next_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_previous_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_change_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_page_arrange_and_edit(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
