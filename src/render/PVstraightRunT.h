// Merges the vertices of a line that lie along one straight stretch: a vertex is dropped when every
// vertex since the last one kept lies within a tolerance of the straight line from that kept vertex to
// the newest one. A smooth curve then costs a record per bend of a pixel's width instead of one per
// pixel it crosses, and nothing it drew moves by more than the tolerance.
//
// The test keeps the cone of directions from the kept vertex that pass within the tolerance of every
// vertex since: each new vertex narrows it to the lines that pass within the tolerance of it. A vertex outside
// the cone, or nearer the kept one than a vertex before it (the line turning back), ends the stretch.
// Distances are in device pixels, so the tolerance means the same on both axes whatever their scales.
#pragma once

#include "render/PVtraceSegmentC.h"

#include <cmath>
#include <cstdint>
#include <vector>

class PVstraightRunT {
public:
    // `kx` and `ky` are device pixels per world unit on each axis; `tolerance` is in pixels (0: every
    // vertex is kept). The kept vertices wait in `kept` (cleared here) until the line is finished: the
    // vertex test then makes no call that would force its state out of registers.
    PVstraightRunT(double kx, double ky, double tolerance, std::vector<PVpointT>& kept)
        : kx_(std::fabs(kx)), ky_(std::fabs(ky)), eps_(tolerance), e2_(tolerance * tolerance), kept_(kept) {
        kept_.clear();
    }

    // A line starts at p (the move is the caller's).
    void Start(const PVpointT& p) {
        anchor_ = p;
        pending_ = false;
        cone_ = false;
        reach2_ = 0;
    }
    // The line goes on to p; vertices become line records of the segment once the stretch they end is
    // known and the line is finished. Inlined into the decimation's loop, which calls it at every pixel
    // a curve crosses: as a call, the run's state went through memory each time. Whether p ended the
    // stretch before it (the vertex before p is kept): a noise ends one at nearly every vertex.
    [[gnu::always_inline]] bool LineTo(const PVpointT& p) {
        if (eps_ <= 0) {
            kept_.push_back(p);
            return true;
        }
        bool ended = false;
        if (pending_ && !Extends(p)) {
            kept_.push_back(last_);
            Start(last_);
            Extends(p); // a new stretch always takes its first vertex
            ended = true;
        } else if (!pending_) {
            Extends(p);
        }
        last_ = p;
        pending_ = true;
        return ended;
    }
    // The line goes on to p, which is kept as it is (and the vertex before it), untested: where every
    // line ends a stretch, the test would only cost. The next stretch starts at p.
    [[gnu::always_inline]] void Keep(const PVpointT& p) {
        if (pending_) kept_.push_back(last_);
        kept_.push_back(p);
        Start(p);
    }
    // Whether two points lie within so many pixels of each other on both axes (never without a
    // tolerance, when every vertex is kept), asked at every pixel a curve crosses: the pixels become the
    // largest whole world distance on each axis once (-1: none), and each test compares integers.
    struct NearT {
        int64_t x = -1, y = -1;
    };
    NearT NearWithin(double pixels) const {
        if (!(eps_ > 0)) return {};
        return {Reach(kx_, pixels), Reach(ky_, pixels)};
    }
    static bool Near(const NearT& within, const PVpointT& a, const PVpointT& b) {
        const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
        return (dx <= within.x) & (-dx <= within.x) & (dy <= within.y) & (-dy <= within.y);
    }
    // Whether q lies within `pixels` of the line from the last vertex taken to p, between them.
    bool OnChord(const PVpointT& q, const PVpointT& p, double pixels) const {
        if (!pending_ || eps_ <= 0) return false;
        const double vx = (double(p.x) - last_.x) * kx_, vy = (double(p.y) - last_.y) * ky_;
        const double wx = (double(q.x) - last_.x) * kx_, wy = (double(q.y) - last_.y) * ky_;
        const double cross = vx * wy - vy * wx, dot = vx * wx + vy * wy, len2 = vx * vx + vy * vy;
        return (cross * cross <= pixels * pixels * len2) & (dot >= 0) & (dot <= len2);
    }
    // The line ends: its vertices are written to `seg` as line records.
    void Finish(PVtraceSegmentC& seg) {
        if (pending_) kept_.push_back(last_);
        pending_ = false;
        seg.AppendLines(kept_.data(), kept_.size());
        kept_.clear();
    }

private:
    // The largest d in [0, 2^33] with d * k <= pixels (the product rises with d), -1 when not even 0.
    static int64_t Reach(double k, double pixels) {
        constexpr int64_t kMax = int64_t(1) << 33; // beyond any difference of two world coordinates
        auto within = [&](int64_t d) { return double(d) * k <= pixels; };
        if (!within(0)) return -1;
        if (within(kMax)) return kMax;
        int64_t in = 0, out = kMax;
        while (out - in > 1) {
            const int64_t mid = in + (out - in) / 2;
            (within(mid) ? in : out) = mid;
        }
        return in;
    }

    // Whether p keeps the stretch straight; narrows the cone when it does. This runs for every vertex of
    // every drawing, so the cone is kept as two slopes across the stretch's first direction: each vertex
    // takes one division that nothing waits on, and the cone narrows by a max and a min instead of a
    // chain of cross products from one vertex to the next.
    [[gnu::always_inline]] bool Extends(const PVpointT& p) {
        const double dx = (double(p.x) - anchor_.x) * kx_, dy = (double(p.y) - anchor_.y) * ky_;
        const double r2 = dx * dx + dy * dy;
        if (r2 <= e2_) return reach2_ <= e2_; // within reach of the kept vertex: on any line from it
        if (!cone_) {
            // The stretch's first vertex beyond reach fixes the direction slopes are measured from.
            const double r = std::sqrt(r2);
            ux_ = dx / r;
            uy_ = dy / r;
            lo_ = -eps_ / r;
            hi_ = eps_ / r;
            cone_ = true;
            reach2_ = r2;
            return true;
        }
        // Turning back along the stretch: nearer the kept vertex than the farthest one by over eps, i.e.
        // r + eps < reach, squared twice.
        if (r2 < reach2_) {
            const double room = reach2_ - r2 - e2_;
            if (room > 0 && 4 * r2 * e2_ < room * room) return false;
        }
        // p along the stretch (a) and across it (b); the line to it must lie in the cone.
        const double a = dx * ux_ + dy * uy_, b = dy * ux_ - dx * uy_;
        if (!(a > 0)) return false;
        const double inv = 1 / a, slope = b * inv;
        if (slope < lo_ || slope > hi_) return false;
        // The lines of slope (b -+ eps) / a pass within eps of p (nearer, the more they lean), so they
        // lie inside p's own cone and narrowing by them keeps every vertex within eps; while the stretch
        // stays straight they give up almost nothing.
        const double lo = (b - eps_) * inv, hi = (b + eps_) * inv;
        lo_ = lo > lo_ ? lo : lo_;
        hi_ = hi < hi_ ? hi : hi_;
        reach2_ = r2 > reach2_ ? r2 : reach2_;
        return true;
    }

    double kx_, ky_, eps_, e2_;
    std::vector<PVpointT>& kept_;
    PVpointT anchor_{}, last_{};
    bool pending_ = false, cone_ = false;
    double reach2_ = 0;
    double ux_ = 1, uy_ = 0; // the stretch's first direction (unit)
    double lo_ = 0, hi_ = 0; // the cone: slopes across it
};
