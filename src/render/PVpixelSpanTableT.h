// The world coordinates of each device pixel a window covers, per axis, and where in it the half-pixel
// cell changes: the box of the pixel a curve is in, so that the points after it that stay in the box
// need no mapping, and the cell of a point that leaves it for a pixel next door without the mapping's
// arithmetic. A table holds one entry per pixel (a few kilobytes for a plot), not one per world
// coordinate, so it stays in the first-level cache while millions of points go by, and it is built by
// bisection in a few mappings per pixel.
#pragma once

#include "model/PVrectT.h"
#include "render/PVcellMapperT.h"
#include "render/PVmonotoneRunsT.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVpixelSpanTableT {
public:
    // Tables are built only when `points` is at least four times the pixels they would hold, and for
    // at most 2^16 pixels each way.
    void Build(const PVcellMapperT& map, const PVrectT& window, int64_t points) {
        tables_.reset();
        x_ = y_ = AxisViewT{};
        if (window.right < window.left || window.bottom < window.top) return;
        // Redraws of the same window with the same mapping take the tables of the last filtering.
        static thread_local std::shared_ptr<const TablesT> last;
        if (last && last->map == map && last->window == window) {
            tables_ = last;
        } else {
            auto t = std::make_shared<TablesT>();
            t->map = map;
            t->window = window;
            const bool built = t->x.Fill(window.left, window.right, points, [&](int64_t x) {
                return map.DeviceX(2 * x);
            }) && t->y.Fill(window.top, window.bottom, points, [&](int64_t y) { return map.DeviceY(2 * y); });
            if (!built) return;
            last = std::move(t);
            tables_ = last;
        }
        x_ = AxisViewT(tables_->x);
        y_ = AxisViewT(tables_->y);
    }
    bool Built() const { return tables_ != nullptr; }
    // The world x of the pixel column `pixel` within the window, [a, b]; false when it has none.
    bool XSpan(int32_t pixel, int32_t& a, int32_t& b) const {
        return x_.Span(pixel, a, b);
    }
    // The same for world y and a pixel row.
    bool YSpan(int32_t pixel, int32_t& a, int32_t& b) const {
        return y_.Span(pixel, a, b);
    }
    // The half cell of world x (the mapping's DeviceX(2 x)) when it lies in pixel column `near` or a
    // neighbour of it, and the world x of that column, [a, b]; false otherwise (the caller maps it).
    bool HalfX(int32_t x, int32_t near, int32_t& half, int32_t& a, int32_t& b) const {
        return x_.Half(x, near, half, a, b);
    }
    bool HalfY(int32_t y, int32_t near, int32_t& half, int32_t& a, int32_t& b) const {
        return y_.Half(y, near, half, a, b);
    }

private:
    // The pixel's world coordinates [first, last]; `first` lies in half cell `half`, and from `split`
    // on (last + 1: none) in the pixel's other half cell.
    struct SpanT {
        int32_t first, split, last, half;
    };
    struct AxisT {
        int32_t p0 = 0;
        bool rising = true;       // the pixels rise with the world coordinate
        std::vector<SpanT> spans; // by pixel from p0; first > last where no world coordinate maps

        // half maps a world coordinate to its half cell, monotone (either way); the change of half cell
        // inside each run of equal pixels is found by bisection.
        template <class F> bool Fill(int64_t lo, int64_t hi, int64_t points, F half) {
            auto f = [&](int64_t w) { return half(w) >> 1; };
            const int32_t a = f(lo), b = f(hi);
            rising = half(lo) <= half(hi);
            const int64_t pixels = int64_t(a < b ? b - a : a - b) + 1;
            if (pixels > (int64_t(1) << 16) || points < 4 * pixels) return false;
            p0 = a < b ? a : b;
            spans.assign(size_t(pixels), SpanT{1, 1, 0, 0});
            pvs_monotone_runs(lo, hi, f, [&](int64_t i, int64_t good, int32_t v) {
                // The first coordinate of the run's second half cell.
                const int32_t h = half(i);
                int64_t split = good + 1;
                if (half(good) != h) {
                    int64_t in = i, out = good; // half(in) == h, half(out) != h
                    while (out - in > 1) {
                        const int64_t mid = in + (out - in) / 2;
                        (half(mid) == h ? in : out) = mid;
                    }
                    split = out;
                }
                spans[size_t(int64_t(v) - p0)] = SpanT{int32_t(i), int32_t(split), int32_t(good), h};
            });
            return true;
        }
    };
    struct TablesT {
        PVcellMapperT map;
        PVrectT window;
        AxisT x, y;
    };

    // An axis's table as the lookups read it, held in the object itself: a point that leaves its pixel
    // costs no walk through the shared tables to reach the spans. Empty (n 0) without tables.
    struct AxisViewT {
        const SpanT* spans = nullptr;
        uint64_t n = 0;
        int32_t p0 = 0;
        int64_t dir = 1; // the pixel step of a rising world coordinate

        AxisViewT() = default;
        explicit AxisViewT(const AxisT& a) : spans(a.spans.data()), n(a.spans.size()), p0(a.p0), dir(a.rising ? 1 : -1) {}

        bool Half(int32_t v, int32_t near, int32_t& half, int32_t& a, int32_t& b) const {
            int64_t k = int64_t(near) - p0;
            if (uint64_t(k) >= n) return false;
            const SpanT* s = spans + k;
            // The pixel itself or the neighbour on the side the coordinate went, chosen without a branch:
            // which axis a curve crosses next follows no pattern a branch could learn.
            const int64_t step = int64_t(v > s->last) - int64_t(v < s->first);
            k += step * dir;
            if (uint64_t(k) >= n) return false;
            s = spans + k;
            if (v < s->first || v > s->last) return false;
            half = s->half ^ int32_t(v >= s->split);
            a = s->first;
            b = s->last;
            return true;
        }
        bool Span(int32_t pixel, int32_t& a, int32_t& b) const {
            const uint64_t i = uint64_t(int64_t(pixel) - p0);
            if (i >= n) return false;
            a = spans[i].first;
            b = spans[i].last;
            return a <= b;
        }
    };

    std::shared_ptr<const TablesT> tables_;
    AxisViewT x_, y_;
};
