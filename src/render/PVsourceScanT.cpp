// The block scans behind decimation's dense columns read straight from a segment's x and y doubles.
#include "render/PVsourceScanT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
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
// Four consecutive blocks of the summary as their minX, maxX, minY and maxY, a block a lane.
struct BlockLanesT {
    __m128i minX, maxX, minY, maxY;
    explicit BlockLanesT(const PVpointBlockT* k) {
        static_assert(sizeof(PVpointBlockT) == 16 && offsetof(PVpointBlockT, minX) == 0 &&
                      offsetof(PVpointBlockT, maxX) == 4 && offsetof(PVpointBlockT, minY) == 8 &&
                      offsetof(PVpointBlockT, maxY) == 12);
        auto load = [k](int b) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + b)); };
        const __m128i a = load(0), b = load(1), c = load(2), d = load(3);
        const __m128i abX = _mm_unpacklo_epi32(a, b), cdX = _mm_unpacklo_epi32(c, d);
        const __m128i abY = _mm_unpackhi_epi32(a, b), cdY = _mm_unpackhi_epi32(c, d);
        minX = _mm_unpacklo_epi64(abX, cdX), maxX = _mm_unpackhi_epi64(abX, cdX);
        minY = _mm_unpacklo_epi64(abY, cdY), maxY = _mm_unpackhi_epi64(abY, cdY);
    }
};
// The lanes of four values set in two pairs' compares, lane 0 the lowest bit.
inline unsigned mask4(__m128d a, __m128d b) { return unsigned(_mm_movemask_pd(a) | (_mm_movemask_pd(b) << 2)); }
// The lanes of a pair picked by two bits, as a mask of all ones.
inline __m128d pairMask(unsigned bits) {
    return _mm_castsi128_pd(_mm_set_epi64x(-int64_t((bits >> 1) & 1), -int64_t(bits & 1)));
}
// v where `m` is set, else `fill`.
inline __m128d pick(__m128d m, __m128d v, __m128d fill) { return _mm_or_pd(_mm_and_pd(m, v), _mm_andnot_pd(m, fill)); }
// The finite lanes: v - v is 0 for those and NaN for the infinities and NaN.
inline __m128d finite2(__m128d v) { return _mm_cmpeq_pd(_mm_sub_pd(v, v), _mm_setzero_pd()); }
#endif

#if defined(__SSE2__)
// The tests of a block's points against a column: x from its start, x below its end, y finite.
constexpr unsigned kTestFrom = 1, kTestBelow = 2, kTestFinite = 4;
// The lanes of a block's sixteen points that pass the tests, lane 0 the lowest bit.
template <unsigned Tests>
unsigned staying(const double* xs, const double* ys, const AxisVecT& ax, const BoundsVecT& in) {
    unsigned stays = 0;
    // Unrolled whole, as the other loops over a block's eight pairs: each pair's shift and lane bits are
    // then constants (built in the loop, they were half its instructions).
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) {
        const __m128d t = ax.Unrounded(_mm_loadu_pd(xs + 2 * q));
        __m128d m = (Tests & kTestFrom) ? _mm_cmpge_pd(t, in.from) : _mm_cmplt_pd(t, in.below);
        if constexpr ((Tests & kTestFrom) && (Tests & kTestBelow)) m = _mm_and_pd(m, _mm_cmplt_pd(t, in.below));
        if constexpr ((Tests & kTestFinite) != 0) m = _mm_and_pd(m, finite2(_mm_loadu_pd(ys + 2 * q)));
        stays |= unsigned(_mm_movemask_pd(m)) << (2 * q);
    }
    return stays;
}
#endif

// The lanes [a, b) of four or sixteen, for 0 <= a and b <= 16 (none when b <= a).
inline unsigned lanes(int64_t a, int64_t b) { return b <= a ? 0u : ((1u << b) - 1u) & ~((1u << a) - 1u); }

} // namespace

PVsourceScanT::PVsourceScanT(const PVpointSourceT& source, int64_t n, const PVpointBlockT* blocks)
    : xs_(source.onX), ys_(source.onY), n_(n),
      ax_{source.mapX.base, source.mapX.minimum, source.mapX.scale},
      ay_{source.mapY.base, source.mapY.minimum, source.mapY.scale}, blocks_(blocks) {}

