// Calls of script functions by name from the window code: arguments are handed over (and freed), the
// answer is owned by the caller; null when the function is missing or failed.
#pragma once

#include "zsl/Aval.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// Takes ownership of the arguments.
AvalPtrT pvs_call_script(const char* vocabulary, const char* name, std::initializer_list<AvalT*> args);
// The integers of a list answer; false unless it is a list of at least n numbers.
bool pvs_script_ints(const AvalT* list, int n, int32_t* out);
