// The shape traces the plots' trace makers build for the graphical type bits.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class GraphObjC;
class PVexpressC;

// True for exactly one of the bits 2 (box), 4 (line), 8 (polygon), 16 (pointer), 32 (polyline), 64 (circle)
// and 128 (limit line); combinations name data traces.
bool pvs_is_graphical_trace_kind(int32_t typeBits);
// The shape trace of the kind in the plot; null for other type bits.
GraphObjC* pvs_make_graphical_trace(GraphObjC& plot, PVexpressC* expression, const StringC& xAxis,
                                    const StringC& yAxis, int32_t typeBits);
