// Which values of a data array land on which side of a bound in world units, decided by comparing the
// values themselves instead of transforming each. An axis's transform (base + (value - minimum) x scale,
// then + 0.5 before the rounding, every step rounded) is monotone, so the values on one side of a bound form
// a half-line of raw values. Its end comes from the inverse, which rounds differently: it is moved by a
// margin over both roundings' error and then checked through the transform itself, so a raw compare
// decides exactly wherever it decides. The few values within the margin take the transform, and so does
// every value where the check fails (values so far from the axis's origin that the margin spans cells).
#pragma once

#if defined(__SSE2__)
#include "render/PVunroundedT.h"

#include <emmintrin.h>

#include <cmath>

class PVrawBoundsT {
public:
    // `worldLimit` bounds the magnitude of every world bound asked for.
    PVrawBoundsT(const PVunroundedT& axis, double worldLimit)
        : unrounded_(axis), inverse_(_mm_set1_pd(1 / axis.scale)),
          // The inverse's and the transform's roundings: a few units of the last place of the world bound
          // (in raw units) and of the raw value, eight times over.
          margin_(_mm_set1_pd(std::ldexp((std::fabs(axis.base) + worldLimit + 1) / std::fabs(axis.scale), -46))),
          relative_(_mm_set1_pd(std::ldexp(1.0, -50))), rising_(axis.scale > 0),
          outward_(rising_ ? _mm_set_pd(1, -1) : _mm_set_pd(-1, 1)) {}

    bool Rising() const { return rising_; }

    // Raw [lo, hi] whose every value has its unrounded transform in [a, b): false when the margin leaves
    // no value sure (or a bound is no finite number).
    bool Inside(double a, double b, double& lo, double& hi) const {
        const __m128d r = Inverse(a, b), m = Margin(r);
        // Each end moved toward the other.
        const __m128d e = _mm_add_pd(r, _mm_mul_pd(m, rising_ ? _mm_set_pd(-1, 1) : _mm_set_pd(1, -1)));
        const __m128d t = unrounded_(e);
        const __m128d ok = _mm_and_pd(_mm_cmpge_pd(t, _mm_set1_pd(a)), _mm_cmplt_pd(t, _mm_set1_pd(b)));
        if (_mm_movemask_pd(ok) != 3) return false;
        const __m128d s = _mm_shuffle_pd(e, e, 1);
        lo = _mm_cvtsd_f64(_mm_min_sd(e, s)), hi = _mm_cvtsd_f64(_mm_max_sd(e, s));
        return lo <= hi;
    }

    // The raw thresholds past which lie the values that reach each bound: rising, every value whose
    // unrounded transform is at least `a` lies above `ta` and every one below `b` lies below `tb`; falling,
    // the other way round. Bit 0 answers whether `ta` is sure, bit 1 `tb` (a bound that is no finite
    // number never is).
    int Beyond(double a, double b, double& ta, double& tb) const {
        const __m128d r = Inverse(a, b), e = _mm_add_pd(r, _mm_mul_pd(Margin(r), outward_));
        const __m128d t = unrounded_(e);
        // Sure: the threshold itself does not reach its bound (the other lane's NaN fails its compare, as
        // does a NaN threshold).
        const int ok = _mm_movemask_pd(
            _mm_or_pd(_mm_cmplt_pd(t, _mm_set_pd(NAN, a)), _mm_cmpge_pd(t, _mm_set_pd(b, NAN))));
        ta = _mm_cvtsd_f64(e), tb = _mm_cvtsd_f64(_mm_unpackhi_pd(e, e));
        return ok;
    }

private:
    // The raw values whose unrounded transform would be a and b in exact arithmetic, rounded.
    __m128d Inverse(double a, double b) const {
        const PVunroundedVecT& u = unrounded_;
        return _mm_add_pd(u.minimum, _mm_mul_pd(_mm_sub_pd(_mm_sub_pd(_mm_set_pd(b, a), u.half), u.base), inverse_));
    }
    __m128d Margin(__m128d r) const {
        const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), r);
        return _mm_add_pd(margin_, _mm_mul_pd(magnitude, relative_));
    }

    PVunroundedVecT unrounded_;
    __m128d inverse_, margin_, relative_;
    bool rising_;
    // The sign that moves a's threshold toward the values below a, and b's toward those at least b.
    __m128d outward_;
};
#endif
