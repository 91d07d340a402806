// The ink map: its making, the inking of one line (walked in pixels here, in tiles by
// PVinkCoverageTiles.cpp), the filtering of a list against it and the cost estimates that decide whether
// a list is filtered at all.
#include "render/PVinkCoverageT.h"

#include "model/PVworkPartsT.h"
#include "plotdev/GThinLines.h"
#include "render/PVmonotoneRunsT.h"
#include "render/PVtileColumnMasksT.h"
#include "render/PVtraceSegmentC.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

PVinkCoverageT::PVinkCoverageT(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset, GrainE grain)
    : map_(mapper), shift_(int(grain)) {
    const int32_t left = std::min(region.left, region.right), right = std::max(region.left, region.right);
    const int32_t top = std::min(region.top, region.bottom), bottom = std::max(region.top, region.bottom);
    if (int64_t(right) - left <= 2 * int64_t(inset) || int64_t(bottom) - top <= 2 * int64_t(inset)) return;
    inner_ = PVrectT::Init(top + inset, left + inset, bottom - inset, right - inset);
    const PixT a = Device({inner_.left, inner_.top}), b = Device({inner_.right, inner_.bottom});
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    usable_ = SetPixels(x0, y0, int64_t(std::max(a.x, b.x)) - x0 + 1, int64_t(std::max(a.y, b.y)) - y0 + 1);
}

bool PVinkCoverageT::SetPixels(int32_t x0, int32_t y0, int64_t w, int64_t h) {
    // A plot larger than any screen is left alone rather than given a huge map.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    x0_ = x0;
    y0_ = y0;
    pw_ = int32_t(w);
    ph_ = int32_t(h);
    w_ = (pw_ + (1 << shift_) - 1) >> shift_;
    h_ = (ph_ + (1 << shift_) - 1) >> shift_;
    tw_ = (w_ + kTile - 1) / kTile;
    th_ = (h_ + kTile - 1) / kTile;
    stride_ = (size_t(w_) + 63) / 64;
    colWords_ = th_ + 1;
    if (shift_ > 0) masks_ = &PVtileColumnMasksT::Get();
    findEvery_ = std::max<int64_t>(4096, 4 * int64_t(tw_) * th_);
    return true;
}

// The map's words, made when the first line or point comes: a segment given a map may never use it.
void PVinkCoverageT::Allocate() {
    if (!bits_.empty()) return;
    bits_.assign(stride_ * size_t(th_) * kTile, 0);
    const int32_t tail = w_ % 64;
    for (int32_t y = 0; y < th_ * kTile; ++y) {
        uint64_t* row = bits_.data() + size_t(y) * stride_;
        if (y >= h_) std::fill_n(row, stride_, ~uint64_t(0));
        else if (tail) row[stride_ - 1] = ~uint64_t(0) << tail;
    }
    tileFull_.assign(size_t(tw_) * size_t(th_), 0);
    if (shift_ > 0) {
        // Cells are marked in the blocks' words; the rows are made from them when read.
        // The cells past the map in the last column and row of blocks are set, as the rows' are.
        blocks_.assign(size_t(tw_ + 2) * size_t(colWords_), 0);
        const int32_t lastColumns = w_ - (tw_ - 1) * kTile, lastRows = h_ - (th_ - 1) * kTile; // 1 .. kTile
        const uint64_t columnsPast = ((uint64_t(0xff) << lastColumns) & 0xff) * 0x0101010101010101u;
        const uint64_t rowsPast = lastRows == kTile ? 0 : ~uint64_t(0) << (lastRows * kTile);
        for (int32_t ty = 0; ty < th_; ++ty)
            blocks_[Block(tw_ - 1, ty)] |= columnsPast;
        for (int32_t tx = 0; tx < tw_; ++tx)
            blocks_[Block(tx, th_ - 1)] |= rowsPast;
    }
}

PVinkCoverageT::PixT PVinkCoverageT::Device(const PVpointT& p) const {
    if (!devX_.empty()) return {devX_[size_t(int64_t(p.x) - inner_.left)], devY_[size_t(int64_t(p.y) - inner_.top)]};
    const PVpointT d = map_.Device(p);
    return {d.x, d.y};
}

