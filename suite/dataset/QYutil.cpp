/*
 * Normalises path spellings, searches a folder list for a file and reads decimal integers.
 */
#include "dataset/QYutil.h"

#include "sys/gfile.h"

#include <cstdlib>
#include <filesystem>

std::string QY_fixup_path(const std::string& path) {
    std::string p = convertFileName(path);
    // Strips repeated separators too, so "data//" becomes "data"; the size test keeps "/" whole.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p.empty() ? "." : p;
}

std::string QY_find_file(const std::string& name, const std::string& folders, int flags) {
    std::error_code ec;
    if (name.empty() || flags != 0) return "";
    const std::string n = convertFileName(name);
    if (n[0] == '/') return std::filesystem::is_regular_file(n, ec) ? n : "";
    size_t from = 0;
    // The <= gives an empty last entry its turn, and an empty folder becomes ".": "/a:" tries
    // "/a/n" and then "./n", and an empty list tries just "./n".
    while (from <= folders.size()) {
        size_t colon = folders.find(':', from);
        if (colon == std::string::npos) colon = folders.size();
        const std::string folder = QY_fixup_path(folders.substr(from, colon - from));
        const std::string candidate = folder + "/" + n;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        from = colon + 1;
    }
    return "";
}

int64_t QY_atoll(const char* text) {
    if (!text) return 0;
    // strtoll already gives the limits for numbers too large and 0 for text without one.
    return std::strtoll(text, nullptr, 10);
}
