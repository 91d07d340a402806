// The point buffer of one sweep and its borrowed drawing lists.
#include "render/PVtraceSegmentC.h"

#include "model/PVdefaultsI.h"
#include "render/PVtracePointMaker.h"
#include "render/PVworldRoundWide.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

int32_t windowForeground() {
    PVdefaultsI* d = pvs_defaults();
    return d ? d->GetWinFGColor() : 0;
}

bool isMoveOrLine(int32_t opcode) { return opcode == PVopMoveE || opcode == PVopLineE; }

constexpr size_t kHugePage = size_t(2) << 20;
// Below this the rounding up to whole huge pages would cost more memory than the faults cost time.
constexpr size_t kHugeFrom = size_t(4) << 20;

size_t hugeRounded(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* pvs_point_storage_allocate(size_t bytes) {
    void* p = nullptr;
    if (bytes >= kHugeFrom) {
        const size_t rounded = hugeRounded(bytes);
        p = std::aligned_alloc(kHugePage, rounded);
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void pvs_point_storage_free(void* p, size_t) noexcept {
    std::free(p);
}

PVtraceSegmentC::PVtraceSegmentC()
    : colour(windowForeground()), columns_(std::make_unique<std::vector<PVcolumnRecT>>()) {}

PVtraceSegmentC::PVtraceSegmentC(int64_t n) : PVtraceSegmentC() {
    // Zeroed slots: a block whose arrays are missing leaves them unwritten, and readers see (0, 0).
    points_.assign(size_t(n > 0 ? n : 0), PVpointT{});
    // Room only: every decimation empties the records before it appends, so zeroing them (up to 256 KB,
    // which a polar trace never reads) would only write pages nothing reads.
    columns_->reserve(ColumnHint(n));
}

PVtraceSegmentC::PVtraceSegmentC(int64_t n, PVpointVectorT&& storage) : PVtraceSegmentC() {
    points_ = std::move(storage);
    points_.resize(size_t(n > 0 ? n : 0));
    columns_->reserve(ColumnHint(n));
}

size_t PVtraceSegmentC::ColumnHint(int64_t n) {
    if (n > 4096) return 4096;
    if (n > 1024) return size_t(n / 4);
    return size_t(n > 0 ? n : 0);
}

namespace {

// The tail of a summary, or all of it without vector instructions.
void summarizeScalar(const PVpointT* p, int64_t n, int64_t b, PVpointBlockT* out) {
    for (; b * 16 < n; ++b) {
        const int64_t e = std::min(n, (b + 1) * 16);
        PVpointBlockT k{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        for (int64_t i = b * 16; i < e; ++i) {
            k.minX = std::min(k.minX, p[i].x);
            k.maxX = std::max(k.maxX, p[i].x);
            k.minY = std::min(k.minY, p[i].y);
            k.maxY = std::max(k.maxY, p[i].y);
        }
        out[b] = k;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen points are eight vectors of two (x, y) pairs, folded with the signed 32-bit minimum and maximum
// (SSE4.1; processors without it take the plain loop); answers the number of whole blocks done.
__attribute__((target("sse4.1"))) int64_t summarizeVectors(const PVpointT* p, int64_t n, PVpointBlockT* out) {
    int64_t b = 0;
    for (; (b + 1) * 16 <= n; ++b) {
        const auto* v = reinterpret_cast<const __m128i*>(p + b * 16);
        __m128i lo = _mm_loadu_si128(v), hi = lo;
        for (int i = 1; i < 8; ++i) {
            const __m128i w = _mm_loadu_si128(v + i);
            lo = _mm_min_epi32(lo, w);
            hi = _mm_max_epi32(hi, w);
        }
        // Lanes (x, y, x, y): fold the upper pair onto the lower one.
        lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
        hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
        alignas(16) int32_t l[4], h[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(h), hi);
        out[b] = {l[0], h[0], l[1], h[1]};
    }
    return b;
}
#endif

} // namespace

void pvs_summarize_points(const PVpointT* p, int64_t n, PVpointBlockT* out) {
    static_assert(PVtraceSegmentC::kBlockPoints == 16);
    int64_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool sse41 = __builtin_cpu_supports("sse4.1");
    if (sse41) done = summarizeVectors(p, n, out);
#endif
    summarizeScalar(p, n, done, out);
}

const PVpointBlockT* PVtraceSegmentC::StretchBoxes() const {
    const PVpointBlockT* blocks = Blocks();
    if (!blocks) return nullptr;
    if (!stretchBoxesMade_) {
        constexpr int64_t per = kStretchPoints / kBlockPoints;
        const int64_t blockCount = (Count() + kBlockPoints - 1) / kBlockPoints;
        const int64_t stretches = (Count() + kStretchPoints - 1) / kStretchPoints;
        stretchBoxes_.resize(size_t(stretches));
        for (int64_t t = 0; t < stretches; ++t) {
            PVpointBlockT box = blocks[t * per];
            for (int64_t j = t * per + 1; j <= std::min(blockCount - 1, (t + 1) * per); ++j)
                box = pvs_block_union(box, blocks[j]);
            stretchBoxes_[size_t(t)] = box;
        }
        stretchBoxesMade_ = true;
    }
    return stretchBoxes_.data();
}

void PVtraceSegmentC::SummarizeBlocks() {
    const PVpointT* p = ConstPoints().data();
    pvs_summarize_points(p, Count(), BlocksToWrite(Count()));
    blocksValid_ = true, stretchBoxesMade_ = false;
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Points [0, n) from two arrays of reals four at a time (AVX2), with the transform's own arithmetic in the
// same order (no fused multiply-add, which would round differently) and its saturation and half-up
// rounding: the points fillLinear makes, at about half its instructions, as nothing else is kept. False
// when a value is not a finite number (what was written is then made again).
__attribute__((target("avx2"))) bool makeLinearWide(const double* xs, const double* ys,
                                                     const pvs_points::LinearAxis& ax,
                                                     const pvs_points::LinearAxis& ay, int64_t n, PVpointT* out) {
    const __m256d bx = _mm256_set1_pd(ax.base), mx = _mm256_set1_pd(ax.minimum), sx = _mm256_set1_pd(ax.scale);
    const __m256d by = _mm256_set1_pd(ay.base), my = _mm256_set1_pd(ay.minimum), sy = _mm256_set1_pd(ay.scale);
    __m256d bad = _mm256_setzero_pd();
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d u = _mm256_loadu_pd(xs + k), v = _mm256_loadu_pd(ys + k);
        bad = _mm256_or_pd(bad, pvs_not_finite_wide(u, v));
        const __m128i wx = pvs_world_map_wide(u, bx, mx, sx), wy = pvs_world_map_wide(v, by, my, sy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi32(wx, wy));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), _mm_unpackhi_epi32(wx, wy));
    }
    if (_mm256_movemask_pd(bad) != 0) return false;
    for (; k < n; ++k) {
        const double u = xs[k], v = ys[k];
        if (u * 0.0 + v * 0.0 != 0.0) return false;
        out[k] = {ax(u), ay(v)};
    }
    return true;
}

// The same for complex values, real and imaginary parts interleaved: a pair of them fills the four lanes,
// and the four rounded lanes are two points as they lie in memory.
__attribute__((target("avx2"))) bool makeComplexWide(const double* c, const pvs_points::LinearAxis& ax,
                                                     const pvs_points::LinearAxis& ay, int64_t n,
                                                     PVpointT* out) {
    const __m256d base = _mm256_setr_pd(ax.base, ay.base, ax.base, ay.base);
    const __m256d minimum = _mm256_setr_pd(ax.minimum, ay.minimum, ax.minimum, ay.minimum);
    const __m256d scale = _mm256_setr_pd(ax.scale, ay.scale, ax.scale, ay.scale);
    __m256d bad = _mm256_setzero_pd();
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d u = _mm256_loadu_pd(c + 2 * k), v = _mm256_loadu_pd(c + 2 * k + 4);
        bad = _mm256_or_pd(bad, pvs_not_finite_wide(u, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), pvs_world_map_wide(u, base, minimum, scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), pvs_world_map_wide(v, base, minimum, scale));
    }
    if (_mm256_movemask_pd(bad) != 0) return false;
    for (; k < n; ++k) {
        const double u = c[2 * k], v = c[2 * k + 1];
        if (u * 0.0 + v * 0.0 != 0.0) return false;
        out[k] = {ax(u), ay(v)};
    }
    return true;
}

// One block of the summary from its first and last X and its lowest and highest Y (lanes 0 to 3) through
// the transforms of those lanes, as the transform rounds them; its X extent folded into lo and hi.
__attribute__((target("avx2"), always_inline)) inline void putBlock(__m256d v, __m256d base, __m256d minimum,
                                                                    __m256d scale, PVpointBlockT& o, int32_t& lo,
                                                                    int32_t& hi) {
    alignas(16) int32_t w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), pvs_world_map_wide(v, base, minimum, scale));
    o.minX = std::min(w[0], w[1]), o.maxX = std::max(w[0], w[1]);
    o.minY = std::min(w[2], w[3]), o.maxY = std::max(w[2], w[3]);
    lo = std::min(lo, o.minX), hi = std::max(hi, o.maxX);
}

// The block summary of points [0, n) of a source whose X rises, four values at a time: each block's raw Y
// extremes, then its two X ends and two Y extremes through the transform together (its own arithmetic in
// the same order, its saturation and rounding), swapped where an axis runs the other way; the X extent
// folded into lo and hi. False where a Y value is not a finite number (x * 0 is 0 for every finite x, NaN
// otherwise).
__attribute__((target("avx2"))) bool summarizeRisingWide(const double* xs, const double* ys, int64_t n,
                                                         const pvs_points::LinearAxis& ax,
                                                         const pvs_points::LinearAxis& ay, PVpointBlockT* out,
                                                         int32_t& lo, int32_t& hi) {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    const __m256d zero = _mm256_setzero_pd();
    // Lanes: first X, last X, lowest Y, highest Y.
    const __m256d base = _mm256_set_pd(ay.base, ay.base, ax.base, ax.base);
    const __m256d minimum = _mm256_set_pd(ay.minimum, ay.minimum, ax.minimum, ax.minimum);
    const __m256d scale = _mm256_set_pd(ay.scale, ay.scale, ax.scale, ax.scale);
    __m256d check = zero;
    int32_t xLo = lo, xHi = hi;
    int64_t b = 0;
    for (; (b + 1) * kB <= n; ++b) {
        const double* y = ys + b * kB;
        const __m256d v0 = _mm256_loadu_pd(y), v1 = _mm256_loadu_pd(y + 4), v2 = _mm256_loadu_pd(y + 8),
                      v3 = _mm256_loadu_pd(y + 12);
        check = _mm256_add_pd(check, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(v0, zero), _mm256_mul_pd(v1, zero)),
                                                   _mm256_add_pd(_mm256_mul_pd(v2, zero), _mm256_mul_pd(v3, zero))));
        __m256d l = _mm256_min_pd(_mm256_min_pd(v0, v1), _mm256_min_pd(v2, v3));
        __m256d h = _mm256_max_pd(_mm256_max_pd(v0, v1), _mm256_max_pd(v2, v3));
        l = _mm256_min_pd(l, _mm256_permute2f128_pd(l, l, 1));
        h = _mm256_max_pd(h, _mm256_permute2f128_pd(h, h, 1));
        l = _mm256_min_pd(l, _mm256_permute_pd(l, 5));
        h = _mm256_max_pd(h, _mm256_permute_pd(h, 5));
        putBlock(_mm256_set_pd(_mm256_cvtsd_f64(h), _mm256_cvtsd_f64(l), xs[b * kB + kB - 1], xs[b * kB]), base,
                 minimum, scale, out[b], xLo, xHi);
    }
    alignas(32) double c[4];
    _mm256_store_pd(c, check);
    if (c[0] + c[1] + c[2] + c[3] != 0) return false;
    if (b * kB < n) {
        double l = ys[b * kB], h = l;
        for (int64_t k = b * kB; k < n; ++k) {
            if (!std::isfinite(ys[k])) return false;
            l = std::min(l, ys[k]), h = std::max(h, ys[k]);
        }
        putBlock(_mm256_set_pd(h, l, xs[n - 1], xs[b * kB]), base, minimum, scale, out[b], xLo, xHi);
    }
    lo = xLo, hi = xHi;
    return true;
}
#endif

