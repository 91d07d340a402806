// The parent's commands that plot into the window of a design session: probing a circuit node, plotting
// an expression, reporting a session's data types and bringing a session's window forward.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "QUICKPLOT id \"title\" statement" and "PROBECIRCUIT ...": runs the statement in the session's window.
std::unique_ptr<GemxReplyT> pvs_gemx_probe_circuit(PVsysC* root, const GemxInC& event, int handle);
// "QUICKPLOT_DATATYPES id" and "PROBECIRCUIT_DATATYPES id": the data types of the session's dataset.
std::unique_ptr<GemxReplyT> pvs_gemx_session_datatypes(PVsysC* root, const GemxInC& event, int handle);
// "AUTOPLOT id;title;expression": a plot of the expression in the session's window.
std::unique_ptr<GemxReplyT> pvs_gemx_autoplot(PVsysC* root, const GemxInC& event, int handle);
// "OPEN_SESSION_WIN id[;title[;file]]": finds or makes the session's window; with a file, its contents
// replace the window's.
std::unique_ptr<GemxReplyT> pvs_gemx_open_session_win(PVsysC* root, const GemxInC& event, int handle);
