// Alias table of the dataset interface: "$name" in an expression stands for the alias's text.
#pragma once

#include <map>
#include <string>

class DSaliasTableC {
public:
    // Reads "name = text" lines ('#' starts a comment line); a missing file gives an empty table.
    // False, with the line in error, for a line that is not a definition.
    bool Load(const std::string& location, std::string& error);
    void Define(const std::string& name, const std::string& text) { aliases_[name] = text; }
    void Remove(const std::string& name) { aliases_.erase(name); }
    const std::string* Lookup(const std::string& name) const;
    // Replaces every "$name" outside quotes by its text; false (out untouched) for an unknown alias.
    bool Substitute(const std::string& text, std::string& out) const;

private:
    std::map<std::string, std::string> aliases_;
};

// The process-wide alias table, read from location the first time it is made (later calls return the
// same table); null, with the reason in error, when the file has a line that is not a definition.
DSaliasTableC* DSalias_new(const char* location, std::string* error = nullptr);
