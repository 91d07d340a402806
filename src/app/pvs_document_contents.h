// The parent's questions about a stored document's pages and named views: answered from the open
// document when it is open, otherwise by scanning the saved script text of the file.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// The names joined with ";" (";" and "\" escaped with "\"); 12 with a message when the path is missing,
// its directory or file does not exist, or the file cannot be read.
std::unique_ptr<GemxReplyT> pvs_gemx_get_pages(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_get_named_views(PVsysC* root, const GemxInC& event, int handle);
