#include "trace/PVinkCoverageT.h"

#include "plotdev/GThinLines.h"

#include <algorithm>
#include <cstdlib>

PVinkCoverageT::PVinkCoverageT(const PVcellMapperT& mapper, const PVrectT& region, int32_t inset) : map_(mapper) {
    const int32_t left = std::min(region.left, region.right), right = std::max(region.left, region.right);
    const int32_t top = std::min(region.top, region.bottom), bottom = std::max(region.top, region.bottom);
    if (int64_t(right) - left <= 2 * int64_t(inset) || int64_t(bottom) - top <= 2 * int64_t(inset)) return;
    inner_ = PVrectT::Init(top + inset, left + inset, bottom - inset, right - inset);
    const PixT a = Device({inner_.left, inner_.top}), b = Device({inner_.right, inner_.bottom});
    x0_ = std::min(a.x, b.x);
    y0_ = std::min(a.y, b.y);
    const int64_t w = int64_t(std::max(a.x, b.x)) - x0_ + 1, h = int64_t(std::max(a.y, b.y)) - y0_ + 1;
    // A plot larger than any screen is left alone rather than given a huge map.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    w_ = int32_t(w);
    h_ = int32_t(h);
    tw_ = (w_ + kTile - 1) / kTile;
    th_ = (h_ + kTile - 1) / kTile;
    ink_.assign(size_t(w_) * size_t(h_), 0);
    tileInk_.assign(size_t(tw_) * size_t(th_), 0);
    tileArea_.resize(tileInk_.size());
    for (int32_t ty = 0; ty < th_; ++ty)
        for (int32_t tx = 0; tx < tw_; ++tx)
            tileArea_[size_t(ty) * size_t(tw_) + size_t(tx)] =
                (std::min(w_, (tx + 1) * kTile) - tx * kTile) * (std::min(h_, (ty + 1) * kTile) - ty * kTile);
    usable_ = true;
}

PVinkCoverageT::PixT PVinkCoverageT::Device(const PVpointT& p) const {
    const PVpointT d = map_.Device(p);
    return {d.x, d.y};
}

bool PVinkCoverageT::Candidate(const PVpointT& a, const PVpointT& b) const {
    auto in = [&](const PVpointT& p) {
        return p.x >= inner_.left && p.x <= inner_.right && p.y >= inner_.top && p.y <= inner_.bottom;
    };
    return in(a) && in(b);
}

