// The cells a line marks on an ink map in tiles, against a plain walk of the same rule: each step's pixel
// as the thin-line writer sets it (GThinStepT), the steps split into block columns of 16 along the
// line's longer axis, a whole column taking its tiles from the column table where that settles them,
// every other column marking every second step from its first and its last. The map's own walk gathers
// a column's marks in the words of the blocks it crosses; a mark put in the wrong block, row or column
// shows here as a cell that differs.
#include "render/PVinkCoverageT.h"

#include "plotdev/GThinLines.h"
#include "render/PVtileColumnMasksT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pixels ten world units wide each way; the plot 320 x 240 pixels, its map a pixel inside each border:
// 318 x 238 pixels from (1, 1), 159 x 119 tiles, blocks of 8 x 8 tiles that do not fill its last
// block column and row.
PVcellMapperT walkPixelsOfTen() {
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 0.1;
    return m;
}
const PVrectT kWalkPlot = PVrectT::Init(0, 0, 2390, 3190);
constexpr int kMapX = 1, kMapY = 1, kMapW = 318, kMapH = 238;

using CellSetT = std::set<std::pair<int, int>>; // (x, y) tiles from the map's corner

// The tiles the map paints for the one line from pixel a to pixel b, on a map of its own.
CellSetT mapCells(std::pair<int, int> a, std::pair<int, int> b) {
    PVopcodeListT lines{{10 * a.first, 10 * a.second, PVopMoveE}, {10 * b.first, 10 * b.second, PVopLineE}};
    PVpixelRunListT runs;
    PVinkCoverageT(walkPixelsOfTen(), kWalkPlot, 10, PVinkCoverageT::kTiles).Filter(lines, runs);
    EXPECT_TRUE(lines.empty());
    CellSetT cells;
    for (const GPixelRunT& r : runs)
        for (int x = r.x; x < r.x + r.length; ++x)
            cells.insert({(x - kMapX) >> 1, (r.y - kMapY) >> 1});
    return cells;
}

// The same rule walked step by step.
CellSetT plainCells(std::pair<int, int> a, std::pair<int, int> b) {
    int64_t dx = b.first - a.first, dy = b.second - a.second;
    const bool flat = std::llabs(dx) >= std::llabs(dy);
    if (flat ? dx < 0 : dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
    const int64_t major0 = flat ? a.first : a.second, m0 = flat ? a.second : a.first;
    const int64_t dk = flat ? dx : dy, dm = flat ? dy : dx;
    const int64_t majorOrigin = flat ? kMapX : kMapY, minorOrigin = flat ? kMapY : kMapX;
    const bool rising = dm > 0;
    // The column table's fixed point: 16 fractional bits rising, 32 otherwise, the step rounded as the
    // thin-line writer rounds it (towards zero).
    const int frac = rising ? 16 : 32;
    const int64_t step = dk == 0 ? 0 : rising ? dm * 65536 / dk : dm * (int64_t(1) << 32) / dk;
    auto gAt = [&](int64_t k) {
        return rising ? ((m0 - minorOrigin) << 16) + k * step + step / 2 : ((m0 - minorOrigin) << 32) + k * step;
    };
    std::vector<int64_t> minor(size_t(dk) + 1);
    GThinStepT q(m0, dm, dk, 0);
    for (int64_t k = 0; k <= dk; ++k, q.Next())
        minor[size_t(k)] = q.q - minorOrigin;
    CellSetT cells;
    auto mark = [&](int64_t majorCell, int64_t minorCell) {
        cells.insert(flat ? std::pair<int, int>(int(majorCell), int(minorCell)) : std::pair<int, int>(int(minorCell), int(majorCell)));
    };
    const PVtileColumnMasksT& masks = PVtileColumnMasksT::Get();
    for (int64_t k = 0; k <= dk;) {
        const int64_t p = major0 + k - majorOrigin;
        const int64_t last = std::min(dk, k + 15 - (p & 15));
        uint64_t mask = 0;
        if (last - k == 15 && dk >= 15) {
            const int64_t g = gAt(k);
            mask = flat ? (rising ? masks.Mask<true, true>(g, step) : masks.Mask<true, false>(g, step))
                        : (rising ? masks.Mask<false, true>(g, step) : masks.Mask<false, false>(g, step));
            // Bit 8 r + c of a flat line's mask (8 c + r of a steep one's) is tile column c of the block
            // column and tile row r from the column's first tile row (rising) or up to it (falling).
            const int64_t first = g >> (frac + 1);
            for (int bit = 0; bit < 64; ++bit)
                if (mask >> bit & 1) {
                    const int64_t r = flat ? bit / 8 : bit % 8, c = flat ? bit % 8 : bit / 8;
                    mark((p >> 1) + c, rising ? first + r : first - (7 - r));
                }
        }
        if (mask == 0) {
            for (int64_t j = k; j <= last; j += 2)
                mark((major0 + j - majorOrigin) >> 1, minor[size_t(j)] >> 1);
            mark((major0 + last - majorOrigin) >> 1, minor[size_t(last)] >> 1);
        }
        k = last + 1;
    }
    return cells;
}

std::string cellList(const CellSetT& s) {
    std::string out;
    for (const auto& [x, y] : s)
        out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return out;
}

} // namespace

