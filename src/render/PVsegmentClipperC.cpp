// The polyline clipper that keeps the path continuous along the rectangle's border.
#include "render/PVsegmentClipperC.h"

#include <algorithm>
#include <cmath>

namespace {

// The point at parameter t of a segment starting at `start`, rounded half up and then toward zero.
int32_t pointAt(double t, double delta, int32_t start) {
    return int32_t(std::trunc(t * delta + start + 0.5));
}

} // namespace

PVsegmentClipperC::PVsegmentClipperC(const int* xa, const int* ya, const int* xb, const int* yb)
    : xMin_(std::min(*xa, *xb)), yMin_(std::min(*ya, *yb)), xMax_(std::max(*xa, *xb)),
      yMax_(std::max(*ya, *yb)) {}

bool PVsegmentClipperC::Clip() {
    // Most segments of a trace lie inside: the answer the edge tests give them (whole, unclipped) without
    // their four divisions.
    if (x0_ >= xMin_ && x0_ <= xMax_ && x1_ >= xMin_ && x1_ <= xMax_ && y0_ >= yMin_ && y0_ <= yMax_ &&
        y1_ >= yMin_ && y1_ <= yMax_) {
        entry_ = 0;
        exit_ = 1;
        outside_ = startClipped_ = endClipped_ = 0;
        return true;
    }
    // Differences in doubles: coordinates near the 32-bit limits must not overflow.
    const double dx = double(x1_) - x0_;
    const double dy = double(y1_) - y0_;
    const double edges[4][2] = {
        {-dx, double(x0_) - xMin_},
        {dx, double(xMax_) - x0_},
        {-dy, double(y0_) - yMin_},
        {dy, double(yMax_) - y0_},
    };
    double t0 = 0;
    double t1 = 1;
    bool accepted = true;
    for (const auto& e : edges) {
        const double p = e[0];
        const double q = e[1];
        if (p == 0) {
            if (q < 0) accepted = false;
        } else if (p < 0) {
            t0 = std::max(t0, q / p);
        } else {
            t1 = std::min(t1, q / p);
        }
        if (!accepted || t0 > t1) {
            accepted = false;
            break;
        }
    }
    entry_ = t0;
    exit_ = t1;
    if (!accepted) {
        outside_ = startClipped_ = endClipped_ = 1;
        return false;
    }
    outside_ = 0;
    // The end first: both ends are computed from the unclipped start.
    endClipped_ = t1 < 1;
    if (endClipped_) {
        x1_ = pointAt(t1, dx, x0_);
        y1_ = pointAt(t1, dy, y0_);
    }
    startClipped_ = t0 > 0;
    if (startClipped_) {
        x0_ = pointAt(t0, dx, x0_);
        y0_ = pointAt(t0, dy, y0_);
    }
    return true;
}

bool PVsegmentClipperC::ClipSegment(int* x0, int* y0, int* x1, int* y1, int* viaX, int* viaY) {
    x0_ = *x0;
    y0_ = *y0;
    x1_ = *x1;
    y1_ = *y1;
    bool via = false;
    if (Clip()) {
        if (newPath_) {
            lastX_ = x0_;
            lastY_ = y0_;
            newPath_ = 0;
        }
        if (x0_ != lastX_ || y0_ != lastY_) {
            *viaX = x0_;
            *viaY = y0_;
            via = true;
        }
    } else {
        x0_ = std::clamp(x0_, xMin_, xMax_);
        x1_ = std::clamp(x1_, xMin_, xMax_);
        y0_ = std::clamp(y0_, yMin_, yMax_);
        y1_ = std::clamp(y1_, yMin_, yMax_);
        if (newPath_) {
            lastX_ = x0_;
            lastY_ = y0_;
            newPath_ = 0;
        }
        if (x0_ != lastX_ || y0_ != lastY_) {
            *viaX = x0_;
            *viaY = y0_;
            via = true;
        } else if (x0_ != x1_ && y0_ != y1_) {
            // The clamped segment cuts across a corner region: go along the border through the corner.
            const bool onSide = x0_ == xMin_ || x0_ == xMax_;
            *viaX = onSide ? x0_ : x1_;
            *viaY = onSide ? y1_ : y0_;
            via = true;
        }
    }
    *x0 = lastX_;
    *y0 = lastY_;
    *x1 = x1_;
    *y1 = y1_;
    lastX_ = x1_;
    lastY_ = y1_;
    viaPoint_ = via;
    return via;
}

void PVsegmentClipperC::GetFlags(bool* startClipped, bool* endClipped, bool* viaPoint, bool* outside) const {
    if (startClipped) *startClipped = startClipped_;
    if (endClipped) *endClipped = endClipped_;
    if (viaPoint) *viaPoint = viaPoint_;
    if (outside) *outside = outside_;
}
