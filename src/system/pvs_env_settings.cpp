#include "system/pvs_env_settings.h"

#include "sys/gparse.h"
#include "sys/gui_env.h"

#include <cstring>

namespace {

// The service copies a setting into a buffer of this size.
constexpr int kSettingBuffer = 256;

// Tabs, then blanks, removed at both ends, as the settings service strips them.
StringC strip(const StringC& raw) {
    char text[kSettingBuffer] = {};
    std::strncpy(text, raw.c_str(), kSettingBuffer - 1);
    gparse_strptab(text);
    char stripped[kSettingBuffer] = {};
    gparse_strpbl(text, stripped);
    return StringC(stripped);
}

} // namespace

bool pvs_read_env_text(GuiEnvT* env, const char* key, bool expand, StringC& out) {
    if (!env) return false;
    char buffer[kSettingBuffer] = {};
    int length = 0;
    int status = expand ? gui_env_get_and_expand(env, key, buffer, 0, kSettingBuffer, &length)
                        : gui_env_get(env, key, buffer, 0, kSettingBuffer, &length);
    if (status != 0) return false;
    out = buffer;
    return true;
}

bool pvs_read_env_stripped(GuiEnvT* env, const char* key, StringC& out) {
    StringC raw;
    if (!pvs_read_env_text(env, key, false, raw)) return false;
    out = strip(raw);
    return true;
}

int32_t pvs_read_env_int(GuiEnvT* env, const char* key, int32_t builtin) {
    StringC raw;
    if (!pvs_read_env_text(env, key, false, raw)) return builtin;
    long hash = raw.Find("#");
    StringC number = strip(hash >= 0 ? raw.Left(size_t(hash)) : raw);
    int value = 0;
    if (!gparse_astoint(number.c_str(), &value) || value == 0) return builtin;
    return value;
}
