// Clips the segments of a polyline, one after the other, to an inclusive rectangle and keeps the path
// continuous: segments wholly outside are pressed onto the border instead of dropped, and the caller is
// told when an extra vertex is needed between the pen and the visible part of the next segment.
#pragma once

#include <cstdint>

class PVsegmentClipperC {
public:
    // The rectangle spanned by two corners in any order.
    PVsegmentClipperC(const int* xa, const int* ya, const int* xb, const int* yb);

    // Clips (x0, y0)-(x1, y1). On return (x0, y0) is the pen position where drawing continues and (x1, y1)
    // the new end; when the answer is true (viaX, viaY) must be visited between them.
    bool ClipSegment(int* x0, int* y0, int* x1, int* y1, int* viaX, int* viaY);
    // For a polyline's stretch that needs no clipping: whether the pen is at (x, y) with the path going
    // on from it, whether a point lies inside, and ClipSegment's work for a segment from the pen to an
    // inside point when the pen lies inside too (no via point, both ends as they are: the pen moves).
    bool PenAt(int x, int y) const { return !newPath_ && x == lastX_ && y == lastY_; }
    bool Holds(int x, int y) const { return x >= xMin_ && x <= xMax_ && y >= yMin_ && y <= yMax_; }
    void PassTo(int x, int y) {
        x0_ = lastX_, y0_ = lastY_, x1_ = lastX_ = x, y1_ = lastY_ = y;
        entry_ = 0, exit_ = 1;
        startClipped_ = endClipped_ = outside_ = viaPoint_ = 0;
    }
    // The parametric clip of the stored segment; false when it lies wholly outside.
    bool Clip();
    void GetFlags(bool* startClipped, bool* endClipped, bool* viaPoint, bool* outside) const;
    // The next segment starts a new path: the pen position is forgotten.
    void NewPath() { newPath_ = 1; }
    bool NewPathPending() const { return newPath_ != 0; }

private:
    int32_t xMin_, yMin_, xMax_, yMax_;
    double entry_ = 0;
    double exit_ = 1;
    int32_t x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    uint8_t newPath_ = 1;
    uint8_t startClipped_ = 0;
    uint8_t endClipped_ = 0;
    uint8_t outside_ = 0;
    uint8_t viaPoint_ = 0;
};
