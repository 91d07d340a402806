// Logarithms over whole arrays, the work of dB and dBm. The loops are written so that the compiler can
// run several points per instruction (the library's libm log runs one point at a time).
#pragma once

#include <cstddef>

// out[i] = scale * ln(in[i]) + offset; within one unit in the last place of std::log. Zeros, negatives,
// infinities, NaN and subnormal inputs give what std::log gives. out may be in.
void ExprScaledLog(const double* in, double* out, size_t n, double scale, double offset);
// out[i] = scale * ln(re^2 + im^2) + offset for the (re, im) pairs of n complex values.
void ExprScaledLogNorm(const double* reim, double* out, size_t n, double scale, double offset);
