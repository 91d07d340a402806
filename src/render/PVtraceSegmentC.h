// The points of one sweep of a trace, in data order, with their x extent, the circle they may form, the
// decimation column records it owns and the drawing lists it borrows from the current view cache entry.
#pragma once

#include "render/PVtraceRecordsT.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

using PVpointVectorT = std::vector<PVpointT, PVdefaultInitAllocT<PVpointT>>;

// The point that stands for a value or position that is not a finite number (0/0, a division by zero):
// the line breaks there and nothing is drawn for it. Both coordinates at the 32-bit minimum: a finite
// point lands there only when it lies far off the page on both axes, where a break hides nothing.
inline constexpr PVpointT kPVgapPoint{INT32_MIN, INT32_MIN};
inline bool pvs_is_gap_point(const PVpointT& p) {
    return p.x == INT32_MIN && p.y == INT32_MIN;
}

// The extremes of one block of consecutive points of a segment.
struct PVpointBlockT {
    int32_t minX, maxX, minY, maxY;
};

// The box holding both boxes.
inline PVpointBlockT pvs_block_union(const PVpointBlockT& a, const PVpointBlockT& b) {
    return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY), std::max(a.maxY, b.maxY)};
}

// The block summary is written whole by whoever sizes it: no clearing first either.
using PVpointBlockVectorT = std::vector<PVpointBlockT, PVdefaultInitAllocT<PVpointBlockT>>;

// The least squared distance from (qx, qy) to any point of a block once the point is clamped into
// [left, max(left, right)] x [top, max(top, bottom)], as the searches clamp points: a block whose bound
// exceeds the best distance found so far holds no point as near, and a search passes over it.
inline double pvs_block_distance2(const PVpointBlockT& b, int32_t qx, int32_t qy, int32_t left, int32_t right,
                                  int32_t top, int32_t bottom) {
    auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    right = right < left ? left : right;
    bottom = bottom < top ? top : bottom;
    const double x0 = clamp(b.minX, left, right), x1 = clamp(b.maxX, left, right);
    const double y0 = clamp(b.minY, top, bottom), y1 = clamp(b.maxY, top, bottom);
    const double x = qx, y = qy;
    const double dx = x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
    const double dy = y < y0 ? y0 - y : y > y1 ? y - y1 : 0;
    return dx * dx + dy * dy;
}

// Storage of dropped segments kept for the next point creation, which would otherwise fault in fresh
// pages for every large sweep: the points and their block summaries.
struct PVpointStoragePoolT {
    std::vector<PVpointVectorT> points;
    std::vector<PVpointBlockVectorT> blocks;
    void clear() {
        points.clear();
        blocks.clear();
    }
    bool empty() const { return points.empty() && blocks.empty(); }
};

// The extremes of every 16 points of p[0, n) into out[0, (n + 15) / 16).
void pvs_summarize_points(const PVpointT* p, int64_t n, PVpointBlockT* out);

// Where a segment that keeps no points of its own makes them: two arrays of finite reals, one for the
// page's X and one for its Y (or one array of complex values), each through its axis as
// base + (v - minimum) * scale, rounded as the axis transform rounds. A long real sweep on linear axes is
// such a segment, and so is a long complex curve on a polar plot: its points would cost 8 bytes each
// beside the 16 or 24 of the data they repeat, for readers that need a few of them at a time.
struct PVpointSourceT {
    struct AxisT {
        double base, minimum, scale;
    };
    // What keeps each array alive.
    std::shared_ptr<const void> onXKeeper, onYKeeper;
    // At the segment's first point.
    const double* onX = nullptr;
    const double* onY = nullptr;
    AxisT mapX{}, mapY{};
    // The values on the page's X rise strictly (a sweep across the plot): a block's X extent is then
    // its end points', and only the Y values need reading to summarize it.
    bool xRises = false;
    // Doubles from one point's value to the next: 2 where onX and onY point into one array of complex
    // values (the real part on the page's X, the imaginary part on its Y), as a polar plot's curve reads.
    int32_t step = 1;
    // Points [from, to) of the segment into out[0, to - from); a value that is not a finite number makes
    // a gap point. Whether every value was a finite number.
    bool Make(int64_t from, int64_t to, PVpointT* out) const;
    // Point k alone, as Make makes it, without Make's setting up: for readers that need a point here and
    // there.
    PVpointT At(int64_t k) const;
    // The block summary of points [from, to) (from a multiple of the block size) into out[0, ...) and
    // their X extent folded into minX and maxX, for a source whose X rises: each Y read once, each X
    // rounded once a block. False, with nothing folded, where a value is not a finite number or the X
    // does not rise.
    bool SummarizeRising(int64_t from, int64_t to, PVpointBlockT* out, int32_t& minX, int32_t& maxX) const;
};

