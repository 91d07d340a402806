// The dB loop as a competent programmer builds it for speed: compiled on its own with -ffast-math, so
// that the compiler calls the C library's vector log10 (several points per call), and cloned for AVX2
// and the baseline instruction set like the library's own kernel, the machine picking one at load time.
#include "BenchDbLoop.h"

#include <cmath>

__attribute__((target_clones("avx2", "default"))) void bench_db_loop(const double* reim, double* out, size_t n) {
#pragma omp simd
    for (size_t i = 0; i < n; ++i) {
        const double re = reim[2 * i], im = reim[2 * i + 1];
        out[i] = 10.0 * log10(re * re + im * im);
    }
}