// The same, one value at a time.
bool yExtremesScalar(const double* ys, int64_t n, double* lows, double* highs) {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    bool finite = true;
    for (int64_t b = 0; b * kB < n; ++b) {
        const int64_t e = std::min(n, (b + 1) * kB);
        double lo = ys[b * kB], hi = lo;
        for (int64_t k = b * kB; k < e; ++k) {
            finite = finite && std::isfinite(ys[k]);
            lo = std::min(lo, ys[k]), hi = std::max(hi, ys[k]);
        }
        lows[b] = lo, highs[b] = hi;
    }
    return finite;
}

} // namespace

bool PVpointSourceT::SummarizeRising(int64_t from, int64_t to, PVpointBlockT* out, int32_t& minX,
                                     int32_t& maxX) const {
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    if (!xRises || step != 1 || to <= from || from % kB != 0) return false;
    // Rising strictly, the X values between two finite ends are finite.
    if (!std::isfinite(onX[from]) || !std::isfinite(onX[to - 1])) return false;
    const pvs_points::LinearAxis ax{mapX.base, mapX.minimum, mapX.scale}, ay{mapY.base, mapY.minimum, mapY.scale};
    // A stretch at a time, its raw Y extremes in small buffers on the stack.
    constexpr int64_t kStretchBlocks = 256;
    double lows[kStretchBlocks], highs[kStretchBlocks];
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#else
    constexpr bool avx2 = false;
#endif
    int32_t lo = minX, hi = maxX;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) {
        if (!summarizeRisingWide(onX + from, onY + from, to - from, ax, ay, out, lo, hi)) return false;
        minX = lo, maxX = hi;
        return true;
    }
