#include "trace/PVinkCoverageT.h"

#include "plotdev/GThinLines.h"
#include "trace/PVmonotoneRunsT.h"
#include "trace/PVtileColumnMasksT.h"
#include "trace/PVtraceSegmentC.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The bits sh .. 7 of every byte, for sh = 0 .. 8.
constexpr uint64_t kBytesFrom[9] = {
    0xffffffffffffffffu, 0xfefefefefefefefeu, 0xfcfcfcfcfcfcfcfcu, 0xf8f8f8f8f8f8f8f8u, 0xf0f0f0f0f0f0f0f0u,
    0xe0e0e0e0e0e0e0e0u, 0xc0c0c0c0c0c0c0c0u, 0x8080808080808080u, 0,
};

// t[i] = f(i) for a monotone f, a few mappings per device pixel.
template <class F> void fillMonotone(std::vector<int32_t>& t, int64_t n, F f) {
    t.resize(size_t(n));
    pvs_monotone_runs(0, n - 1, f, [&](int64_t first, int64_t last, int32_t v) {
        std::fill(t.begin() + first, t.begin() + last + 1, v);
    });
}

} // namespace

PVinkCoverageT::PVinkCoverageT(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset, GrainE grain)
    : map_(mapper), shift_(int(grain)) {
    const int32_t left = std::min(region.left, region.right), right = std::max(region.left, region.right);
    const int32_t top = std::min(region.top, region.bottom), bottom = std::max(region.top, region.bottom);
    if (int64_t(right) - left <= 2 * int64_t(inset) || int64_t(bottom) - top <= 2 * int64_t(inset)) return;
    inner_ = PVrectT::Init(top + inset, left + inset, bottom - inset, right - inset);
    const PixT a = Device({inner_.left, inner_.top}), b = Device({inner_.right, inner_.bottom});
    x0_ = std::min(a.x, b.x);
    y0_ = std::min(a.y, b.y);
    const int64_t w = int64_t(std::max(a.x, b.x)) - x0_ + 1, h = int64_t(std::max(a.y, b.y)) - y0_ + 1;
    // A plot larger than any screen is left alone rather than given a huge map.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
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
    usable_ = true;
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

uint64_t PVinkCoverageT::WalkTiles(bool flat, int64_t major0, int64_t m0, int64_t dm, int64_t step, int64_t k0,
                                   int64_t k1) {
    const bool rising = dm > 0;
    // Most walks once the solid rectangle is large are the few steps of a line's end outside it.
    if (k1 - k0 < (int64_t(1) << (int(kTiles) + 3)) - 1) {
        if (flat) return rising ? WalkFewT<true, true>(major0, m0, step, k0, k1) : WalkFewT<true, false>(major0, m0, step, k0, k1);
        return rising ? WalkFewT<false, true>(major0, m0, step, k0, k1) : WalkFewT<false, false>(major0, m0, step, k0, k1);
    }
    if (flat) return rising ? WalkTilesT<true, true>(major0, m0, step, k0, k1) : WalkTilesT<true, false>(major0, m0, step, k0, k1);
    return rising ? WalkTilesT<false, true>(major0, m0, step, k0, k1) : WalkTilesT<false, false>(major0, m0, step, k0, k1);
}

namespace {

constexpr int kTileBits = 3, kTileShift = int(PVinkCoverageT::kTiles), kBlockShift = kTileShift + kTileBits;
constexpr int64_t kBlockSteps = int64_t(1) << kBlockShift; // a block column's steps along the major axis

// A column's mask (PVtileColumnMasksT.h) with its first tile in row cellA: row 0 of a rising line's mask
// is the column's first tile row, row 7 of a falling one's; shifted to its place in the two blocks (the
// lower first) it can reach.
template <bool kFlat, bool kRising> inline void placeMask(uint64_t mask, int64_t cellA, uint64_t& low, uint64_t& high) {
    const int sh = int(cellA & 7) + (kRising ? 0 : 1); // 0 .. 8
    if constexpr (kFlat) {
        // Rows of eight bits: by whole rows, split at the blocks' boundary (a shift of 64 is not
        // defined: a rising line's sh is 0 .. 7, a falling one's 1 .. 8, so one side of each is
        // shifted a bit first).
        if constexpr (kRising) {
            low = mask << (8 * sh);
            high = (mask >> 1) >> (63 - 8 * sh);
        } else {
            low = (mask << 1) << (8 * sh - 1);
            high = mask >> (64 - 8 * sh);
        }
    } else {
        // Each byte is a row across the minor axis: its bits move up within it, those past it to the
        // next block's byte.
        low = (mask << sh) & kBytesFrom[sh];
        high = (mask >> (8 - sh)) & ~kBytesFrom[sh];
    }
}

} // namespace

inline uint64_t PVinkCoverageT::WalkColumn(bool flat, bool rising, int64_t p, int64_t g, int64_t step, int64_t n) {
    // Every second step from the first and the last mark their cell; the steps between lie next to a
    // marked one. The marks are gathered in registers, as the bits of the two blocks the column can
    // cross (the minor coordinate's block at its start and the next one it moves towards), and stored
    // once per block: the map is a word per block, and a block is full when its word is. Through full
    // blocks nothing is marked: the column's steps lie in the blocks of its first and last.
    // The line's kind comes as values, constants where the walks inline this.
    const int tileFrac = (rising ? 16 : 32) + kTileShift;
    uint64_t* const blocks = blocks_.data() + Block(0, 0);
    const int64_t minorStride = flat ? 1 : colWords_, majorStride = flat ? colWords_ : 1;
    const int64_t cellA = g >> tileFrac, cellB = (g + (n - 1) * step) >> tileFrac;
    const int64_t minorBlock = cellA >> kTileBits;
    const int64_t start = minorBlock * minorStride + (p >> kBlockShift) * majorStride;
    // The column reaches the next block along the minor axis when rising, the one before otherwise.
    const int64_t last = (cellB >> kTileBits) == minorBlock ? start : start + (rising ? minorStride : -minorStride);
    if ((blocks[start] & blocks[last]) == ~uint64_t(0)) return 0;
    const int64_t lowBlock = rising ? start : start - minorStride;
    const int64_t lowCell = (rising ? minorBlock : minorBlock - 1) << kTileBits;
    // A cell's bit: kTile (its row) + its column, of the major and minor axis as the line lies.
    const int majorShift = flat ? 0 : kTileBits, minorShift = flat ? kTileBits : 0;
    uint64_t low = 0, high = 0;
    auto put = [&](int64_t c, int64_t cell) {
        const int64_t t = cell - lowCell; // 0 .. 2 kTile - 1
        const uint64_t bit = uint64_t(1) << ((c << majorShift) + ((t & (kTile - 1)) << minorShift));
        const bool upper = t >= kTile;
        low |= upper ? 0 : bit;
        high |= upper ? bit : 0;
    };
    int64_t c = (p >> kTileShift) & (kTile - 1);
    for (int64_t s = 0; s < n; s += 2, ++c, g += 2 * step)
        put(c, g >> tileFrac);
    put(((p + n - 1) >> kTileShift) & (kTile - 1), cellB);
    // Both blocks are written, one perhaps with nothing: past the map's edge lie guard words.
    const uint64_t va = blocks[lowBlock], vb = blocks[lowBlock + minorStride];
    blocks[lowBlock] = va | low;
    blocks[lowBlock + minorStride] = vb | high;
    return (low & ~va) | (high & ~vb);
}

template <bool kFlat, bool kRising>
uint64_t PVinkCoverageT::WalkTilesT(int64_t major0, int64_t m0, int64_t step, int64_t k0, int64_t k1) {
    // The line's block columns (16 steps from a block's edge along the major axis) one by one: a whole
    // column takes its cells from a table where that settles them (PVtileColumnMasksT.h), put into the
    // two blocks it can reach without a branch; the first and last columns, which the line covers in
    // part, and a whole one the table leaves open, are walked (WalkColumn).
    // The minor coordinate is a fixed-point value from the map's corner: the thin-line writer's own
    // 16.16 walk for rising lines; for the others m0 + dm k / dk rounded down, which 32 fractional bits
    // with the step rounded up give exactly (the excess stays under 2^-18 over the 2^14 steps a map
    // allows, less than the 1 / dk by which the quotient's fraction falls short of a whole).
    // The line's kind is in the type: each column is then a few register operations.
    static_assert(1 << kTileBits == kTile && kTile * kTile == 64);
    constexpr int kFrac = kRising ? 16 : 32, kTileFrac = kFrac + kTileShift;
    const int64_t majorOrigin = kFlat ? x0_ : y0_, minorOrigin = kFlat ? y0_ : x0_;
    // At step k0: the rising walk starts half a step in.
    int64_t g = kRising ? ((m0 - minorOrigin) << 16) + k0 * step + step / 2 : ((m0 - minorOrigin) << 32) + k0 * step;
    int64_t p = major0 + k0 - majorOrigin, left = k1 - k0 + 1; // the major pixel of the step at g
    uint64_t fresh = 0;
    if ((p & (kBlockSteps - 1)) != 0 || left < kBlockSteps) {
        const int64_t n = std::min(kBlockSteps - (p & (kBlockSteps - 1)), left);
        fresh = WalkColumn(kFlat, kRising, p, g, step, n);
        p += n, g += n * step, left -= n;
    }
    // The whole columns. The blocks are stored column by column, so that a block column's tile rows
    // are bytes one after another: a level line's mask (a byte per tile row) is put in place with one
    // word written at its first row's byte, wherever the blocks' boundary falls. An upright line's
    // mask is shifted into the two blocks side by side it can reach; past the map's edges lie guard
    // words, so that both are written even when one takes nothing.
    uint64_t* const blocks = blocks_.data() + Block(0, 0);
    unsigned char* const rows = reinterpret_cast<unsigned char*>(blocks);
    const uint64_t* const level = masks_->Level<kFlat, kRising>(step);
    const int64_t advance = kBlockSteps * step;
    const int64_t words = colWords_; // held here: the blocks' stores could otherwise change it
    int64_t majorBlock = p >> kBlockShift;
    for (int64_t columns = left >> kBlockShift; columns > 0; --columns, ++majorBlock, p += kBlockSteps, g += advance) {
        const uint64_t mask = level[PVtileColumnMasksT::Entry<kRising>(g)];
        if (mask == 0) [[unlikely]] {
            fresh |= WalkColumn(kFlat, kRising, p, g, step, kBlockSteps);
            continue;
        }
        const int64_t cellA = g >> kTileFrac;
        if constexpr (kFlat) {
            unsigned char* const at = rows + (majorBlock * words << 3) + cellA - (kRising ? 0 : kTile - 1);
            uint64_t v;
            std::memcpy(&v, at, sizeof v);
            fresh |= mask & ~v;
            v |= mask;
            std::memcpy(at, &v, sizeof v);
        } else {
            const int64_t a = ((cellA >> kTileBits) - (kRising ? 0 : 1)) * words + majorBlock;
            uint64_t low, high;
            placeMask<kFlat, kRising>(mask, cellA, low, high);
            const uint64_t va = blocks[a], vb = blocks[a + words];
            blocks[a] = va | low;
            blocks[a + words] = vb | high;
            fresh |= (low & ~va) | (high & ~vb);
        }
    }
    left &= kBlockSteps - 1;
    if (left > 0) fresh |= WalkColumn(kFlat, kRising, p, g, step, left);
    return fresh;
}

inline uint64_t PVinkCoverageT::WalkFew(bool flat, bool rising, int64_t major0, int64_t m0, int64_t step, int64_t k0,
                                        int64_t k1) {
    // Too few steps for a whole block column: the one or two columns they cross walked as the long
    // walk's first and last are. The steps lie in the box of the first's and the last's blocks (two
    // each way at most): when those are full, nothing is walked.
    const int frac = rising ? 16 : 32, tileFrac = frac + kTileShift;
    const int64_t majorOrigin = flat ? x0_ : y0_, minorOrigin = flat ? y0_ : x0_;
    // At step k0: the rising walk starts half a step in.
    const int64_t g0 = ((m0 - minorOrigin) << frac) + k0 * step + (rising ? step / 2 : 0);
    const uint64_t* const blocks = blocks_.data() + Block(0, 0);
    const int64_t minorStride = flat ? 1 : colWords_, majorStride = flat ? colWords_ : 1;
    const int64_t majorFirst = major0 + k0 - majorOrigin;
    auto blockAt = [&](int64_t major, int64_t g) {
        return blocks[(major >> kBlockShift) * majorStride + (g >> (tileFrac + kTileBits)) * minorStride];
    };
    {
        const int64_t majorLast = majorFirst + (k1 - k0), gLast = g0 + (k1 - k0) * step;
        if ((blockAt(majorFirst, g0) & blockAt(majorLast, gLast) & blockAt(majorFirst, gLast) & blockAt(majorLast, g0)) ==
            ~uint64_t(0))
            return 0;
    }
    uint64_t fresh = 0;
    for (int64_t p = majorFirst, g = g0, left = k1 - k0 + 1; left > 0;) {
        const int64_t n = std::min(kBlockSteps - (p & (kBlockSteps - 1)), left);
        fresh |= WalkColumn(flat, rising, p, g, step, n);
        p += n, g += n * step, left -= n;
    }
    return fresh;
}

template <bool kFlat, bool kRising>
uint64_t PVinkCoverageT::WalkFewT(int64_t major0, int64_t m0, int64_t step, int64_t k0, int64_t k1) {
    return WalkFew(kFlat, kRising, major0, m0, step, k0, k1);
}

namespace {

// Eight words of eight bytes turned about their diagonal: byte j of word r becomes byte r of word j.
// Three rounds of swaps, of bytes, pairs of bytes and halves, between words 1, 2 and 4 apart.
template <int kBits, uint64_t kKeep> inline void swapBytes(uint64_t& a, uint64_t& b) {
    const uint64_t t = ((a >> kBits) ^ b) & kKeep;
    b ^= t;
    a ^= t << kBits;
}
inline void transposeBytes(uint64_t (&w)[8]) {
    constexpr uint64_t k1 = 0x00ff00ff00ff00ffu, k2 = 0x0000ffff0000ffffu, k4 = 0x00000000ffffffffu;
    swapBytes<8, k1>(w[0], w[1]), swapBytes<8, k1>(w[2], w[3]), swapBytes<8, k1>(w[4], w[5]), swapBytes<8, k1>(w[6], w[7]);
    swapBytes<16, k2>(w[0], w[2]), swapBytes<16, k2>(w[1], w[3]), swapBytes<16, k2>(w[4], w[6]), swapBytes<16, k2>(w[5], w[7]);
    swapBytes<32, k4>(w[0], w[4]), swapBytes<32, k4>(w[1], w[5]), swapBytes<32, k4>(w[2], w[6]), swapBytes<32, k4>(w[3], w[7]);
}

} // namespace

void PVinkCoverageT::SyncRows() {
    if (blocks_.empty()) return;
    // The eight blocks under one word of the rows at once: row r of each block (its byte r) becomes
    // byte j of row r's word for the block j along, which turning their words about the diagonal does.
    static_assert(64 % kTile == 0 && 64 / kTile == 8);
    for (int32_t ty = 0; ty < th_; ++ty)
        for (int32_t tx0 = 0; tx0 < tw_; tx0 += 8) {
            uint64_t w[8];
            const int32_t n = std::min(8, tw_ - tx0); // the last word of a row may lie over fewer
            for (int j = 0; j < 8; ++j)
                w[j] = j < n ? blocks_[Block(tx0 + j, ty)] : 0;
            transposeBytes(w);
            uint64_t* row = bits_.data() + size_t(ty) * kTile * stride_ + size_t(tx0) / 8;
            for (int r = 0; r < kTile; ++r, row += stride_)
                *row |= w[r];
        }
}

void PVinkCoverageT::FindSolidRect() {
    // In tiles the blocks' words are read as they are: the rows are made from them once, at the end.
    if (blocks_.empty()) SyncRows();
    // Tiles found full stay full; the others are looked at again, a row of eight bits at a time.
    auto full = [&](int32_t tx, int32_t ty) {
        constexpr int kPerWord = 64 / kTile;
        constexpr uint64_t kRow = (uint64_t(1) << kTile) - 1;
        const uint64_t* w = bits_.data() + size_t(ty) * kTile * stride_ + size_t(tx) / kPerWord;
        const int shift = (tx % kPerWord) * kTile;
        for (int r = 0; r < kTile; ++r, w += stride_)
            if (((*w >> shift) & kRow) != kRow) return false;
        return true;
    };
    bool grew = false;
    if (!blocks_.empty()) {
        // A block is full when its word is: all of them compared at once, without a branch per tile.
        uint8_t fresh = 0;
        for (int32_t ty = 0; ty < th_; ++ty)
            for (int32_t tx = 0; tx < tw_; ++tx) {
                uint8_t& f = tileFull_[size_t(ty) * size_t(tw_) + size_t(tx)];
                const uint8_t now = blocks_[Block(tx, ty)] == ~uint64_t(0);
                fresh |= uint8_t(now & (f ^ 1));
                f |= now;
            }
        grew = fresh != 0;
    } else {
        for (int32_t ty = 0; ty < th_; ++ty)
            for (int32_t tx = 0; tx < tw_; ++tx) {
                uint8_t& f = tileFull_[size_t(ty) * size_t(tw_) + size_t(tx)];
                if (!f && full(tx, ty)) f = 1, grew = true;
            }
    }
    sinceFound_ = 0;
    if (grew) LargestFullTiles();
    GrowSolid();
}

void PVinkCoverageT::GrowSolid() {
    // The ink's own edge seldom falls on a tile's: the rectangle grows a pixel row or column at a time
    // while the next one is inked, so that lines ending between it and that edge walk a few steps.
    sinceGrown_ = 0;
    if (cx0_ > cx1_) return;
    int32_t x0 = cx0_, x1 = cx1_, y0 = cy0_, y1 = cy1_;
    for (bool grown = true; grown;) {
        grown = false;
        if (y0 > 0 && RowInked(y0 - 1, x0, x1)) --y0, grown = true;
        if (y1 < h_ - 1 && RowInked(y1 + 1, x0, x1)) ++y1, grown = true;
        if (x0 > 0 && ColumnInked(x0 - 1, y0, y1)) --x0, grown = true;
        if (x1 < w_ - 1 && ColumnInked(x1 + 1, y0, y1)) ++x1, grown = true;
    }
    SetSolid(x0, x1, y0, y1);
}

void PVinkCoverageT::SetSolid(int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1) {
    cx0_ = cx0, cx1_ = cx1, cy0_ = cy0, cy1_ = cy1;
    // In pixels, only those of the map: the last cell of an odd map reaches past it. In tiles, grown by
    // a pixel each way: every pixel of that ring touches a painted one of the rectangle, and a line with
    // both ends in the grown rectangle stays in it (its pixels lie in its ends' box), so it needs no
    // walk; to the pixel, the ring's pixels are not set, and lines through it must be.
    const int32_t ring = shift_ > 0 ? 1 : 0;
    sx0_ = x0_ + (cx0 << shift_) - ring;
    sx1_ = x0_ + std::min(pw_, (cx1 + 1) << shift_) - 1 + ring;
    sy0_ = y0_ + (cy0 << shift_) - ring;
    sy1_ = y0_ + std::min(ph_, (cy1 + 1) << shift_) - 1 + ring;
}

bool PVinkCoverageT::RowInked(int32_t y, int32_t xa, int32_t xb) const {
    if (!blocks_.empty()) {
        // Row y & 7 of each block's word, a byte.
        const int shift = (y % kTile) * kTile;
        for (int32_t tx = xa / kTile; tx <= xb / kTile; ++tx) {
            const uint32_t from = tx == xa / kTile ? uint32_t(xa % kTile) : 0;
            const uint32_t to = tx == xb / kTile ? uint32_t(xb % kTile) : kTile - 1;
            const uint64_t need = (0xffu >> (kTile - 1 - to)) & (0xffu << from);
            if (((blocks_[Block(tx, y / kTile)] >> shift) & need) != need) return false;
        }
        return true;
    }
    const uint64_t* row = bits_.data() + size_t(y) * stride_;
    const int32_t a = xa, b = xb;
    for (int32_t i = a >> 6; i <= b >> 6; ++i) {
        uint64_t mask = ~uint64_t(0);
        if (i == a >> 6) mask &= ~uint64_t(0) << (a & 63);
        if (i == b >> 6) mask &= ~uint64_t(0) >> (63 - (b & 63));
        if ((row[i] & mask) != mask) return false;
    }
    return true;
}

bool PVinkCoverageT::ColumnInked(int32_t x, int32_t ya, int32_t yb) const {
    if (!blocks_.empty()) {
        // Bit x & 7 of each byte (row) of the blocks' words down the column.
        constexpr uint64_t kColumn = 0x0101010101010101u;
        const int32_t tx = x / kTile;
        for (int32_t ty = ya / kTile; ty <= yb / kTile; ++ty) {
            const int from = ty == ya / kTile ? ya % kTile : 0, to = ty == yb / kTile ? yb % kTile : kTile - 1;
            const uint64_t need = kColumn & (~uint64_t(0) >> (kTile * (kTile - 1 - to))) & (~uint64_t(0) << (kTile * from));
            if (((blocks_[Block(tx, ty)] >> (x % kTile)) & need) != need) return false;
        }
        return true;
    }
    const uint64_t* w = bits_.data() + size_t(ya) * stride_ + (uint32_t(x) >> 6);
    const uint64_t bit = uint64_t(1) << (x & 63);
    for (int32_t y = ya; y <= yb; ++y, w += stride_)
        if (!(*w & bit)) return false;
    return true;
}

void PVinkCoverageT::LargestFullTiles() {
    // The largest rectangle of full tiles: row by row, the full tiles above each one make a histogram
    // whose largest rectangle a stack finds. A tile that is not full splits the row: only the stretches
    // between such tiles are stacked, each from an empty stack (while the map fills, most are short).
    struct BarT {
        int32_t from, height; // the bar reaches left to `from`
    };
    std::vector<int32_t> height(size_t(tw_), 0);
    std::vector<BarT> stack(size_t(tw_) + 1);
    int64_t best = 0;
    int32_t bx0 = 0, bx1 = -1, by0 = 0, by1 = -1;
    for (int32_t ty = 0; ty < th_; ++ty) {
        const uint8_t* full = tileFull_.data() + size_t(ty) * size_t(tw_);
        int32_t* h = height.data();
        for (int32_t tx = 0; tx < tw_; ++tx)
            h[tx] = (h[tx] + 1) & -int32_t(full[tx]);
        for (int32_t tx = 0; tx < tw_;) {
            if (!h[tx]) {
                ++tx;
                continue;
            }
            // A stretch of full tiles from tx, closed by the first bar of height 0 (or the row's end).
            size_t top = 0;
            for (;; ++tx) {
                const int32_t hgt = tx < tw_ ? h[tx] : 0;
                int32_t from = tx;
                while (top > 0 && stack[top - 1].height >= hgt) {
                    const BarT bar = stack[--top];
                    const int64_t area = int64_t(bar.height) * (tx - bar.from);
                    if (area > best) best = area, bx0 = bar.from, bx1 = tx - 1, by0 = ty - bar.height + 1, by1 = ty;
                    from = bar.from;
                }
                if (hgt == 0) break;
                stack[top++] = {from, hgt};
            }
        }
    }
    if (best > 0) SetSolid(bx0 * kTile, std::min(w_, (bx1 + 1) * kTile) - 1, by0 * kTile, std::min(h_, (by1 + 1) * kTile) - 1);
}

void PVinkCoverageT::TakeRuns(PVpixelRunListT& runs) const {
    const int32_t tail = w_ % 64;
    const uint64_t lastMask = tail ? ~(~uint64_t(0) << tail) : ~uint64_t(0);
    // A run of cells, as the pixel rows it covers within the map.
    auto push = [&](int32_t y, int32_t from, int32_t to) {
        const int32_t x = from << shift_, length = std::min(pw_, to << shift_) - x;
        for (int32_t py = y << shift_; py < std::min(ph_, (y + 1) << shift_); ++py)
            runs.push_back({y0_ + py, x0_ + x, length});
    };
    for (int32_t y = 0; y < h_; ++y) {
        const uint64_t* row = bits_.data() + size_t(y) * stride_;
        int32_t start = -1;
        for (size_t i = 0; i < stride_; ++i) {
            const uint64_t v = row[i] & (i + 1 == stride_ ? lastMask : ~uint64_t(0));
            const int32_t base = int32_t(i) * 64;
            int pos = 0;
            while (pos < 64) {
                if (start < 0) {
                    const uint64_t m = v >> pos;
                    if (!m) break;
                    pos += std::countr_zero(m);
                    start = base + pos;
                } else {
                    const uint64_t m = ~v >> pos;
                    if (!m) break;
                    pos += std::countr_zero(m);
                    push(y, start, base + pos);
                    start = -1;
                }
            }
        }
        if (start >= 0) push(y, start, w_);
    }
}

void PVinkCoverageT::MakeTables(int64_t lines) {
    // Long lists look their pixels up in tables rather than mapping both ends of every line.
    const int64_t spanX = int64_t(inner_.right) - inner_.left + 1, spanY = int64_t(inner_.bottom) - inner_.top + 1;
    if (devX_.empty() && lines >= 2 * (int64_t(pw_) + ph_) && spanX <= (int64_t(1) << 22) &&
        spanY <= (int64_t(1) << 22)) {
        fillMonotone(devY_, spanY, [&](int64_t i) { return map_.DeviceY(inner_.top + i); });
        fillMonotone(devX_, spanX, [&](int64_t i) { return map_.DeviceX(inner_.left + i); });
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
        if (i != from) ax = uint32_t(pts[i - 1].x) - ix, ay = uint32_t(pts[i - 1].y) - iy;
        if (i >= count) break;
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
    MakeTables(int64_t(list.size()));
    size_t out = 0;
    PVpointT pen{};
    PixT penPix{};
    bool penKnown = false; // penPix is the pen's pixel
    bool lifted = false;   // the pen is not where the list last left it: a kept line needs a move first
    for (size_t i = 0; i < list.size(); ++i) {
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
        if (Candidate(a, b)) {
            ++seen_;
            const PixT pa = penKnown ? penPix : Device(a), pb = Device(b);
            penPix = pb;
            penKnown = true;
            const bool fresh = Ink(pa, pb);
            if (!fresh) ++dropped_;
            if (!fresh || runs) {
                lifted = true;
                continue;
            }
        } else {
            penKnown = false;
        }
        if (lifted) list[out++] = {a.x, a.y, PVopMoveE};
        lifted = false;
        list[out++] = rec;
    }
    list.resize(out);
    SyncRows();
    if (runs) TakeRuns(*runs);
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

bool PVinkCoverageT::InkList(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset, PVopcodeListT& lines,
                             PVpixelRunListT& runs) {
    if (lines.size() >= kWorthFrom) {
        PVinkCoverageT(mapper, region, inset).Filter(lines, runs);
        return true;
    }
    if (!Covers(lines, mapper, region, kTilesFromCover)) return false;
    PVinkCoverageT(mapper, region, inset, kTiles).Filter(lines, runs);
    return true;
}
