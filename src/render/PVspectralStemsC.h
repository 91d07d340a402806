// The stems of a spectral trace: a vertical line from the y axis start up to each value, with an optional
// arrowhead at its end; a missing value, or one below the axis start, shows as a marker on the axis
// instead. With many points the stems and markers are first thinned through screen-point sets, so that
// a point drawn once is not drawn again. Decides only; the trace draws.
#pragma once

#include "model/PVrectT.h"
#include "render/PVscreenPointKeyT.h"
#include "render/PVsegmentPresenceT.h"

#include <array>
#include <cstdint>
#include <vector>

// The filled triangle at the end of a stem: apex w above the point, the base a below it, 2c wide; both
// sizes at least a few pixels so that a thin line still shows its head.
struct PVarrowheadT {
    int32_t halfBase = 0; // c
    int32_t depth = 0;    // a
    static PVarrowheadT For(int32_t lineThick, int32_t pixelSize);
    std::array<PVpointT, 4> At(const PVpointT& p, int32_t penWidth) const;
};

class PVspectralStemsC {
public:
    PVspectralStemsC(const PVrectT& region, int32_t baseline, int32_t tolerance)
        : region_(region), baseline_(baseline), tolerance_(tolerance) {}

    // Sorts the points of positions [first, end) into stems and markers; with `thin`, a point equal to
    // one already taken (within the tolerance) is left out. The sets live for one segment.
    void Collect(const PVpointT* points, int64_t first, int64_t end, const PVsegmentPresentF& present,
                 bool thin);
    void Clear();

    const std::vector<PVpointT>& Stems() const { return stems_; }
    const std::vector<PVpointT>& Markers() const { return markers_; }
    int32_t Baseline() const { return baseline_; }

private:
    PVrectT region_;
    int32_t baseline_;
    int32_t tolerance_;
    std::vector<PVpointT> stems_;
    std::vector<PVpointT> markers_;
    PVscreenPointSetT stemSet_;
    PVscreenPointSetT markerSet_;
};
