// One window's cache of a trace's drawing lists: the list set of every point segment, and the device
// images of two world reference points taken when the entry was made, by which a later view of the same
// window tells whether the cached lists still fit. On a screen it also keeps the lines and symbols as
// drawn from these lists once the same drawing came twice, put back in one pass while nothing they were
// drawn with changes.
#pragma once

#include "render/PVcellMapperT.h"
#include "render/PVtraceLayerKeyT.h"
#include "render/PVtraceRecordsT.h"

#include <cstdint>
#include <memory>
#include <vector>

struct GPlotLayerT;

struct PVtraceViewCacheT {
    std::vector<std::unique_ptr<PVtraceSegmentListsT>> lists;
    PVpointT deviceA{};
    PVpointT deviceB{};
    PVpointT worldA{0, 0};
    PVpointT worldB{12800, 10240};
    int32_t windowId = 0;
    // Lines that inked nothing new were dropped: right only for a device that draws hairlines on an image
    // (a picture export through the same window's view must draw them all).
    bool inkFiltered = false;
    // The mapping the ink was worked out for (its pixel runs are device pixels).
    PVcellMapperT inkMap;
    // The key of the last drawing from these lists; the layer kept when a drawing repeated it, and where
    // that drawing left the view's pen.
    PVtraceLayerKeyT layerKey;
    bool layerKeyValid = false;
    std::shared_ptr<const GPlotLayerT> layer;
    PVpointT penAfterLayer{};
};