class PVtraceSegmentC {
public:
    // Points per summary block, and the segment size from which point creation summarizes.
    static constexpr int64_t kBlockPoints = 16;
    static constexpr int64_t kSummarizeFrom = 4096;

    // An empty segment.
    PVtraceSegmentC();
    // A segment of exactly n point slots (zeroed until point creation writes them) and room for the
    // column records the size rule gives.
    explicit PVtraceSegmentC(int64_t n);
    // A segment of n slots in the given storage (reused when large enough) that the caller writes
    // completely before anything reads them, or empties.
    PVtraceSegmentC(int64_t n, PVpointVectorT&& storage);
    // Hands the point storage on for reuse; the segment is left without points.
    PVpointVectorT TakePoints() {
        blocksValid_ = false, stretchBoxesMade_ = false;
        source_.reset();
        count_ = 0;
        return std::move(points_);
    }
    // From now on the segment's n points are made from `source` whenever they are read (its storage is
    // handed back for reuse). Its summary, extent and gap count stay as written.
    PVpointVectorT KeepNoPoints(int64_t n, std::unique_ptr<PVpointSourceT> source) {
        count_ = n;
        stretchBoxesMade_ = false;
        source_ = std::move(source);
        PVpointVectorT storage = std::move(points_);
        points_ = PVpointVectorT();
        return storage;
    }
    // The segment keeps no points: ConstPoints makes and keeps them all, Window makes those asked for.
    bool MakesPoints() const { return source_ != nullptr; }
    // What the points are made from, or null.
    const PVpointSourceT* Source() const { return source_.get(); }
    // A pointer p with p[k] the segment's point k for every k in [from, to), to be read until the next
    // call with the same scratch: the segment's own points, or those of [from, to) made into `scratch`.
    const PVpointT* Window(int64_t from, int64_t to, PVpointVectorT& scratch) const;
    // The pointer p with p[from + k] == window[k]: a window of points read by the segment's own numbers.
    // The address is formed as an integer, since it lies before the window whenever `from` is above 0.
    static const PVpointT* IndexedFrom(const PVpointT* window, int64_t from) {
        return reinterpret_cast<const PVpointT*>(reinterpret_cast<uintptr_t>(window) -
                                                 uintptr_t(from) * sizeof(PVpointT));
    }
    // Points read a stretch at a time by the searches, which pass over a stretch whose summary blocks are
    // all too far to matter.
    static constexpr int64_t kStretchPoints = 4096;
    // Calls visit(pts, a, b) for the stretches [a, b) of the points [from, to) in turn (each ending at a
    // multiple of kStretchPoints, or at `to`), pts[k] being point k for every k in [a, b + overlap) within
    // the segment: its own points, or those made into `scratch` when it keeps none. A stretch is passed
    // over unread when farBox(box) answers true for its box (see StretchBoxes) or far(block index) for
    // each of its summary blocks; without a summary, none is. farBox must answer true only where far would
    // for every block inside the box. `visit` answers whether to go on.
    template <class FarBoxF, class FarF, class VisitF>
    void VisitStretches(int64_t from, int64_t to, int64_t overlap, PVpointVectorT& scratch, FarBoxF&& farBox,
                        FarF&& far, VisitF&& visit) const {
        const PVpointBlockT* boxes = StretchBoxes();
        for (int64_t a = from; a < to; a = (a / kStretchPoints + 1) * kStretchPoints) {
            const int64_t b = std::min(to, (a / kStretchPoints + 1) * kStretchPoints);
            if (boxes && farBox(boxes[a / kStretchPoints])) continue;
            bool near = !boxes;
            for (int64_t j = a / kBlockPoints; !near && j <= (b - 1) / kBlockPoints; ++j)
                near = !far(j);
            if (!near) continue;
            if (!visit(Window(a, std::min(b + overlap, Count()), scratch), a, b)) return;
        }
    }
    // The box of each stretch of kStretchPoints points and of the first summary block after it, so that
    // it also holds every line leaving the stretch; made from the summary when first asked for (by the
    // searches, on one thread), null without a summary.
    const PVpointBlockT* StretchBoxes() const;
    // The least pointDistance(k, point) over the points k in [from, to) of the summary block nearest by
    // boxDistance(box) (a bound below every distance of the box's points), or infinity: a search that
    // starts from it passes over the blocks farther than that at once, instead of only once its walk has
    // come near. Without a summary, infinity.
    template <class BoxDistanceF, class PointDistanceF>
    double NearestBlockBound(int64_t from, int64_t to, PVpointVectorT& scratch, BoxDistanceF&& boxDistance,
                             PointDistanceF&& pointDistance) const {
        const PVpointBlockT* boxes = StretchBoxes();
        const PVpointBlockT* blocks = Blocks();
        double bound = std::numeric_limits<double>::infinity();
        if (!boxes || from >= to) return bound;
        // Stretches nearest first; the blocks of a stretch farther than the nearest block found are not
        // looked at.
        std::vector<std::pair<double, int64_t>> order;
        for (int64_t t = from / kStretchPoints; t <= (to - 1) / kStretchPoints; ++t)
            order.emplace_back(boxDistance(boxes[t]), t);
        std::sort(order.begin(), order.end());
        double nearest = bound;
        int64_t block = -1;
        for (const auto& [d, t] : order) {
            if (!(d < nearest)) break;
            const int64_t j0 = std::max(t * kStretchPoints, from) / kBlockPoints;
            const int64_t j1 = (std::min((t + 1) * kStretchPoints, to) - 1) / kBlockPoints;
            for (int64_t j = j0; j <= j1; ++j)
                if (const double dj = boxDistance(blocks[j]); dj < nearest) nearest = dj, block = j;
        }
        if (block < 0) return bound;
        const int64_t a = std::max(block * kBlockPoints, from), b = std::min((block + 1) * kBlockPoints, to);
        const PVpointT* pts = Window(a, b, scratch);
        for (int64_t k = a; k < b; ++k)
            bound = std::min(bound, pointDistance(k, pts[k]));
        return bound;
    }
    // Point k (in range), made alone when the segment keeps no points.
    PVpointT PointAt(int64_t k) const {
        if (!source_) return points_[size_t(k)];
        PVpointT p;
        source_->Make(k, k + 1, &p);
        return p;
    }
    // Hands the summary storage on for reuse; the segment is left without a summary.
    PVpointBlockVectorT TakeBlocks() {
        blocksValid_ = false, stretchBoxesMade_ = false;
        return std::move(blocks_);
    }
    // Summary storage to write into at the next BlocksToWrite (kept when it is the larger).
    void GiveBlockStorage(PVpointBlockVectorT&& storage) {
        if (storage.capacity() > blocks_.capacity()) blocks_ = std::move(storage);
    }
    PVtraceSegmentC(const PVtraceSegmentC&) = delete;
    PVtraceSegmentC& operator=(const PVtraceSegmentC&) = delete;

