#include "expr/ExprFastLog.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// ln x = k ln 2 + ln m with m in [sqrt(2)/2, sqrt(2)); ln m = 2 atanh(s), s = (m - 1) / (m + 1), from a
// minimax polynomial in s^2 (the classic argument reduction of the BSD math library).
constexpr double ln2Hi = 6.93147180369123816490e-01;
constexpr double ln2Lo = 1.90821492927058770002e-10;
constexpr double lg1 = 6.666666666666735130e-01;
constexpr double lg2 = 3.999999999940941908e-01;
constexpr double lg3 = 2.857142874366239149e-01;
constexpr double lg4 = 2.222219843214978396e-01;
constexpr double lg5 = 1.818357216161805012e-01;
constexpr double lg6 = 1.531383769920937332e-01;
constexpr double lg7 = 1.479819860511658591e-01;

// For positive, finite, normal x; other inputs give garbage and are set aside by the caller.
inline double LogNormal(double x, uint32_t& special) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    uint32_t hx = uint32_t(bits >> 32);
    // Negative, zero, subnormal, infinite or NaN.
    special |= uint32_t(hx - 0x00100000u >= 0x7ff00000u - 0x00100000u);
    hx += 0x3ff00000u - 0x3fe6a09eu;
    const int32_t k = int32_t(hx >> 20) - 0x3ff;
    hx = (hx & 0x000fffffu) + 0x3fe6a09eu;
    bits = (uint64_t(hx) << 32) | (bits & 0xffffffffu);
    double m;
    std::memcpy(&m, &bits, sizeof m);
    const double f = m - 1.0;
    const double hfsq = 0.5 * f * f;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (lg2 + w * (lg4 + w * lg6));
    const double t2 = z * (lg1 + w * (lg3 + w * (lg5 + w * lg7)));
    const double dk = double(k);
    return s * (hfsq + t2 + t1) + dk * ln2Lo - hfsq + f + dk * ln2Hi;
}

// The points the fast path cannot take get std::log.
template <class In> void FixSpecial(In in, double* out, size_t n, double scale, double offset) {
    for (size_t i = 0; i < n; ++i) {
        const double x = in(i);
        if (!(x >= 2.2250738585072014e-308 && x <= 1.7976931348623157e308))
            out[i] = scale * std::log(x) + offset;
    }
}

} // namespace

// Compiled for AVX2 as well as the baseline; the loader picks the variant the processor runs.
__attribute__((target_clones("avx2", "default"))) void ExprScaledLog(const double* in, double* out, size_t n,
                                                                     double scale, double offset) {
    uint32_t special = 0;
    for (size_t i = 0; i < n; ++i)
        out[i] = scale * LogNormal(in[i], special) + offset;
    if (special) FixSpecial([in](size_t i) { return in[i]; }, out, n, scale, offset);
}

__attribute__((target_clones("avx2", "default"))) void
ExprScaledLogNorm(const double* reim, double* out, size_t n, double scale, double offset) {
    uint32_t special = 0;
    for (size_t i = 0; i < n; ++i) {
        const double re = reim[2 * i], im = reim[2 * i + 1];
        out[i] = scale * LogNormal(re * re + im * im, special) + offset;
    }
    if (special)
        FixSpecial([reim](size_t i) { return reim[2 * i] * reim[2 * i] + reim[2 * i + 1] * reim[2 * i + 1]; },
                   out, n, scale, offset);
}