bool PVinkCoverageT::Candidate(const PVpointT& a, const PVpointT& b) const {
    auto in = [&](const PVpointT& p) {
        return p.x >= inner_.left && p.x <= inner_.right && p.y >= inner_.top && p.y <= inner_.bottom;
    };
    return in(a) && in(b);
}

// The pixels GThinLinesC::Line sets for the line from a to b (both inside the map), each set here.
bool PVinkCoverageT::Ink(PixT a, PixT b) {
    if (InSolid(a) & InSolid(b)) return false;
    // Which way a line lies and runs is a toss for a noise: the line is turned to run along its longer
    // axis, from its lower end, by selection rather than by branches the processor would mispredict.
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const bool flat = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t along = flat ? dx : dy, across = flat ? dy : dx;
    const bool back = along < 0;
    const int64_t dk = back ? -along : along, dm = back ? -across : across;
    const int64_t ax = back ? b.x : a.x, ay = back ? b.y : a.y, bx = back ? a.x : b.x, by = back ? a.y : b.y;
    a = {int32_t(ax), int32_t(ay)}, b = {int32_t(bx), int32_t(by)};
    const int64_t major0 = flat ? ax : ay, m0 = flat ? ay : ax;
    // The steps k0..k1 are walked in pixels or in tiles (a walk on its own, out of line, so that this
    // part stays small for the lines that walk a few steps past the solid rectangle).
    // The tiles' walks take the minor coordinate's fixed-point step, worked out once for both: 16
    // fractional bits rising, 32 otherwise (a line with no steps has none: dm is 0 too).
    const int64_t tileStep = shift_ == 0 ? 0 : dm * (int64_t(1) << (dm > 0 ? 16 : 32)) / (dk > 0 ? dk : 1);
    auto walk = [&](int64_t k0, int64_t k1) {
        if (k0 > k1) return false;
        if (shift_ > 0) return WalkTiles(flat, major0, m0, dm, tileStep, k0, k1) != 0;
        return WalkPixels(flat, major0, m0, dm, dk, k0, k1);
    };
    bool fresh;
    if (sx0_ > sx1_) {
        fresh = walk(0, dk);
    } else {
        // The steps inside the solid rectangle need no inking. Along the major axis they make one run:
        // those within its major range whose exact minor coordinate lies a pixel inside its minor range
        // are in it, as the walk's pixel is within a pixel of the exact line. Worked out in doubles and
        // narrowed by a step each way for their rounding; the steps near its edge are walked.
        const double majLo = flat ? sx0_ : sy0_, majHi = flat ? sx1_ : sy1_;
        const double minLo = (flat ? sy0_ : sx0_) + 1.0, minHi = (flat ? sy1_ : sx1_) - 1.0;
        const double fromLo = majLo - double(major0), toHi = majHi - double(major0);
        double lo = fromLo > 0.0 ? fromLo : 0.0, hi = toHi < double(dk) ? toHi : double(dk);
        if (dm != 0) {
            // The minor coordinate at step k is m0 + dm k / dk.
            const double perMinor = double(dk) / double(dm);
            const double ka = (minLo - double(m0)) * perMinor, kb = (minHi - double(m0)) * perMinor;
            lo = std::max(lo, std::min(ka, kb));
            hi = std::min(hi, std::max(ka, kb));
        } else if (double(m0) < minLo || double(m0) > minHi) {
            hi = lo - 1;
        }
        // Rounded by conversion (the values lie within a map's steps of 0), not by library calls.
        int64_t klo = 1, khi = 0;
        if (lo <= hi) {
            const int64_t l = int64_t(lo), h = int64_t(hi);
            klo = l + (double(l) < lo) + 1;
            khi = h - (double(h) > hi) - 1;
        }
        // The steps left at an end that lies far enough inside the rectangle need no walk either: the
        // walk's pixel at a step is within that many steps and a pixel of the end (a line from the
        // fringe into the rectangle would otherwise walk a step or two at its inner end, on its own).
        auto inside = [&](PixT p) {
            const int64_t l = int64_t(p.x) - sx0_, r = int64_t(sx1_) - p.x, t = int64_t(p.y) - sy0_, u = int64_t(sy1_) - p.y;
            const int64_t h = l < r ? l : r, v = t < u ? t : u;
            return h < v ? h : v;
        };
        if (klo > khi) fresh = walk(0, dk);
        else
            fresh = (inside(a) >= klo ? false : walk(0, klo - 1)) | (inside(b) >= dk - khi ? false : walk(khi + 1, dk));
    }
    // The solid rectangle is looked for again once lines have inked since, not after every line; and
    // once lines have walked past it since, though inking nothing: its edge may have filled meanwhile.
    // A search passes over every tile, so it comes the less often the more tiles there are; between
    // searches the rectangle is grown from its sides (a row or column of cells each), as late in the
    // filling the tiles round it fill faster than the searches come.
    sinceFound_ += fresh ? 4 : 1;
    sinceGrown_ += fresh ? 4 : 1;
    if (sinceFound_ >= findEvery_) FindSolidRect();
    else if (sinceGrown_ >= kGrowEvery) GrowSolid();
    return fresh;
}

