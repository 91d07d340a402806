// Printing: the current page, every page of a window or the selection, with or without the print
// dialog, and the printer set-up.
#pragma once
#include "command/PVopResultE.h"

// With the print dialog: the current page; 0 when cancelled or without window.
PVopResultE opdefs_file_print(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context);
// Without a dialog: the current page; printing to a file names the file after the document and page, and
// a document without a file name of its own prints nothing (5).
PVopResultE opdefs_file_print_batch(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
// Every page of the window that has objects, in tab order, with the print dialog; 5 on failure.
PVopResultE opdefs_file_print_all_pages(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT** context);
// The same without the dialog; printing to a file names the file after the document.
PVopResultE opdefs_file_print_all_pages_batch(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                              KeyInC* key, OpContextT** context);
// The selected objects, parts of plots as their whole plots, with the print dialog; 5 on failure.
PVopResultE opdefs_file_print_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context);
// The printer set-up dialog.
PVopResultE opdefs_file_print_setup(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);

// True until a print or the set-up has run: the first batch print applies the set-up without a dialog.
bool opdefs_print_setup_pending();
void opdefs_set_print_setup_pending(bool pending);