    // Column records kept for n points: one per point up to 1024, one per four points up to 4096,
    // then a fixed 4096.
    static size_t ColumnHint(int64_t n);

    // Whether a move or line record to `next` after `last` (null: none) would repeat the pen's point, which
    // the lists leave out.
    static bool RepeatsPen(const PVopcodeRecT* last, const PVopcodeRecT& next) {
        auto moveOrLine = [](int32_t op) { return op == PVopMoveE || op == PVopLineE; };
        return last && moveOrLine(next.opcode) && moveOrLine(last->opcode) && last->x == next.x &&
               last->y == next.y;
    }
    // Drawing list appends; a move or line record repeating the last move or line point is dropped.
    void AppendLine(const PVpointT& p, int32_t opcode) { AppendTo(&PVtraceSegmentListsT::lines, p, opcode); }
    // Room for that many more line and symbol records and ink runs, taken at once.
    void ReserveMore(size_t lines, size_t symbols, size_t inkRuns);
    // Line records to each of `count` points in turn, as AppendLine adds them one by one (a polyline's
    // vertices in one call, not one call each).
    void AppendLines(const PVpointT* p, size_t count);
    void AppendSymbol(const PVpointT& p, int32_t opcode) {
        AppendTo(&PVtraceSegmentListsT::symbols, p, opcode);
    }
    void AppendAlternateSymbol(const PVpointT& p, int32_t opcode) {
        AppendTo(&PVtraceSegmentListsT::alternateSymbols, p, opcode);
    }
    void AppendColumn(const PVcolumnRecT& column) { columns_->push_back(column); }
    // Empties the lists and the column records and gives each room for the hint of the point count.
    void ResetOutputLists();
    // Points the segment at a cache entry's lists (null detaches it).
    void UseLists(PVtraceSegmentListsT* lists);
    PVtraceSegmentListsT* Lists() const { return lists_; }

    // Writing access drops the block summary: the points may change through it. Reading access to a
    // segment that makes its points makes them all, and keeps them, first.
    PVpointVectorT& Points() {
        if (source_) KeepPoints();
        blocksValid_ = false, stretchBoxesMade_ = false;
        return points_;
    }
    const PVpointVectorT& Points() const { return ConstPoints(); }
    const PVpointVectorT& ConstPoints() const {
        if (source_) KeepPoints();
        return points_;
    }

