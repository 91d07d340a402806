// The parent-command table: a command text is split into its word and arguments, the word looked up in the
// table and the command run on the root.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// Number of command words; a word's position in the table is its command index.
constexpr int kGemxCommandCount = 92;

// The index of an upper-case command word, -1 when the table does not hold it.
int pvs_gemx_command_index(const char* word);
// Runs a parent command text sent by handle; never null. Unknown words answer "NO_AUTH invalid command".
std::unique_ptr<GemxReplyT> pvs_parse_gemx_command(const char* payload, int handle);
// Runs one parent command on root; never null.
std::unique_ptr<GemxReplyT> pvs_gemx_event_in(PVsysC* root, const GemxInC& event, int handle);
// Lets the root run parent commands without reply (menus and replayed logs open files this way).
void pvs_install_parent_commands();
