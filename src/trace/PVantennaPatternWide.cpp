// A radiation pattern's points four at a time.
#include "trace/PVantennaPatternWide.h"

#include "plot/pvs_antenna_grid.h"
#include "plot/pvs_degree_sincos.h"
#include "render/PVworldRoundWide.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)

// Turns angles and magnitudes into device points in groups of four. Each angle is reduced to a
// whole degree, looked up in a sine and cosine table, and a remainder, handled by a short series;
// the results are scaled by the radius and mapped to the axes. The caller must ask for
// availability before using the AVX2 code, which does not check again, and continues one value at
// a time from the count returned. On other processors the substitutes report false and make no
// points.
bool pvs_antenna_points_wide_available() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

namespace {

// pvs_antenna_point and the axes' mapping for one mode; each step as the one-value code takes it.
template <bool kTheta>
__attribute__((target("avx2"))) int64_t pattern(const double* angles, const double* magnitudes, int64_t n,
                                                double offset, const pvs_points::LinearAxis& ax,
                                                const pvs_points::LinearAxis& ay, PVpointT* out, int32_t& lowX,
                                                int32_t& highX) {
    // The first constant is 1.5 times 2 to the 52nd: a sum near it has no bits left for a
    // fraction, so adding and then subtracting it rounds to the nearest whole number.
    const __m256d round = _mm256_set1_pd(6755399441055744.0), perTurn = _mm256_set1_pd(1.0 / 360),
                  turn = _mm256_set1_pd(360.0), perDegree = _mm256_set1_pd(0.017453292519943295),
                  limit = _mm256_set1_pd(1e15), sign = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd();
    const __m256d s3 = _mm256_set1_pd(-1.0 / 6), s5 = _mm256_set1_pd(1.0 / 120), s7 = _mm256_set1_pd(1.0 / 5040);
    const __m256d c2 = _mm256_set1_pd(-0.5), c4 = _mm256_set1_pd(1.0 / 24), c6 = _mm256_set1_pd(1.0 / 720);
    const __m256d centre = _mm256_set1_pd(offset);
    const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); // gathers every lane
    const __m256d bx = _mm256_set1_pd(ax.base), mx = _mm256_set1_pd(ax.minimum), sx = _mm256_set1_pd(ax.scale);
    const __m256d by = _mm256_set1_pd(ay.base), my = _mm256_set1_pd(ay.minimum), sy = _mm256_set1_pd(ay.scale);
    const double* table = &pvs_degrees::kWholeDegrees[0].s;
    __m128i low = _mm_set1_epi32(lowX), high = _mm_set1_epi32(highX);
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        __m256d a = _mm256_loadu_pd(angles + k);
        // With the sign change of px below, the quarter turn gives x = radius * sin(angle) and y =
        // radius * cos(angle): angle 0 lies along positive y, 90 along positive x.
        if (kTheta) a = _mm256_add_pd(a, _mm256_set1_pd(90.0));
        const __m256d v = _mm256_loadu_pd(magnitudes + k);
        // Angles the reduction takes exactly (not NaN) and magnitudes that are numbers.
        const __m256d fine = _mm256_and_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, a), limit, _CMP_LT_OQ),
                                           _mm256_cmp_pd(v, v, _CMP_ORD_Q));
        if (_mm256_movemask_pd(fine) != 0xF) break;
        // 450 degrees is 1.25 turns, rounded to 1, which leaves 90; 200 rounds up to one turn and
        // leaves -160.
        const __m256d turns = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(a, perTurn), round), round);
        const __m256d r = _mm256_sub_pd(a, _mm256_mul_pd(turns, turn));
        const __m256d whole = _mm256_sub_pd(_mm256_add_pd(r, round), round);
        const __m256d x = _mm256_mul_pd(_mm256_sub_pd(r, whole), perDegree);
        const __m256d x2 = _mm256_mul_pd(x, x);
        const __m256d sinX = _mm256_add_pd(
            x, _mm256_mul_pd(_mm256_mul_pd(x, x2),
                             _mm256_add_pd(s3, _mm256_mul_pd(x2, _mm256_sub_pd(s5, _mm256_mul_pd(x2, s7))))));
        // This is the cosine less 1, a tiny number as x is at most about half a degree; adding it
        // as a correction keeps the table value's precision.
        const __m256d cosX1 =
            _mm256_mul_pd(x2, _mm256_add_pd(c2, _mm256_mul_pd(x2, _mm256_sub_pd(c4, _mm256_mul_pd(x2, c6)))));
        // Whole degrees from -180 to 180 become entries 0 to 360, doubled because each entry holds
        // a sine and a cosine: 30 gives 210, then index 420.
        const __m128i at = _mm_slli_epi32(_mm_add_epi32(_mm256_cvttpd_epi32(whole), _mm_set1_epi32(180)), 1);
        const __m256d ws = _mm256_mask_i32gather_pd(zero, table, at, every, 8),
                      wc = _mm256_mask_i32gather_pd(zero, table + 1, at, every, 8);
        // The sum rule for sin(whole + x), with the table value added last. For a whole degree x
        // is 0 and the table value comes out unchanged.
        const __m256d sine = _mm256_add_pd(ws, _mm256_add_pd(_mm256_mul_pd(ws, cosX1), _mm256_mul_pd(wc, sinX)));
        const __m256d cosine =
            _mm256_add_pd(wc, _mm256_sub_pd(_mm256_mul_pd(wc, cosX1), _mm256_mul_pd(ws, sinX)));
        // max(offset, v) - offset: v where it is the larger, else the offset.
        const __m256d radius = _mm256_sub_pd(_mm256_max_pd(v, centre), centre);
        __m256d px = _mm256_mul_pd(cosine, radius);
        if (kTheta) px = _mm256_xor_pd(px, sign);
        const __m256d py = _mm256_mul_pd(sine, radius);
        // An infinite magnitude passes the first test and is caught here. Leaving before the
        // extent and the points are written keeps both limited to the groups counted in k.
        if (_mm256_movemask_pd(pvs_not_finite_wide(px, py)) != 0) break;
        const __m128i wx = pvs_world_map_wide(px, bx, mx, sx), wy = pvs_world_map_wide(py, by, my, sy);
        low = _mm_min_epi32(low, wx);
        high = _mm_max_epi32(high, wx);
        // Interleaving yields x0 y0 x1 y1, then x2 y2 x3 y3, which relies on a point being two
        // 32-bit integers, x first.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi32(wx, wy));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), _mm_unpackhi_epi32(wx, wy));
    }
    alignas(16) int32_t lows[4], highs[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), high);
    lowX = std::min({lows[0], lows[1], lows[2], lows[3]});
    highX = std::max({highs[0], highs[1], highs[2], highs[3]});
    return k;
}

} // namespace

int64_t pvs_antenna_points_wide(const double* angles, const double* magnitudes, int64_t n, double offset,
                                int32_t mode, const pvs_points::LinearAxis& onX,
                                const pvs_points::LinearAxis& onY, PVpointT* out, int32_t& lowX,
                                int32_t& highX) {
    // The mode is settled once here, so the loop carries no test for it; every mode other than
    // theta takes the plain form.
    if (mode == kAntennaThetaMode)
        return pattern<true>(angles, magnitudes, n, offset, onX, onY, out, lowX, highX);
    return pattern<false>(angles, magnitudes, n, offset, onX, onY, out, lowX, highX);
}

#else

bool pvs_antenna_points_wide_available() {
    return false;
}

int64_t pvs_antenna_points_wide(const double*, const double*, int64_t, double, int32_t,
                                const pvs_points::LinearAxis&, const pvs_points::LinearAxis&, PVpointT*,
                                int32_t&, int32_t&) {
    // Zero points made, with the extent untouched, leaves the whole range to the one-value code.
    return 0;
}

#endif
