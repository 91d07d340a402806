// The pixels a trace's one-pixel lines have inked so far, to drop the lines that would ink no new pixel.
// A noisy curve on a polar plot crosses the plot from every point: after a few thousand of its lines the
// plot is solid ink, and the million lines after them would only paint it again. Each line is walked
// through the pixels the image device's thin-line writer sets (GThinStepT), so a dropped line is one
// whose every pixel an earlier line has set: the picture is the same to the pixel.
//
// The map is one bit per pixel. Once lines have filled whole tiles of pixels, the largest rectangle of
// full tiles is found and grown to the inked rows and columns around it; a line with both ends inside
// it lies inside it (it is straight) and is dropped
// without a walk, and of any other line only the steps outside it are walked.
//
// Given a run list, the lines inside the map are all taken out of the list and the map's ink is handed
// back as rows of pixel runs instead: the pixels those lines would set, painted once each rather than
// once per line over them (tens of thousands of long lines fill a noisy plot).
//
// Only for lines drawn one pixel wide and solid, in one colour, over nothing of their own kind that is
// drawn later: wider pens, dashes and the clipper's cut ends ink other pixels.
//
// A noise of a hundred thousand points and more takes tens of thousands of lines before the map is
// solid: the last unlit pixels wait for a line that happens to pass them. For such a curve the map can
// be kept in tiles of two by two pixels instead (`kTiles`): every second pixel of a line marks its tile,
// and marked tiles are painted whole. Every painted pixel then lies within a pixel of one the line
// inks (the tile holds one), and every pixel the line inks lies next to a marked one, so the picture
// moves nothing by more than a pixel; a quarter as many cells, each marked by half the steps, fill
// several times sooner. In tiles the map is a word per block of 8 x 8 cells, where a line's marks
// along a block are gathered and stored at once, and a full block is crossed in one step. The segment's
// own points can be fed in directly (`InkPoints`): a run of
// points inside the plot is inked line by line without being decimated first, and a line with both
// ends in the solid rectangle costs a lookup.
#pragma once

#include "model/PVrectT.h"
#include "render/PVcellMapperT.h"
#include "render/PVtraceRecordsT.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class PVtileColumnMasksT;
class PVtraceRegionClipperC;
struct PVpointBlockT;

class PVinkCoverageT {
public:
    // A segment of this many points and more is inked as it is decimated (in tiles), and a decimated
    // list of this many lines and more to the pixel.
    static constexpr size_t kWorthFrom = 32768;
    // A shorter list is inked in tiles when its lines would write at least this many times the plot's
    // pixels: stroking writes every pixel of every line, inking marks a cell per two of them (a step per
    // block once blocks are full) and paints the inked pixels once. Measured on noise across a plot of
    // a million pixels, the two cost the same at about 0.8.
    static constexpr double kTilesFromCover = 1.0;
    // A segment of this many points and more is worth a map in tiles while it is decimated: it goes to
    // the map once its lines are on course for kWorthFrom, or (a shorter one, such as a window on a long
    // noise) to write the plot over kTilesFromCover times; its points then skip the decimation.
    static constexpr size_t kInkPointsFrom = 4096;

    // Inks a decimated list of hairlines on an image whose lines are worth it (see above): the lines
    // inside the map leave the list and `runs` gets their pixels. Whether it did.
    // With `edges`, the clipper the list goes through next, a long list's lines that reach the plot's
    // border are filtered too (see FilterEdgesClippedBy).
    static bool InkList(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset,
                        PVopcodeListT& lines, PVpixelRunListT& runs,
                        const PVtraceRegionClipperC* edges = nullptr);
    // Whether the lines of `lines` (moves and lines) would write at least `cover` times the pixels of
    // `region`, counting a line's pixels along its longer side; of a long list, estimated from a sample
    // of a thousand or so.
    static bool Covers(const PVopcodeListT& lines, const PVcellMapperT& mapper, const PVrectT& region, double cover);
    // The pixels the lines of `lines` (moves and lines), or of a polyline, would write, each counted along
    // its longer side; of a long list, estimated from a thousand or so. The pixels of `region`.
    static double Writes(const PVopcodeListT& lines, const PVcellMapperT& mapper);
    static double Writes(const std::vector<PVpointT>& polyline, const PVcellMapperT& mapper);
    static double PlotPixels(const PVcellMapperT& mapper, const PVrectT& region);

