// Numbers the native input functions read from script values.
#pragma once

#include <cstdint>

class AvalT;

// x toward zero; NaN gives 0 and values beyond the 32-bit range give the nearest end of it.
int32_t pvs_trunc_to_int32(double x);
// The number of an integer, real or boolean value toward zero; false (out untouched) for other kinds.
bool pvs_value_to_int32(const AvalT* value, int32_t& out);