TEST(InkCoverageWalk, ALineMarksTheCellsOfAPlainStepByStepWalk) {
    using P = std::pair<int, int>;
    std::vector<std::pair<P, P>> lines;
    // Every octant and many slopes from a point inside a block and from a block's corner (pixel 33 is
    // the first of a block column and row), rising and falling, some nearly level where the table
    // leaves columns open.
    for (const P& c : {P{160, 120}, P{33, 33}, P{48, 64}})
        for (int d = -140; d <= 140; d += 7)
            for (const P& e : {P{c.first + 150, c.second + d}, P{c.first - 150, c.second + d}, P{c.first + d, c.second + 110},
                              P{c.first + d, c.second - 110}, P{c.first + 150, c.second + d / 30}, P{c.first + d / 30, c.second + 110}})
                lines.push_back({c, e});
    // Along the edges of tiles and blocks, level and upright, and one pixel off them.
    for (const int at : {32, 33, 34, 47, 48, 49})
        lines.push_back({{5, at}, {300, at}}), lines.push_back({{at, 5}, {at, 230}}),
            lines.push_back({{5, at}, {300, at + 1}}), lines.push_back({{at, 5}, {at + 1, 230}});
    // One pixel, and lines shorter than a block column about a block's corner, across its edges.
    for (const int at : {32, 33, 40, 47, 48})
        lines.push_back({{at, at}, {at, at}});
    for (const int d : {0, 1, 7, 14, 15})
        for (int ex = -15; ex <= 15; ex += 4)
            for (int ey = -15; ey <= 15; ey += 6)
                lines.push_back({{33 + d, 33 + d}, {33 + d + ex, 33 + d + ey}});
    // Reaching the map's first and last pixels each way, its corners, and along its borders.
    const int r = kMapX + kMapW - 1, bt = kMapY + kMapH - 1;
    for (const auto& [a, b] : std::vector<std::pair<P, P>>{{{kMapX, kMapY}, {r, bt}}, {{r, kMapY}, {kMapX, bt}}, {{kMapX, kMapY}, {r, kMapY}},
                                                           {{kMapX, bt}, {r, bt}}, {{kMapX, kMapY}, {kMapX, bt}}, {{r, kMapY}, {r, bt}},
                                                           {{kMapX, 100}, {r, 101}}, {{100, kMapY}, {101, bt}}, {{kMapX, bt}, {200, kMapY}},
                                                           {{r, 17}, {r - 16, bt}}, {{r, bt}, {r - 15, bt - 15}}})
        lines.push_back({a, b});
    for (auto [a, b] : lines) {
        // Inside the map: the walk only takes lines whose ends both are.
        for (P* e : {&a, &b})
            *e = {std::clamp(e->first, kMapX, r), std::clamp(e->second, kMapY, bt)};
        const CellSetT got = mapCells(a, b), want = plainCells(a, b);
        EXPECT_EQ(got, want) << "line (" << a.first << "," << a.second << ") - (" << b.first << "," << b.second << "): map "
                             << cellList(got) << " plain " << cellList(want);
    }
}
