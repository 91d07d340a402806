// The process-wide drawing batch: primitives of one kind collected in extent units while a batch is
// open, handed to the device in one call per kind (and per marker type, size and colour) at the flush.
#pragma once

#include "plotdev/GPlot.h"

#include <cstdint>
#include <vector>

class PVviewC;

struct PVdrawBatchT {
    enum KindE : int32_t {
        NoneE = 0,
        SegmentsE = 1,
        PolylineE = 2,
        PolygonsE = 3,
        MarkersE = 4,
        ArcsE = 6,
        RectsE = 7
    };
    // Entries per buffer; every count is tested against kLimit - 1 before an entry is added.
    static constexpr int kLimit = 8192;

    struct MarkerRecordT {
        int32_t type = 0;
        int32_t size = 0; // page units; negative for the view's default marker size
        int32_t color = 0;
        std::vector<GPointT> points;
    };

    PVviewC* current = nullptr;
    int32_t nesting = 0;
    int32_t kind = NoneE;
    std::vector<GSegmentT> segments;
    std::vector<GPointT> polyline;
    std::vector<std::vector<GPointT>> polygons;
    std::vector<GArcT> arcs;
    std::vector<GRectT> rects;
    std::vector<MarkerRecordT> markers;
    int32_t markerTotal = 0;

    // Entries in the primitive buffer of the current kind.
    int32_t PrimitiveCount() const;
    bool PrimitivesPending() const { return PrimitiveCount() > 0; }
    bool AnythingPending() const { return PrimitivesPending() || !rects.empty() || markerTotal > 0; }
    void ClearPrimitives();
    void ClearAll();

    static PVdrawBatchT& Instance();
};
