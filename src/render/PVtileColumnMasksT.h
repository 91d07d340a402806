// The tiles a hairline marks on the ink map while it crosses one column of a block (16 pixels along the
// line's longer axis, 8 x 8 tiles of 2 x 2 pixels), looked up at once instead of walked step by step.
//
// The walk keeps the minor coordinate in fixed point: `g` at the column's first step, `step` added per
// step (16 fractional bits a pixel for rising lines, 32 otherwise; see PVinkCoverageT::WalkTilesT). A
// mask is indexed by g's place within its tile (32 levels) and the step's size (128 levels up to one
// pixel a step). For every (g, step) in a cell the minor coordinate at each step lies in a range whose
// ends are those of the cell's corners (it is linear in both); a step's tile is taken only where the
// whole range falls in one tile, so that every tile of a mask holds a pixel the walk inks, and the
// mask holds one of the two steps' tiles of every tile column (each inked pixel then lies next to a
// marked tile's pixel). Where a tile column has neither step settled, the mask is 0: the column is
// walked. At 16 steps either step of a tile column is settled unless the line is within about a sixth
// of a pixel a step of level and near a tile's edge.
//
// A mask is laid out as the map's blocks are (bit 8 r + c for tile row r, column c) with the column's
// first tile row at row 0 (rising) or 7 (falling: rows counted down from there), ready to be shifted
// into the two blocks the column reaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PVtileColumnMasksT {
public:
    static constexpr int kEntryLevels = 32, kStepLevels = 128;

    // The masks, made once.
    static const PVtileColumnMasksT& Get();

    // The mask of a line along x (`flat`) or y, rising (its minor coordinate growing) or not, for the
    // walk's fixed-point `g` at the column's first step and its `step` (negative when falling); 0 when the
    // column must be walked.
    template <bool kFlat, bool kRising> uint64_t Mask(int64_t g, int64_t step) const {
        return Level<kFlat, kRising>(step)[Entry<kRising>(g)];
    }
    // The same in two steps, for a line's run of columns: its step's masks, then g's among them.
    template <bool kFlat, bool kRising> const uint64_t* Level(int64_t step) const {
        constexpr int kFrac = kRising ? 16 : 32;
        const int64_t magnitude = kRising ? step : -step;
        return masks_[Kind(kFlat, kRising)].data() + size_t(magnitude >> (kFrac - 7)) * kEntryLevels;
    }
    template <bool kRising> static size_t Entry(int64_t g) {
        constexpr int kFrac = kRising ? 16 : 32;
        return size_t((g >> (kFrac + 1 - 5)) & (kEntryLevels - 1));
    }

    // The mask built for a cell without the table, for the tests: the same rule.
    static uint64_t Build(bool flat, bool rising, int64_t entryLevel, int64_t stepLevel);

private:
    PVtileColumnMasksT();
    static constexpr int Kind(bool flat, bool rising) { return (flat ? 2 : 0) + (rising ? 1 : 0); }

    std::vector<uint64_t> masks_[4];
};
