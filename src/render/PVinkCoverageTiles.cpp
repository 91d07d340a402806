// The ink map's walks in tiles: a long hairline marks the tiles it crosses a block column at a time
// from the precomputed column masks, and a short one walks its few columns; both set the pixels of the
// tiles still open.
#include "render/PVinkCoverageT.h"

#include "render/PVtileColumnMasksT.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The bits sh .. 7 of every byte, for sh = 0 .. 8.
constexpr uint64_t kBytesFrom[9] = {
    0xffffffffffffffffu, 0xfefefefefefefefeu, 0xfcfcfcfcfcfcfcfcu, 0xf8f8f8f8f8f8f8f8u, 0xf0f0f0f0f0f0f0f0u,
    0xe0e0e0e0e0e0e0e0u, 0xc0c0c0c0c0c0c0c0u, 0x8080808080808080u, 0,
};

} // namespace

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

PVinkCoverageT::BoxE PVinkCoverageT::BoxMarked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const int64_t c0 = int64_t(x0 - x0_) >> shift_, c1 = int64_t(x1 - x0_) >> shift_;
    const int64_t r0 = int64_t(y0 - y0_) >> shift_, r1 = int64_t(y1 - y0_) >> shift_;
    const int64_t bx0 = c0 >> kTileBits, bx1 = c1 >> kTileBits, by0 = r0 >> kTileBits, by1 = r1 >> kTileBits;
    if (bx1 - bx0 > 2 || by1 - by0 > 2) return kBoxLarge;
    constexpr uint64_t kByteOnes = 0x0101010101010101u;
    for (int64_t bx = bx0; bx <= bx1; ++bx) {
        // The block's columns in the box, as a row's byte, then in every row.
        const int from = bx == bx0 ? int(c0 & 7) : 0, to = bx == bx1 ? int(c1 & 7) : 7;
        const uint64_t columns = ((0xffu >> (7 - to)) & (0xffu << from)) * kByteOnes;
        for (int64_t by = by0; by <= by1; ++by) {
            const int top = by == by0 ? int(r0 & 7) : 0, bottom = by == by1 ? int(r1 & 7) : 7;
            const uint64_t rows = (~uint64_t(0) >> (8 * (7 - bottom))) & (~uint64_t(0) << (8 * top));
            const uint64_t need = columns & rows;
            if ((blocks_[Block(bx, by)] & need) != need) return kBoxOpen;
        }
    }
    return kBoxMarked;
}
