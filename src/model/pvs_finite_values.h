// Numbers a document can hold: a script's NaN or infinity is refused where it is set, and a writer that
// meets one anyway writes a text that reads back instead of "nan" or "inf", which no script can read.
#pragma once

#include "model/PVvalT.h"

#include <string>

// False for a real that is NaN or infinite; every other value passes (its setter judges it).
bool pvs_is_finite_value(const PVvalT& value);
// The message that refuses such a value of the property.
std::string pvs_non_finite_refusal(const char* name, const PVvalT& value);
// The number as script text: printf's text in the given format (one conversion of a double, "C" numeric
// locale) when it is finite; "1e999", "-1e999" (which read as the infinities) or "(0.0/0.0)" (NaN)
// otherwise.
std::string pvs_script_real_text(double value, const char* format);