#endif
    for (int64_t s = from; s < to; s += kStretchBlocks * kB) {
        const int64_t e = std::min(to, s + kStretchBlocks * kB);
        if (!yExtremesScalar(onY + s, e - s, lows, highs)) return false;
        // The transform and its rounding never reorder two values: the extremes of the rounded points are
        // the rounded extremes, swapped where the axis runs the other way.
        for (int64_t b = 0; s + b * kB < e; ++b) {
            const int64_t first = s + b * kB, last = std::min(e, first + kB) - 1;
            const int32_t xa = ax(onX[first]), xb = ax(onX[last]);
            const int32_t ya = ay(lows[b]), yb = ay(highs[b]);
            PVpointBlockT& o = out[(first - from) / kB];
            o.minX = std::min(xa, xb), o.maxX = std::max(xa, xb);
            o.minY = std::min(ya, yb), o.maxY = std::max(ya, yb);
            lo = std::min(lo, o.minX), hi = std::max(hi, o.maxX);
        }
    }
    minX = lo, maxX = hi;
    return true;
}

bool PVpointSourceT::Make(int64_t from, int64_t to, PVpointT* out) const {
    const pvs_points::LinearAxis ax{mapX.base, mapX.minimum, mapX.scale}, ay{mapY.base, mapY.minimum, mapY.scale};
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    if (step == 1) {
#if defined(__x86_64__) || defined(__i386__)
        if (avx2 && makeLinearWide(onX + from, onY + from, ax, ay, to - from, out)) return true;
#endif
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        if (pvs_points::fillLinear<false>(onX + from, onY + from, ax, ay, 0, to - from, out, lo, hi))
            return true;
    } else {
#if defined(__x86_64__) || defined(__i386__)
        if (avx2 && step == 2 && onY == onX + 1 && makeComplexWide(onX + 2 * from, ax, ay, to - from, out))
            return true;
#endif
    }
    // Values that are not finite numbers (in data that changed under the segment, or met by the first
    // reading) break the line there.
    bool finite = true;
    for (int64_t k = from; k < to; ++k) {
        const double u = onX[k * step], v = onY[k * step];
        const bool here = std::isfinite(u) && std::isfinite(v);
        finite = finite && here;
        out[k - from] = here ? PVpointT{ax(u), ay(v)} : kPVgapPoint;
    }
    return finite;
}

