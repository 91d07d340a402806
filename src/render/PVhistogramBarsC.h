// The bars of a histogram trace: each value is a bar from the baseline up to it, reaching halfway to its
// neighbours, so that neighbouring bars share their edges; a single value gets a bar a tenth of its x
// wide. Bars are cut at the plot region, bars thinner than a pixel become one vertical line, and filled
// bars also give their rectangle. Decides only; the trace draws the outline and the fills.
#pragma once

#include "model/PVrectT.h"
#include "render/PVsegmentPresenceT.h"

#include <cstdint>
#include <functional>
#include <vector>

struct PVhistogramStepT {
    enum OpE : int32_t { MoveE, LineE, FillE };
    OpE op = MoveE;
    PVpointT at{};
    PVrectT fill{}; // FillE only
};

class PVhistogramBarsC {
public:
    PVhistogramBarsC(const PVrectT& region, int32_t baseline, int32_t pixelSize, bool filled)
        : region_(region), baseline_(baseline), pixelSize_(pixelSize), filled_(filled) {}

    // Receives the outline and fill steps in drawing order, as they are decided.
    using SinkF = std::function<void(const PVhistogramStepT&)>;

    // The bars of n points, handed to the sink. With a presence test (the block carries missing points)
    // the half widths are taken afresh at every point.
    void Build(const PVpointT* points, int64_t n, const PVsegmentPresentF& present, const SinkF& out) const;
    // The same, appended to a list.
    void Build(const PVpointT* points, int64_t n, const PVsegmentPresentF& present,
               std::vector<PVhistogramStepT>& out) const;

private:
    PVrectT region_;
    int32_t baseline_;
    int32_t pixelSize_;
    bool filled_;
};