int64_t PVsourceScanT::ColumnRaw(int64_t from, int64_t to, int32_t xa, int32_t xb, double& rawLow,
                                 double& rawHigh) const {
    if (from >= to) return from;
    const BoundsT in(xa, xb);
    int64_t j = from;
    double lo = rawLow, hi = rawHigh;
#if defined(__SSE2__)
    if (n_ >= 4) {
        // Four points at a time, the x through the transform and y finite. The stretch's end is found from
        // the lanes' bits, and the last four lanes are read from the array's last four values where fewer
        // remain: no point-by-point tail, whose length the processor cannot foresee.
        const AxisVecT ax(ax_);
        const BoundsVecT inV(in);
        __m128d vlo = _mm_set1_pd(INFINITY), vhi = _mm_set1_pd(-INFINITY);
        auto stays = [&](int64_t k, __m128d& y0, __m128d& y1) {
            y0 = _mm_loadu_pd(ys_ + k), y1 = _mm_loadu_pd(ys_ + k + 2);
            const __m128d t0 = ax.Unrounded(_mm_loadu_pd(xs_ + k)), t1 = ax.Unrounded(_mm_loadu_pd(xs_ + k + 2));
            return mask4(_mm_and_pd(inV.Holds(t0), finite2(y0)), _mm_and_pd(inV.Holds(t1), finite2(y1)));
        };
        __m128d y0, y1;
        for (; j + 4 <= to; j += 4) {
            if (stays(j, y0, y1) != 15) break;
            vlo = _mm_min_pd(vlo, _mm_min_pd(y0, y1));
            vhi = _mm_max_pd(vhi, _mm_max_pd(y0, y1));
        }
        if (j < to) {
            // The lanes from j up to the first that leaves (or to `to`).
            const int64_t k = std::min(j, n_ - 4);
            const unsigned below = lanes(0, j - k);
            const int64_t run = std::countr_one((stays(k, y0, y1) | below) & 15u);
            const int64_t stop = std::min<int64_t>(run, to - k);
            const unsigned take = lanes(j - k, stop);
            const __m128d m0 = pairMask(take), m1 = pairMask(take >> 2);
            const __m128d inf = _mm_set1_pd(INFINITY), ninf = _mm_set1_pd(-INFINITY);
            vlo = _mm_min_pd(vlo, _mm_min_pd(pick(m0, y0, inf), pick(m1, y1, inf)));
            vhi = _mm_max_pd(vhi, _mm_max_pd(pick(m0, y0, ninf), pick(m1, y1, ninf)));
            j = k + stop;
        }
        alignas(16) double l[2], h[2];
        _mm_store_pd(l, vlo), _mm_store_pd(h, vhi);
        lo = std::min({lo, l[0], l[1]}), hi = std::max({hi, h[0], h[1]});
    }
#endif
    for (; j < to; ++j) {
        const double v = ys_[j];
        if (!in.Holds(ax_.Unrounded(xs_[j])) || !finiteValue(v)) break;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    rawLow = lo, rawHigh = hi;
    return j;
}

void PVsourceScanT::FoldWorld(double rawLow, double rawHigh, int32_t& lowY, int32_t& highY) const {
    if (!(rawLow <= rawHigh)) return; // no value taken
    const int32_t a = ay_.World(rawLow), b = ay_.World(rawHigh);
    lowY = std::min({lowY, a, b});
    highY = std::max({highY, a, b});
}

int64_t PVsourceScanT::ColumnPoints(int64_t from, int64_t to, int32_t xa, int32_t xb, int32_t& lowY,
                                   int32_t& highY) const {
    double lo = INFINITY, hi = -INFINITY;
    const int64_t j = ColumnRaw(from, to, xa, xb, lo, hi);
    FoldWorld(lo, hi, lowY, highY);
    return j;
}

int64_t PVsourceScanT::BlockRaw(int64_t from, int64_t to, int32_t xa, int32_t xb, double& rawLow,
                                double& rawHigh) const {
    const int64_t base = from & ~(kB - 1); // from >= 0
#if defined(__SSE2__)
    static_assert(kB == 16);
    if (from < to && base + kB <= n_) {
        // The block's sixteen points at once, the stretch's end taken from the lanes' bits and its y
        // extremes over the lanes it holds: a column's first and last block without a loop whose length
        // changes from column to column.
        const double* xs = xs_ + base;
        const double* ys = ys_ + base;
        // Only the tests the block's summary leaves open: a side of the column's x that every point of
        // the block keeps, and whether a value may not be a finite number (a gap point in the block).
        const PVpointBlockT& blk = blocks_[base / kB];
        const AxisVecT ax(ax_);
        const BoundsVecT inV(BoundsT(xa, xb));
        const unsigned tests = (blk.minX < xa ? kTestFrom : 0u) | (blk.maxX > xb ? kTestBelow : 0u) |
                               (blk.minX == INT32_MIN ? kTestFinite : 0u);
        unsigned stays = 0xffffu;
        const double below = double(xb) + 1.0;
        switch (tests) {
        case 0: break;
        case kTestFrom:
            // The block where the last column ended, this one starting at its end: the lanes from the
            // start are those that were not below it (the x are numbers: the block holds no gap point).
            stays = base == carried_.base && double(xa) == carried_.below ? ~carried_.lanes & 0xffffu
                                                                          : staying<kTestFrom>(xs, ys, ax, inV);
            break;
        case kTestBelow:
            stays = staying<kTestBelow>(xs, ys, ax, inV);
            carried_ = {base, below, stays};
            break;
        case kTestFrom | kTestBelow: stays = staying<kTestFrom | kTestBelow>(xs, ys, ax, inV); break;
        default: stays = staying<kTestFrom | kTestBelow | kTestFinite>(xs, ys, ax, inV); break;
        }
        const int64_t first = from - base;
        const int64_t stop = std::min<int64_t>(std::countr_one(stays | lanes(0, first)), to - base);
        if (stop <= first) return from;
        // The lanes left out made NaN, which the minimum and maximum pass over (they answer their second
        // operand when either is NaN): no mask per bound.
        const __m128i take = _mm_set1_epi32(int(lanes(first, stop)));
        __m128d vlo = _mm_set1_pd(rawLow), vhi = _mm_set1_pd(rawHigh);
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) {
            const __m128i bit = _mm_set_epi32(2 << (2 * q), 2 << (2 * q), 1 << (2 * q), 1 << (2 * q));
            const __m128d out = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(take, bit), _mm_setzero_si128()));
            const __m128d y = _mm_or_pd(_mm_loadu_pd(ys + 2 * q), out);
            vlo = _mm_min_pd(y, vlo);
            vhi = _mm_max_pd(y, vhi);
        }
        rawLow = std::min(_mm_cvtsd_f64(vlo), _mm_cvtsd_f64(_mm_unpackhi_pd(vlo, vlo)));
        rawHigh = std::max(_mm_cvtsd_f64(vhi), _mm_cvtsd_f64(_mm_unpackhi_pd(vhi, vhi)));
        return base + stop;
    }
