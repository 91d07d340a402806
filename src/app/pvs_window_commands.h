// The parent's commands on the program's windows, dialogs, menus and help: hiding every window, waiting
// for the user to close the open modal dialogs, the menu hot keys, help books and the template browser.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// Hides the screen window of every display window; the windows stay listed.
void pvs_unmap_windows(PVsysC* root);
// "UNMAP_WIN".
std::unique_ptr<GemxReplyT> pvs_gemx_unmap_win(PVsysC* root, const GemxInC& event, int handle);
// "ASK_TO_CLOSE_MODAL_DIALOG": "0;..." when none is open, "-1;..." for a dialog the program cannot watch,
// else "1;..." once the user has closed them all.
std::unique_ptr<GemxReplyT> pvs_gemx_ask_to_close_modal_dialog(PVsysC* root, const GemxInC& event,
                                                               int handle);
// "HOTKEY REDEFINE" or "HOTKEY RESET", in any case.
std::unique_ptr<GemxReplyT> pvs_gemx_hotkey(PVsysC* root, const GemxInC& event, int handle);
// "OPEN_BOOK book;topic": the built-in help first, then the parent's help server.
std::unique_ptr<GemxReplyT> pvs_gemx_open_book(PVsysC* root, const GemxInC& event, int handle);
// "OPEN_TEMPLATE_BROWSER": the template browser; answers the chosen name and folder, tab-separated.
std::unique_ptr<GemxReplyT> pvs_gemx_open_template_browser(PVsysC* root, const GemxInC& event, int handle);
