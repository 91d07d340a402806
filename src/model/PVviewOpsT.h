// What the object model asks of the view layer, which is built on top of it and installs these when its
// first view is made: reading views and the drawing the graphic-object base does itself (erasing its
// area and its XOR highlite rectangle).
#pragma once

#include "model/PVrectT.h"

#include <cstdint>

class PVviewC;

struct PVviewOpsT {
    int32_t (*viewLayer)(const PVviewC*) = nullptr;
    // The pixel size, at most 100.
    int32_t (*pixelSize)(const PVviewC*) = nullptr;
    void (*setExtentClip)(PVviewC*, bool) = nullptr;
    void (*clearRect)(PVviewC*, const PVrectT&) = nullptr;
    void (*drawHighliteRect)(PVviewC*, const PVrectT&) = nullptr;
    // Sets the highlite line type, width and colour, no fill and XOR drawing, removes the extent clip
    // and opens a drawing batch; answers the draw mode to restore.
    int32_t (*beginHighlite)(PVviewC*, int32_t lineType, int32_t lineWidth, int32_t color) = nullptr;
    // Closes the batch and restores the draw mode.
    void (*endHighlite)(PVviewC*, int32_t drawMode) = nullptr;

    static void Install(const PVviewOpsT& ops);
    static const PVviewOpsT& Get();
};
