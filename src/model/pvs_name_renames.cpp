// Renaming names in expressions and in texts' "@" references.
#include "model/pvs_name_renames.h"

#include <algorithm>
#include <cctype>

const char kPvsTextReferenceDelimiters[] = " \t\n()[]{}~!@#$%^&*-+=/?:;<>,'\"";

namespace {

// The cast is needed because isalpha is undefined for a negative char.
bool startsName(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool inName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

// Copies a literal, a word or a single character at a time. New names go straight to out and are
// not scanned, so renaming a to b and b to a turns "a+b" into "b+a".
std::string pvs_rename_in_expression(const std::string& text, const PvsRenamesT& renames) {
    if (renames.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // A string literal, with its escapes, goes over as it is.
            size_t end = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal. That step can pass the end of the text; the min below cuts it back, also
            // for an unclosed literal.
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (inName(c)) {
            // The whole run is taken before the lookup, so renaming x leaves "x2" alone.
            size_t end = i;
            while (end < text.size() && inName(text[end]))
                ++end;
            const std::string token = text.substr(i, end - i);
            // A number ("1e6", "10k") is no name, nor is a field or an alias.
            const bool named = startsName(c) && !(i > 0 && (text[i - 1] == '.' || text[i - 1] == '$'));
            const auto found = named ? renames.find(token) : renames.end();
            out += found == renames.end() ? token : found->second;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string pvs_rename_in_equation(const std::string& text, const PvsRenamesT& renames) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return text;
    return text.substr(0, equals + 1) + pvs_rename_in_expression(text.substr(equals + 1), renames);
}

std::string pvs_rename_text_references(const std::string& text, const PvsRenamesT& renames) {
    if (renames.empty()) return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = text.find('@', i);
        if (at == std::string::npos) break;
        out.append(text, i, at + 1 - i);
        // A "." is no delimiter: "@obj.x" is one reference, in which obj can be renamed and x
        // cannot. A reference that runs to the end gives npos, which min turns into the text's
        // size.
        const size_t end = std::min(text.find_first_of(kPvsTextReferenceDelimiters, at + 1), text.size());
        const std::string reference = text.substr(at + 1, end - at - 1);
        const bool escaped = at > 0 && text[at - 1] == '\\';
        const bool shown = !reference.empty() && !escaped && !std::isdigit(static_cast<unsigned char>(reference[0]));
        out += shown ? pvs_rename_in_expression(reference, renames) : reference;
        // Goes on at the delimiter itself, since it may be the "@" of the next reference, as in
        // "@a@b".
        i = end;
    }
    out.append(text, i, std::string::npos);
    return out;
}
