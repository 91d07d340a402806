// The steps of a digital trace: each sample holds its level until the next one, then jumps. Decides, for
// one segment, the moves, lines and markers that draw it inside the plot region: steps leaving the region
// are clamped to its border, a missing sample breaks the line and shows a marker on the zero line, and
// the first sample after a gap shows a dot. Nothing is drawn here.
#pragma once

#include "model/PVrectT.h"
#include "render/PVsegmentPresenceT.h"

#include <cstdint>
#include <functional>
#include <vector>

struct PVdigitalStepT {
    enum OpE : int32_t { MoveE, LineE, GapMarkerE, DotE };
    OpE op = MoveE;
    PVpointT at{};
    friend bool operator==(const PVdigitalStepT& a, const PVdigitalStepT& b) {
        return a.op == b.op && a.at == b.at;
    }
};

class PVdigitalStepsC {
public:
    // The plot region (inclusive) and the y of the zero line, where missing samples are marked.
    PVdigitalStepsC(const PVrectT& region, int32_t baseline) : region_(region), baseline_(baseline) {}

    // Receives the steps in drawing order: a trace of millions of samples is drawn as it is decided,
    // never held as a list.
    using SinkF = std::function<void(const PVdigitalStepT&)>;

    // The steps of n points, handed to the sink.
    void Build(const PVpointT* points, int64_t n, const PVsegmentPresentF& present, const SinkF& out) const;
    // The same, appended to a list.
    void Build(const PVpointT* points, int64_t n, const PVsegmentPresentF& present,
               std::vector<PVdigitalStepT>& out) const;

private:
    // One step v -> (n.x, v.y) -> n; penDown tells whether the pen already stands at v.
    void Step(const PVpointT& v, const PVpointT& n, bool& penDown, const SinkF& out) const;
    void Marker(int32_t x, const SinkF& out) const;

    PVrectT region_;
    int32_t baseline_;
};