PVpointT PVpointSourceT::At(int64_t k) const {
    const double u = onX[k * step], v = onY[k * step];
    if (!std::isfinite(u) || !std::isfinite(v)) return kPVgapPoint;
    const pvs_points::LinearAxis ax{mapX.base, mapX.minimum, mapX.scale}, ay{mapY.base, mapY.minimum, mapY.scale};
    return {ax(u), ay(v)};
}

void PVtraceSegmentC::KeepPoints() const {
    // The summary stays valid: the points made are those it summarises.
    points_.resize(size_t(count_));
    source_->Make(0, count_, points_.data());
    source_.reset();
}

const PVpointT* PVtraceSegmentC::Window(int64_t from, int64_t to, PVpointVectorT& scratch) const {
    if (!source_) return points_.data();
    if (scratch.size() < size_t(to - from)) scratch.resize(size_t(to - from));
    source_->Make(from, to, scratch.data());
    return IndexedFrom(scratch.data(), from);
}

void PVtraceSegmentC::UseLists(PVtraceSegmentListsT* lists) { lists_ = lists; }

void PVtraceSegmentC::ReserveMore(size_t lines, size_t symbols, size_t inkRuns) {
    PVtraceSegmentListsT& l = EnsureLists();
    if (lines) l.lines.reserve(l.lines.size() + lines);
    if (symbols) l.symbols.reserve(l.symbols.size() + symbols);
    if (inkRuns) l.inkRuns.reserve(l.inkRuns.size() + inkRuns);
}

