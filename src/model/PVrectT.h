// Points and rectangles in integer page world coordinates. Rectangles are inclusive of their edges.
#pragma once

#include <algorithm>
#include <cstdint>

// A wide intermediate result saturated into the 32-bit coordinate range: coordinates near the limits
// must not wrap around.
inline int32_t PVsaturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The sum and difference of two coordinates, saturated.
inline int32_t PVsatAdd(int64_t a, int64_t b) {
    return PVsaturate(a + b);
}
inline int32_t PVsatSub(int64_t a, int64_t b) {
    return PVsaturate(a - b);
}

struct PVpointT {
    int32_t x = 0;
    int32_t y = 0;

    static PVpointT Init(int32_t x, int32_t y) { return {x, y}; }
    PVpointT Copy() const { return *this; }
    void Clear() { x = y = 0; }
    bool Equals(const PVpointT& o) const { return x == o.x && y == o.y; }
    bool NotEquals(const PVpointT& o) const { return !Equals(o); }
    friend bool operator==(const PVpointT& a, const PVpointT& b) { return a.Equals(b); }
};

struct PVrectT {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    static PVrectT Init(int32_t top, int32_t left, int32_t bottom, int32_t right) {
        return {top, left, bottom, right};
    }
    // Keeps the points' order: the result need not be normalized.
    static PVrectT FromPoints(const PVpointT& p0, const PVpointT& p1) { return {p0.y, p0.x, p1.y, p1.x}; }
    PVrectT Copy() const { return *this; }
    void Clear() { top = left = bottom = right = 0; }
    bool Equals(const PVrectT& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
    bool NotEquals(const PVrectT& o) const { return !Equals(o); }
    friend bool operator==(const PVrectT& a, const PVrectT& b) { return a.Equals(b); }

    PVrectT Union(const PVrectT& b) const;
    // This rectangle grows to the union; the new value is also returned.
    PVrectT& Include(const PVrectT& b);
    bool Intersects(const PVrectT& b) const;
    PVrectT Intersection(const PVrectT& b) const;
    bool Contains(const PVrectT& b) const {
        return left <= b.left && top <= b.top && b.right <= right && b.bottom <= bottom;
    }
    bool ContainsPoint(const PVpointT& p) const {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    PVpointT ClipPoint(const PVpointT& p) const;
    // This rectangle grown by m on every side, saturated at the coordinate limits.
    PVrectT Grown(int64_t m) const {
        return {PVsatSub(top, m), PVsatSub(left, m), PVsatAdd(bottom, m), PVsatAdd(right, m)};
    }
    // Moved by (dx, dy), saturated at the coordinate limits.
    void Offset(int32_t dx, int32_t dy) {
        top = PVsatAdd(top, dy);
        bottom = PVsatAdd(bottom, dy);
        left = PVsatAdd(left, dx);
        right = PVsatAdd(right, dx);
    }
};
