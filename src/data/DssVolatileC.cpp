#include "data/DssVolatileC.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* kFunctions[] = {
    "bud_freq",    "bud_gain", "bud_gain_comp", "bud_gain_comp_eqn", "bud_gain_eqn", "bud_gamma",
    "bud_ip3_deg", "bud_nf",   "bud_nf_deg",    "bud_nf_deg_eqn",    "bud_nf_eqn",   "bud_noise_pwr",
    "bud_pwr_inc", "bud_pwr",  "bud_pwr_refl",  "bud_snr",           "bud_tn",       "bud_tn_eqn",
    "bud_vswr",    "collect",  "exists",
};

bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A call of name in text: a character that cannot belong to a name before it, then blanks or tabs and
// an opening parenthesis after it.
bool Calls(const std::string& text, const char* name) {
    const size_t n = std::strlen(name);
    for (size_t at = text.find(name, 1); at != std::string::npos; at = text.find(name, at + 1)) {
        if (NameChar(text[at - 1])) continue;
        size_t after = at + n;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
            ++after;
        if (after < text.size() && text[after] == '(') return true;
    }
    return false;
}

} // namespace

bool DssVolatileC::Matches(const std::string& text) {
    // Most texts call none of them, and every name holds one of these.
    if (text.find("bud_") == std::string::npos && text.find("collect") == std::string::npos &&
        text.find("exists") == std::string::npos)
        return false;
    // A call at the very start of the text needs a character before the name.
    const std::string padded = " " + text;
    for (const char* f : kFunctions)
        if (Calls(padded, f)) return true;
    return false;
}
