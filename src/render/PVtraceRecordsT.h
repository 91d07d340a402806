// The small records a trace's drawing pipeline passes around: drawing records (a point and an opcode),
// the eight points of one decimation column, the label records of a bus trace, and the four lists of one
// segment that a view cache entry owns.
#pragma once

#include "model/PVrectT.h"
#include "plotdev/GPlot.h"
#include "sys/StringC.h"

#include <array>
#include <cstdint>
#include <vector>

// Drawing record opcodes.
enum PVtraceOpcodeE : int32_t {
    PVopMoveE = 1,
    PVopLineE = 2,
    PVopPolygonVertexE = 3,
    PVopPolygonCloseE = 4,
    PVopMissingPointE = 6,
    PVopSymbolE = 7,
    PVopSinglePointSymbolE = 8,
    PVopThickVertexE = 9,
    PVopThickCloseE = 10,
};

struct PVopcodeRecT {
    int32_t x = 0;
    int32_t y = 0;
    int32_t opcode = 0;
};

// One decimation column: first, last, highest and lowest cell, then the same four points.
using PVcolumnRecT = std::array<PVpointT, 8>;

// A bus value label: kind 1 is a text to draw.
struct PVtraceLabelT {
    PVpointT at{};
    int32_t kind = 0;
    StringC text;
    uint8_t rotated = 0;
    int32_t size = 0;
};

using PVopcodeListT = std::vector<PVopcodeRecT>;
using PVlabelListT = std::vector<PVtraceLabelT>;
using PVpixelRunListT = std::vector<GPixelRunT>;

// The output lists of one segment for one window; owned by that window's cache entry.
struct PVtraceSegmentListsT {
    PVopcodeListT lines;
    PVopcodeListT symbols;
    PVopcodeListT alternateSymbols;
    PVlabelListT strings;
    // Device pixels of lines taken out of `lines` (hairlines on an image that inked them one by one),
    // painted after them.
    PVpixelRunListT inkRuns;
};
