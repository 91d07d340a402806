// Texts the parent's commands pass: file-name extension checks with the messages the user sees, and
// argument texts cut into words and quoted strings.
#pragma once
#include <string>
#include <vector>

// True with the base name when the name ends with the extension (exact comparison) and is longer than
// it; otherwise false with the message for the user.
bool pvs_check_file_extension(const std::string& name, std::string& base, const std::string& extension,
                              std::string& message);

// Words (runs without blanks or double quotes) and quoted strings (quotes kept; \" may occur inside), in
// order. A null text gives an empty list.
std::vector<std::string> pvs_split_quoted_args(const char* text);

// The text in double quotes when it holds a blank and no double quote; otherwise unchanged.
std::string pvs_quote_if_blank(const std::string& text);

// The text without its enclosing double quotes when it begins and ends with one; otherwise unchanged.
std::string pvs_strip_quotes(const std::string& text);

// From the third double quote to the last one, backslash escapes resolved; empty when the text has fewer
// than three double quotes (the tail it names does not exist).
std::string pvs_quoted_tail(const std::string& text);

// Joins pieces cut at the separator again where the separator was escaped (an odd number of backslashes
// ends the piece); the backslashes stay.
std::vector<std::string> pvs_join_escaped_splits(const std::vector<std::string>& pieces,
                                                 const std::string& separator);

// A message as one line of a reply: its line breaks (and the blank lines between paragraphs) become one
// blank each, leading and trailing blanks go.
std::string pvs_one_line(const std::string& text);
