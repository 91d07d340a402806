// Decimation of a curve that may run any way across the plane, as a complex trace's does: of each run of
// consecutive points inside one cell (a device pixel each way: two of the half-pixel cells the
// rectangular decimation uses), only the first and the last point are kept, so the line still enters and
// leaves every pixel where it did and nothing it drew moves by more than a pixel. The rectangular decimation's columns and
// envelopes assume a curve that moves across; this one assumes nothing. It only decides; the replay
// draws (PVtraceReplay.h).
#pragma once

#include "render/PVlinearDecimatorC.h"
#include "render/PVinkCoverageT.h"
#include "render/PVpixelSpanTableT.h"

#include <functional>
#include <optional>

class PVcellRunDecimatorC {
public:
    // How far (device pixels) a vertex merged into a straight stretch may lie from it by default. The
    // merged line is drawn between its ends rounded to pixels, which moves it by up to half a pixel more:
    // at 0.15 every pixel the spiral and antenna pictures ink lay next to one the unmerged line inks,
    // while 0.2 already moved a few a pixel further on a long, slowly bending line.
    static constexpr double kStraightTolerance = 0.15;

    // `region` is the plot region (bounds inclusive), where a lone point shows a symbol. Kept vertices
    // that lie along one straight stretch within `straightTolerance` are merged (PVstraightRunT.h; 0
    // keeps every one).
    PVcellRunDecimatorC(const PVcellMapperT& mapper, const PVrectT& region,
                        double straightTolerance = kStraightTolerance);
    PVcellRunDecimatorC(const PVcellRunDecimatorC&) = delete;
    PVcellRunDecimatorC& operator=(const PVcellRunDecimatorC&) = delete;

    // Appends the segment's line records (a move, then lines); a point that is not present (null test:
    // all are) breaks the line. The segment's lists must be empty.
    //
    // With `noisy` (a map in tiles, for a hairline on an image) a segment whose lines are on course for
    // more than PVinkCoverageT::kWorthFrom, or a shorter one of PVinkCoverageT::kInkPointsFrom points and
    // more whose lines would write the plot over (counted as PVinkCoverageT::Covers counts, against kTilesFromCover), hands its
    // points inside the map to it from then on, undecimated,
    // and at its end the lines of the list inside the map too: their pixel runs go to the segment's
    // InkRuns. Whether its list went through the map.
    bool DecimateSegment(PVtraceSegmentC& segment, const PVpointPresentF* present, PVtraceAccumulatorT& acc,
                         PVinkCoverageT* noisy = nullptr);
    // The same for a segment whose points are all present, cut into `parts` runs of whole blocks that are
    // decimated side by side (PVworkPartsT), each with a map of its own from `makeNoisy` when given; their
    // lists are joined in order. Each run after the first starts where the one before ended, so every line
    // is drawn as DecimateSegment draws it, give or take a vertex kept at the seam; the maps' pixels are
    // painted over each other. Whether any run went through its map.
    using NoisyMakerF = std::function<std::optional<PVinkCoverageT>()>;
    bool DecimateSegmentInParts(PVtraceSegmentC& segment, PVtraceAccumulatorT& acc, int parts,
                                const NoisyMakerF& makeNoisy = nullptr);
    // How many parts a segment of n points is worth (1: decimated as one).
    static int PartsFor(int64_t n);
    // For a trace whose lines are clipped to the plot: a block of the segment's summary whose points all lie
    // beyond `box` on one side (a box around the region, wider than the pen) draws nothing there, so the line
    // runs into its first point and on from its last, lifted between them. A zoomed view of a long curve
    // then passes over the most of its points that lie away from it.
    void PassOverBlocksBeyond(const PVrectT& box) {
        passOver_ = true;
        beyond_ = box;
    }

private:
    // The points a pass reads: a whole segment's, or a run of them.
    struct InputT {
        const PVpointT* pts;
        int64_t n;
        const PVpointBlockT* blocks; // their summary (block 0 at pts[0]), or null
        bool gaps;                   // some point may be a gap point
        bool continues;              // the line goes on into pts[0] from a run before
    };
    // What a run leaves at its seams (see DecimateSegmentInParts).
    struct SeamT {
        bool leadMoved = false;   // its first piece, going on from the run before, left its cell
        bool onePiece = false;    // that piece lasted to its end
        bool trailSymbol = false; // its last piece, going on into the next run, showed a symbol
    };
    static InputT Whole(const PVtraceSegmentC& segment);
    // The pass itself; without a presence test (every point present) it makes no call per point.
    // `kNoisy`, for a segment that starts as a noise (LooksNoisy): the next point is looked for in the
    // pixels next door only when it lies near, and a run of vertices that each end a straight stretch
    // makes the ones after it kept untested for a while.
    template <bool kAllPresent, bool kNoisy>
    bool Decimate(const InputT& in, PVtraceSegmentC& segment, const PVpointPresentF* present, PVtraceAccumulatorT& acc,
                  PVinkCoverageT* noisy);
    bool DecimateAll(const InputT& in, PVtraceSegmentC& out, PVtraceAccumulatorT& acc, PVinkCoverageT* noisy);
    // Whether most of the first lines of the points jump several pixels.
    bool LooksNoisy(const PVpointT* pts, int64_t n) const;
    // Points [from, to) of a segment that keeps none (from a multiple of the block size), readable as
    // p[k] until the next call on the same thread. A run that does not start as a noise has, of each
    // stretch of blocks its summary shows in one pixel, only the first and the last point made, the
    // others copies of the last: a pass keeps nothing of the points that stay in a pixel but the last
    // one, so it draws the same, and a dense smooth curve's points are mostly such. A pass that starts
    // inking, which reads every point, has the rest of its run made whole first (MakeRest).
    const PVpointT* MakeRun(const PVtraceSegmentC& segment, int64_t from, int64_t to);
    // Makes the current run's points [i, n) (the pass's numbers) whole, if they hold copies.
    void MakeRest(int64_t i, int64_t n);
    // The sides of the pass-over box (PassOverBlocksBeyond) a block lies wholly beyond, as bits.
    unsigned BeyondSides(const PVpointBlockT& b) const {
        return unsigned(b.maxX < beyond_.left) | unsigned(b.minX > beyond_.right) << 1 |
               unsigned(b.maxY < beyond_.top) << 2 | unsigned(b.minY > beyond_.bottom) << 3;
    }
    bool InRegion(const PVpointT& p) const {
        return p.x >= region_.left && p.x <= region_.right && p.y >= region_.top && p.y <= region_.bottom;
    }

    PVcellMapperT map_;
    PVpixelSpanTableT spans_;
    PVrectT region_;
    bool passOver_ = false;
    PVrectT beyond_{};
    double straight_;
    std::vector<PVpointT> kept_; // the straight stretches' vertices of the current line
    SeamT seam_;                 // of the last pass
    // The run MakeRun made with copies, while it holds some.
    struct MadeRunT {
        const PVpointSourceT* source = nullptr;
        PVpointT* pts = nullptr; // the run's first point
        int64_t first = 0;       // its number in the segment
    } made_;
};