// The pixels GThinLinesC::Line sets for the line from a to b, in its order; stops when `visit` answers
// false and answers false then.
template <class F> bool PVinkCoverageT::Walk(PixT a, PixT b, F visit) const {
    const int32_t l = x0_, r = x0_ + w_ - 1, t = y0_, btm = y0_ + h_ - 1;
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const bool inside = std::min(a.x, b.x) >= l && std::max(a.x, b.x) <= r && std::min(a.y, b.y) >= t &&
                        std::max(a.y, b.y) <= btm;
    if (std::llabs(dx) >= std::llabs(dy)) {
        if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
        if (dx == 0) return !inside || visit(a.x, a.y);
        const int32_t xa = std::max(a.x, l), xb = std::min(b.x, r);
        if (xa > xb) return true;
        GThinStepT y(a.y, dy, dx, int64_t(xa) - a.x);
        for (int32_t x = xa; x <= xb; ++x, y.Next())
            if ((inside || (y.q >= t && y.q <= btm)) && !visit(x, int32_t(y.q))) return false;
    } else {
        if (dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
        const int32_t ya = std::max(a.y, t), yb = std::min(b.y, btm);
        if (ya > yb) return true;
        GThinStepT x(a.x, dx, dy, int64_t(ya) - a.y);
        for (int32_t y = ya; y <= yb; ++y, x.Next())
            if ((inside || (x.q >= l && x.q <= r)) && !visit(int32_t(x.q), y)) return false;
    }
    return true;
}

bool PVinkCoverageT::Covered(PixT a, PixT b) const {
    const bool aSolid = InSolid(a), bSolid = InSolid(b);
    if (aSolid && bSolid) return true;
    auto inked = [&](int32_t x, int32_t y) { return ink_[size_t(y - y0_) * size_t(w_) + size_t(x - x0_)] != 0; };
    if (sx0_ > sx1_ || !(aSolid || bSolid)) return Walk(a, b, inked);
    // One end in the solid rectangle: only the steps outside it need looking at. Along the major axis the
    // minor coordinate is monotone, so the steps inside it make one run, found by bisection.
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const bool flat = std::llabs(dx) >= std::llabs(dy);
    if (flat ? dx < 0 : dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
    const int64_t major0 = flat ? a.x : a.y, dk = flat ? dx : dy, m0 = flat ? a.y : a.x, dm = flat ? dy : dx;
    const int64_t majLo = flat ? sx0_ : sy0_, majHi = flat ? sx1_ : sy1_;
    const int64_t minLo = flat ? sy0_ : sx0_, minHi = flat ? sy1_ : sx1_;
    auto minorAt = [&](int64_t k) { return GThinStepT(m0, dm, dk, k).q; };
    int64_t lo = std::max<int64_t>(0, majLo - major0), hi = std::min<int64_t>(dk, majHi - major0);
    // The end inside the rectangle is inside on both axes, so the run holds it and lo <= hi.
    const bool rising = dm >= 0;
    // First step of [lo, hi] not before the rectangle's minor range (below it when rising, above it else).
    auto before = [&](int64_t k) { const int64_t q = minorAt(k); return rising ? q < minLo : q > minHi; };
    auto after = [&](int64_t k) { const int64_t q = minorAt(k); return rising ? q > minHi : q < minLo; };
    {
        int64_t l = lo, h = hi + 1; // first k in [lo, hi] with !before(k); hi + 1 when none
        while (l < h) {
            const int64_t m = l + (h - l) / 2;
            if (before(m)) l = m + 1;
            else h = m;
        }
        lo = l;
    }
    {
        int64_t l = lo - 1, h = hi; // last k in [lo, hi] with !after(k); lo - 1 when none
        while (l < h) {
            const int64_t m = h - (h - l) / 2;
            if (after(m)) h = m - 1;
            else l = m;
        }
        hi = h;
    }
    auto walk = [&](int64_t k0, int64_t k1) {
        if (k0 > k1) return true;
        GThinStepT q(m0, dm, dk, k0);
        for (int64_t k = k0; k <= k1; ++k, q.Next()) {
            const int32_t major = int32_t(major0 + k), minor = int32_t(q.q);
            if (!(flat ? inked(major, minor) : inked(minor, major))) return false;
        }
        return true;
    };
    if (lo > hi) return walk(0, dk);
    return walk(0, lo - 1) && walk(hi + 1, dk);
}

void PVinkCoverageT::Mark(PixT a, PixT b) {
    Walk(a, b, [&](int32_t x, int32_t y) {
        const int32_t px = x - x0_, py = y - y0_;
        uint8_t& cell = ink_[size_t(py) * size_t(w_) + size_t(px)];
        if (!cell) {
            cell = 1;
            const size_t tile = size_t(py / kTile) * size_t(tw_) + size_t(px / kTile);
            if (++tileInk_[tile] == tileArea_[tile]) ++newFull_;
        }
        return true;
    });
    // The solid rectangle is looked for again once lines have filled tiles since, not after every line.
    if (++sinceFound_ >= 1024 && newFull_ > 0) FindSolidRect();
}

void PVinkCoverageT::FindSolidRect() {
    // The largest rectangle of full tiles: row by row, the full tiles above each one make a histogram
    // whose largest rectangle a stack finds.
    std::vector<int32_t> height(size_t(tw_) + 1, 0);
    std::vector<int32_t> stack;
    int64_t best = 0;
    int32_t bx0 = 0, bx1 = -1, by0 = 0, by1 = -1;
    for (int32_t ty = 0; ty < th_; ++ty) {
        for (int32_t tx = 0; tx < tw_; ++tx) {
            const size_t k = size_t(ty) * size_t(tw_) + size_t(tx);
            height[size_t(tx)] = tileInk_[k] == tileArea_[k] ? height[size_t(tx)] + 1 : 0;
        }
        stack.clear();
        for (int32_t tx = 0; tx <= tw_; ++tx) {
            const int32_t hgt = tx < tw_ ? height[size_t(tx)] : 0;
            while (!stack.empty() && height[size_t(stack.back())] >= hgt) {
                const int32_t top = height[size_t(stack.back())];
                stack.pop_back();
                const int32_t from = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = int64_t(top) * (tx - from);
                if (area > best) best = area, bx0 = from, bx1 = tx - 1, by0 = ty - top + 1, by1 = ty;
            }
            stack.push_back(tx);
        }
    }
    if (best > 0) {
        sx0_ = x0_ + bx0 * kTile;
        sx1_ = x0_ + std::min(w_, (bx1 + 1) * kTile) - 1;
        sy0_ = y0_ + by0 * kTile;
        sy1_ = y0_ + std::min(h_, (by1 + 1) * kTile) - 1;
    }
    newFull_ = 0;
    sinceFound_ = 0;
}

void PVinkCoverageT::Filter(PVopcodeListT& list) {
    if (!usable_) return;
    size_t out = 0;
    PVpointT pen{};
    bool lifted = false; // the pen is not where the list last left it: a kept line needs a move first
    for (size_t i = 0; i < list.size(); ++i) {
        const PVopcodeRecT rec = list[i];
        const PVpointT b{rec.x, rec.y};
        if (rec.opcode == PVopMoveE) {
            pen = b;
            lifted = true;
            continue;
        }
        if (rec.opcode != PVopLineE) {
            list[out++] = rec;
            continue;
        }
        const PVpointT a = pen;
        pen = b;
        if (Candidate(a, b)) {
            ++seen_;
            const PixT da = Device(a), db = Device(b);
            if (Covered(da, db)) {
                ++dropped_;
                lifted = true;
                continue;
            }
            Mark(da, db);
        }
        if (lifted) list[out++] = {a.x, a.y, PVopMoveE};
        lifted = false;
        list[out++] = rec;
    }
    list.resize(out);
}
