// The parent's commands that run scripts and reach the process environment: LOAD_ZSL, RUN_ZSL (and ZSL),
// CHDIR and GETENV.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// Loads the named script file into "PVS_ZSL"; 12 without a name or when the file does not load, with the
// interpreter's messages (file:line:column: reason) as its text.
std::unique_ptr<GemxReplyT> pvs_gemx_load_zsl(PVsysC* root, const GemxInC& event, int handle);
// Runs the argument text as one statement; 12 without text or when it fails, saying where and why.
std::unique_ptr<GemxReplyT> pvs_gemx_run_zsl(PVsysC* root, const GemxInC& event, int handle);
// Makes the folder the new-document folder and the working directory; 12 without one or when it fails.
std::unique_ptr<GemxReplyT> pvs_gemx_chdir(PVsysC* root, const GemxInC& event, int handle);
// "GETENV name [environment]": the setting's text (empty when unset) from the environment, by default
// "qyvaximpvs".
std::unique_ptr<GemxReplyT> pvs_gemx_getenv(PVsysC* root, const GemxInC& event, int handle);
