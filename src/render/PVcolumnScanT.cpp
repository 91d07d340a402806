// The block scans behind decimation's dense columns over made points, four points at a time.
#include "render/PVcolumnScanT.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Range tests by unsigned difference: v in [a, b] exactly when v - a <= b - a, wrapping included.
inline bool within(int32_t v, int32_t a, int32_t b) {
    return uint32_t(v) - uint32_t(a) <= uint32_t(b) - uint32_t(a);
}

#if defined(__SSE2__)
// SSE2 has neither signed 32-bit minimum and maximum nor unsigned compares: both are built from the
// signed compare.
inline __m128i min32(__m128i a, __m128i b) {
    const __m128i gt = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(gt, b), _mm_andnot_si128(gt, a));
}
inline __m128i max32(__m128i a, __m128i b) {
    const __m128i gt = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
}
// The x and the y of four points.
inline void load4(const PVpointT* p, __m128i& xs, __m128i& ys) {
    const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)));
    xs = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    ys = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}
// Lanes whose value lies outside [a, b]: the wrapped difference, biased so that the signed compare
// orders it as unsigned.
struct OutsideT {
    __m128i a, span;
    OutsideT(int32_t lo, int32_t hi)
        : a(_mm_set1_epi32(lo)), span(_mm_set1_epi32(int32_t((uint32_t(hi) - uint32_t(lo)) ^ 0x80000000u))) {}
    __m128i operator()(__m128i v) const {
        const __m128i d = _mm_xor_si128(_mm_sub_epi32(v, a), _mm_set1_epi32(int32_t(0x80000000u)));
        return _mm_cmpgt_epi32(d, span);
    }
};
inline int32_t lane(__m128i v, int i) {
    alignas(16) int32_t l[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
    return l[i];
}
#endif

// The end of the stretch from `from` whose x lies in [xa, xb], its y extremes folded into lowY, highY.
int64_t columnPoints(const PVpointT* pts, int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY,
                     int32_t& highY) {
    int64_t j = from;
    int32_t lo = lowY, hi = highY;
#if defined(__SSE2__)
    if (n - j >= 4) {
        const OutsideT outside(xa, xb);
        __m128i vlo = _mm_set1_epi32(lo), vhi = _mm_set1_epi32(hi);
        for (; j + 4 <= n; j += 4) {
            __m128i xs, ys;
            load4(pts + j, xs, ys);
            if (_mm_movemask_epi8(outside(xs)) != 0) break;
            vlo = min32(vlo, ys);
            vhi = max32(vhi, ys);
        }
        lo = std::min({lane(vlo, 0), lane(vlo, 1), lane(vlo, 2), lane(vlo, 3)});
        hi = std::max({lane(vhi, 0), lane(vhi, 1), lane(vhi, 2), lane(vhi, 3)});
    }
#endif
    for (; j < n && within(pts[j].x, xa, xb); ++j) {
        lo = std::min(lo, pts[j].y);
        hi = std::max(hi, pts[j].y);
    }
    lowY = lo, highY = hi;
    return j;
}

int64_t firstPoints(const PVpointT* pts, int64_t from, int64_t to, int32_t ya, int32_t yb) {
    int64_t j = from;
#if defined(__SSE2__)
    const OutsideT outside(ya, yb);
    for (; j + 4 <= to; j += 4) {
        __m128i xs, ys;
        load4(pts + j, xs, ys);
        if (_mm_movemask_epi8(outside(ys)) != 0xffff) break;
    }
#endif
    while (j < to && !within(pts[j].y, ya, yb)) ++j;
    return j;
}

int64_t trailingPoints(const PVpointT* pts, int64_t from, int64_t to, int32_t ya, int32_t yb) {
    int64_t k = to;
#if defined(__SSE2__)
    const OutsideT outside(ya, yb);
    while (k - 4 >= from) {
        __m128i xs, ys;
        load4(pts + k - 4, xs, ys);
        if (_mm_movemask_epi8(outside(ys)) != 0) break;
        k -= 4;
    }
#endif
    while (k > from && within(pts[k - 1].y, ya, yb)) --k;
    return k;
}

} // namespace

int64_t PVcolumnScanT::Column(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY,
                             int32_t& highY) const {
    if (!blocks_) return columnPoints(pts_, from, n, xa, xb, lowY, highY);
    // Most columns of a sweep of modest length end within a few blocks: those take one plain scan.
    const int64_t edge = std::min(n, (from + kShort) / kB * kB);
    Make(from, edge);
    int64_t j = columnPoints(pts_, from, edge, xa, xb, lowY, highY);
    if (j < edge) return j;
    // Whole blocks inside the column's x; the block where it ends is read point by point (it holds a point
    // outside the column, or is the short last one).
    for (; j + kB <= n; j += kB) {
        const PVpointBlockT& k = blocks_[j / kB];
        if (k.minX < xa || k.maxX > xb) break;
        lowY = std::min(lowY, k.minY);
        highY = std::max(highY, k.maxY);
    }
    const int64_t end = std::min(n, j + kB);
    Make(j, end);
    return columnPoints(pts_, j, end, xa, xb, lowY, highY);
}

int64_t PVcolumnScanT::FirstYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const {
    if (!blocks_ || to - from <= kShort) {
        Make(from, to);
        return firstPoints(pts_, from, to, ya, yb);
    }
    const int64_t edge = std::min(to, (from + kB - 1) / kB * kB);
    Make(from, edge);
    int64_t j = firstPoints(pts_, from, edge, ya, yb);
    if (j < edge) return j;
    // Blocks whose y stays clear of [ya, yb] hold no such point.
    for (; j + kB <= to; j += kB) {
        const PVpointBlockT& k = blocks_[j / kB];
        if (k.maxY < ya || k.minY > yb) continue;
        Make(j, j + kB);
        const int64_t f = firstPoints(pts_, j, j + kB, ya, yb);
        if (f < j + kB) return f;
    }
    Make(j, to);
    return firstPoints(pts_, j, to, ya, yb);
}

int64_t PVcolumnScanT::TrailingYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const {
    if (!blocks_ || to - from <= kShort) {
        Make(from, to);
        return trailingPoints(pts_, from, to, ya, yb);
    }
    const int64_t edge = std::max(from, to / kB * kB);
    Make(edge, to);
    int64_t k = trailingPoints(pts_, edge, to, ya, yb);
    if (k > edge) return k;
    // Blocks wholly inside [ya, yb] keep the stretch going; the first one that is not ends it.
    for (; k - kB >= from; k -= kB) {
        const PVpointBlockT& b = blocks_[(k - kB) / kB];
        if (b.minY < ya || b.maxY > yb) {
            Make(k - kB, k);
            return trailingPoints(pts_, k - kB, k, ya, yb);
        }
    }
    Make(from, k);
    return trailingPoints(pts_, from, k, ya, yb);
}
