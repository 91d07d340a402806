// A screen point already drawn in one draw of a mark-drawing trace: tolerant keys compare within a
// closeness limit, exact keys by their exact pair. The hash is a shift and an add in 32 bits, computed
// unsigned so that the shift cannot overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

struct PVscreenPointKeyT {
    int32_t x = 0;
    int32_t y = 0;
    int32_t tolerance = 0;
    int32_t exactX = 0;
    int32_t exactY = 0;
    uint8_t exact = 0;

    // Two points within one tolerance but in different buckets are both drawn: the set's equality only
    // sees the keys of one bucket.
    friend bool operator==(const PVscreenPointKeyT& s, const PVscreenPointKeyT& k) {
        if (s.exact && k.exact) return s.exactX == k.exactX && s.exactY == k.exactY;
        if (s.tolerance != k.tolerance || s.tolerance == 0) return false;
        return std::llabs(int64_t(s.x) - k.x) < s.tolerance && std::llabs(int64_t(s.y) - k.y) < s.tolerance;
    }
};

struct PVscreenPointHashT {
    size_t operator()(const PVscreenPointKeyT& k) const {
        const uint32_t hx = uint32_t(k.exact ? k.exactX : k.x), hy = uint32_t(k.exact ? k.exactY : k.y);
        const int32_t h = int32_t((hx << 16) + hy);
        return size_t(int64_t(h));
    }
};

// The points already drawn in one pass of a mark-drawing trace.
using PVscreenPointSetT = std::unordered_set<PVscreenPointKeyT, PVscreenPointHashT>;
