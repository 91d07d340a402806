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

// The tolerant key of a drawn point, its coordinates snapped to the tolerance grid: points of one grid
// cell have one key and one hash, so the set merges them whatever its bucket layout, and holds at most
// one entry per cell however many points a sweep has.
inline PVscreenPointKeyT pvs_screen_point_key(int32_t x, int32_t y, int32_t tolerance) {
    const auto snap = [tolerance](int32_t v) {
        if (tolerance <= 1) return v;
        const int64_t q = v >= 0 ? v / tolerance : -((-int64_t(v) + tolerance - 1) / tolerance);
        return int32_t(q * tolerance);
    };
    return PVscreenPointKeyT{snap(x), snap(y), tolerance, 0, 0, 0};
}
