// The scans behind decimation's dense columns for a segment that makes its points from data: the same
// answers PVcolumnScanT gives over the points the segment would make, read straight from the x and y
// doubles. A point's world coordinate is never made on the way: each bound in world units becomes a bound
// on the transformed value before its rounding (the rounding is monotone), and a stretch's y extremes are
// kept raw and rounded once. Whole blocks of the summary that decide for all their points are passed over
// as PVcolumnScanT passes over them.
#pragma once

#include "render/PVtraceSegmentC.h"
#include "render/PVunroundedT.h"

#include <cmath>
#include <cstdint>

class PVsourceScanT {
public:
    // A transform to world units as the source's axis does it, split at its rounding: world w holds a
    // value exactly when w <= Unrounded(value) < w + 1.
    struct AxisT {
        double base, minimum, scale;
        double Unrounded(double v) const { return (base + (v - minimum) * scale) + 0.5; }
        // The world coordinate of a finite value, rounded as the source rounds it.
        int32_t World(double v) const {
            double r = base + (v - minimum) * scale;
            r = r > 2147483647.0 ? 2147483647.0 : r;
            r = r < -2147483648.0 ? -2147483648.0 : r;
            const double t = r + 0.5;
            const int32_t i = int32_t(t);
            return i - (double(i) > t ? 1 : 0);
        }
    };

    // `blocks` is the segment's block summary of the source's n points, or null.
    PVsourceScanT(const PVpointSourceT& source, int64_t n, const PVpointBlockT* blocks);

    // Point k as the source makes it (a gap point where a value is not a finite number). Inline: a column
    // makes a few of its points, each in a short chain of its steps.
    PVpointT At(int64_t k) const {
        const double u = xs_[k], v = ys_[k];
        if (u - u != 0.0 || v - v != 0.0) return kPVgapPoint;
        return {ax_.World(u), ay_.World(v)};
    }
    // Point k, whose values are finite numbers that land inside the 32-bit range (a point of the cell
    // tables): the rounding without the checks and the saturation.
    PVpointT InRange(int64_t k) const {
        return {PVunroundedT::FloorInRange(ax_.Unrounded(xs_[k])), PVunroundedT::FloorInRange(ay_.Unrounded(ys_[k]))};
    }
    // The world y of point k, whose values are finite numbers.
    int32_t YAt(int64_t k) const { return ay_.World(ys_[k]); }

    // The end of the stretch of points from `from` (before `n`) whose world x lies in [xa, xb] (and whose
    // values are finite numbers); the lowest and highest world y over it are folded into lowY and highY.
    int64_t Column(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY, int32_t& highY) const;
    // For the stretch the last Column took: an index at or before the first of its points whose world y is
    // at least w (at most w). Its leading points, up to the first block it passes over whole, are
    // skipped where their extremes do not reach w: the scans below start from there.
    int64_t TopFrom(int32_t w) const { return LeadReaches(w, true) ? from_ : lead_.end; }
    int64_t BottomFrom(int32_t w) const { return LeadReaches(w, false) ? from_ : lead_.end; }
    // The first index in [from, to) whose world y is at least w (at most w); `to` when none is. The
    // first point to reach the highest (lowest) cell of a stretch: one compare of the raw y per point.
    int64_t FirstYAtLeast(int64_t from, int64_t to, int32_t w) const { return FirstYBeyond<true>(from, to, w); }
    int64_t FirstYAtMost(int64_t from, int64_t to, int32_t w) const { return FirstYBeyond<false>(from, to, w); }
    // Both at once: atTop = FirstYAtLeast(top, to, wTop), atBottom = FirstYAtMost(bottom, to, wBottom).
    void FirstYReaching(int64_t top, int64_t bottom, int64_t to, int32_t wTop, int32_t wBottom, int64_t& atTop,
                        int64_t& atBottom) const;
    // Over the whole stretch the last Column took: the first index whose world y is at least wTop (when
    // `top`), and the first whose world y is at most wBottom (when `bottom`); the stretch's end where none
    // is, and unchanged where not asked.
    void ColumnReaching(bool top, int32_t wTop, bool bottom, int32_t wBottom, int64_t& atTop,
                        int64_t& atBottom) const;
    // The first index in [from, to) whose world y lies outside [ya, yb]; `to` when none does.
    int64_t FirstYOutside(int64_t from, int64_t to, int32_t ya, int32_t yb) const;
    // The smallest index k in [from, to] such that the world y of every point in [k, to) lies in [ya, yb].
    int64_t TrailingYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const;