bool PVinkCoverageT::WalkPixels(bool flat, int64_t major0, int64_t m0, int64_t dm, int64_t dk, int64_t k0, int64_t k1) {
    // Along a nearly level line the pixels of one word are gathered and set together: setting them one
    // by one would chain every step on the last one's store. Elsewhere the rows change too often for
    // the gathering's test to be foreseen.
    uint64_t fresh = 0;
    GThinStepT q(m0, dm, dk, k0);
    if (flat && 8 * std::llabs(dm) < dk) {
        uint64_t* word = nullptr;
        uint64_t gathered = 0;
        for (int64_t k = k0; k <= k1; ++k, q.Next()) {
            const uint32_t x = uint32_t(major0 + k - x0_);
            uint64_t* w = bits_.data() + size_t(q.q - y0_) * stride_ + (x >> 6);
            if (w != word) {
                if (word) fresh |= gathered & ~*word, *word |= gathered;
                word = w;
                gathered = 0;
            }
            gathered |= uint64_t(1) << (x & 63);
        }
        fresh |= gathered & ~*word;
        *word |= gathered;
    } else if (flat) {
        for (int64_t k = k0; k <= k1; ++k, q.Next()) {
            const uint32_t x = uint32_t(major0 + k - x0_);
            uint64_t& w = bits_[size_t(q.q - y0_) * stride_ + (x >> 6)];
            const uint64_t bit = uint64_t(1) << (x & 63);
            fresh |= bit & ~w;
            w |= bit;
        }
    } else {
        for (int64_t k = k0; k <= k1; ++k, q.Next()) {
            const uint32_t x = uint32_t(q.q - x0_);
            uint64_t& w = bits_[size_t(major0 + k - y0_) * stride_ + (x >> 6)];
            const uint64_t bit = uint64_t(1) << (x & 63);
            fresh |= bit & ~w;
            w |= bit;
        }
    }
    return fresh != 0;
}

void PVinkCoverageT::MakeTables(int64_t lines) {
    // Long lists look their pixels up in tables rather than mapping both ends of every line.
    const int64_t spanX = int64_t(inner_.right) - inner_.left + 1, spanY = int64_t(inner_.bottom) - inner_.top + 1;
    if (devX_.empty() && lines >= 2 * (int64_t(pw_) + ph_) && spanX <= (int64_t(1) << 22) &&
        spanY <= (int64_t(1) << 22)) {
        pvs_monotone_table(devY_, spanY, [&](int64_t i) { return map_.DeviceY(inner_.top + i); });
        pvs_monotone_table(devX_, spanX, [&](int64_t i) { return map_.DeviceX(inner_.left + i); });
    }
}

namespace {

// The entries [w0, w1] of a monotone table whose pixels lie in [lo, hi]; w0 > w1 when none do.
void tableSpan(const std::vector<int32_t>& dev, int32_t lo, int32_t hi, int64_t& w0, int64_t& w1) {
    w0 = 1, w1 = 0;
    if (dev.empty() || lo > hi) return;
    if (dev.front() <= dev.back()) {
        w0 = std::lower_bound(dev.begin(), dev.end(), lo) - dev.begin();
        w1 = std::upper_bound(dev.begin(), dev.end(), hi) - dev.begin() - 1;
    } else {
        w0 = std::lower_bound(dev.begin(), dev.end(), hi, std::greater<>()) - dev.begin();
        w1 = std::upper_bound(dev.begin(), dev.end(), lo, std::greater<>()) - dev.begin() - 1;
    }
}

} // namespace

