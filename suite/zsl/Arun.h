// Argument access inside a native function, and the errors a native may raise. Indices are 0-based.
#pragma once

#include "zsl/Aval.h"

#include <cstdint>
#include <string>

class StringC;

// Number of arguments of the running native call (0 outside one).
int arun_num_parm();
// Argument i into *out; non-zero when the call has it (an empty argument is a present NULL).
// scratch 0: *out is a new copy the callee releases with aval_free_value.
// scratch non-zero: *out is the argument itself, valid until the native returns; not to be released.
int arun_get_parm(int i, int scratch, AvalT** out);
// As arun_get_parm with scratch 0, and only when the argument is of that kind.
int arun_get_typed_parm(int i, const AvalTypeT* type, AvalT** out);
// The argument itself (not to be released), or null when the call has no argument i.
const AvalT* arun_peek_parm(int i);

// Raises a parameter error: when the native returns, the call fails with the message
// "parameter <i+1>: <message> (<code>)" (codes: 13 missing, 304 wrong type; others are the caller's).
void arun_parm_error(int i, int code, const char* message);
// Raises "out of memory" for the running call.
void aerr_memory_error();
// Raises any other run-time error for the running call.
void aerr_error(const char* message);
// Reports a warning of the running call with the place of the call in its source; the call goes on and
// its answer stands.
void arun_warning(const char* message);

namespace zsl {
int get_num_parms();
// The text of a string argument. A NULL or missing argument raises "Value is null."; another kind
// raises a parameter error 304. False when an error was raised.
bool get_string_parm(int i, StringC& out);
bool get_string_parm(int i, std::string& out);
// An integer (a boolean as 0/1, a real rounded) argument; errors as get_string_parm.
bool get_int_parm(int i, int64_t& out);
bool get_int_parm(int i, int& out);
} // namespace zsl
