// Names in expressions and texts given new names: every whole name token that a rename map lists, as read
// by an expression (not inside a string literal, not a field after "." or an alias after "$") or by a
// text's "@" references.
#pragma once

#include <map>
#include <string>

using PvsRenamesT = std::map<std::string, std::string>;

// The characters that end a text's "@" reference.
extern const char kPvsTextReferenceDelimiters[];

// The expression with each listed name replaced by its new name, all at once (a name a rename gives is
// not renamed again).
std::string pvs_rename_in_expression(const std::string& text, const PvsRenamesT& renames);
// An equation "name = expression": the defined name stays, the expression's names are renamed.
std::string pvs_rename_in_equation(const std::string& text, const PvsRenamesT& renames);
// A text's "@" references renamed; the running text, escaped "\@" and "@" before a digit stay.
std::string pvs_rename_text_references(const std::string& text, const PvsRenamesT& renames);