int64_t PVinkCoverageT::InkPoints(const PVpointT* pts, int64_t i, int64_t count, const PVpointBlockT* blocks) {
    if (!usable_ || i <= 0 || i >= count || !Inner(pts[i - 1])) return i;
    Allocate();
    MakeTables(count - i);
    const uint32_t ix = uint32_t(inner_.left), iy = uint32_t(inner_.top);
    const uint32_t iw = uint32_t(inner_.right) - ix, ih = uint32_t(inner_.bottom) - iy;
    if (devX_.empty()) {
        PixT a = Device(pts[i - 1]);
        for (; i < count && Inner(pts[i]); ++i) {
            const PixT b = Device(pts[i]);
            AddToPointBox(a), AddToPointBox(b);
            ++seen_;
            if ((InSolid(a) && InSolid(b)) || !Ink(a, b)) ++dropped_;
            a = b;
        }
        return i;
    }
    // Most lines of a dense noise lie in the solid rectangle. Its world span on each axis (the tables
    // are monotone) settles them without looking a pixel up.
    const int32_t* devX = devX_.data();
    const int32_t* devY = devY_.data();
    uint32_t wx0 = 0, wxs = 0, wy0 = 0, wys = 0;
    int32_t spanFor[4] = {1, 0, 1, 0};
    auto solidSpan = [&] {
        if (spanFor[0] == sx0_ && spanFor[1] == sx1_ && spanFor[2] == sy0_ && spanFor[3] == sy1_) return;
        spanFor[0] = sx0_, spanFor[1] = sx1_, spanFor[2] = sy0_, spanFor[3] = sy1_;
        int64_t x0, x1, y0, y1;
        tableSpan(devX_, sx0_, sx1_, x0, x1);
        tableSpan(devY_, sy0_, sy1_, y0, y1);
        if (x0 > x1 || y0 > y1) x0 = y0 = UINT32_MAX, x1 = y1 = UINT32_MAX; // matches no entry
        wx0 = uint32_t(x0), wxs = uint32_t(x1 - x0), wy0 = uint32_t(y0), wys = uint32_t(y1 - y0);
    };
    spanFor[0] = sx0_ + 1; // not yet worked out
    solidSpan();
    auto solid = [&](uint32_t ox, uint32_t oy) { return (ox - wx0 <= wxs) & (oy - wy0 <= wys); };
    uint32_t ax = uint32_t(pts[i - 1].x) - ix, ay = uint32_t(pts[i - 1].y) - iy;
    uint32_t minX = ax, maxX = ax, minY = ay, maxY = ay;
    bool aSolid = solid(ax, ay);
    // In tiles, once the solid rectangle's shortcuts are past, a block is settled from its box (see
    // below); the point before the next one then lies somewhere in that box.
    const bool boxes = blocks && shift_ > 0;
    bool aInBox = false;
    uint32_t ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0;
    int64_t seen = 0, dropped = 0;
    for (; i < count; ++i) {
        // Past the rectangle's filling most points stay in it: eight at a time are settled together,
        // without a branch per point, as a point outside comes at no foreseeable place. They add nothing
        // to the points' box: the rectangle's pixels were inked by lines between points already in it
        // (to a tile's pixel, and a pixel for its ring), and a rectangle of whole blocks is far too wide
        // for the box to matter.
        // Where the segment has its blocks' extremes, a block lying in the rectangle is passed over from
        // them, its points unread (a gap's extremes lie far outside).
        constexpr int kBunch = 8, kAheadBlocks = 16;
        constexpr int64_t kBlock = PVtraceSegmentC::kBlockPoints;
        const int64_t from = i;
        while (aSolid) {
            if (blocks && i % kBlock == 0 && i + kBlock <= count) {
                const PVpointBlockT& b = blocks[i / kBlock];
                // The points of a block further on that will be read are fetched now: the blocks
                // passed over leave gaps in the reading that the processor's own fetching ahead
                // does not follow. (A block to be passed over fetches the points at hand instead:
                // no branch to mispredict.)
                if (const int64_t ahead = i + kAheadBlocks * kBlock; ahead + kBlock <= count) {
                    const PVpointBlockT& f = blocks[ahead / kBlock];
                    // Bit 63 of a difference is the borrow of the span's test: set for a point outside.
                    auto outside = [&](int32_t x, int32_t y) {
                        return (uint64_t(wxs) - (uint32_t(x) - ix - wx0)) | (uint64_t(wys) - (uint32_t(y) - iy - wy0));
                    };
                    const uint64_t read = (outside(f.minX, f.minY) | outside(f.maxX, f.maxY)) >> 63;
                    const PVpointT* const at = pts + i + ((ahead - i) & -int64_t(read));
                    __builtin_prefetch(at), __builtin_prefetch(at + kBlock - 1);
                }
                if (solid(uint32_t(b.minX) - ix, uint32_t(b.minY) - iy) & solid(uint32_t(b.maxX) - ix, uint32_t(b.maxY) - iy)) {
                    seen += kBlock, dropped += kBlock;
                    i += kBlock;
                    continue;
                }
            }
            // Eight points, or fewer up to the next block's start, so that the blocks stay in step.
            const int n = blocks ? int(std::min<int64_t>(kBunch, kBlock - i % kBlock)) : kBunch;
            if (i + n > count) break;
            unsigned in = 0;
            for (int k = 0; k < n; ++k)
                in |= unsigned(solid(uint32_t(pts[i + k].x) - ix, uint32_t(pts[i + k].y) - iy)) << k;
            // The points before the first outside are passed over too, so that none is looked at twice.
            const int lead = std::countr_one(in);
            seen += lead, dropped += lead;
            i += lead;
            if (lead < n) break;
        }
        if (i != from) ax = uint32_t(pts[i - 1].x) - ix, ay = uint32_t(pts[i - 1].y) - iy, aInBox = false;
        if (i >= count) break;
        if (boxes && i % kBlock == 0 && i + kBlock <= count) {
            // A noise sweeps its band slowly: its points hover at the edge of what it has inked so far,
            // and most of their lines ink nothing new, yet each is walked to learn that. A block whose
            // box, with the point before it, lies on marked cells is passed over (its lines lie in that
            // box); another is inked now only every kSeedEvery blocks and otherwise put off until the
            // points have gone by (InkDeferred), by when the ink behind them mostly covers its box. A
            // line marks the same cells whenever it comes.
            const PVpointBlockT& b = blocks[i / kBlock];
            const uint32_t x0 = uint32_t(b.minX) - ix, x1 = uint32_t(b.maxX) - ix;
            const uint32_t y0 = uint32_t(b.minY) - iy, y1 = uint32_t(b.maxY) - iy;
            if ((x0 <= iw) & (x1 <= iw) & (y0 <= ih) & (y1 <= ih)) {
                const uint32_t ux0 = std::min(x0, aInBox ? ax0 : ax), ux1 = std::max(x1, aInBox ? ax1 : ax);
                const uint32_t uy0 = std::min(y0, aInBox ? ay0 : ay), uy1 = std::max(y1, aInBox ? ay1 : ay);
                // A box too large to be looked at (a noise over the whole plot, whose points the solid
                // rectangle settles) goes on as ever.
                const BoxE box = BoxMarked(devX[ux0], devY[uy0], devX[ux1], devY[uy1]);
                const bool marked = box == kBoxMarked;
                if (marked || (box == kBoxOpen && (i / kBlock) % kSeedEvery != 0)) {
                    if (!marked) deferred_.push_back({pts + i, &b});
                    else seen += kBlock, dropped += kBlock;
                    minX = std::min(minX, x0), maxX = std::max(maxX, x1);
                    minY = std::min(minY, y0), maxY = std::max(maxY, y1);
                    ax0 = x0, ax1 = x1, ay0 = y0, ay1 = y1;
                    aInBox = true;
                    aSolid = false;
                    i += kBlock - 1;
                    continue;
                }
            }
        }
        if (aInBox) ax = uint32_t(pts[i - 1].x) - ix, ay = uint32_t(pts[i - 1].y) - iy, aInBox = false;
        const PVpointT p = pts[i];
        const uint32_t bx = uint32_t(p.x) - ix, by = uint32_t(p.y) - iy;
        if (!((bx <= iw) & (by <= ih))) break;
        minX = std::min(minX, bx), maxX = std::max(maxX, bx);
        minY = std::min(minY, by), maxY = std::max(maxY, by);
        ++seen;
        bool bSolid = solid(bx, by);
        if (aSolid & bSolid) {
            ++dropped;
        } else {
            if (!Ink({devX[ax], devY[ay]}, {devX[bx], devY[by]})) ++dropped;
            solidSpan(); // the line may have grown it
            bSolid = solid(bx, by);
        }
        ax = bx, ay = by, aSolid = bSolid;
    }
    seen_ += seen, dropped_ += dropped;
    AddToPointBox({devX[minX], devY[minY]}), AddToPointBox({devX[maxX], devY[maxY]});
    return i;
}

