// Four physical coordinates to the world as the transform rounds them (AVX2), for the point makers that
// take four values at a time: the same truncation and half-up correction as the one-value rounding.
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
#endif