#endif
    return ColumnRaw(from, to, xa, xb, rawLow, rawHigh);
}

int64_t PVsourceScanT::Column(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY,
                              int32_t& highY) const {
    from_ = from;
    if (!blocks_) {
        lead_ = {from, -INFINITY, INFINITY}; // no leading points skipped
        end_ = wholeEnd_ = ColumnPoints(from, n, xa, xb, lowY, highY);
        return end_;
    }
    // The points up to the next block's start, then whole blocks: the columns read this way hold a hundred
    // points or more. The y of the first and last block are kept raw and rounded once for both.
    const int64_t edge = std::min(n, (from + kB) & ~(kB - 1));
    double lo = INFINITY, hi = -INFINITY;
    int64_t j = BlockRaw(from, edge, xa, xb, lo, hi);
    lead_ = {j, lo, hi};
    tailLow_ = INFINITY, tailHigh_ = -INFINITY;
    if (j < edge) {
        FoldWorld(lo, hi, lowY, highY);
        end_ = wholeEnd_ = j;
        return j;
    }
    // Whole blocks inside the column's x; the block where it ends is read point by point.
    const PVpointBlockT* k = blocks_ + j / kB;
    const PVpointBlockT* const whole = k + (n - j) / kB;
    const PVpointBlockT* const start = k;
    int32_t blockLow = INT32_MAX, blockHigh = INT32_MIN;
#if defined(__SSE2__)
    // Four blocks at a time, those before the first that leaves the column's x folded in under a mask:
    // a branch for four blocks, not one a block (whose last the processor mispredicted in every column).
    // Up to a few dozen blocks: in a longer column the branch a block is foreseen but the last, and the
    // blocks one at a time take fewer instructions.
    constexpr int64_t kGrouped = 32;
    const PVpointBlockT* const grouped = whole - k > kGrouped ? k + kGrouped : whole;
    const __m128i fromX = _mm_set1_epi32(xa), toX = _mm_set1_epi32(xb);
    __m128i low4 = _mm_set1_epi32(INT32_MAX), high4 = _mm_set1_epi32(INT32_MIN);
    bool left = false;
    for (; k + 4 <= grouped; k += 4) {
        const BlockLanesT q(k);
        __m128i out = _mm_or_si128(_mm_cmpgt_epi32(fromX, q.minX), _mm_cmpgt_epi32(q.maxX, toX));
        const unsigned m = unsigned(_mm_movemask_ps(_mm_castsi128_ps(out)));
        // The lanes from the first that leaves on.
        out = _mm_or_si128(out, _mm_slli_si128(out, 4));
        out = _mm_or_si128(out, _mm_slli_si128(out, 8));
        const __m128i lower = _mm_andnot_si128(out, _mm_cmpgt_epi32(low4, q.minY));
        const __m128i higher = _mm_andnot_si128(out, _mm_cmpgt_epi32(q.maxY, high4));
        low4 = _mm_or_si128(_mm_and_si128(lower, q.minY), _mm_andnot_si128(lower, low4));
        high4 = _mm_or_si128(_mm_and_si128(higher, q.maxY), _mm_andnot_si128(higher, high4));
        if (m != 0) {
            k += std::countr_zero(m);
            left = true;
            break;
        }
    }
    alignas(16) int32_t l4[4], h4[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l4), low4), _mm_store_si128(reinterpret_cast<__m128i*>(h4), high4);
    blockLow = std::min({l4[0], l4[1], l4[2], l4[3]}), blockHigh = std::max({h4[0], h4[1], h4[2], h4[3]});
    if (!left) {
        // The rest one at a time, the y extremes as doubles (exact for 32-bit values), which take one
        // instruction each for a pair.
        static_assert(offsetof(PVpointBlockT, maxY) == offsetof(PVpointBlockT, minY) + sizeof(int32_t));
        __m128d ext = _mm_set_pd(double(blockHigh), double(blockLow)); // (low, high)
        __m128d extHigh = ext;
        for (; k < whole && k->minX >= xa && k->maxX <= xb; ++k) {
            const __m128d v = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&k->minY)));
            ext = _mm_min_pd(ext, v), extHigh = _mm_max_pd(extHigh, v);
        }
        blockLow = int32_t(_mm_cvtsd_f64(ext));
        blockHigh = int32_t(_mm_cvtsd_f64(_mm_unpackhi_pd(extHigh, extHigh)));
    }
