// Hairline segments and small filled outlines in one opaque colour, written straight into the image in
// bands of rows side by side. A dense curve cut at the plot's edges leaves hundreds of thousands of each,
// which one thread drew while the other processors idled. Each band takes the pixels of every figure that
// fall in its rows; figures in one opaque colour leave the same picture whatever order they are drawn in.
// Bands hold whole rows of dirty tiles, so no two bands mark the same tile.
#pragma once

#include "plotdev/GPlot.h"
#include "plotdev/GThinLines.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class GThinBandsC {
public:
    // Below this many figures a call stays on the calling thread (starting threads would cost more).
    static constexpr int kSideBySideFrom = 4096;
    // The fewest rows a band is given.
    static constexpr int kMinBandRows = 32;

    // The figures in pixels: segment k from segments[2k] to segments[2k + 1]; polygon k is sizes[k]
    // points of `points`, after those of the polygons before it. `thin` is set up for the colour, the
    // clip (`clip`, within the image) and the ink tiles.
    struct FiguresT {
        const QPoint* segments = nullptr;
        int segmentCount = 0;
        const QPoint* points = nullptr;
        const int32_t* sizes = nullptr;
        int polygonCount = 0;
    };

    // Draws the segments as one-pixel lines and each polygon's pixels whose centres lie inside it, then its
    // outline: what GThinLinesC::Line and the small-outline fill draw one figure at a time. Polygons that
    // fill cannot take (not x-monotone, or of GSpanFillC::kMinVertices points and more) are left to the
    // painter: their indices, in order, in `painterPolygons`. `run` runs the bands (null: one band here).
    static void Draw(const GThinLinesC& thin, const QRect& clip, const FiguresT& figures, GPartsRunT run,
                     int processors, std::vector<int>& painterPolygons);

    // The rows [first, end) of band k of `bands` over `clip`: inner edges on multiples of the dirty
    // tiles' height.
    static void BandRows(const QRect& clip, int bands, int k, int& first, int& end);
};
