// What a trace's kept screen layer was drawn with: the device, the view's mapping and pen, the plot's
// region and baseline, and every stroke of the linear path. A layer is put back only under an equal key,
// so a change of any of them (a resize, a scroll, a new pen or colour) draws the lists again.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>
#include <vector>

struct PVtraceLayerKeyT {
    // One sub-trace as drawn: its segment, list (lines 0, symbols 1) and length, colour, line type, width
    // and symbol.
    struct StrokeT {
        int32_t segment = 0;
        int32_t list = 0;
        int64_t records = 0;
        int32_t colour = 0;
        int32_t lineType = 0;
        int32_t width = 0;
        int32_t symbolType = 0;
        bool operator==(const StrokeT&) const = default;
    };

    const void* device = nullptr;
    int32_t deviceWidth = 0;
    int32_t deviceHeight = 0;
    int32_t world[4] = {0, 0, 0, 0};
    float zoom = 0;
    PVpointT portAnchor{};
    PVpointT extentAnchor{};
    bool yInverted = false;
    PVrectT port{};
    PVrectT extent{};
    int32_t pixelSize = 0;
    int32_t markerSize = 0;
    int32_t lineWidth = 0;
    int32_t lineType = 0;
    int32_t colour = 0;
    PVrectT region{};
    int32_t baselineY = 0;
    int32_t symbolSize = 0;
    bool showSymbol = false;
    std::vector<StrokeT> strokes;

    bool operator==(const PVtraceLayerKeyT&) const = default;
};