#else
    for (; k < whole && k->minX >= xa && k->maxX <= xb; ++k)
        blockLow = std::min(blockLow, k->minY), blockHigh = std::max(blockHigh, k->maxY);
#endif
    lowY = std::min(lowY, blockLow), highY = std::max(highY, blockHigh);
    j += (k - start) * kB;
    wholeEnd_ = j;
    end_ = BlockRaw(j, std::min(n, j + kB), xa, xb, tailLow_, tailHigh_);
    FoldWorld(std::min(lo, tailLow_), std::max(hi, tailHigh_), lowY, highY);
    return end_;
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

int64_t trailingY(const double* ys, int64_t size, const AxisT& ay, int64_t from, int64_t to, const BoundsT& b) {
    int64_t k = to;
#if defined(__SSE2__)
    if (size >= 4) {
        // Four at a time from the end; where the stretch ends inside four lanes, the lanes' bits say where
        // (the first four read from the array's first values where fewer remain).
        const AxisVecT a(ay);
        const BoundsVecT bv(b);
        auto held = [&](int64_t at) {
            return mask4(bv.Holds(a.Unrounded(_mm_loadu_pd(ys + at))), bv.Holds(a.Unrounded(_mm_loadu_pd(ys + at + 2))));
        };
        for (; k - 4 >= from; k -= 4) {
            const unsigned h = held(k - 4);
            if (h != 15) return k - std::countl_one(h << 28);
        }
        if (k > from) {
            const int64_t at = std::max<int64_t>(k - 4, 0);
            const unsigned h = held(at) & lanes(from - at, k - at);
            // The held lanes just below k, the lane of k - 1 being k - at - 1.
            return k - std::countl_one(h << (32 - (k - at)));
        }
        return k;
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

// The first index of [from, to) whose raw y passes `pass` (four at a time, the lane from the bits), or `to`.
template <class PassT, class PassVecT>
int64_t firstRaw(const double* ys, int64_t size, int64_t from, int64_t to, PassT pass, PassVecT passVec) {
    int64_t j = from;
#if defined(__SSE2__)
    if (size >= 4) {
        for (; j + 4 <= to; j += 4) {
            const unsigned m = mask4(passVec(_mm_loadu_pd(ys + j)), passVec(_mm_loadu_pd(ys + j + 2)));
            if (m != 0) return j + std::countr_zero(m);
        }
        if (j < to) {
            const int64_t k = std::min(j, size - 4);
            const unsigned m =
                mask4(passVec(_mm_loadu_pd(ys + k)), passVec(_mm_loadu_pd(ys + k + 2))) & lanes(j - k, to - k);
            return m != 0 ? k + std::countr_zero(m) : to;
        }
        return to;
    }
#else
    (void)passVec, (void)size;
#endif
    while (j < to && !pass(ys[j])) ++j;
    return j;
}

#if defined(__SSE2__)
// The lanes of a block's values whose unrounded value is at least `bound` (below it), lane 0 the lowest bit.
template <bool AtLeast>
unsigned blockPasses(const double* ys, const AxisVecT& a, __m128d bound) {
    static_assert(PVtraceSegmentC::kBlockPoints == 16);
    unsigned m = 0;
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) {
        const __m128d t = a.Unrounded(_mm_loadu_pd(ys + 2 * q));
        m |= unsigned(_mm_movemask_pd(AtLeast ? _mm_cmpge_pd(t, bound) : _mm_cmplt_pd(t, bound))) << (2 * q);
    }
    return m;
}
#endif

// The start of the first whole block of [j, to) (j at a block's start) whose highest y is at least w
// (lowest y at most w), or where the whole blocks end. Four blocks to a branch: one a block made the
// search for a noisy column's extremes a long run of branches that the processor mispredicted.
template <bool atLeast>
int64_t firstBlockReaching(const PVpointBlockT* blocks, int64_t j, int64_t to, int32_t w) {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    const PVpointBlockT* k = blocks + j / kB;
    auto reaches = [&](const PVpointBlockT& b) { return atLeast ? b.maxY >= w : b.minY <= w; };
#if defined(__SSE2__)
    static_assert(sizeof(PVpointBlockT) == 16);
    // minY <= w as w + 1 > minY, maxY >= w as maxY > w - 1; at the 32-bit limits every block reaches.
    if (atLeast ? w > INT32_MIN : w < INT32_MAX) {
        const __m128i bound = atLeast ? _mm_set_epi32(w - 1, INT32_MAX, INT32_MAX, INT32_MAX)
                                      : _mm_set_epi32(INT32_MIN, w + 1, INT32_MIN, INT32_MIN);
        auto bit = [&](const PVpointBlockT* b) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            return unsigned(_mm_movemask_ps(_mm_castsi128_ps(atLeast ? _mm_cmpgt_epi32(v, bound)
                                                                     : _mm_cmpgt_epi32(bound, v))));
        };
        for (; j + 4 * kB <= to; j += 4 * kB, k += 4) {
            const unsigned m = bit(k) | (bit(k + 1) << 4) | (bit(k + 2) << 8) | (bit(k + 3) << 12);
            if (m != 0) return j + std::countr_zero(m) / 4 * kB;
        }
    }
#endif
    for (; j + kB <= to && !reaches(*k); j += kB, ++k) {
    }
    return j;
}

} // namespace

