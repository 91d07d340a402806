// Whether a command can do its work in this build: a command whose start needs an operation that is not
// built yet is unavailable, and its menu entries and palette buttons say why.
#pragma once

#include <cstdint>
#include <string>

// Empty when the command with that id can run; otherwise why not, for the user ("markers are not built
// yet"): its start needs an operation that is not built, or no slot of it does any work (ids without a
// row of their own run the null command, which does nothing).
std::string pvs_command_unavailable_reason(int32_t id);

// Registers "pvs_command_unavailable_reason(code)" in "PVS_ZSL": the reason as a text, "" for a command
// that can run. Non-zero on success.
int pvs_register_command_availability_words();
