/*
 * Splits an edit text in one pass, gathering fields until "##" or the end closes an entry, and
 * writes single entries with the same escapes.
 */
#include "model/pvs_edit_text.h"

#include <algorithm>

namespace {

void escapeInto(std::string& out, const std::string& field) {
    for (const char c : field) {
        if (c == '#' || c == '\\') out += '\\';
        out += c;
    }
}

} // namespace

std::vector<PVeditEntryT> pvs_split_edit_text(const std::string& text) {
    std::vector<PVeditEntryT> entries;
    std::vector<std::string> fields(1);
    const auto endEntry = [&] {
        // Nothing stands between two separators or after a last "##", so no entry is made; a lone
        // "#" gives two empty fields and is kept.
        const bool empty = fields.size() == 1 && fields.front().empty();
        if (!empty) {
            PVeditEntryT e;
            e.fields = int(fields.size());
            // Padding follows the count: "a#b" keeps fields at 2 and gets an empty kind.
            fields.resize(std::max<size_t>(fields.size(), 3));
            e.id = fields[0], e.text = fields[1], e.kind = fields[2];
            entries.push_back(e);
        }
        fields.assign(1, std::string());
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Escapes are tested before separators, so "a\##b" gives the fields "a#" and "b".
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '#' || text[i + 1] == '\\')) {
            fields.back() += text[++i];
        } else if (c == '#' && i + 1 < text.size() && text[i + 1] == '#') {
            ++i;
            endEntry();
        } else if (c == '#') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    endEntry();
    return entries;
}

std::string pvs_edit_text_entry(const std::string& id, const std::string& text, const std::string& kind) {
    std::string out;
    escapeInto(out, id);
    out += '#';
    escapeInto(out, text);
    out += '#';
    escapeInto(out, kind);
    return out;
}