bool PVsourceScanT::Threshold(double bound, double& raw) const {
    ThresholdT& slot = thresholds_[uint64_t(int64_t(bound)) % kThresholds];
    if (!(slot.bound == bound)) {
        slot.bound = bound;
        slot.exact = rawThreshold(ay_, bound, slot.raw);
    }
    raw = slot.raw;
    return slot.exact;
}

int64_t PVsourceScanT::FirstYScan(int64_t from, int64_t to, int32_t w, bool atLeast) const {
    // World y at most w: an unrounded value below w + 1.
    const double bound = atLeast ? double(w) : double(w) + 1.0;
    double t = 0;
    // With the summary, the scans read a few dozen values a column: the transform on the way costs less
    // than finding the raw threshold, which each column of a smooth sweep asks anew.
    const bool exact = !blocks_ && Threshold(bound, t);
    if (!exact) {
#if defined(__SSE2__)
        const AxisVecT av(ay_);
        const __m128d bv = _mm_set1_pd(bound);
        if (atLeast)
            return firstRaw(ys_, n_, from, to, [&](double v) { return ay_.Unrounded(v) >= bound; },
                            [&](__m128d v) { return _mm_cmpge_pd(av.Unrounded(v), bv); });
        return firstRaw(ys_, n_, from, to, [&](double v) { return ay_.Unrounded(v) < bound; },
                        [&](__m128d v) { return _mm_cmplt_pd(av.Unrounded(v), bv); });
#else
        return atLeast ? firstY<true>(ys_, ay_, from, to, BoundsT(w, INT32_MAX - 1))
                       : firstY<true>(ys_, ay_, from, to, BoundsT(INT32_MIN + 1, w));
#endif
    }
    // Which side of t passes: the values that reach the bound (at least w) or those that do not.
    const bool above = (ay_.scale > 0) == atLeast;
#if defined(__SSE2__)
    const __m128d tv = _mm_set1_pd(t);
    if (above)
        return atLeast ? firstRaw(ys_, n_, from, to, [&](double v) { return v >= t; },
                                  [&](__m128d v) { return _mm_cmpge_pd(v, tv); })
                       : firstRaw(ys_, n_, from, to, [&](double v) { return v > t; },
                                  [&](__m128d v) { return _mm_cmpgt_pd(v, tv); });
    return atLeast ? firstRaw(ys_, n_, from, to, [&](double v) { return v <= t; },
                              [&](__m128d v) { return _mm_cmple_pd(v, tv); })
                   : firstRaw(ys_, n_, from, to, [&](double v) { return v < t; },
                              [&](__m128d v) { return _mm_cmplt_pd(v, tv); });
#else
    return firstY<true>(ys_, ay_, from, to, atLeast ? BoundsT(w, INT32_MAX - 1) : BoundsT(INT32_MIN + 1, w));
#endif
}

