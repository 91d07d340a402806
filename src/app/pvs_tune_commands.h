// The parent's optimisation tune mode, the end of tuning, and hiding a memory trace on every plot.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "START_OPTIMIZATION_TUNE": every document enters tune mode, once.
std::unique_ptr<GemxReplyT> pvs_gemx_start_optimization_tune(PVsysC* root, const GemxInC& event, int handle);
// "END_OPTIMIZATION_TUNE": every document leaves tune mode; the selected tune trace is let go.
std::unique_ptr<GemxReplyT> pvs_gemx_end_optimization_tune(PVsysC* root, const GemxInC& event, int handle);
// "END_TUNE_MODE": the memory traces go and every document is drawn again.
std::unique_ptr<GemxReplyT> pvs_gemx_end_tune_mode(PVsysC* root, const GemxInC& event, int handle);
// "HIDE_MEMORY_TRACE name".
std::unique_ptr<GemxReplyT> pvs_gemx_hide_memory_trace(PVsysC* root, const GemxInC& event, int handle);
