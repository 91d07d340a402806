#include "plotdev/GPixelFill.h"

#include <algorithm>
#include <atomic>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GPLOT_WIDE_FILL 1
#endif

namespace {

void fillPlain(uint32_t* p, size_t n, uint32_t colour) { std::fill_n(p, n, colour); }

#ifdef GPLOT_WIDE_FILL
// Short runs pixel by pixel; longer ones with a first unaligned store, aligned stores after it and a last
// store ending at the run's end: the overlaps write the same colour twice, which leaves no tail loop
// (a noisy trace's layer is mostly runs of 8 to 60 pixels).
__attribute__((target("avx2"))) inline void fillWide(uint32_t* p, size_t n, uint32_t colour) {
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) p[i] = colour;
        return;
    }
    const __m256i v = _mm256_set1_epi32(int(colour));
    uint32_t* const end = p + n;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    if (n > 16) {
        // From the first 32-byte boundary after p (pixels are 4-byte aligned, so it lies inside the run)
        // up to the last store's start.
        auto* q = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t(31));
        for (; q + 8 < end; q += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(q), v);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
}

__attribute__((target("avx2"))) void fillWideOne(uint32_t* p, size_t n, uint32_t colour) { fillWide(p, n, colour); }

__attribute__((target("avx2"))) void fillWideRect(uchar* bits, qsizetype stride, int x0, int y0, int x1, int y1,
                                                  uint32_t colour) {
    for (int y = y0; y <= y1; ++y)
        fillWide(reinterpret_cast<uint32_t*>(bits + qsizetype(y) * stride) + x0, size_t(x1 - x0 + 1), colour);
}

__attribute__((target("avx2"))) void fillWideRuns(uchar* bits, qsizetype stride, const GFillRunT* runs, size_t count) {
    for (size_t i = 0; i < count; ++i)
        fillWide(reinterpret_cast<uint32_t*>(bits + qsizetype(runs[i].y) * stride) + runs[i].x, size_t(runs[i].length),
                 runs[i].argb);
}

bool processorIsWide() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
bool processorIsWide() { return false; }
#endif

std::atomic<bool> forcedPlain{false};

bool wide() {
    static const bool processor = processorIsWide();
    return processor && !forcedPlain.load(std::memory_order_relaxed);
}

} // namespace

void gplot_fill32(uint32_t* p, size_t n, uint32_t colour) {
#ifdef GPLOT_WIDE_FILL
    if (wide()) return fillWideOne(p, n, colour);
#endif
    fillPlain(p, n, colour);
}

void gplot_fill32_rect(uchar* bits, qsizetype stride, int x0, int y0, int x1, int y1, uint32_t colour) {
    if (x0 > x1) return;
#ifdef GPLOT_WIDE_FILL
    if (wide()) return fillWideRect(bits, stride, x0, y0, x1, y1, colour);
#endif
    for (int y = y0; y <= y1; ++y)
        fillPlain(reinterpret_cast<uint32_t*>(bits + qsizetype(y) * stride) + x0, size_t(x1 - x0 + 1), colour);
}

void gplot_fill32_runs(uchar* bits, qsizetype stride, const GFillRunT* runs, size_t count) {
#ifdef GPLOT_WIDE_FILL
    if (wide()) return fillWideRuns(bits, stride, runs, count);
#endif
    for (size_t i = 0; i < count; ++i)
        fillPlain(reinterpret_cast<uint32_t*>(bits + qsizetype(runs[i].y) * stride) + runs[i].x,
                  size_t(runs[i].length), runs[i].argb);
}

bool gplot_fill32_is_wide() { return wide(); }

void gplot_fill32_force_plain(bool plain) { forcedPlain.store(plain, std::memory_order_relaxed); }