namespace {

// FirstYBeyond over a summary's blocks, `scan` taking the stretches its blocks cannot (the short last one).
template <bool atLeast, class ScanF>
int64_t firstYByBlocks(const PVpointBlockT* blocks, const double* ys, int64_t n, const AxisT& ay, int64_t from,
                       int64_t to, int32_t w, ScanF scan) {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
#if defined(__SSE2__)
    // [a, b) inside one block: its sixteen values compared at once, the first lane passing taken from
    // the bits (a loop stopping where it lies would be mispredicted at nearly every call).
    const AxisVecT av(ay);
    const __m128d bv = _mm_set1_pd(atLeast ? double(w) : double(w) + 1.0);
    auto inBlock = [&](int64_t a, int64_t b) -> int64_t {
        const int64_t base = a & ~(kB - 1);
        if (base + kB > n) return scan(a, b);
        const unsigned m = blockPasses<atLeast>(ys + base, av, bv) & lanes(a - base, b - base);
        return m != 0 ? base + std::countr_zero(m) : b;
    };
#else
    (void)ys, (void)n, (void)ay;
    const auto& inBlock = scan;
#endif
    const int64_t edge = std::min(to, (from + kB - 1) & ~(kB - 1));
    int64_t j = from < edge ? inBlock(from, edge) : from;
    if (j < edge) return j;
    // Blocks whose y stays short of w hold no such point.
    while (j + kB <= to) {
        j = firstBlockReaching<atLeast>(blocks, j, to, w);
        if (j + kB > to) break;
        const int64_t f = inBlock(j, j + kB);
        if (f < j + kB) return f;
        j += kB;
    }
    return j < to ? inBlock(j, to) : to;
}

} // namespace

template <bool atLeast>
int64_t PVsourceScanT::FirstYBeyond(int64_t from, int64_t to, int32_t w) const {
    // A block whose y reaches w holds such a point: the summary finds it without reading the y before it.
    if (!blocks_ || to - from <= 4 * kB) return FirstYScan(from, to, w, atLeast);
    return firstYByBlocks<atLeast>(blocks_, ys_, n_, ay_, from, to, w,
                                   [this, w](int64_t a, int64_t b) { return FirstYScan(a, b, w, atLeast); });
}
template int64_t PVsourceScanT::FirstYBeyond<true>(int64_t, int64_t, int32_t) const;
template int64_t PVsourceScanT::FirstYBeyond<false>(int64_t, int64_t, int32_t) const;

