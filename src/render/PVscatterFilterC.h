// The filter of scatter and density traces: each segment keeps one symbol per screen point, and a second,
// coarser list keeps one symbol per cell of a 40 x 40 grid over the plot's height (drawn in XOR mode, where
// overdrawing would cancel). The segments are filtered from the last to the first and the sets are shared
// between them, so that where sweeps overlap the later sweep keeps the symbol. Decides only.
#pragma once

#include "model/PVrectT.h"
#include "render/PVscreenPointKeyT.h"
#include "render/PVsegmentPresenceT.h"
#include "render/PVtraceSegmentC.h"

#include <cstdint>
#include <functional>

class PVscatterFilterC {
public:
    // World point to device point, for the coarse cells.
    using ToDeviceF = std::function<PVpointT(const PVpointT&)>;

    // region: the plot region; tolerance: closeness of the fine set (the pixel size, at least 1, so that
    // equal points always merge); cell: coarse cell size in device units (at least 1).
    PVscatterFilterC(const PVrectT& region, int32_t tolerance, int32_t cell, ToDeviceF toDevice);

    // The coarse cell size for a plot region: a 40th of its device height, at least 1.
    static int32_t CoarseCell(const PVrectT& region, const ToDeviceF& toDevice);

    // Filters one segment into its symbol and alternate symbol lists (emptied first). Call for the
    // segments from the last to the first.
    void Filter(PVtraceSegmentC& segment, const PVsegmentPresentF& present);

private:
    PVrectT region_;
    int32_t tolerance_;
    int32_t cell_;
    ToDeviceF toDevice_;
    PVscreenPointSetT fine_;
    PVscreenPointSetT coarse_;
};
