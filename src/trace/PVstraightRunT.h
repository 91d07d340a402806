// Merges the vertices of a line that lie along one straight stretch: a vertex is dropped when every
// vertex since the last one kept lies within a tolerance of the straight line from that kept vertex to
// the newest one. A smooth curve then costs a record per bend of a pixel's width instead of one per
// pixel it crosses, and nothing it drew moves by more than the tolerance.
//
// The test keeps the cone of directions from the kept vertex that pass within the tolerance of every
// vertex since: each new vertex narrows it by the directions to its own tolerance disc. A vertex outside
// the cone, or nearer the kept one than a vertex before it (the line turning back), ends the stretch.
// Distances are in device pixels, so the tolerance means the same on both axes whatever their scales.
#pragma once

#include "trace/PVtraceSegmentC.h"

#include <cmath>

class PVstraightRunT {
public:
    // `kx` and `ky` are device pixels per world unit on each axis; `tolerance` is in pixels (0: every
    // vertex is kept).
    PVstraightRunT(double kx, double ky, double tolerance) : kx_(std::fabs(kx)), ky_(std::fabs(ky)), eps_(tolerance) {}

    // A line starts at p (the move is the caller's).
    void Start(const PVpointT& p) {
        anchor_ = p;
        pending_ = false;
        cone_ = false;
        reach2_ = 0;
    }
    // The line goes on to p; vertices become line records of `seg` once the stretch they end is known.
    void LineTo(PVtraceSegmentC& seg, const PVpointT& p) {
        if (eps_ <= 0) {
            seg.AppendLine(p, PVopLineE);
            return;
        }
        if (pending_ && !Extends(p)) {
            seg.AppendLine(last_, PVopLineE);
            Start(last_);
            Extends(p); // a new stretch always takes its first vertex
        } else if (!pending_) {
            Extends(p);
        }
        last_ = p;
        pending_ = true;
    }
    // Whether a and b lie within `pixels` of each other on both axes (always false without a
    // tolerance, when every vertex is kept).
    bool Near(const PVpointT& a, const PVpointT& b, double pixels) const {
        return eps_ > 0 && std::fabs(double(a.x) - b.x) * kx_ <= pixels && std::fabs(double(a.y) - b.y) * ky_ <= pixels;
    }
    // The line ends: its last vertex is written.
    void Finish(PVtraceSegmentC& seg) {
        if (pending_) seg.AppendLine(last_, PVopLineE);
        pending_ = false;
    }

private:
    // Whether p keeps the stretch straight; narrows the cone when it does. Only the signs of cross
    // products matter, so the directions are kept at any length: no division.
    bool Extends(const PVpointT& p) {
        const double dx = (double(p.x) - anchor_.x) * kx_, dy = (double(p.y) - anchor_.y) * ky_;
        const double r2 = dx * dx + dy * dy, e2 = eps_ * eps_;
        if (r2 <= e2) return reach2_ <= e2; // within reach of the kept vertex: on any line from it
        // Turning back along the stretch: nearer the kept vertex than the farthest one by over eps.
        if (reach2_ > e2 && r2 < reach2_) {
            const double back = std::sqrt(reach2_) - eps_;
            if (r2 < back * back) return false;
        }
        if (cone_ && (cross(loX_, loY_, dx, dy) < 0 || cross(dx, dy, hiX_, hiY_) < 0)) return false;
        // The directions from the kept vertex to p's tolerance disc: p's own turned by +-asin(eps / r),
        // here scaled by r.
        const double c = std::sqrt(r2 - e2), s = eps_;
        const double lx = dx * c + dy * s, ly = dy * c - dx * s; // turned clockwise
        const double hx = dx * c - dy * s, hy = dy * c + dx * s; // turned anticlockwise
        if (!cone_ || cross(loX_, loY_, lx, ly) > 0) loX_ = lx, loY_ = ly;
        if (!cone_ || cross(hx, hy, hiX_, hiY_) > 0) hiX_ = hx, hiY_ = hy;
        cone_ = true;
        if (r2 > reach2_) reach2_ = r2;
        return true;
    }
    static double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

    double kx_, ky_, eps_;
    PVpointT anchor_{}, last_{};
    bool pending_ = false, cone_ = false;
    double reach2_ = 0;
    double loX_ = 0, loY_ = 0, hiX_ = 0, hiY_ = 0;
};
