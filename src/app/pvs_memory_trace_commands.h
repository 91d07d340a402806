// The parent's commands on the memory traces of every plot.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "ADD_MEMORY_TRACE first[;rest]": a memory trace of every trace of every plot.
std::unique_ptr<GemxReplyT> pvs_gemx_add_memory_trace(PVsysC* root, const GemxInC& event, int handle);
// "DELETE_MEMORY_TRACE [name]": that memory trace, or all of them without a name.
std::unique_ptr<GemxReplyT> pvs_gemx_delete_memory_trace(PVsysC* root, const GemxInC& event, int handle);
// "RENAME_MEMORY_TRACE name[;rest]": the memory trace made again.
std::unique_ptr<GemxReplyT> pvs_gemx_rename_memory_trace(PVsysC* root, const GemxInC& event, int handle);
// "SHOW_MEMORY_TRACE name": shown again.
std::unique_ptr<GemxReplyT> pvs_gemx_show_memory_trace(PVsysC* root, const GemxInC& event, int handle);
