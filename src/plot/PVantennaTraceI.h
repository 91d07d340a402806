// What the antenna plot asks of its traces to choose its angle convention: which angle their independent
// variable is. The antenna trace answers it; the plot reaches it through dynamic_cast.
#pragma once

#include <cstdint>

class PVantennaTraceI {
public:
    virtual ~PVantennaTraceI() = default;
    // 2 for an independent variable named phi, 1 for theta (any letter case), 0 otherwise.
    virtual int32_t GetAngleKind() = 0;
};
