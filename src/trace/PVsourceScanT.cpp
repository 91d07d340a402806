#include "trace/PVsourceScanT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using AxisT = PVsourceScanT::AxisT;

// Bounds on the unrounded value of world coordinates [a, b]: [a, b + 1), exact in doubles.
struct BoundsT {
    double from, below;
    BoundsT(int32_t a, int32_t b) : from(double(a)), below(double(b) + 1.0) {}
    bool Holds(double t) const { return t >= from && t < below; }
};

// World y of a raw y, rounded as the source rounds it.
int32_t worldOf(const AxisT& a, double v) {
    double r = a.base + (v - a.minimum) * a.scale;
    r = r > 2147483647.0 ? 2147483647.0 : r;
    r = r < -2147483648.0 ? -2147483648.0 : r;
    const double t = r + 0.5;
    const int32_t i = int32_t(t);
    return i - (double(i) > t ? 1 : 0);
}

// A finite value: v - v is 0 for those and NaN for the infinities and NaN.
bool finiteValue(double v) { return v - v == 0.0; }

#if defined(__SSE2__)
struct AxisVecT {
    __m128d base, minimum, scale, half;
    explicit AxisVecT(const AxisT& a)
        : base(_mm_set1_pd(a.base)), minimum(_mm_set1_pd(a.minimum)), scale(_mm_set1_pd(a.scale)),
          half(_mm_set1_pd(0.5)) {}
    // The same operations in the same order as AxisT::Unrounded (no fused multiply-add).
    __m128d Unrounded(__m128d v) const {
        return _mm_add_pd(_mm_add_pd(base, _mm_mul_pd(_mm_sub_pd(v, minimum), scale)), half);
    }
};
struct BoundsVecT {
    __m128d from, below;
    explicit BoundsVecT(const BoundsT& b) : from(_mm_set1_pd(b.from)), below(_mm_set1_pd(b.below)) {}
    __m128d Holds(__m128d t) const { return _mm_and_pd(_mm_cmpge_pd(t, from), _mm_cmplt_pd(t, below)); }
};
#endif

} // namespace

PVsourceScanT::PVsourceScanT(const PVpointSourceT& source, const PVpointBlockT* blocks)
    : xs_(source.onX), ys_(source.onY),
      ax_{source.mapX.base, source.mapX.minimum, source.mapX.scale},
      ay_{source.mapY.base, source.mapY.minimum, source.mapY.scale}, blocks_(blocks) {}

PVpointT PVsourceScanT::At(int64_t k) const {
    const double u = xs_[k], v = ys_[k];
    if (!finiteValue(u) || !finiteValue(v)) return kPVgapPoint;
    return {worldOf(ax_, u), worldOf(ay_, v)};
}