void PVsourceScanT::FirstYReaching(int64_t top, int64_t bottom, int64_t to, int32_t wTop, int32_t wBottom,
                                   int64_t& atTop, int64_t& atBottom) const {
#if defined(__SSE2__)
    // Both from the same block's start, the summary searched for both bounds in one walk: a noisy
    // column's two searches then cost one walk to the later of the two blocks, and one branch leaving it.
    // At the 32-bit limits every block reaches, and the searches apart find that at once.
    if (blocks_ && top == bottom && (top & (kB - 1)) == 0 && to - top > 4 * kB && wTop > INT32_MIN &&
        wBottom < INT32_MAX) {
        static_assert(sizeof(PVpointBlockT) == 16 && offsetof(PVpointBlockT, maxY) == 12);
        // maxY >= wTop as maxY > wTop - 1; minY <= wBottom as ~minY > ~(wBottom + 1), the bitwise
        // complement reversing the signed order without overflow: one compare for both, lanes 2 and 3.
        const __m128i flip = _mm_set_epi32(0, -1, 0, 0);
        const __m128i bound = _mm_set_epi32(wTop - 1, ~(wBottom + 1), INT32_MAX, INT32_MAX);
        auto bits = [&](const PVpointBlockT* b) {
            const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), flip);
            return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v, bound))));
        };
        constexpr unsigned kTop = 0x8888u, kBottom = 0x4444u;
        unsigned want = kTop | kBottom;
        int64_t topBlock = -1, bottomBlock = -1, j = top;
        auto take = [&](unsigned m) {
            if (m & kTop) topBlock = j + std::countr_zero(m & kTop) / 4 * kB, want &= ~kTop;
            if (m & kBottom) bottomBlock = j + std::countr_zero(m & kBottom) / 4 * kB, want &= ~kBottom;
        };
        const PVpointBlockT* k = blocks_ + j / kB;
        for (; j + 4 * kB <= to; j += 4 * kB, k += 4) {
            const unsigned m = (bits(k) | (bits(k + 1) << 4) | (bits(k + 2) << 8) | (bits(k + 3) << 12)) & want;
            if (m == 0) continue;
            take(m);
            if (want == 0) break;
        }
        // The last whole blocks one at a time.
        for (; want != 0 && j + kB <= to; j += kB, ++k) take(bits(k) & want);
        // The first lane reaching the bound in the block found (which holds one), else the search goes on
        // past the blocks walked.
        const AxisVecT av(ay_);
        auto firstIn = [&](bool atLeast, int64_t b, int32_t w) -> int64_t {
            const __m128d bv = _mm_set1_pd(atLeast ? double(w) : double(w) + 1.0);
            const unsigned m = atLeast ? blockPasses<true>(ys_ + b, av, bv) : blockPasses<false>(ys_ + b, av, bv);
            if (m != 0) return b + std::countr_zero(m);
            return atLeast ? FirstYBeyond<true>(b + kB, to, w) : FirstYBeyond<false>(b + kB, to, w);
        };
        atTop = topBlock >= 0 ? firstIn(true, topBlock, wTop) : FirstYBeyond<true>(j, to, wTop);
        atBottom = bottomBlock >= 0 ? firstIn(false, bottomBlock, wBottom) : FirstYBeyond<false>(j, to, wBottom);
        return;
    }
#endif
    atTop = FirstYBeyond<true>(top, to, wTop);
    atBottom = FirstYBeyond<false>(bottom, to, wBottom);
}

void PVsourceScanT::ColumnReaching(bool top, int32_t wTop, bool bottom, int32_t wBottom, int64_t& atTop,
                                   int64_t& atBottom) const {
    if (JointReaching(top, wTop, bottom, wBottom, atTop, atBottom)) return;
    if (top && bottom) FirstYReaching(TopFrom(wTop), BottomFrom(wBottom), end_, wTop, wBottom, atTop, atBottom);
    else if (top) atTop = FirstYAtLeast(TopFrom(wTop), end_, wTop);
    else if (bottom) atBottom = FirstYAtMost(BottomFrom(wBottom), end_, wBottom);
}

