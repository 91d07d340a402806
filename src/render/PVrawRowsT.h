// Each cell row's raw values, exactly: the data values whose world y (an axis's transform, rounded half up)
// has that cell y. The transform is monotone, each of its steps rounding monotonically, and so is the
// mapping of world y to cells, so a row's values make one interval of doubles; its ends are searched once
// for a view and an axis through the transform itself. A column's points are then placed in its extreme
// and last cells by compares of their raw values alone, with no margin and no check through the transform.
#pragma once

#include "render/PVcellMapperT.h"
#include "render/PVunroundedT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

class PVrawRowsT {
public:
    // The rows of the tables' world y from `top` to `bottom` for the axis `u`; false, and none built, where
    // the axis is no usable transform.
    bool Build(const PVcellTableT& table, int32_t top, int32_t bottom, const PVunroundedT& u) {
        bounds_.clear();
        widest_ = 0;
        if (!(u.scale != 0 && std::isfinite(u.scale) && std::isfinite(u.base) && std::isfinite(u.minimum)))
            return false;
        const int32_t ct = table.CellY(top), cb = table.CellY(bottom);
        first_ = std::min(ct, cb);
        const int64_t rows = int64_t(std::max(ct, cb)) - first_ + 1;
        up_ = (cb >= ct) == (u.scale > 0);
        bounds_.assign(2 * size_t(rows), 0);
        for (int64_t r = 0; r < rows; ++r) {
            double lo = INFINITY, hi = -INFINITY; // a row without world y holds no value
            int32_t ya = 0, yb = -1;
            if (table.CellYSpan(int32_t(first_ + r), ya, yb)) {
                widest_ = std::max(widest_, int64_t(yb) - ya + 1);
                // The world y in [ya, yb] are the transformed values t with ya <= t < yb + 1.
                const double a = ya, b = double(yb) + 1.0;
                auto atLeast = [&](double w) { return [&u, w](double v) { return u(v) >= w; }; };
                auto below = [&](double w) { return [&u, w](double v) { return u(v) < w; }; };
                bool ok;
                if (u.scale > 0)
                    ok = least(guess(u, a), atLeast(a), lo) && least(guess(u, b), atLeast(b), hi);
                else
                    ok = least(guess(u, b), below(b), lo) && least(guess(u, a), below(a), hi);
                if (!ok) {
                    bounds_.clear();
                    return false;
                }
                hi = fromKey(key(hi) - 1); // the last value before the next row's first
            }
            bounds_[2 * size_t(r)] = lo, bounds_[2 * size_t(r) + 1] = hi;
        }
        return true;
    }
    bool Built() const { return !bounds_.empty(); }
    // Cell y `cell`'s raw values [lo, hi] (lo above hi where none has it), for a cell of the tables' rows.
    const double* Row(int32_t cell) const { return bounds_.data() + 2 * (int64_t(cell) - first_); }
    // Whether higher cells hold higher raw values.
    bool Up() const { return up_; }
    // The most world y a row holds: two world y at least this far apart lie in different rows.
    int64_t Widest() const { return widest_; }

private:
    // The raw value whose transform would be w in exact arithmetic: where the search starts.
    static double guess(const PVunroundedT& u, double w) { return u.minimum + ((w - 0.5) - u.base) / u.scale; }
    // Doubles in order as integers (both zeros as one).
    static int64_t key(double v) {
        const int64_t b = std::bit_cast<int64_t>(v);
        return b >= 0 ? b : INT64_MIN - b;
    }
    static double fromKey(int64_t k) { return std::bit_cast<double>(k >= 0 ? k : INT64_MIN - k); }
    // The least double at which `holds` (false below it, true from it on) turns true, searched from `from`
    // in steps that double, then by halves. False where no finite double turns it.
    template <class HoldsF> static bool least(double from, HoldsF holds, double& at) {
        if (!std::isfinite(from)) return false;
        constexpr int64_t kMax = 0x7FEFFFFFFFFFFFFF; // the largest finite double's key
        auto clamped = [](__int128 k) { return int64_t(k < -kMax ? -kMax : k > kMax ? kMax : k); };
        int64_t lo, hi; // holds(lo) false, holds(hi) true
        const int64_t g = key(from);
        __int128 step = 1;
        if (holds(fromKey(g))) {
            for (hi = g;; hi = lo, step *= 2) {
                if (hi == -kMax) return false;
                lo = clamped(hi - step);
                if (!holds(fromKey(lo))) break;
            }
        } else {
            for (lo = g;; lo = hi, step *= 2) {
                if (lo == kMax) return false;
                hi = clamped(lo + step);
                if (holds(fromKey(hi))) break;
            }
        }
        while (__int128(hi) - lo > 1) {
            const int64_t m = int64_t(lo + (__int128(hi) - lo) / 2);
            (holds(fromKey(m)) ? hi : lo) = m;
        }
        at = fromKey(hi);
        return true;
    }

    std::vector<double> bounds_;
    int64_t first_ = 0;
    int64_t widest_ = 0;
    bool up_ = true;
};