void PVinkCoverageT::InkDeferred() {
    if (deferred_.empty()) return;
    const uint32_t ix = uint32_t(inner_.left), iy = uint32_t(inner_.top);
    constexpr int64_t kBlock = PVtraceSegmentC::kBlockPoints;
    for (const DeferredT& d : deferred_) {
        const PVpointT* const p = d.points;
        // The block's box with the point before it: only that point is read.
        const uint32_t px0 = uint32_t(p[-1].x) - ix, py0 = uint32_t(p[-1].y) - iy;
        const uint32_t x0 = std::min(px0, uint32_t(d.box->minX) - ix), x1 = std::max(px0, uint32_t(d.box->maxX) - ix);
        const uint32_t y0 = std::min(py0, uint32_t(d.box->minY) - iy), y1 = std::max(py0, uint32_t(d.box->maxY) - iy);
        seen_ += kBlock;
        if (BoxMarked(devX_[x0], devY_[y0], devX_[x1], devY_[y1]) == kBoxMarked) {
            dropped_ += kBlock;
            continue;
        }
        // Its lines one by one, each passed over when its own box is marked.
        uint32_t px = px0, py = py0;
        for (int64_t k = 0; k < kBlock; ++k) {
            const uint32_t qx = uint32_t(p[k].x) - ix, qy = uint32_t(p[k].y) - iy;
            const PixT a = {devX_[px], devY_[py]}, b = {devX_[qx], devY_[qy]};
            if (BoxMarked(a.x, a.y, b.x, b.y) == kBoxMarked || !Ink(a, b)) ++dropped_;
            px = qx, py = qy;
        }
    }
    deferred_.clear();
}

