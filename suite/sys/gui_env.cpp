// The configuration environment.
#include "sys/gui_env.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

// One opened set: file holds the settings read from disk, while the process environment is asked
// anew at each lookup.
struct GuiEnvT {
    std::string name;
    std::map<std::string, std::string> file;
};

namespace {

// Carriage returns are stripped too, since getline leaves them on lines ended by CR LF.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool isNameChar(char c, bool first) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || (!first && std::isdigit(u));
}

bool lookup(const GuiEnvT* env, const char* key, std::string& out) {
    if (!env || !key || !*key) return false;
    // The process environment wins over the file, even when the variable is set to an empty text.
    if (const char* v = std::getenv(key)) {
        out = v;
        return true;
    }
    auto it = env->file.find(key);
    if (it == env->file.end()) return false;
    out = it->second;
    return true;
}

// length gets the size of the whole value, whatever offset and size are, so a caller can ask with
// a null buffer first and then allocate.
int copyOut(const std::string& value, char* buffer, int offset, int size, int* length) {
    if (length) *length = int(value.size());
    if (buffer && size > 0) {
        // An offset past the end is held to the value's size and gives an empty text.
        size_t from = offset > 0 ? std::min(size_t(offset), value.size()) : 0;
        std::snprintf(buffer, size_t(size), "%s", value.c_str() + from);
    }
    return 0;
}

} // namespace

std::string gui_env_file_name(const char* name) {
    std::string dir;
    // Variables that are set but empty are passed over. PVS_CONFIG_DIR is used as it stands,
    // without a "plotview" folder below it.
    if (const char* d = std::getenv("PVS_CONFIG_DIR"); d && *d) dir = d;
    else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) dir = std::string(x) + "/plotview";
    else if (const char* h = std::getenv("HOME"); h && *h) dir = std::string(h) + "/.config/plotview";
    else dir = ".";
    return dir + "/" + (name ? name : "") + ".env";
}

GuiEnvT* gui_env_open(const char* name, int) {
    if (!name || !*name) return nullptr;
    // The caller owns the set and releases it with gui_env_close. When the file cannot be opened
    // the loop reads nothing, and lookups still find process variables.
    auto* env = new GuiEnvT{name, {}};
    std::ifstream in(gui_env_file_name(name));
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Splits at the first "=", so "A = b=c" stores "b=c" under "A". A later line with the same
        // key replaces the earlier one.
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(t.substr(0, eq));
        if (!key.empty()) env->file[key] = trim(t.substr(eq + 1));
    }
    return env;
}

int gui_env_get(GuiEnvT* env, const char* key, char* buffer, int offset, int size, int* length) {
    std::string v;
    if (!lookup(env, key, v)) return -1;
    return copyOut(v, buffer, offset, size, length);
}

int gui_env_get_and_expand(GuiEnvT* env, const char* key, char* buffer, int offset, int size, int* length) {
    std::string v;
    if (!lookup(env, key, v)) return -1;
    // Expands before copying, so offset and length count characters of the expanded text.
    return copyOut(gui_env_expand(v), buffer, offset, size, length);
}

void gui_env_close(GuiEnvT* env, int) { delete env; }

// Makes a single pass: a "$" inside an inserted value is not expanded again. References are looked
// up in the process environment alone, not in a set's file.
std::string gui_env_expand(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') {
            out += text[i];
            continue;
        }
        size_t start = i + 1, end;
        bool braced = start < text.size() && text[start] == '{';
        if (braced) {
            end = text.find('}', start + 1);
            // Without a closing brace the rest of the text is kept as written.
            if (end == std::string::npos) {
                out += text.substr(i);
                break;
            }
            ++start;
        } else {
            end = start;
            while (end < text.size() && isNameChar(text[end], end == start)) ++end;
        }
        // No name follows, as in "$5" or "${}": the "$" is kept and the characters after it are
        // copied by the next rounds.
        if (end == start) {
            out += '$';
            continue;
        }
        if (const char* v = std::getenv(text.substr(start, end - start).c_str())) out += v;
        // The loop adds one more: from the closing brace, or from the last character of a bare
        // name, it goes on just behind the reference.
        i = braced ? end : end - 1;
    }
    return out;
}

int gui_env_expand_str(const char* text, char* buffer, int size) {
    if (!buffer || size <= 0) return -1;
    std::string out = gui_env_expand(text ? text : "");
    // The terminator needs a byte as well, so a result of exactly size characters does not fit.
    // Failure leaves an empty buffer, not a cut text.
    if (out.size() >= size_t(size)) {
        *buffer = '\0';
        return -1;
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return 0;
}

const char* gsl_getenv(const char* name) { return name ? std::getenv(name) : nullptr; }