    // The map's cells: pixels (the picture unchanged) or tiles of two by two pixels (within a pixel).
    enum GrainE { kPixels = 0, kTiles = 1 };

    // `region` is the plot region in world units; `inset` the world distance from its border inside
    // which lines reach the device as they are (the clipper leaves them alone).
    PVinkCoverageT(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset, GrainE grain = kPixels);

    // Whether a world point lies where lines reach the device whole (both ends so: the line is inked).
    bool Inner(const PVpointT& p) const {
        return usable_ && p.x >= inner_.left && p.x <= inner_.right && p.y >= inner_.top && p.y <= inner_.bottom;
    }
    // Inks the lines from pts[i - 1] (Inner) to pts[i] and on while the points are Inner, for a segment of
    // `count` points; the index of the first point not Inner (or count). Runs come with Filter(list, runs).
    // `blocks`, when given, are the extremes of the segment's blocks of PVtraceSegmentC::kBlockPoints.
    int64_t InkPoints(const PVpointT* pts, int64_t i, int64_t count, const PVpointBlockT* blocks = nullptr);
    // The device pixels the points given to InkPoints span (empty: left above right).
    PVrectT InkedPointBox() const { return pointBox_; }

    // Drops the lines of `lines` (moves and lines) that would ink no new pixel, moving the pen where
    // a line after a dropped one starts; other records stay as they are. Pixels only (tiles: nothing).
    void Filter(PVopcodeListT& lines);
    // The same, but every line inside the map leaves the list, and `runs` gets the pixels they ink
    // (device pixels, rows top down); lines reaching the border stay in the list as they are (unless
    // filtered too, see FilterEdgesClippedBy).
    void Filter(PVopcodeListT& lines, PVpixelRunListT& runs);

    // From then on (pixels, with runs, before any line or point), lines that reach the plot's border are
    // filtered too. Such a line draws through `clipper`: a thin part, and at the border a filled
    // quadrilateral a pen wide. It is dropped when every pixel that could take ink from it, near each of
    // those pieces, is inked, or when the pixels its clipped records set (replayed here as the device
    // draws them, after the lines kept before it) are all inked; otherwise it stays, and those pixels are
    // inked. The map then covers the clipper's whole drawing area. A noisy curve crosses the border of a
    // zoomed plot hundreds of thousands of times, and after the first thousands the pieces at the border
    // add nothing.
    void FilterEdgesClippedBy(const PVtraceRegionClipperC& clipper);

    // Lines looked at and lines dropped so far (with runs, lines that inked nothing new).
    int64_t Seen() const { return seen_; }
    int64_t Dropped() const { return dropped_; }

private:
    static constexpr int kTile = 8; // cells each way of the tiles the solid rectangle is made of
    // Of the blocks of points whose boxes are not yet marked (InkPoints), and of the lines at the border
    // whose bound fails (RunRange), one in so many is inked as it comes, so that the ink keeps up; the
    // rest are put off. On the noisy spiral's zoom 4, 8, 16 and 32 cost about the same, 2 a good deal more.
    static constexpr int64_t kSeedEvery = 8;
    // Of a part's lines at the border, one in so many is looked at before the others (PrimeEdges).
    static constexpr int64_t kPrimeEvery = 8;
    struct EdgesT;
    // Records of a list looked at in a part of their own, from a move, when its lines reach the border.
    static constexpr int64_t kEdgePartRecords = 16384;

