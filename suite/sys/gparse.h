// Text parsing helpers of the system utilities: stripping, integer conversion and word lists.
#pragma once

#include <string>
#include <vector>

// Removes leading and trailing tabs (and blanks) in place.
void gparse_strptab(char* text);
// Copies source to destination without leading and trailing blanks; destination holds strlen(source) + 1.
void gparse_strpbl(const char* source, char* destination);
// Reads a whole decimal integer (blanks around it allowed); answers 1 and sets value, or 0 for other text.
int gparse_astoint(const char* text, int* value);
// Decimal text of n, without leading zeros or blanks, in a buffer of size bytes.
void gparse_inttoas(int n, int size, char* buffer);
std::string gparse_inttoas(int n);
// ASCII upper-casing in place.
void gparse_lowtoup(char* text);
// Exact comparison: <0, 0 or >0; a null text sorts before every other.
int gsl_strcmp(const char* a, const char* b);

// A word list made by gparse_parline_mem.
using GparseListT = std::vector<std::string>;

// Splits text at any of the delimiter characters into at most maxWords words (empty words are not
// kept); a word that starts with one of the quote characters runs to the matching quote, quotes removed.
// Answers the number of words.
int gparse_parline_mem(const char* text, const char* delimiters, const char* quotes, int maxWords,
                       GparseListT& list);
// Copies word i into buffer (at most size - 1 characters); answers 1 when the word exists.
int gparse_getclump_mem(const GparseListT& list, int i, char* buffer, int size);
// Converts word i to an integer; answers 1 when the word exists (value 0 when it is not a number).
int gparse_intclump_mem(const GparseListT& list, int i, int* value);
// Splits off the first word of text at the delimiters: answers the word's length and sets rest to the
// start of the second word (the end of text when there is none).
int gparse_parline(const char* text, const char* delimiters, const char** rest);