bool PVsourceScanT::JointReaching(bool top, int32_t wTop, bool bottom, int32_t wBottom, int64_t& atTop,
                                  int64_t& atBottom) const {
#if defined(__SSE2__)
    // The stretch as a row of parts: its leading points, its whole blocks, its trailing points. Which parts
    // hold a point reaching each bound is decided for all of them together (the leading and trailing
    // points by their raw extremes, the whole blocks by the summary four at a time, without a branch on
    // what they hold); the first such part is then read. Searched block by block, a noisy column's
    // extremes cost a branch a block, which the processor mispredicted where the extreme lay.
    constexpr int64_t kMaxWhole = 60; // the parts' bits in 64
    const int64_t whole = (wholeEnd_ - lead_.end) / kB;
    const int64_t first = lead_.end / kB;
    if (!blocks_ || whole > kMaxWhole || (top && wTop == INT32_MIN) || (bottom && wBottom == INT32_MAX) ||
        (whole > 0 && first + ((whole + 3) & ~int64_t(3)) > (n_ + kB - 1) / kB))
        return false;
    // maxY >= wTop as maxY > wTop - 1, minY <= wBottom as wBottom + 1 > minY; a bound not asked for is
    // one every block passes (its answer is not kept).
    const __m128i topBound = _mm_set1_epi32(top ? wTop - 1 : INT32_MIN);
    const __m128i bottomBound = _mm_set1_epi32(bottom ? wBottom + 1 : INT32_MAX);
    uint64_t tops = 0, bottoms = 0;
    const PVpointBlockT* k = blocks_ + first;
    for (int64_t g = 0; g < whole; g += 4, k += 4) {
        const BlockLanesT q(k);
        tops |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(q.maxY, topBound)))) << g;
        bottoms |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(bottomBound, q.minY)))) << g;
    }
    const uint64_t blocks = (uint64_t(1) << whole) - 1;
    auto parts = [&](uint64_t inWhole, int32_t w, bool atLeast) {
        return uint64_t(Reaches(lead_.low, lead_.high, w, atLeast)) | (inWhole & blocks) << 1 |
               uint64_t(Reaches(tailLow_, tailHigh_, w, atLeast)) << (whole + 1);
    };
    const AxisVecT av(ay_);
    // The first index of the first part in `in` reaching w (one exists there).
    auto firstIn = [&](uint64_t in, int32_t w, bool atLeast) -> int64_t {
        if (in == 0) return end_;
        const int64_t c = std::countr_zero(in);
        const int64_t a = c == 0 ? from_ : lead_.end + (c - 1) * kB;
        const int64_t base = a & ~(kB - 1), e = std::min(base + kB, end_);
        if (base + kB > n_) return FirstYScan(a, e, w, atLeast);
        const __m128d bv = _mm_set1_pd(atLeast ? double(w) : double(w) + 1.0);
        const unsigned m = (atLeast ? blockPasses<true>(ys_ + base, av, bv) : blockPasses<false>(ys_ + base, av, bv)) &
                           lanes(a - base, e - base);
        return m != 0 ? base + std::countr_zero(m) : e;
    };
    if (top) atTop = firstIn(parts(tops, wTop, true), wTop, true);
    if (bottom) atBottom = firstIn(parts(bottoms, wBottom, false), wBottom, false);
    return true;
#else
    (void)top, (void)wTop, (void)bottom, (void)wBottom, (void)atTop, (void)atBottom;
    return false;
#endif
}

int64_t PVsourceScanT::FirstYOutside(int64_t from, int64_t to, int32_t ya, int32_t yb) const {
    return firstY<false>(ys_, ay_, from, to, BoundsT(ya, yb));
}

int64_t PVsourceScanT::TrailingYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const {
    const BoundsT b(ya, yb);
#if defined(__SSE2__)
    if (to - from >= 2) {
        // The last two points first: a noisy column's last cell holds its last point alone.
        const __m128d t = AxisVecT(ay_).Unrounded(_mm_loadu_pd(ys_ + to - 2));
        const unsigned held = unsigned(_mm_movemask_pd(BoundsVecT(b).Holds(t)));
        if (held != 3) return (held & 2) ? to - 1 : to;
    }
#endif
    if (!blocks_ || to - from <= kB) return trailingY(ys_, n_, ay_, from, to, b);
    const int64_t edge = std::max(from, to / kB * kB);
    int64_t k = trailingY(ys_, n_, ay_, edge, to, b);
    if (k > edge) return k;
    // Blocks wholly inside [ya, yb] keep the stretch going; the first one that is not ends it.
    for (; k - kB >= from; k -= kB) {
        const PVpointBlockT& blk = blocks_[(k - kB) / kB];
        if (blk.minY < ya || blk.maxY > yb) return trailingY(ys_, n_, ay_, k - kB, k, b);
    }
    return trailingY(ys_, n_, ay_, from, k, b);
}

void PVsourceScanT::Prefetch(int64_t from, int64_t to, int64_t n) const {
#if defined(__SSE2__)
    from = std::max<int64_t>(from, 0), to = std::min(to, n);
    // One request per 64-byte line of each array, eight lines to a step, the stretch widened toward its
    // start to whole steps: the steps' count then stays the same from column to column of a sweep (a
    // count that changes by one now and then was a mispredicted branch a column), and the loop's own
    // steps were most of the cost.
    constexpr int64_t kLine = 64 / sizeof(double), kStep = 8 * kLine;
    auto line = [&](int64_t k) {
        _mm_prefetch(reinterpret_cast<const char*>(xs_ + k), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ys_ + k), _MM_HINT_T0);
    };
    const int64_t start = from & ~(kLine - 1), end = (to + kLine - 1) & ~(kLine - 1);
    if (start >= end) return;
    int64_t k = std::max<int64_t>(0, end - (end - start + kStep - 1) / kStep * kStep);
    for (; k + kStep <= n && k < end; k += kStep) {
        // Unrolled: the loop's own steps took more instructions than the requests.
#pragma GCC unroll 8
        for (int64_t l = 0; l < kStep; l += kLine) line(k + l);
    }
    for (; k < n && k < end; k += kLine) line(k);
#else
    (void)from, (void)to, (void)n;
#endif
}
