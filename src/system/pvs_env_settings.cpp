#include "system/pvs_env_settings.h"

#include "sys/gparse.h"
#include "sys/gui_env.h"

#include <vector>

namespace {

// The service copies a setting into a buffer of this size.
constexpr int kSettingBuffer = 256;

// Tabs, then blanks, removed at both ends, as the settings service strips them.
StringC strip(const StringC& raw) {
    std::vector<char> text(raw.c_str(), raw.c_str() + raw.length() + 1);
    gparse_strptab(text.data());
    std::vector<char> stripped(text.size(), '\0');
    gparse_strpbl(text.data(), stripped.data());
    return StringC(stripped.data());
}

} // namespace

bool pvs_read_env_text(GuiEnvT* env, const char* key, bool expand, StringC& out) {
    if (!env) return false;
    auto read = expand ? gui_env_get_and_expand : gui_env_get;
    std::vector<char> buffer(kSettingBuffer, '\0');
    int length = 0;
    if (read(env, key, buffer.data(), 0, int(buffer.size()), &length) != 0) return false;
    // A longer setting (a deep file path) is read again whole rather than cut at the buffer's end.
    if (length >= int(buffer.size())) {
        buffer.assign(size_t(length) + 1, '\0');
        if (read(env, key, buffer.data(), 0, int(buffer.size()), &length) != 0) return false;
    }
    out = buffer.data();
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