int64_t PVsourceScanT::ColumnPoints(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY,
                                   int32_t& highY) const {
    if (from >= n) return from;
    const BoundsT in(xa, xb);
    int64_t j = from;
    double lo = INFINITY, hi = -INFINITY;
#if defined(__SSE2__)
    if (n - j >= 4) {
        const AxisVecT ax(ax_);
        const BoundsVecT inV(in);
        __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
        for (; j + 4 <= n; j += 4) {
            const __m128d t0 = ax.Unrounded(_mm_loadu_pd(xs_ + j)), t1 = ax.Unrounded(_mm_loadu_pd(xs_ + j + 2));
            const __m128d y0 = _mm_loadu_pd(ys_ + j), y1 = _mm_loadu_pd(ys_ + j + 2);
            // A NaN y ends the stretch here too (its point is a gap point); an infinite one is found below.
            const __m128d ok = _mm_and_pd(_mm_and_pd(inV.Holds(t0), inV.Holds(t1)), _mm_cmpord_pd(y0, y1));
            if (_mm_movemask_pd(ok) != 3) break;
            vlo = _mm_min_pd(vlo, _mm_min_pd(y0, y1));
            vhi = _mm_max_pd(vhi, _mm_max_pd(y0, y1));
        }
        alignas(16) double l[2], h[2];
        _mm_store_pd(l, vlo), _mm_store_pd(h, vhi);
        lo = std::min(l[0], l[1]), hi = std::max(h[0], h[1]);
        // An infinite y makes a gap point as well: the stretch is taken again point by point, which stops
        // there.
        if (!finiteValue(lo) && lo != INFINITY) j = from, lo = INFINITY, hi = -INFINITY;
        else if (!finiteValue(hi) && hi != -INFINITY) j = from, lo = INFINITY, hi = -INFINITY;
    }
#endif
    for (; j < n; ++j) {
        const double v = ys_[j];
        if (!in.Holds(ax_.Unrounded(xs_[j])) || !finiteValue(v)) break;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (j > from) {
        const int32_t a = worldOf(ay_, lo), b = worldOf(ay_, hi);
        lowY = std::min({lowY, a, b});
        highY = std::max({highY, a, b});
    }
    return j;
}

int64_t PVsourceScanT::Column(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY,
                              int32_t& highY) const {
    if (!blocks_) return ColumnPoints(from, n, xa, xb, lowY, highY);
    // The points up to the next block's start, then whole blocks: the columns read this way hold a hundred
    // points or more.
    const int64_t edge = std::min(n, (from + kB) / kB * kB);
    int64_t j = ColumnPoints(from, edge, xa, xb, lowY, highY);
    if (j < edge) return j;
    // Whole blocks inside the column's x; the block where it ends is read point by point.
    for (; j + kB <= n; j += kB) {
        const PVpointBlockT& k = blocks_[j / kB];
        if (k.minX < xa || k.maxX > xb) break;
        lowY = std::min(lowY, k.minY);
        highY = std::max(highY, k.maxY);
    }
    return ColumnPoints(j, std::min(n, j + kB), xa, xb, lowY, highY);
}

namespace {

// The first index of [from, to) whose unrounded y `holds` says `want` of, or `to`.
template <bool Want>
int64_t firstY(const double* ys, const AxisT& ay, int64_t from, int64_t to, const BoundsT& b) {
    int64_t j = from;
#if defined(__SSE2__)
    const AxisVecT a(ay);
    const BoundsVecT bv(b);
    for (; j + 4 <= to; j += 4) {
        const __m128d h0 = bv.Holds(a.Unrounded(_mm_loadu_pd(ys + j)));
        const __m128d h1 = bv.Holds(a.Unrounded(_mm_loadu_pd(ys + j + 2)));
        const int held = _mm_movemask_pd(h0) | (_mm_movemask_pd(h1) << 2);
        if (held != (Want ? 0 : 15)) break;
    }
#endif
    while (j < to && b.Holds(ay.Unrounded(ys[j])) != Want) ++j;
    return j;
}

int64_t trailingY(const double* ys, const AxisT& ay, int64_t from, int64_t to, const BoundsT& b) {
    int64_t k = to;
#if defined(__SSE2__)
    const AxisVecT a(ay);
    const BoundsVecT bv(b);
    while (k - 4 >= from) {
        const __m128d h0 = bv.Holds(a.Unrounded(_mm_loadu_pd(ys + k - 4)));
        const __m128d h1 = bv.Holds(a.Unrounded(_mm_loadu_pd(ys + k - 2)));
        if ((_mm_movemask_pd(h0) & _mm_movemask_pd(h1)) != 3) break;
        k -= 4;
    }
#endif
    while (k > from && b.Holds(ay.Unrounded(ys[k - 1]))) --k;
    return k;
}

// The next double from a finite g toward +infinity (`up`) or -infinity.
double stepToward(double g, bool up) {
    if (g == 0) return up ? std::numeric_limits<double>::denorm_min() : -std::numeric_limits<double>::denorm_min();
    const uint64_t b = std::bit_cast<uint64_t>(g);
    return std::bit_cast<double>((g > 0) == up ? b + 1 : b - 1);
}

// The raw value t where the unrounded value of an axis reaches w: with a rising transform, the values
// v >= t are those whose unrounded value is at least w; with a falling one, the values v <= t. Found
// from the transform's inverse and corrected a representable step at a time, since the inverse rounds
// differently. False when that does not settle within a few steps (the caller transforms every value).
bool rawThreshold(const AxisT& a, double w, double& t) {
    if (!(a.scale != 0)) return false;
    const bool rising = a.scale > 0;
    double g = a.minimum + ((w - 0.5) - a.base) / a.scale;
    if (!finiteValue(g)) return false;
    // Inside: the unrounded value of g reaches w. The threshold is the last inside value toward the
    // outside.
    for (int k = 0; k < 64 && finiteValue(g); ++k) {
        if (a.Unrounded(g) >= w) {
            const double next = stepToward(g, !rising);
            if (!(a.Unrounded(next) >= w)) {
                t = g;
                return true;
            }
            g = next;
        } else {
            g = stepToward(g, rising);
        }
    }
    return false;
}

// The first index of [from, to) whose raw y passes `pass` (four at a time), or `to`.
template <class PassT, class PassVecT>
int64_t firstRaw(const double* ys, int64_t from, int64_t to, PassT pass, PassVecT passVec) {
    int64_t j = from;
#if defined(__SSE2__)
    for (; j + 4 <= to; j += 4) {
        const __m128d p = _mm_or_pd(passVec(_mm_loadu_pd(ys + j)), passVec(_mm_loadu_pd(ys + j + 2)));
        if (_mm_movemask_pd(p) != 0) break;
    }
#else
    (void)passVec;
#endif
    while (j < to && !pass(ys[j])) ++j;
    return j;
}

} // namespace

int64_t PVsourceScanT::FirstYBeyond(int64_t from, int64_t to, int32_t w, bool atLeast) const {
    // World y at most w: an unrounded value below w + 1.
    const double bound = atLeast ? double(w) : double(w) + 1.0;
    double t = 0;
    const bool exact = rawThreshold(ay_, bound, t);
    auto scan = [&](int64_t a, int64_t b) -> int64_t {
        if (!exact)
            return atLeast ? firstY<true>(ys_, ay_, a, b, BoundsT(w, INT32_MAX - 1))
                           : firstY<true>(ys_, ay_, a, b, BoundsT(INT32_MIN + 1, w));
        // Which side of t passes: the values that reach the bound (at least w) or those that do not.
        const bool above = (ay_.scale > 0) == atLeast;
#if defined(__SSE2__)
        const __m128d tv = _mm_set1_pd(t);
        if (above)
            return atLeast ? firstRaw(ys_, a, b, [&](double v) { return v >= t; },
                                      [&](__m128d v) { return _mm_cmpge_pd(v, tv); })
                           : firstRaw(ys_, a, b, [&](double v) { return v > t; },
                                      [&](__m128d v) { return _mm_cmpgt_pd(v, tv); });
        return atLeast ? firstRaw(ys_, a, b, [&](double v) { return v <= t; },
                                  [&](__m128d v) { return _mm_cmple_pd(v, tv); })
                       : firstRaw(ys_, a, b, [&](double v) { return v < t; },
                                  [&](__m128d v) { return _mm_cmplt_pd(v, tv); });
#else
        return firstY<true>(ys_, ay_, a, b, atLeast ? BoundsT(w, INT32_MAX - 1) : BoundsT(INT32_MIN + 1, w));
#endif
    };
    // A block whose y reaches w holds such a point: the summary finds it without reading the y before it.
    if (!blocks_ || to - from <= 4 * kB) return scan(from, to);
    const int64_t edge = std::min(to, (from + kB - 1) / kB * kB);
    int64_t j = scan(from, edge);
    if (j < edge) return j;
    // Blocks whose y stays short of w hold no such point.
    for (; j + kB <= to; j += kB) {
        const PVpointBlockT& k = blocks_[j / kB];
        if (atLeast ? k.maxY < w : k.minY > w) continue;
        const int64_t f = scan(j, j + kB);
        if (f < j + kB) return f;
    }
    return scan(j, to);
}

int64_t PVsourceScanT::FirstYOutside(int64_t from, int64_t to, int32_t ya, int32_t yb) const {
    return firstY<false>(ys_, ay_, from, to, BoundsT(ya, yb));
}

int64_t PVsourceScanT::TrailingYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const {
    const BoundsT b(ya, yb);
    if (!blocks_ || to - from <= kB) return trailingY(ys_, ay_, from, to, b);
    const int64_t edge = std::max(from, to / kB * kB);
    int64_t k = trailingY(ys_, ay_, edge, to, b);
    if (k > edge) return k;
    // Blocks wholly inside [ya, yb] keep the stretch going; the first one that is not ends it.
    for (; k - kB >= from; k -= kB) {
        const PVpointBlockT& blk = blocks_[(k - kB) / kB];
        if (blk.minY < ya || blk.maxY > yb) return trailingY(ys_, ay_, k - kB, k, b);
    }
    return trailingY(ys_, ay_, from, k, b);
}

void PVsourceScanT::Prefetch(int64_t from, int64_t to, int64_t n) const {
#if defined(__SSE2__)
    from = std::max<int64_t>(from, 0), to = std::min(to, n);
    // One request per 64-byte line of each array.
    constexpr int64_t kLine = 64 / sizeof(double);
    for (int64_t k = from / kLine * kLine; k < to; k += kLine) {
        _mm_prefetch(reinterpret_cast<const char*>(xs_ + k), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ys_ + k), _MM_HINT_T0);
    }
#else
    (void)from, (void)to, (void)n;
#endif
}