void PVinkCoverageT::AddToPointBox(PixT p) {
    if (pointBox_.left > pointBox_.right) {
        pointBox_ = PVrectT::Init(p.y, p.x, p.y, p.x);
        return;
    }
    pointBox_ = PVrectT::Init(std::min(pointBox_.top, p.y), std::min(pointBox_.left, p.x),
                              std::max(pointBox_.bottom, p.y), std::max(pointBox_.right, p.x));
}

void PVinkCoverageT::Filter(PVopcodeListT& list) {
    // Tiles are painted, not just counted: without runs their lines must stay.
    if (shift_ == 0) Run(list, nullptr);
}

void PVinkCoverageT::Filter(PVopcodeListT& list, PVpixelRunListT& runs) { Run(list, &runs); }

void PVinkCoverageT::Run(PVopcodeListT& list, PVpixelRunListT* runs) {
    if (!usable_) return;
    Allocate();
    InkDeferred();
    MakeTables(int64_t(list.size()));
    // Envelopes change how the clipper goes on after them: such a list keeps its border lines.
    const bool edges = edges_ && runs && std::none_of(list.begin(), list.end(), [](const PVopcodeRecT& r) {
                           return r.opcode == PVopPolygonVertexE || r.opcode == PVopPolygonCloseE;
                       });
    if (!edges) {
        list.resize(RunRange(list, 0, list.size(), runs != nullptr, false));
    } else {
        SeedRuns(*runs);
        // The lines at the border are looked at in parts side by side, each from a move, on a map of its
        // own that starts from the runs'. A part keeps the few lines that ink its stretches of the border
        // first, whatever the others keep; the maps are joined after. Several parts a processor: the
        // parts differ in cost (a line settled by its bound against one replayed through the clipper).
        const size_t n = list.size();
        const int parts = PVworkPartsT::Count(int64_t(n), kEdgePartRecords, 4);
        const std::vector<size_t> starts = pvs_runs_from_moves(list.data(), n, parts);
        std::vector<size_t> ends(size_t(parts), 0);
        std::vector<PVinkCoverageT> maps(size_t(std::max(parts - 1, 0)), *this);
        PVworkPartsT::Run(parts, [&](int k) {
            PVinkCoverageT& map = k == 0 ? *this : maps[size_t(k) - 1];
            ends[size_t(k)] = map.RunRange(list, starts[size_t(k)], starts[size_t(k) + 1], true, true);
        });
        // The lines a part kept after putting them off come after its others (see RunRange): the parts
        // are then joined into a new list (short by now: most lines at the border are dropped), copied
        // back so that the list keeps its memory for the next drawing (fresh, the tens of megabytes of a
        // zoom's decimation would be faulted in again).
        auto tail = [&](int k) -> const PVopcodeListT& { return (k == 0 ? *this : maps[size_t(k) - 1]).edgeTail_; };
        bool tails = false;
        for (int k = 0; k < parts; ++k)
            tails |= !tail(k).empty();
        if (tails) {
            PVopcodeListT joined;
            for (int k = 0; k < parts; ++k) {
                joined.insert(joined.end(), list.begin() + ptrdiff_t(starts[size_t(k)]),
                              list.begin() + ptrdiff_t(ends[size_t(k)]));
                joined.insert(joined.end(), tail(k).begin(), tail(k).end());
            }
            list.assign(joined.begin(), joined.end());
        } else {
            size_t out = ends[0];
            for (int k = 1; k < parts; ++k)
                for (size_t i = starts[size_t(k)]; i < ends[size_t(k)]; ++i)
                    list[out++] = list[i];
            list.resize(out);
        }
        edgeTail_.clear();
        for (int k = 1; k < parts; ++k) {
            const PVinkCoverageT& map = maps[size_t(k) - 1];
            for (size_t w = 0; w < bits_.size(); ++w)
                bits_[w] |= map.bits_[w];
            seen_ += map.seen_, dropped_ += map.dropped_;
        }
    }
    SyncRows();
    if (runs) TakeRuns(*runs);
}

