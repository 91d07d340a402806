// The text by which the equation manager sends new expression texts: entries apart by "##", each of an
// id, a new text and a kind apart by "#". A "#" or "\" inside a field is written with a "\" before it,
// so an expression holding "#" arrives whole; any other "\" stands for itself (escaped dots of names).
#pragma once

#include <string>
#include <vector>

struct PVeditEntryT {
    std::string id;
    std::string text;
    std::string kind;
    // Fields beyond the three are kept out; fewer than three leave the rest empty.
    int fields = 0;
};

// The entries of an edit text; empty entries are dropped, empty fields kept.
std::vector<PVeditEntryT> pvs_split_edit_text(const std::string& text);
// One entry as the edit text writes it (without the "##" that separates entries).
std::string pvs_edit_text_entry(const std::string& id, const std::string& text, const std::string& kind);
