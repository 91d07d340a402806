// The interpreter's string environment and name checks.
#include "sys/astr.h"

#include "sys/gui_env.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Held in a function-local static, so the name exists from the first call on, even during start-up
// of other static objects.
std::string& currentSet() {
    static std::string name = "qyvaximpvs";
    return name;
}

// Uses malloc because astr_free_string releases with free; answers null when memory runs out.
char* dupString(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

} // namespace

void astr_set_environment(const char* name) {
    // A null or empty name keeps the current set, so the name is never empty.
    if (name && *name) currentSet() = name;
}

// The pointer is into the shared string: use it before the next astr_set_environment.
const char* astr_get_environment() { return currentSet().c_str(); }

char* astr_get_environment_value(const char* environment, const char* variable, int) {
    if (!variable || !*variable) return nullptr;
    GuiEnvT* env = gui_env_open(environment && *environment ? environment : currentSet().c_str(), 0);
    int length = 0;
    char* out = nullptr;
    // The first call has no buffer and only asks for the length; the second fills a buffer of
    // length + 1.
    if (gui_env_get(env, variable, nullptr, 0, 0, &length) == 0) {
        std::string raw(size_t(length) + 1, '\0');
        gui_env_get(env, variable, raw.data(), 0, length + 1, &length);
        raw.resize(size_t(length));
        out = dupString(gui_env_expand(raw));
    } else if (std::strcmp(variable, "ZSL_PATH") == 0) {
        // Reached only when the key is missing: a key set to nothing gives an empty heap string
        // instead.
        out = dupString("./");
    }
    gui_env_close(env, 1);
    return out;
}

char* astr_environment_value(const char* variable) {
    return astr_get_environment_value(currentSet().c_str(), variable, 0);
}

void astr_free_string(char* s) { std::free(s); }

// Answers 0 for a valid name. With allowDigitsFirst 0, "a1" passes and "1a" fails at its first
// character.
int astr_xol_valid_name(const char* name, int allowUnderscore, int allowDigitsFirst) {
    if (!name || !*name) return 1;
    for (const char* p = name; *p; ++p) {
        // The ctype functions need a value in the unsigned char range; a plain char may be
        // negative.
        unsigned char c = static_cast<unsigned char>(*p);
        bool ok = std::isalpha(c) || (c == '_' && allowUnderscore) ||
                  (std::isdigit(c) && (p != name || allowDigitsFirst));
        if (!ok) return 1;
    }
    return 0;
}

std::string astr_xol_get_valid_name(const char* name, char replacement) {
    std::string out = name ? name : "";
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '_' || c == '.')) c = replacement;
    }
    return out;
}
