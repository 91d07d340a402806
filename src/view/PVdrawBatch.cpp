/*
 * Counts and empties the buffers of a drawing batch; Instance gives every caller the same one.
 */
#include "view/PVdrawBatch.h"

int32_t PVdrawBatchT::PrimitiveCount() const {
    // Only the buffer of the current kind ever holds entries.
    return static_cast<int32_t>(segments.size() + polyline.size() + polygons.size() + arcs.size());
}

void PVdrawBatchT::ClearPrimitives() {
    segments.clear();
    polyline.clear();
    polygons.clear();
    arcs.clear();
    // Resetting the kind goes with emptying the buffers; rectangles and markers stay until
    // ClearAll.
    kind = NoneE;
}

void PVdrawBatchT::ClearAll() {
    ClearPrimitives();
    rects.clear();
    markers.clear();
    markerTotal = 0;
}

PVdrawBatchT& PVdrawBatchT::Instance() {
    static PVdrawBatchT batch;
    return batch;
}
