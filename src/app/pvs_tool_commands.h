// The parent's commands for the script debugger and profiler, help pages, the version, the NOLT "About"
// request, the context lock, the debug log and the system dump.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// The save-state file the script library names for the argument text; an empty reply when it names none.
std::unique_ptr<GemxReplyT> pvs_gemx_get_save_state_file(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_start_zsl_debugger(PVsysC* root, const GemxInC& event, int handle);
// "START_ZSL_PROFILER directory": 12 with a message when the directory is missing or not a directory.
std::unique_ptr<GemxReplyT> pvs_gemx_start_zsl_profiler(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_stop_zsl_profiler(PVsysC* root, const GemxInC& event, int handle);
// "OPEN_URL address": the page in the help viewer; 12 with a message without an address.
std::unique_ptr<GemxReplyT> pvs_gemx_open_url(PVsysC* root, const GemxInC& event, int handle);
// Writes the version text to stderr.
std::unique_ptr<GemxReplyT> pvs_gemx_display_version(PVsysC* root, const GemxInC& event, int handle);
// Passes "ABOUT_NOLT" on to the NOLT parent.
std::unique_ptr<GemxReplyT> pvs_gemx_proxy_about_nolt(PVsysC* root, const GemxInC& event, int handle);
// START_COMMAND_MODE and STOP_COMMAND_MODE: lock or unlock the current context.
std::unique_ptr<GemxReplyT> pvs_gemx_command_mode(PVsysC* root, const GemxInC& event, int handle);
// "START_DEBUG_LOG [file]", STOP_DEBUG_LOG and "MESSAGE_DEBUG_LOG text".
std::unique_ptr<GemxReplyT> pvs_gemx_start_debug_log(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_stop_debug_log(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_message_debug_log(PVsysC* root, const GemxInC& event, int handle);
// Writes the root's windows, documents and handles to stderr.
std::unique_ptr<GemxReplyT> pvs_gemx_debug_print(PVsysC* root, const GemxInC& event, int handle);
