// The ways parent commands cut their argument texts into pieces.
#pragma once

#include <string>
#include <vector>

// Words separated by blanks and tabs, at most 35; a null text gives none.
std::vector<std::string> pvs_gemx_word_list(const char* text);
// Pieces between runs of ";" (no empty pieces); a null text gives none.
std::vector<std::string> pvs_split_semicolons(const char* text);
// Words and double-quoted strings; a word that begins and ends with a double quote loses both.
std::vector<std::string> pvs_split_gemx_words(const char* text);

// A text cut at its first ";": the text before it and the text after it (empty without one).
struct PvsFirstSplitT {
    std::string first;
    std::string rest;
};
PvsFirstSplitT pvs_split_first(const char* text);
