// Settings of the configuration environment as the defaults registry reads them: integers where 0 means
// "use the built-in value", and texts read raw or with their variable references expanded.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

struct GuiEnvT;

// The setting cut at its first '#', stripped of tabs and blanks and read as an integer; the built-in
// value when the environment is null, the key is absent or the result is 0 (also for text that is no
// number).
int32_t pvs_read_env_int(GuiEnvT* env, const char* key, int32_t builtin);
// The setting's text, with variable references expanded when `expand`; false when it is absent.
bool pvs_read_env_text(GuiEnvT* env, const char* key, bool expand, StringC& out);
// The setting's text stripped of tabs and blanks at both ends; false when it is absent.
bool pvs_read_env_stripped(GuiEnvT* env, const char* key, StringC& out);
