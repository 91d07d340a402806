// A run of marked ink tiles (GDirtyTilesC) in the table of one image size: the first tile, row by row,
// and how many follow it.
#pragma once

#include <cstdint>

struct GTileRunT {
    uint32_t first = 0;
    uint32_t count = 0;
};
