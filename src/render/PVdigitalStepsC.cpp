// Steps of a digital trace.
#include "render/PVdigitalStepsC.h"

#include "render/PVtraceSegmentC.h"

void PVdigitalStepsC::Marker(int32_t x, const SinkF& out) const {
    const PVpointT at{x, baseline_};
    if (region_.ContainsPoint(at)) out(PVdigitalStepT{PVdigitalStepT::GapMarkerE, at});
}

void PVdigitalStepsC::Step(const PVpointT& v, const PVpointT& n, bool& penDown, const SinkF& out) const {
    // A gap point has no level to step to or from: the line breaks.
    if (pvs_is_gap_point(v) || pvs_is_gap_point(n)) {
        penDown = false;
        return;
    }
    const PVpointT h{n.x, v.y};
    const bool vIn = region_.ContainsPoint(v), hIn = region_.ContainsPoint(h), nIn = region_.ContainsPoint(n);
    auto move = [&](const PVpointT& p) { out(PVdigitalStepT{PVdigitalStepT::MoveE, p}); };
    auto line = [&](const PVpointT& p) { out(PVdigitalStepT{PVdigitalStepT::LineE, p}); };
    if (!vIn && !nIn) {
        // Both ends outside: only a level crossing the region shows, pressed onto its border.
        if (hIn) {
            move(region_.ClipPoint(v));
            line(h);
            line(region_.ClipPoint(n));
        }
        return;
    }
    if (!vIn) {
        if (!hIn) {
            move(region_.ClipPoint(h));
        } else {
            if (!penDown) move(region_.ClipPoint(v));
            line(h);
        }
        line(n);
    } else if (hIn) {
        if (!penDown) move(v);
        line(h);
        line(nIn ? n : region_.ClipPoint(n));
    } else {
        if (!penDown) move(v);
        line(region_.ClipPoint(h));
        if (nIn) line(n);
    }
    penDown = true;
}

void PVdigitalStepsC::Build(const PVpointT* points, int64_t n, const PVsegmentPresentF& present,
                            std::vector<PVdigitalStepT>& out) const {
    Build(points, n, present, SinkF([&out](const PVdigitalStepT& s) { out.push_back(s); }));
}

void PVdigitalStepsC::Build(const PVpointT* p, int64_t n, const PVsegmentPresentF& present,
                            const SinkF& out) const {
    int64_t v = 0;
    for (; v < n && !pvs_point_present(present, v); ++v)
        Marker(p[v].x, out);
    if (v >= n) return;
    if (v == n - 1) {
        if (region_.ContainsPoint(p[v])) out(PVdigitalStepT{PVdigitalStepT::DotE, p[v]});
        return;
    }
    bool penDown = false;
    while (v + 1 < n) {
        Step(p[v], p[v + 1], penDown, out);
        int64_t k = v + 2;
        if (k >= n || pvs_point_present(present, k)) {
            ++v;
            continue;
        }
        // A gap: markers for the missing samples; the line starts again at the first present sample
        // inside the region, with a dot.
        for (;;) {
            for (; k < n && !pvs_point_present(present, k); ++k)
                Marker(p[k].x, out);
            while (k < n && !region_.ContainsPoint(p[k]))
                ++k;
            if (k >= n) return;
            if (pvs_point_present(present, k)) break;
        }
        out(PVdigitalStepT{PVdigitalStepT::DotE, p[k]});
        penDown = false;
        v = k;
    }
}
