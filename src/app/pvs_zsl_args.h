// Reading the arguments of a running native script function as owned value wrappers.
#pragma once

#include "model/ZslValueC.h"

#include <initializer_list>

// Argument i as an owned copy, released with the wrapper; false when the call has no argument i.
bool pvs_fetch_arg(int i, ZslValueC& out);
// The number of a real or integer value; 0 for other kinds.
double pvs_real_of(const ZslValueC& value);
// A new list holding the values, in order.
AvalT* pvs_make_list(std::initializer_list<AvalT*> items);