    struct PixT {
        int32_t x, y;
    };
    void Run(PVopcodeListT& list, PVpixelRunListT* runs);
    // The filter of the records [from, to), written from `from` on; where they end. Lines inked leave the
    // list when `toRuns`; with `edges`, lines at the border are filtered too.
    size_t RunRange(PVopcodeListT& list, size_t from, size_t to, bool toRuns, bool edges);
    // A part's lines at the border cross it slowly, and their bound asks for pixels just inside the
    // border that only lines at the border ink: one in kPrimeEvery of them, spread over the records
    // [from, to), is looked at first, on its own after a move, so that the others find their stretch
    // inked. Those kept go to edgeTail_; the indices of all looked at, rising.
    std::vector<size_t> PrimeEdges(const PVopcodeListT& list, size_t from, size_t to);
    bool Candidate(const PVpointT& a, const PVpointT& b) const;
    PixT Device(const PVpointT& p) const;
    // The lookup tables of Device, once the lines to come pay for them.
    void MakeTables(int64_t lines);
    void Allocate();
    // The map's pixels: the w x h from (x0, y0). False (the map unusable) when too large.
    bool SetPixels(int32_t x0, int32_t y0, int64_t w, int64_t h);
    // The lines reaching the border (PVinkCoverageEdges.cpp): the runs given are inked first (and leave
    // the list: the map's runs hold them); whether a line's pieces could ink a new pixel (after a move to
    // its start when `moved`); inking the pieces of a line after those kept, kept when any pixel was new.
    void SeedRuns(PVpixelRunListT& runs);
    // The map's pixels whose tube of TubeInked's width is inked, for the parts to start from.
    void Erode();
    bool EdgeCovered(const PVpointT& a, const PVpointT& b, bool moved) const;
    bool InkEdge(const PVpointT& a, const PVpointT& b, bool moved);
    bool TubeInked(PVpointT p, PVpointT q) const;
    // The device pixel of a world point of a line at the border.
    PVpointT EdgeDevice(const PVpointT& p) const;
    bool BoxInked(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;
    // In tiles: whether every cell of the box of device pixels (x0, y0) and (x1, y1) (inside the map,
    // corners in any order) is marked, from the blocks' words; a box over more than three blocks either
    // way is not looked at.
    enum BoxE { kBoxOpen, kBoxMarked, kBoxLarge };
    BoxE BoxMarked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // Inks the blocks of points InkPoints put off, each with the line into it, unless its box is marked
    // by then. The points must still be there: before the map is read (Filter).
    void InkDeferred();
    bool PixelInked(int64_t x, int64_t y) const {
        return (bits_[size_t(y - y0_) * stride_ + size_t(uint64_t(x - x0_) >> 6)] >>
                (uint64_t(x - x0_) & 63)) &
               1;
    }
    bool InMap(PixT p) const { return p.x >= x0_ && p.x < x0_ + pw_ && p.y >= y0_ && p.y < y0_ + ph_; }
    // Marks the cell of pixel (x, y); whether it was new.
    uint64_t Mark(int64_t x, int64_t y) {
        const uint64_t cx = uint64_t(x - x0_) >> shift_;
        uint64_t& w = bits_[size_t(uint64_t(y - y0_) >> shift_) * stride_ + (cx >> 6)];
        const uint64_t bit = uint64_t(1) << (cx & 63);
        const uint64_t fresh = bit & ~w;
        w |= bit;
        return fresh;
    }
    void SetSolid(int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1);
    void AddToPointBox(PixT p);
    // Inks the pixels of the line from a to b; whether any was new.
    bool Ink(PixT a, PixT b);
    // The pixels' walk of the steps k0..k1 of a line (see Ink); whether any was new.
    bool WalkPixels(bool flat, int64_t major0, int64_t m0, int64_t dm, int64_t dk, int64_t k0, int64_t k1);
    // The tiles' walk of the steps k0..k1 of a line (see Ink), the minor coordinate's fixed-point step
    // given (16 fractional bits rising, 32 otherwise); the new bits.
    uint64_t WalkTiles(bool flat, int64_t major0, int64_t m0, int64_t dm, int64_t step, int64_t k0, int64_t k1);
    template <bool kFlat, bool kRising>
    uint64_t WalkTilesT(int64_t major0, int64_t m0, int64_t step, int64_t k0, int64_t k1);
    // The steps of one block column from major pixel p (from the map's corner) and g: n of them.
    [[gnu::always_inline]] uint64_t WalkColumn(bool flat, bool rising, int64_t p, int64_t g, int64_t step, int64_t n);
    // A walk of fewer steps than a block column's; the line's kind in the type, as for WalkTilesT.
    [[gnu::always_inline]] uint64_t WalkFew(bool flat, bool rising, int64_t major0, int64_t m0, int64_t step, int64_t k0,
                                            int64_t k1);
    template <bool kFlat, bool kRising>
    uint64_t WalkFewT(int64_t major0, int64_t m0, int64_t step, int64_t k0, int64_t k1);
    // The solid rectangle (pixels): the largest rectangle of full tiles, grown to the inked rows and
    // columns around it.
    void FindSolidRect();
    // Grows it by the inked rows and columns round it.
    void GrowSolid();
    void SyncRows();
    void LargestFullTiles();
    // Whether the cells of row y from xa to xb, or of column x from ya to yb, are all inked (map cells).
    bool RowInked(int32_t y, int32_t xa, int32_t xb) const;
    bool ColumnInked(int32_t x, int32_t ya, int32_t yb) const;
    bool InSolid(PixT p) const { return (p.x >= sx0_) & (p.x <= sx1_) & (p.y >= sy0_) & (p.y <= sy1_); }
    void TakeRuns(PVpixelRunListT& runs) const;

    PVcellMapperT map_;
    PVrectT inner_{}; // world; lines with both ends inside are candidates
    bool usable_ = false;
    int shift_ = 0;                           // cells of 2^shift pixels each way
    int32_t x0_ = 0, y0_ = 0, pw_ = 0, ph_ = 0; // the pixels kept
    int32_t w_ = 0, h_ = 0;                   // cells across and down
    size_t stride_ = 0;                       // words per row
    int32_t tw_ = 0, th_ = 0;                 // tiles across and down
    // Rows of bits; the bits past the map's right edge and the rows past its bottom (up to whole tiles)
    // are set, so that the edge tiles can be full.
    std::vector<uint64_t> bits_;
    std::vector<uint8_t> tileFull_;
    // Cells in tiles: each block of kTile x kTile cells as one word (bit r kTile + c for row r, column c),
    // where the walk marks them; the rows above are made from them before they are read. Stored column
    // by column (see Block), a guard word after each column and a guard column each side.
    std::vector<uint64_t> blocks_;
    int64_t colWords_ = 0; // words per column of blocks, its guard word with them
    size_t Block(int64_t tx, int64_t ty) const { return size_t((tx + 1) * colWords_ + ty); }
    const PVtileColumnMasksT* masks_ = nullptr; // a whole column's tiles at once
    // The device pixel of each world x and y of the candidates' box, when the lists are long enough to
    // pay for them.
    std::vector<int32_t> devX_, devY_;
    int32_t cx0_ = 1, cx1_ = 0, cy0_ = 1, cy1_ = 0; // the solid rectangle (cells from the map's corner)
    // The same in pixels (in tiles with a ring of a pixel round it), empty at first.
    int32_t sx0_ = 1, sx1_ = 0, sy0_ = 1, sy1_ = 0;
    PVrectT pointBox_ = PVrectT::Init(0, 1, 0, 0);
    int64_t sinceFound_ = 0;                        // lines walked since it was found, inking ones 4
    int64_t sinceGrown_ = 0;                        // the same since it was grown
    int64_t findEvery_ = 4096;                      // sinceFound_ at which it is looked for again
    static constexpr int64_t kGrowEvery = 512;
    int64_t seen_ = 0, dropped_ = 0;
    // The lines at the border: a copy of the map (a part of a list looked at side by side) gets a copy.
    struct EdgesHolderT {
        EdgesHolderT() = default;
        EdgesHolderT(const EdgesHolderT& other);
        EdgesHolderT& operator=(const EdgesHolderT& other);
        EdgesHolderT(EdgesHolderT&& other) noexcept : p(other.p) { other.p = nullptr; }
        EdgesHolderT& operator=(EdgesHolderT&& other) noexcept {
            std::swap(p, other.p);
            return *this;
        }
        ~EdgesHolderT();
        explicit operator bool() const { return p != nullptr; }
        EdgesT& operator*() const { return *p; }
        EdgesT* p = nullptr;
    };
    EdgesHolderT edges_;
    // The blocks of points put off (InkPoints): their first point, after the one their first line starts
    // at, and their extremes.
    struct DeferredT {
        const PVpointT* points;
        const PVpointBlockT* box;
    };
    std::vector<DeferredT> deferred_;
    // The lines at the border a part kept after putting them off, each after a move (RunRange).
    PVopcodeListT edgeTail_;
};
