// The pixels a trace's one-pixel lines have inked so far, to drop the lines that would ink nothing new.
// A noisy curve on a polar plot crosses the plot from every point: after a few thousand of its lines the
// plot is solid ink, and the million lines after them would only paint it again. Each line is walked
// through the pixels the image device's thin-line writer sets (GThinStepT), so a dropped line is one
// whose every pixel an earlier line has set: the picture is the same to the pixel.
//
// Once lines have filled whole tiles of pixels, the largest rectangle of full tiles is found; a line
// with both ends inside it lies inside it (it is straight) and is dropped without a walk.
//
// Only for lines drawn one pixel wide and solid, in one colour, over nothing of their own kind that is
// drawn later: wider pens, dashes and the clipper's cut ends ink other pixels.
#pragma once

#include "model/PVrectT.h"
#include "trace/PVcellMapperT.h"
#include "trace/PVtraceRecordsT.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PVinkCoverageT {
public:
    // Line lists shorter than this are drawn faster than their pixel map is cleared.
    static constexpr size_t kWorthFrom = 4096;

    // `region` is the plot region in world units; `inset` the world distance from its border inside
    // which lines reach the device as they are (the clipper leaves them alone).
    PVinkCoverageT(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset);

    // Drops the lines of `lines` (moves and lines) that would ink no new pixel, moving the pen where
    // a line after a dropped one starts; other records stay as they are.
    void Filter(PVopcodeListT& lines);

    // Lines looked at and lines dropped so far.
    int64_t Seen() const { return seen_; }
    int64_t Dropped() const { return dropped_; }

private:
    static constexpr int kTile = 8;

    struct PixT {
        int32_t x, y;
    };
    bool Candidate(const PVpointT& a, const PVpointT& b) const;
    PixT Device(const PVpointT& p) const;
    // Whether every pixel of the line from a to b is inked.
    bool Covered(PixT a, PixT b) const;
    // Inks the pixels of the line.
    void Mark(PixT a, PixT b);
    // The largest rectangle of full tiles, in pixels.
    void FindSolidRect();
    bool InSolid(PixT p) const { return p.x >= sx0_ && p.x <= sx1_ && p.y >= sy0_ && p.y <= sy1_; }
    template <class F> bool Walk(PixT a, PixT b, F visit) const;

    PVcellMapperT map_;
    PVrectT inner_{}; // world; lines with both ends inside are candidates
    bool usable_ = false;
    int32_t x0_ = 0, y0_ = 0, w_ = 0, h_ = 0; // the pixels kept
    int32_t tw_ = 0, th_ = 0;                 // tiles across and down
    std::vector<uint8_t> ink_;
    std::vector<int32_t> tileInk_;  // inked pixels per tile
    std::vector<int32_t> tileArea_; // pixels per tile (edge tiles are cut)
    int32_t sx0_ = 1, sx1_ = 0, sy0_ = 1, sy1_ = 0; // the solid rectangle (pixels), empty at first
    int32_t newFull_ = 0;                           // tiles filled since it was found
    int64_t sinceFound_ = 0;                        // lines marked since it was found
    int64_t seen_ = 0, dropped_ = 0;
};
