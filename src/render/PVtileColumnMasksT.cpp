// The table of tile masks a hairline marks crossing one block column, built once.
#include "render/PVtileColumnMasksT.h"

#include <algorithm>

const PVtileColumnMasksT& PVtileColumnMasksT::Get() {
    static const PVtileColumnMasksT masks;
    return masks;
}

PVtileColumnMasksT::PVtileColumnMasksT() {
    for (const bool flat : {false, true})
        for (const bool rising : {false, true}) {
            std::vector<uint64_t>& m = masks_[Kind(flat, rising)];
            m.resize(size_t(kStepLevels + 1) * kEntryLevels);
            for (int64_t s = 0; s <= kStepLevels; ++s)
                for (int64_t e = 0; e < kEntryLevels; ++e)
                    m[size_t(s * kEntryLevels + e)] = Build(flat, rising, e, s);
        }
}

uint64_t PVtileColumnMasksT::Build(bool flat, bool rising, int64_t entryLevel, int64_t stepLevel) {
    const int frac = rising ? 16 : 32;
    const int64_t tile = int64_t(1) << (frac + 1), pixel = int64_t(1) << frac;
    const int64_t entryWidth = tile / kEntryLevels, stepWidth = pixel / kStepLevels;
    // The cell's corners: g's place in its tile and the step's size, each an inclusive range; no step
    // exceeds a pixel.
    const int64_t g0 = entryLevel * entryWidth, g1 = g0 + entryWidth - 1;
    const int64_t s0 = std::min(stepLevel * stepWidth, pixel), s1 = std::min(s0 + stepWidth - 1, pixel);
    uint64_t mask = 0;
    for (int c = 0; c < 8; ++c) {
        bool marked = false;
        for (int k = 2 * c; k <= 2 * c + 1; ++k) {
            // The lowest and highest minor coordinates at step k over the cell, in tiles.
            const int64_t lo = rising ? g0 + k * s0 : g0 - k * s1, hi = rising ? g1 + k * s1 : g1 - k * s0;
            const int64_t row = lo >> (frac + 1);
            if (row != hi >> (frac + 1)) continue;
            const int64_t r = rising ? row : 7 + row; // 0 .. 7 in the mask
            if (r < 0 || r > 7) continue;              // the column's last step may leave the block's reach
            mask |= uint64_t(1) << (flat ? 8 * r + c : 8 * c + r);
            marked = true;
        }
        if (!marked) return 0;
    }
    return mask;
}
