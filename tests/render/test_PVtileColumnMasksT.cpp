// The ink map's tiles of a whole block column, looked up instead of walked: for every step size and
// every entry into a tile (each cell of the table, at its corners and at points between), the tiles
// painted lie within a pixel of the pixels the line's walk inks, and those pixels within a pixel of
// the painted tiles.
#include "render/PVtileColumnMasksT.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The walk's pixels over the column's 16 steps (step k: x = k, y = the minor pixel from the column's
// first tile row) and the mask's painted pixels, both in the column's own frame.
using PixelSetT = std::set<std::pair<int, int>>;

PixelSetT walkPixels(bool rising, int64_t g, int64_t step) {
    const int frac = rising ? 16 : 32;
    const int64_t tileBase = (g >> (frac + 1)) << 1; // the first tile row's first pixel
    PixelSetT s;
    for (int k = 0; k < 16; ++k)
        s.insert({k, int((g + k * step) >> frac) - int(tileBase)});
    return s;
}

PixelSetT paintedPixels(bool flat, bool rising, uint64_t mask) {
    PixelSetT s;
    for (int bit = 0; bit < 64; ++bit) {
        if (!(mask >> bit & 1)) continue;
        const int c = flat ? bit % 8 : bit / 8, r = flat ? bit / 8 : bit % 8;
        const int row = rising ? r : r - 7; // tile rows from the first one
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                s.insert({2 * c + dx, 2 * row + dy});
    }
    return s;
}

// The pixels of `a` with none of `b` within a pixel.
int farFrom(const PixelSetT& a, const PixelSetT& b) {
    int far = 0;
    for (const auto& [x, y] : a) {
        bool near = false;
        for (int dx = -1; dx <= 1 && !near; ++dx)
            for (int dy = -1; dy <= 1 && !near; ++dy)
                near = b.count({x + dx, y + dy}) > 0;
        far += !near;
    }
    return far;
}

} // namespace

TEST(TileColumnMasks, EveryCellPaintsWithinAPixelOfTheWalk) {
    const PVtileColumnMasksT& masks = PVtileColumnMasksT::Get();
    std::mt19937_64 rng(3);
    for (const bool flat : {false, true})
        for (const bool rising : {false, true}) {
            const int frac = rising ? 16 : 32;
            const int64_t tile = int64_t(1) << (frac + 1), pixel = int64_t(1) << frac;
            const int64_t entryWidth = tile / PVtileColumnMasksT::kEntryLevels;
            const int64_t stepWidth = pixel / PVtileColumnMasksT::kStepLevels;
            int settled = 0, steepSettled = 0, steepCells = 0;
            for (int64_t s = 0; s <= PVtileColumnMasksT::kStepLevels; ++s)
                for (int64_t e = 0; e < PVtileColumnMasksT::kEntryLevels; ++e) {
                    const int64_t g0 = e * entryWidth, s0 = std::min(s * stepWidth, pixel);
                    const int64_t g1 = g0 + entryWidth - 1, s1 = std::min(s0 + stepWidth - 1, pixel);
                    // The cell's corners, then points between; in several tiles of the map, as the
                    // table looks at g's place within its tile only.
                    std::vector<std::pair<int64_t, int64_t>> samples = {{g0, s0}, {g0, s1}, {g1, s0}, {g1, s1}};
                    for (int i = 0; i < 8; ++i)
                        samples.push_back({g0 + int64_t(rng() % uint64_t(entryWidth)),
                                           s0 + int64_t(rng() % uint64_t(s1 - s0 + 1))});
                    const uint64_t built = PVtileColumnMasksT::Build(flat, rising, e, s);
                    settled += built != 0;
                    if (s >= PVtileColumnMasksT::kStepLevels / 4) steepCells++, steepSettled += built != 0;
                    for (auto [g, magnitude] : samples) {
                        g += tile * int64_t(1 + rng() % 500); // some tile row of the map
                        const int64_t step = rising ? magnitude : -magnitude;
                        const uint64_t mask = flat ? (rising ? masks.Mask<true, true>(g, step) : masks.Mask<true, false>(g, step))
                                                   : (rising ? masks.Mask<false, true>(g, step) : masks.Mask<false, false>(g, step));
                        ASSERT_EQ(mask, built) << "the table's cell and the rule disagree";
                        if (!mask) continue;
                        const PixelSetT walk = walkPixels(rising, g, step), painted = paintedPixels(flat, rising, mask);
                        const std::string where = std::string(flat ? "flat " : "steep ") + (rising ? "rising" : "falling") +
                                                  " g " + std::to_string(g) + " step " + std::to_string(step);
                        ASSERT_EQ(farFrom(painted, walk), 0) << where << ": a painted pixel away from the line";
                        ASSERT_EQ(farFrom(walk, painted), 0) << where << ": an inked pixel away from the tiles";
                    }
                }
            // Lines a quarter of a pixel a step or steeper are always settled; nearly level ones near a
            // tile's edge are walked.
            EXPECT_EQ(steepSettled, steepCells) << flat << rising;
            EXPECT_GT(settled, 0) << flat << rising;
        }
}
