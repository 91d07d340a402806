// The parent's commands that open, show, save and close documents and windows as the menus would.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "NEW_WIN [height [width [x [y]]]]": a new empty window; missing or zero sizes and missing positions
// take the window defaults.
std::unique_ptr<GemxReplyT> pvs_gemx_new_win(PVsysC* root, const GemxInC& event, int handle);
// Closes every document window through the script library.
std::unique_ptr<GemxReplyT> pvs_gemx_close_win(PVsysC* root, const GemxInC& event, int handle);
// "OPEN_FILE path[;title[;session]]" and its kin OF, OPEN_RECENT_FILE and INSERT_TEMPLATE: the document
// operation for the path; 12 without a path or when the operation fails.
std::unique_ptr<GemxReplyT> pvs_gemx_open_file(PVsysC* root, const GemxInC& event, int handle);
// Shows every window.
std::unique_ptr<GemxReplyT> pvs_gemx_map_win(PVsysC* root, const GemxInC& event, int handle);
// The name of the next document to save, or an empty reply when none is left.
std::unique_ptr<GemxReplyT> pvs_gemx_save_and_get_next(PVsysC* root, const GemxInC& event, int handle);
// "SAVE_AS_TEMPLATE path [session]": writes the current (or the session's) document as a template.
std::unique_ptr<GemxReplyT> pvs_gemx_save_as_template(PVsysC* root, const GemxInC& event, int handle);
// "DESTROY_SESSION_WIN session": closes the session's document unless a dialog of it must stay open.
std::unique_ptr<GemxReplyT> pvs_gemx_destroy_session_win(PVsysC* root, const GemxInC& event, int handle);
// Asks the user about each document with unsaved changes; the last answer record.
std::unique_ptr<GemxReplyT> pvs_gemx_prompt_for_save(PVsysC* root, const GemxInC& event, int handle);
// Closes every document without unsaved changes.
std::unique_ptr<GemxReplyT> pvs_gemx_close_unmodified_objects(PVsysC* root, const GemxInC& event, int handle);
