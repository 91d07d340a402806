/*
 * Parses alias definitions and expands "$name" references in expression text, all over one map
 * from name to text. Load and Define fill the map; Substitute copies its input while tracking
 * quotes and asks Lookup for each name it meets. DSalias_new keeps a single table for the process,
 * and its first successful call decides which file was read, so the call that carries a location
 * has to come first.
 */
#include "dataset/DSalias.h"

#include <cctype>
#include <fstream>
#include <memory>

namespace {

bool NameChar(char c) {
    // isalnum is undefined for negative values, which non-ASCII bytes have where char is signed;
    // hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

} // namespace

bool DSaliasTableC::Load(const std::string& location, std::string& error) {
    std::ifstream in(location);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        // The first '=' splits the line, so "a = b=c" defines a as "b=c". Definitions read before
        // a refused line stay in the table.
        const size_t eq = t.find('=');
        const std::string name = eq == std::string::npos ? "" : Trim(t.substr(0, eq));
        bool valid = !name.empty();
        for (char c : name)
            valid = valid && NameChar(c);
        if (!valid) {
            error = location + ":" + std::to_string(n) + ": expected \"name = text\"";
            return false;
        }
        aliases_[name] = Trim(t.substr(eq + 1));
    }
    return true;
}

const std::string* DSaliasTableC::Lookup(const std::string& name) const {
    auto it = aliases_.find(name);
    return it == aliases_.end() ? nullptr : &it->second;
}

bool DSaliasTableC::Substitute(const std::string& text, std::string& out) const {
    // Every equation registered and every name asked for passes here; most name no alias at all.
    if (text.find('$') == std::string::npos) {
        out = text;
        return true;
    }
    std::string result;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            result += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            result += c;
            continue;
        }
        if (c != '$' || i + 1 >= text.size() || !NameChar(text[i + 1])) {
            result += c;
            continue;
        }
        // The longest run of name characters is the name: in "$f0*2" j stops at 3, "f0" is looked
        // up and the loop resumes at '*'. The inserted text is not scanned again.
        size_t j = i + 1;
        while (j < text.size() && NameChar(text[j]))
            ++j;
        const std::string* value = Lookup(text.substr(i + 1, j - i - 1));
        if (!value) return false;
        result += *value;
        i = j - 1;
    }
    out = std::move(result);
    return true;
}

DSaliasTableC* DSalias_new(const char* location, std::string* error) {
    static std::unique_ptr<DSaliasTableC> table;
    if (table) return table.get();
    auto t = std::make_unique<DSaliasTableC>();
    std::string e;
    if (location && *location && !t->Load(location, e)) {
        if (error) *error = e;
        return nullptr;
    }
    // Kept only after a good load, so a failed call can be repeated.
    table = std::move(t);
    return table.get();
}
