// Four values to the world through a linear axis as the transform maps and rounds them (AVX2), for the
// point makers that take four values at a time: the same arithmetic in the same order (no fused
// multiply-add), saturation and half-up rounding as the one-value way.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// Truncation, less one where it rounded up (the low 32 bits of each 64-bit compare mask are the -1).
__attribute__((target("avx2"), always_inline)) inline __m128i pvs_world_round_wide(__m256d r) {
    const __m256d t = _mm256_add_pd(r, _mm256_set1_pd(0.5));
    const __m128i i = _mm256_cvttpd_epi32(t);
    const __m256d up = _mm256_cmp_pd(_mm256_cvtepi32_pd(i), t, _CMP_GT_OQ);
    const __m128 halves = _mm_shuffle_ps(_mm_castpd_ps(_mm256_castpd256_pd128(up)),
                                         _mm_castpd_ps(_mm256_extractf128_pd(up, 1)), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm_add_epi32(i, _mm_castps_si128(halves));
}

// base + (v - minimum) * scale, held to the 32-bit world and rounded, for values that are finite numbers.
__attribute__((target("avx2"), always_inline)) inline __m128i pvs_world_map_wide(__m256d v, __m256d base,
                                                                                __m256d minimum, __m256d scale) {
    const __m256d top = _mm256_set1_pd(2147483647.0), bottom = _mm256_set1_pd(-2147483648.0);
    const __m256d r = _mm256_add_pd(base, _mm256_mul_pd(_mm256_sub_pd(v, minimum), scale));
    return pvs_world_round_wide(_mm256_max_pd(_mm256_min_pd(r, top), bottom));
}

// The lanes where a or b is not a finite number: x * 0 is 0 for every finite x, NaN otherwise (unordered
// with 0).
__attribute__((target("avx2"), always_inline)) inline __m256d pvs_not_finite_wide(__m256d a, __m256d b) {
    const __m256d zero = _mm256_setzero_pd();
    return _mm256_cmp_pd(_mm256_add_pd(_mm256_mul_pd(a, zero), _mm256_mul_pd(b, zero)), zero, _CMP_NEQ_UQ);
}
#endif
