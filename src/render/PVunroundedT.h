// An axis's transform of a data value to world units before its rounding: world w holds the value exactly
// when w <= transformed < w + 1 (the rounding is half up). The decimation's passes and the raw bounds worked
// out from its inverse must compute it alike, to the last bit, so it is written once, here.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct PVunroundedT {
    double base, minimum, scale;
    double operator()(double v) const { return (base + (v - minimum) * scale) + 0.5; }
    // The world coordinate of a transformed value that lies inside the 32-bit range: the rounding without
    // its saturation.
    static int32_t FloorInRange(double t) {
        const int32_t i = int32_t(t);
        return i - (double(i) > t ? 1 : 0);
    }
};

#if defined(__SSE2__)
// The same two values at a time: the same operations in the same order (no fused multiply-add).
struct PVunroundedVecT {
    __m128d base, minimum, scale, half;
    explicit PVunroundedVecT(const PVunroundedT& u) : PVunroundedVecT(u, u) {}
    // The first lane through `u`, the second through `v`.
    PVunroundedVecT(const PVunroundedT& u, const PVunroundedT& v)
        : base(_mm_set_pd(v.base, u.base)), minimum(_mm_set_pd(v.minimum, u.minimum)),
          scale(_mm_set_pd(v.scale, u.scale)), half(_mm_set1_pd(0.5)) {}
    __m128d operator()(__m128d v) const {
        return _mm_add_pd(_mm_add_pd(base, _mm_mul_pd(_mm_sub_pd(v, minimum), scale)), half);
    }
};
#endif