    // The extremes of every kBlockPoints points (the last block may be short), which lets decimation pass
    // over whole blocks that stay inside one cell column instead of reading their points: a redraw then
    // reads a few bytes per block. Made from the points as they are now; gone at the next writing access.
    void SummarizeBlocks();
    // Room for the summary of n points, written by point creation as it makes them; BlocksWritten then
    // takes it as the summary of the points as they are.
    PVpointBlockT* BlocksToWrite(int64_t n) {
        blocksValid_ = false, stretchBoxesMade_ = false;
        blocks_.resize(size_t((n + kBlockPoints - 1) / kBlockPoints));
        return blocks_.data();
    }
    void BlocksWritten() {
        blocksValid_ = int64_t(blocks_.size()) == (Count() + kBlockPoints - 1) / kBlockPoints;
        stretchBoxesMade_ = false;
    }
    // The summary, or null when there is none for the current points.
    const PVpointBlockT* Blocks() const { return blocksValid_ ? blocks_.data() : nullptr; }
    int64_t Count() const { return source_ ? count_ : int64_t(points_.size()); }
    // Point k is one that point creation made a gap point (false beyond the points).
    bool GapAt(int64_t k) const {
        return gapPoints > 0 && uint64_t(k) < uint64_t(Count()) && pvs_is_gap_point(ConstPoints()[size_t(k)]);
    }
    std::vector<PVcolumnRecT>& Columns() { return *columns_; }
    const std::vector<PVcolumnRecT>& Columns() const { return *columns_; }
    PVopcodeListT* LineList() const { return lists_ ? &lists_->lines : nullptr; }
    PVopcodeListT* SymbolList() const { return lists_ ? &lists_->symbols : nullptr; }
    PVopcodeListT* AlternateSymbolList() const { return lists_ ? &lists_->alternateSymbols : nullptr; }
    PVlabelListT* StringList() const { return lists_ ? &lists_->strings : nullptr; }
    PVpixelRunListT* InkRuns() const { return lists_ ? &lists_->inkRuns : nullptr; }

    // Recognises a closed segment of 4 to 1002 points as a circle (circle, centre, radius, sweep angle).
    void DetectCircle();

    int32_t minX = -1;
    int32_t maxX = -1;
    // Points that point creation made gap points; they take no part in the x extent.
    int64_t gapPoints = 0;
    int32_t leadIn = 0;
    int32_t leadOut = 0;
    int32_t circle = 0;
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double sweepAngle = 0;
    int32_t firstIndex = 0;
    int32_t history = 0;
    int32_t colour = 0;
    int32_t colourCached = 0;
    int32_t bucket = -1;
    int32_t sequenceIndex = -1;
    // The sweep is not shown: the searches pass over it unless asked to include hidden sweeps.
    int32_t hidden = 0;

private:
    // Appending needs a list: without a cache entry the segment keeps lists of its own.
    PVtraceSegmentListsT& EnsureLists();
    void AppendTo(PVopcodeListT PVtraceSegmentListsT::*list, const PVpointT& p, int32_t opcode);

    // Makes every point from the source into points_ and drops the source.
    void KeepPoints() const;

    mutable PVpointVectorT points_;
    // While set, the segment has count_ points, made from it when read.
    mutable std::unique_ptr<PVpointSourceT> source_;
    int64_t count_ = 0;
    PVpointBlockVectorT blocks_;
    bool blocksValid_ = false;
    // The stretch boxes, valid while stretchBoxesMade_ and the summary is.
    mutable PVpointBlockVectorT stretchBoxes_;
    mutable bool stretchBoxesMade_ = false;
    std::unique_ptr<std::vector<PVcolumnRecT>> columns_;
    PVtraceSegmentListsT* lists_ = nullptr;
    std::unique_ptr<PVtraceSegmentListsT> ownLists_;
};

// Moves the storage of the segments into the pool (large ones only) and drops the segments.
inline void pvs_recycle_segments(std::vector<std::unique_ptr<PVtraceSegmentC>>& segments,
                                 PVpointStoragePoolT& pool) {
    for (auto& s : segments) {
        if (PVpointVectorT points = s->TakePoints(); points.capacity() >= 4096) pool.points.push_back(std::move(points));
        PVpointBlockVectorT blocks = s->TakeBlocks();
        if (blocks.capacity() >= 4096 / PVtraceSegmentC::kBlockPoints)
            pool.blocks.push_back(std::move(blocks));
    }
    segments.clear();
}
