// The scans behind decimation's dense columns for a segment that makes its points from data: the same
// answers PVcolumnScanT gives over the points the segment would make, read straight from the x and y
// doubles. A point's world coordinate is never made on the way: each bound in world units becomes a bound
// on the transformed value before its rounding (the rounding is monotone), and a stretch's y extremes are
// kept raw and rounded once. Whole blocks of the summary that decide for all their points are passed over
// as PVcolumnScanT passes over them.
#pragma once

#include "trace/PVtraceSegmentC.h"

#include <cstdint>

class PVsourceScanT {
public:
    // `blocks` is the segment's block summary of the source's points, or null.
    PVsourceScanT(const PVpointSourceT& source, const PVpointBlockT* blocks);

    // Point k as the source makes it (a gap point where a value is not a finite number).
    PVpointT At(int64_t k) const;

    // The end of the stretch of points from `from` (before `n`) whose world x lies in [xa, xb] (and whose
    // values are finite numbers); the lowest and highest world y over it are folded into lowY and highY.
    int64_t Column(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY, int32_t& highY) const;
    // The first index in [from, to) whose world y is at least w (at most w); `to` when none is. The
    // first point to reach the highest (lowest) cell of a stretch: one compare of the raw y per point.
    int64_t FirstYAtLeast(int64_t from, int64_t to, int32_t w) const { return FirstYBeyond(from, to, w, true); }
    int64_t FirstYAtMost(int64_t from, int64_t to, int32_t w) const { return FirstYBeyond(from, to, w, false); }
    // The first index in [from, to) whose world y lies outside [ya, yb]; `to` when none does.
    int64_t FirstYOutside(int64_t from, int64_t to, int32_t ya, int32_t yb) const;
    // The smallest index k in [from, to] such that the world y of every point in [k, to) lies in [ya, yb].
    int64_t TrailingYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const;

    // Asks the processor to fetch the data of points [from, to) (clipped to [0, n)).
    void Prefetch(int64_t from, int64_t to, int64_t n) const;

    // A transform to world units as the source's axis does it, split at its rounding: world w holds a
    // value exactly when w <= Unrounded(value) < w + 1.
    struct AxisT {
        double base, minimum, scale;
        double Unrounded(double v) const { return (base + (v - minimum) * scale) + 0.5; }
    };

private:
    int64_t FirstYBeyond(int64_t from, int64_t to, int32_t w, bool atLeast) const;
    int64_t ColumnPoints(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY, int32_t& highY) const;

    static constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    const double* xs_;
    const double* ys_;
    AxisT ax_, ay_;
    const PVpointBlockT* blocks_;
};