    // Asks the processor to fetch the data of points [from, to) (clipped to [0, n)).
    void Prefetch(int64_t from, int64_t to, int64_t n) const;

private:
    template <bool atLeast> int64_t FirstYBeyond(int64_t from, int64_t to, int32_t w) const;
    // The same over [from, to) value by value, four at a time (without the summary, or a short stretch).
    int64_t FirstYScan(int64_t from, int64_t to, int32_t w, bool atLeast) const;
    int64_t ColumnPoints(int64_t from, int64_t to, int32_t xa, int32_t xb, int32_t& lowY, int32_t& highY) const;
    // ColumnPoints with the y extremes folded raw into rawLow and rawHigh.
    int64_t ColumnRaw(int64_t from, int64_t to, int32_t xa, int32_t xb, double& rawLow, double& rawHigh) const;
    // ColumnRaw over [from, to) inside one block of the summary.
    // (Inline in Column, whose first and last block then share its set-up.)
    [[gnu::always_inline]] inline int64_t BlockRaw(int64_t from, int64_t to, int32_t xa, int32_t xb,
                                                   double& rawLow, double& rawHigh) const;
    // Folds the world y of raw extremes into lowY and highY (nothing when rawLow > rawHigh: none taken).
    void FoldWorld(double rawLow, double rawHigh, int32_t& lowY, int32_t& highY) const;
    // Whether a leading point of the last stretch has a world y at least w (at most w).
    bool LeadReaches(int32_t w, bool atLeast) const { return Reaches(lead_.low, lead_.high, w, atLeast); }
    // Whether a value in [low, high] has a world y at least w (at most w): the transform is monotone, so
    // the extremes decide, unrounded against the bound as the rounding reaches w. None for an empty range
    // (low infinite upward, high downward).
    bool Reaches(double low, double high, int32_t w, bool atLeast) const {
        const bool up = ay_.scale > 0;
        return atLeast ? ay_.Unrounded(up ? high : low) >= double(w)
                       : ay_.Unrounded(up ? low : high) < double(w) + 1.0;
    }
    // ColumnReaching over the summary's blocks at once; false where it does not apply (the stretch too
    // long, or a bound at the 32-bit limits).
    bool JointReaching(bool top, int32_t wTop, bool bottom, int32_t wBottom, int64_t& atTop,
                       int64_t& atBottom) const;

    // The raw y where the unrounded y reaches a bound (see rawThreshold), kept for the bounds of the cells
    // the columns reach: without the summary the scans read whole columns, one compare a value, and the
    // columns of noise reach the same few top and bottom cells. A slot by bound; a NaN bound marks an empty
    // one.
    struct ThresholdT {
        double bound = NAN, raw = 0;
        bool exact = false;
    };
    bool Threshold(double bound, double& raw) const;

    // The last stretch Column took: where it starts, and where its leading points end with their raw
    // y extremes (none skipped without the summary: extremes then reach everything).
    struct LeadT {
        int64_t end;
        double low, high;
    };
    mutable int64_t from_ = 0;
    mutable LeadT lead_{0, -INFINITY, INFINITY};
    // Its whole blocks [lead_.end, wholeEnd_), then its trailing points up to end_ with their raw y
    // extremes (wholeEnd_ = end_ and none where it ended among its leading points).
    mutable int64_t wholeEnd_ = 0, end_ = 0;
    mutable double tailLow_ = INFINITY, tailHigh_ = -INFINITY;
    // The last block whose points were tested against a column's end alone (the start of the block where
    // a column ends, which the next column starts in): the lanes below the end.
    struct CarriedT {
        int64_t base = -1;
        double below = 0;
        unsigned lanes = 0;
    };
    mutable CarriedT carried_;

    static constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    static constexpr int kThresholds = 64;
    mutable ThresholdT thresholds_[kThresholds];
    const double* xs_;
    const double* ys_;
    int64_t n_;
    AxisT ax_, ay_;
    const PVpointBlockT* blocks_;
};
