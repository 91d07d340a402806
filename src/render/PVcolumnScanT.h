// The scans behind decimation's dense columns. A sweep of millions of points spends nearly all its time
// inside cell columns, so these pass over whole blocks of the segment's summary where one decides for
// all its points, and over the raw points (four at a time where the processor allows) elsewhere; the
// cell lookups are left to the few points that decide something.
#pragma once

#include "render/PVpointWindowT.h"
#include "render/PVtraceSegmentC.h"

#include <cstdint>

class PVcolumnScanT {
public:
    // `blocks` is the segment's block summary of `pts`, or null. With a `window` (and a summary), `pts`
    // is that window's and the scans make the points they read, and no others.
    PVcolumnScanT(const PVpointT* pts, const PVpointBlockT* blocks, PVpointWindowT* window = nullptr)
        : pts_(pts), blocks_(blocks), window_(blocks ? window : nullptr) {}

    // Point k, made first when it comes from a window.
    const PVpointT& At(int64_t k) const {
        Make(k, k + 1);
        return pts_[k];
    }

    // The end of the stretch of points from `from` (before `n`) whose x lies in [xa, xb]; the lowest and
    // highest y over the stretch are folded into lowY and highY.
    int64_t Column(int64_t from, int64_t n, int32_t xa, int32_t xb, int32_t& lowY, int32_t& highY) const;
    // The first index in [from, to) whose y lies in [ya, yb]; `to` when none does.
    int64_t FirstYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const;
    // The smallest index k in [from, to] such that the y of every point in [k, to) lies in [ya, yb].
    int64_t TrailingYWithin(int64_t from, int64_t to, int32_t ya, int32_t yb) const;

    // Fetches ahead the data of points [from, to) that a window will make (nothing without one).
    void Prefetch(int64_t from, int64_t to) const {
        if (window_) window_->Prefetch(from, to);
    }

private:
    void Make(int64_t from, int64_t to) const {
        if (window_ && from < to) window_->Make(from, to);
    }

    static constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    // Stretches up to this long are scanned point by point: the blocks would save little there.
    static constexpr int64_t kShort = kB;
    const PVpointT* pts_;
    const PVpointBlockT* blocks_;
    PVpointWindowT* window_;
};