size_t PVinkCoverageT::RunRange(PVopcodeListT& list, size_t from, size_t to, bool toRuns, bool edges) {
    size_t out = from;
    struct PutOffT {
        PVpointT a, b;
        PVopcodeRecT rec;
    };
    std::vector<PutOffT> putOff;
    int64_t edgeMisses = 0;
    const std::vector<size_t> primed = edges ? PrimeEdges(list, from, to) : std::vector<size_t>{};
    size_t nextPrimed = 0;
    PVpointT pen{};
    PixT penPix{};
    bool penKnown = false; // penPix is the pen's pixel
    bool lifted = false;   // the pen is not where the list last left it: a kept line needs a move first
    for (size_t i = from; i < to; ++i) {
        const PVopcodeRecT rec = list[i];
        const PVpointT b{rec.x, rec.y};
        if (rec.opcode == PVopMoveE) {
            pen = b;
            penKnown = false;
            lifted = true;
            continue;
        }
        if (rec.opcode != PVopLineE) {
            list[out++] = rec;
            continue;
        }
        const PVpointT a = pen;
        pen = b;
        if (nextPrimed < primed.size() && primed[nextPrimed] == i) {
            ++nextPrimed;
            penKnown = false;
            lifted = true;
            continue;
        }
        if (Candidate(a, b)) {
            ++seen_;
            const PixT pa = penKnown ? penPix : Device(a), pb = Device(b);
            penPix = pb;
            penKnown = true;
            const bool fresh = Ink(pa, pb);
            if (!fresh) ++dropped_;
            if (!fresh || toRuns) {
                lifted = true;
                continue;
            }
        } else {
            penKnown = false;
            if (edges) {
                ++seen_;
                // As with the blocks of points: a part crosses its stretch of the border slowly, and a
                // line whose bound fails for pixels the lines after it will ink is put off, but for one
                // in kSeedEvery, and looked at again after the others, on its own after a move.
                const bool covered = EdgeCovered(a, b, lifted);
                if (!covered && ++edgeMisses % kSeedEvery != 0) {
                    putOff.push_back({a, b, rec});
                    lifted = true;
                    continue;
                }
                if (covered || !InkEdge(a, b, lifted)) {
                    ++dropped_;
                    lifted = true;
                    continue;
                }
            }
        }
        if (lifted) list[out++] = {a.x, a.y, PVopMoveE};
        lifted = false;
        list[out++] = rec;
    }
    for (const PutOffT& p : putOff) {
        if (EdgeCovered(p.a, p.b, true) || !InkEdge(p.a, p.b, true)) {
            ++dropped_;
            continue;
        }
        edgeTail_.push_back({p.a.x, p.a.y, PVopMoveE});
        edgeTail_.push_back(p.rec);
    }
    return out;
}

