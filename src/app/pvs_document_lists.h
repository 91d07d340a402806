// The parent's questions about the open documents and windows: which are open, which are modified, which
// window shows which document. They change nothing.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "<count>;<entry>;<entry>...", "0;" without entries; entries are file paths or names.
std::unique_ptr<GemxReplyT> pvs_gemx_open_file_list(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_modified_file_list(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_modified_new_object_list(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_modified_object_list(PVsysC* root, const GemxInC& event, int handle);
// "<count>,<name>,<name>...", "0," without windows: the document name of every window showing one.
std::unique_ptr<GemxReplyT> pvs_gemx_open_window_list(PVsysC* root, const GemxInC& event, int handle);