PVtraceSegmentListsT& PVtraceSegmentC::EnsureLists() {
    if (!lists_) {
        if (!ownLists_) ownLists_ = std::make_unique<PVtraceSegmentListsT>();
        lists_ = ownLists_.get();
    }
    return *lists_;
}

void PVtraceSegmentC::AppendTo(PVopcodeListT PVtraceSegmentListsT::*list, const PVpointT& p, int32_t opcode) {
    PVopcodeListT& l = EnsureLists().*list;
    const PVopcodeRecT next{p.x, p.y, opcode};
    if (RepeatsPen(l.empty() ? nullptr : &l.back(), next)) return;
    l.push_back(next);
}

void PVtraceSegmentC::AppendLines(const PVpointT* p, size_t count) {
    PVopcodeListT& l = EnsureLists().lines;
    // Room, not records: records made by a resize would be zeroed, then written, then cut off where
    // points repeat. The room grows as the list would, so runs of short appends stay linear.
    if (l.capacity() < l.size() + count) l.reserve(std::max(l.size() + count, 2 * l.capacity()));
    // The point the pen stands on before the new ones, when the last record is one.
    bool on = !l.empty() && isMoveOrLine(l.back().opcode);
    int32_t x = on ? l.back().x : 0, y = on ? l.back().y : 0;
    for (size_t k = 0; k < count; ++k) {
        if (on && x == p[k].x && y == p[k].y) continue;
        x = p[k].x, y = p[k].y, on = true;
        l.push_back({x, y, PVopLineE});
    }
}

void PVtraceSegmentC::ResetOutputLists() {
    PVtraceSegmentListsT& l = EnsureLists();
    l.Clear();
    columns_->clear();
    const size_t h = ColumnHint(Count());
    l.lines.reserve(h);
    l.symbols.reserve(h);
    l.alternateSymbols.reserve(h);
    l.strings.reserve(16);
    columns_->reserve(h);
}
