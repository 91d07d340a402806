// One window's cache of a trace's drawing lists: the list set of every point segment, and the device
// images of two world reference points taken when the entry was made, by which a later view of the same
// window tells whether the cached lists still fit.
#pragma once

#include "trace/PVtraceRecordsT.h"

#include <cstdint>
#include <memory>
#include <vector>

struct PVtraceViewCacheT {
    std::vector<std::unique_ptr<PVtraceSegmentListsT>> lists;
    PVpointT deviceA{};
    PVpointT deviceB{};
    PVpointT worldA{0, 0};
    PVpointT worldB{12800, 10240};
    int32_t windowId = 0;
};
