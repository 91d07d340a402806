// The interpreter's string environment and name checks.
#pragma once

#include <string>

// Chooses the configuration set that astr_environment_value reads ("qyvaximpvs" for the program).
void astr_set_environment(const char* name);
const char* astr_get_environment();
// A setting of the current set, as a heap string the caller releases with astr_free_string; null when
// unset. "ZSL_PATH" defaults to "./".
char* astr_environment_value(const char* variable);
// A setting of the named set; mode is accepted for callers' sake and does not change the answer.
char* astr_get_environment_value(const char* environment, const char* variable, int mode);
void astr_free_string(char* s);

// Nonzero when name is not a valid script name: empty, not starting with a letter or "_", or holding a
// character other than letters, digits and "_" (with allowDigitsFirst 1, digits count as letters at the
// start too).
int astr_xol_valid_name(const char* name, int allowUnderscore, int allowDigitsFirst);
// A name usable as part of a file name: every character that is not a letter, digit, "-", "_" or "." is
// replaced by replacement. Answers an empty text for an empty name.
std::string astr_xol_get_valid_name(const char* name, char replacement);
