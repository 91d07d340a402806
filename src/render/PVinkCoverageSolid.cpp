// The ink map's rows and solid rectangle: the row bits made from the tile blocks, the largest rectangle
// of inked tiles that lines inside it need not walk, its growth, and the runs of inked pixels a list takes.
#include "render/PVinkCoverageT.h"

#include <algorithm>
#include <bit>
#include <cstring>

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
