// The configuration environment: named sets of settings, each setting read from the process
// environment first and then from the per-user settings file of the set.
#pragma once

#include <string>

struct GuiEnvT;

// The per-user settings file of a set: $PVS_CONFIG_DIR or $XDG_CONFIG_HOME/plotview or
// ~/.config/plotview, then NAME.env; lines "KEY=VALUE", "#" starts a comment line.
std::string gui_env_file_name(const char* name);

// Opens a set; null when name is empty. The file need not exist.
GuiEnvT* gui_env_open(const char* name, int flags);
// Copies the setting's text into buffer (at most size - 1 characters, from offset); length gets its
// full length. Answers 0 when the key exists, -1 otherwise.
int gui_env_get(GuiEnvT* env, const char* key, char* buffer, int offset, int size, int* length);
// The same with $NAME and ${NAME} references expanded.
int gui_env_get_and_expand(GuiEnvT* env, const char* key, char* buffer, int offset, int size, int* length);
void gui_env_close(GuiEnvT* env, int flags);

// Expands $NAME and ${NAME} from the process environment (unset names expand to nothing) into buffer;
// answers 0 on success, -1 when the result does not fit.
int gui_env_expand_str(const char* text, char* buffer, int size);
std::string gui_env_expand(const std::string& text);

// A process environment variable, or null.
const char* gsl_getenv(const char* name);
