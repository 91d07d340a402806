// The hand-written dB loop bench_expr measures the expression library against.
#pragma once

#include <cstddef>

// out[i] = 10 log10(re^2 + im^2) of n (re, im) pairs.
void bench_db_loop(const double* reim, double* out, size_t n);
