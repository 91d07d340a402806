#include "plotdev/GSpanFill.h"

#include <algorithm>
#include <cmath>

namespace {

// The first column at or after `from` whose bit equals `set`; `limit` when there is none.
int findBit(const std::vector<uint64_t>& bits, int from, int limit, bool set) {
    int w = from >> 6;
    const int words = int(bits.size());
    if (w >= words) return limit;
    uint64_t word = (set ? bits[size_t(w)] : ~bits[size_t(w)]) & (~uint64_t(0) << (from & 63));
    while (!word) {
        if (++w >= words) return limit;
        word = set ? bits[size_t(w)] : ~bits[size_t(w)];
    }
    return std::min(limit, (w << 6) + __builtin_ctzll(word));
}

} // namespace

bool GSpanFillC::Decompose(const QPolygon& poly, const QRect& bounds, QVector<QRect>& out) {
    out.clear();
    if (poly.size() < kMinVertices || bounds.isEmpty()) return false;
    int c0 = 0, c1 = -1;
    if (!ColumnSpans(poly, bounds, c0, c1)) return false;
    if (c0 <= c1) Sweep(c0, c1, bounds.top(), bounds.bottom(), out);
    return true;
}

bool GSpanFillC::ColumnSpans(const QPolygon& poly, const QRect& bounds, int& c0, int& c1) {
    int xmin = poly[0].x(), xmax = xmin;
    for (const QPoint& p : poly) {
        xmin = std::min(xmin, p.x());
        xmax = std::max(xmax, p.x());
    }
    // Column centres strictly inside the polygon's x range, within the bounds.
    c0 = std::max(xmin, bounds.left()), c1 = std::min(xmax - 1, bounds.right());
    if (c0 > c1) return true; // nothing of it shows
    return Crossings(poly, c0, c1, bounds.top(), bounds.bottom());
}

bool GSpanFillC::Crossings(const QPolygon& poly, int c0, int c1, int r0, int r1) {
    const size_t cols = size_t(c1 - c0 + 1);
    top_.assign(cols, 0);
    bottom_.assign(cols, 0);
    hits_.assign(cols, 0);
    const int n = poly.size();
    for (int i = 0; i < n; ++i) {
        QPoint a = poly[i], b = poly[i + 1 < n ? i + 1 : 0];
        if (a.x() == b.x()) continue; // vertical edges never meet a column centre
        if (a.x() > b.x()) std::swap(a, b);
        const int lo = std::max(a.x(), c0), hi = std::min(b.x() - 1, c1);
        // The crossing with the centre of column x, less half a pixel, times 2 dx (exact in 64 bits):
        // the first row whose centre lies below it. A centre exactly on the edge belongs to the polygon
        // when the edge is a left border of that row (the general fill's rule): here when it falls.
        const int64_t dx = b.x() - a.x(), dy = b.y() - a.y(), den = 2 * dx;
        int64_t num = den * a.y() - dx + (2 * int64_t(lo) + 1 - 2 * int64_t(a.x())) * dy;
        for (int x = lo; x <= hi; ++x, num += 2 * dy) {
            int64_t q = num / den;
            const int64_t rem = num - q * den;
            if (rem < 0) --q; // floor
            const int64_t r = rem == 0 ? (dy > 0 ? q + 1 : q) : q + 1;
            const int row = int(std::clamp<int64_t>(r, r0, int64_t(r1) + 1));
            const size_t c = size_t(x - c0);
            if (hits_[c] == 0) {
                top_[c] = row;
            } else if (hits_[c] == 1) {
                bottom_[c] = row;
            } else {
                return false; // more than two crossings: not x-monotone
            }
            ++hits_[c];
        }
    }
    for (size_t c = 0; c < cols; ++c) {
        if (hits_[c] != 2) {
            top_[c] = bottom_[c] = r0; // a closed outline crosses a column an even number of times
        } else if (top_[c] > bottom_[c]) {
            std::swap(top_[c], bottom_[c]);
        }
    }
    return true;
}

void GSpanFillC::Sweep(int c0, int c1, int r0, int r1, QVector<QRect>& out) {
    const int cols = c1 - c0 + 1, rows = r1 - r0 + 2;
    startCount_.assign(size_t(rows + 1), 0);
    endCount_.assign(size_t(rows + 1), 0);
    int first = INT32_MAX, last = INT32_MIN;
    for (int c = 0; c < cols; ++c) {
        if (top_[size_t(c)] >= bottom_[size_t(c)]) continue;
        ++startCount_[size_t(top_[size_t(c)] - r0 + 1)];
        ++endCount_[size_t(bottom_[size_t(c)] - r0 + 1)];
        first = std::min(first, top_[size_t(c)]);
        last = std::max(last, bottom_[size_t(c)]);
    }
    if (first > last) return;
    for (int r = 0; r < rows; ++r) {
        startCount_[size_t(r + 1)] += startCount_[size_t(r)];
        endCount_[size_t(r + 1)] += endCount_[size_t(r)];
    }
    startCols_.resize(size_t(startCount_[size_t(rows)]));
    endCols_.resize(size_t(endCount_[size_t(rows)]));
    startNext_.assign(startCount_.begin(), startCount_.end() - 1);
    endNext_.assign(endCount_.begin(), endCount_.end() - 1);
    for (int c = 0; c < cols; ++c) {
        if (top_[size_t(c)] >= bottom_[size_t(c)]) continue;
        startCols_[size_t(startNext_[size_t(top_[size_t(c)] - r0)]++)] = c;
        endCols_[size_t(endNext_[size_t(bottom_[size_t(c)] - r0)]++)] = c;
    }
    bits_.assign(size_t((cols + 63) / 64), 0);
    open_.clear();
    for (int y = first; y <= last; ++y) {
        const size_t r = size_t(y - r0);
        const int s0 = startCount_[r], s1 = startCount_[r + 1], e0 = endCount_[r], e1 = endCount_[r + 1];
        if (s0 == s1 && e0 == e1) continue; // the same columns as the row above: the open runs go on
        for (int k = e0; k < e1; ++k)
            bits_[size_t(endCols_[size_t(k)] >> 6)] &= ~(uint64_t(1) << (endCols_[size_t(k)] & 63));
        for (int k = s0; k < s1; ++k)
            bits_[size_t(startCols_[size_t(k)] >> 6)] |= uint64_t(1) << (startCols_[size_t(k)] & 63);
        next_.clear();
        for (int x = findBit(bits_, 0, cols, true); x < cols;) {
            const int end = findBit(bits_, x, cols, false);
            next_.push_back({x, end - 1, y});
            x = findBit(bits_, end, cols, true);
        }
        // Runs that did not change stay open; the others end above this row.
        size_t i = 0, j = 0;
        while (i < open_.size() || j < next_.size()) {
            if (i < open_.size() && j < next_.size() && open_[i].x0 == next_[j].x0 && open_[i].x1 == next_[j].x1) {
                next_[j++].y0 = open_[i++].y0;
            } else if (i < open_.size() && (j == next_.size() || open_[i].x0 <= next_[j].x0)) {
                const RunT& o = open_[i++];
                out.append(QRect(c0 + o.x0, o.y0, o.x1 - o.x0 + 1, y - o.y0));
            } else {
                ++j;
            }
        }
        open_.swap(next_);
    }
}