std::vector<size_t> PVinkCoverageT::PrimeEdges(const PVopcodeListT& list, size_t from, size_t to) {
    std::vector<size_t> primed;
    PVpointT pen{};
    int64_t edgeLines = 0;
    for (size_t i = from; i < to; ++i) {
        const PVopcodeRecT& rec = list[i];
        const PVpointT b{rec.x, rec.y};
        if (rec.opcode == PVopMoveE) pen = b;
        if (rec.opcode != PVopLineE) continue;
        const PVpointT a = pen;
        pen = b;
        if (Candidate(a, b) || ++edgeLines % kPrimeEvery != 0) continue;
        primed.push_back(i);
        ++seen_;
        if (EdgeCovered(a, b, true) || !InkEdge(a, b, true)) {
            ++dropped_;
            continue;
        }
        edgeTail_.push_back({a.x, a.y, PVopMoveE});
        edgeTail_.push_back(rec);
    }
    return primed;
}

double PVinkCoverageT::PlotPixels(const PVcellMapperT& mapper, const PVrectT& region) {
    const PVpointT a = mapper.Device({region.left, region.top}), b = mapper.Device({region.right, region.bottom});
    return (std::abs(double(b.x) - a.x) + 1) * (std::abs(double(b.y) - a.y) + 1);
}

namespace {

// An estimate of cost, made on every drawing of a list: lengths from the world by the mapping's scale (it
// is linear) rather than each end mapped, and of a long list only evenly spaced lines, their sum scaled
// up. `line(i, from, to)` gives the line ending at i, or false.
constexpr size_t kSamples = 1024;

template <class LineF> double writesOf(size_t count, const PVcellMapperT& mapper, LineF line) {
    const double kx = std::abs(double(mapper.zoom) * (mapper.hasDevice ? mapper.sx : 1));
    const double ky = std::abs(double(mapper.zoom) * (mapper.hasDevice ? mapper.sy : 1));
    const size_t every = std::max<size_t>(1, count / kSamples);
    double written = 0;
    PVpointT from{}, to{};
    for (size_t i = 1; i < count; i += every)
        if (line(i, from, to))
            written += std::max(std::abs(double(to.x) - from.x) * kx, std::abs(double(to.y) - from.y) * ky) + 1;
    return written * double(every);
}

} // namespace

double PVinkCoverageT::Writes(const PVopcodeListT& lines, const PVcellMapperT& mapper) {
    return writesOf(lines.size(), mapper, [&](size_t i, PVpointT& from, PVpointT& to) {
        const PVopcodeRecT& a = lines[i - 1];
        const PVopcodeRecT& b = lines[i];
        if (b.opcode != PVopLineE || (a.opcode != PVopLineE && a.opcode != PVopMoveE)) return false;
        from = {a.x, a.y}, to = {b.x, b.y};
        return true;
    });
}

double PVinkCoverageT::Writes(const std::vector<PVpointT>& polyline, const PVcellMapperT& mapper) {
    return writesOf(polyline.size(), mapper, [&](size_t i, PVpointT& from, PVpointT& to) {
        from = polyline[i - 1], to = polyline[i];
        return true;
    });
}

bool PVinkCoverageT::Covers(const PVopcodeListT& lines, const PVcellMapperT& mapper, const PVrectT& region,
                            double cover) {
    return Writes(lines, mapper) >= cover * PlotPixels(mapper, region);
}

bool PVinkCoverageT::InkList(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset,
                             PVopcodeListT& lines, PVpixelRunListT& runs,
                             const PVtraceRegionClipperC* edges) {
    if (lines.size() >= kWorthFrom) {
        PVinkCoverageT map(mapper, region, inset);
        if (edges) map.FilterEdgesClippedBy(*edges);
        map.Filter(lines, runs);
        return true;
    }
    if (!Covers(lines, mapper, region, kTilesFromCover)) return false;
    PVinkCoverageT(mapper, region, inset, kTiles).Filter(lines, runs);
    return true;
}
