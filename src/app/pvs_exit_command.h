// The parent's command that ends the program.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// Closes every document, takes the object world down and ends the process with code 0; never replies.
std::unique_ptr<GemxReplyT> pvs_exit_for_real(PVsysC* root, const GemxInC& event, int handle);
