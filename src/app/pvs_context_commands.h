// The parent's context commands: they record in the defaults which environment drives the program and by
// which handle it is reached.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// Applies the context groups of the event's command; always done.
std::unique_ptr<GemxReplyT> pvs_gemx_set_context(PVsysC* root, const GemxInC& event, int handle);
// Nothing to do: the parent only checks that the program answers.
std::unique_ptr<GemxReplyT> pvs_gemx_exit_immediately(PVsysC* root, const GemxInC& event, int handle);
