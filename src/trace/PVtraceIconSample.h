// The shapes of a trace icon's style sample, decided apart from drawing: a miniature of each trace type
// (linear, spectral, histogram, scatter, digital, bus, sampled, density) inside the icon's box.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>
#include <vector>

struct PVtraceIconGeometryT {
    PVrectT box;
    int32_t traceType = 1;
    // Symbols on the linear sample, arrowheads on the spectral one, fill of the histogram bars.
    bool decoration = false;
    // Page units: the line thickness, one device pixel, and the drawing resolution (units per inch).
    int32_t lineThickness = 0;
    int32_t pixelSize = 1;
    int32_t drawResolution = 1000;
};

struct PVtraceIconSampleT {
    // Drawn in this order: bars filled with the icon's pattern, pen lines, solid arrowheads, symbols.
    std::vector<PVrectT> filledBars;
    std::vector<std::vector<PVpointT>> polylines;
    std::vector<std::vector<PVpointT>> arrowheads;
    std::vector<PVpointT> symbols;
};

PVtraceIconSampleT pvs_trace_icon_sample(const PVtraceIconGeometryT& g);
