#include "data/DssVolatileC.h"

#include <regex>
#include <vector>

namespace {

constexpr const char* kFunctions[] = {
    "bud_freq",    "bud_gain", "bud_gain_comp", "bud_gain_comp_eqn", "bud_gain_eqn", "bud_gamma",
    "bud_ip3_deg", "bud_nf",   "bud_nf_deg",    "bud_nf_deg_eqn",    "bud_nf_eqn",   "bud_noise_pwr",
    "bud_pwr_inc", "bud_pwr",  "bud_pwr_refl",  "bud_snr",           "bud_tn",       "bud_tn_eqn",
    "bud_vswr",    "collect",  "exists",
};

const std::vector<std::regex>& Patterns() {
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> p;
        for (const char* f : kFunctions)
            p.emplace_back(std::string("[^A-Za-z0-9_]") + f + "[ \\t]*\\(");
        return p;
    }();
    return patterns;
}

} // namespace

bool DssVolatileC::Matches(const std::string& text) {
    // A call at the very start of the text needs a character before the name.
    const std::string padded = " " + text;
    for (const std::regex& p : Patterns())
        if (std::regex_search(padded, p)) return true;
    return false;
}
