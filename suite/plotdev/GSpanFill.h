// Filling of x-monotone polygons (every vertical line meets the outline at most twice) as rectangles of
// pixel rows. A trace's envelope of a noisy signal is such a polygon with thousands of nearly vertical
// edges; a general scanline fill sorts all of them on every row, while here the work grows with the
// pixels the polygon covers: one pass over the edges, one word per 64 columns per row, one rectangle
// per run of rows whose covered columns do not change.
#pragma once

#include <QPolygon>
#include <QRect>
#include <QVector>

#include <cstdint>
#include <vector>

class GSpanFillC {
public:
    // Outlines below this many vertices are left to the general fill: the set-up would not pay.
    static constexpr int kMinVertices = 32;

    // The rectangles that cover the pixels whose centres lie inside `poly` (either fill rule: with two
    // crossings per column they agree), limited to `bounds`; false, with `out` empty, when the polygon is
    // not x-monotone or is too small to be worth it.
    bool Decompose(const QPolygon& poly, const QRect& bounds, QVector<QRect>& out);

    // The pixels whose centres lie inside an x-monotone `poly` within `bounds`, column by column:
    // visit(x, first row, row after the last) for each column that has any. For a small outline, where
    // Decompose's sweep over the bounds' rows would cost more than its pixels. False when the polygon is
    // not x-monotone.
    template <class VisitF> bool ForEachColumn(const QPolygon& poly, const QRect& bounds, VisitF visit) {
        if (poly.size() < 3 || bounds.isEmpty()) return true;
        int c0 = 0, c1 = -1;
        if (!ColumnSpans(poly, bounds, c0, c1)) return false;
        for (int c = 0; c <= c1 - c0; ++c)
            if (top_[size_t(c)] < bottom_[size_t(c)]) visit(c0 + c, top_[size_t(c)], bottom_[size_t(c)]);
        return true;
    }

private:
    // Each column's covered rows from c0 to c1 (c1 < c0: no column shows) into top_ and bottom_; false
    // when the polygon is not x-monotone.
    bool ColumnSpans(const QPolygon& poly, const QRect& bounds, int& c0, int& c1);
    bool Crossings(const QPolygon& poly, int c0, int c1, int r0, int r1);
    void Sweep(int c0, int c1, int r0, int r1, QVector<QRect>& out);

    struct RunT {
        int x0, x1, y0;
    };
    // Per column: the first covered row and the row after the last one, and how many crossings it met.
    std::vector<int> top_, bottom_;
    std::vector<uint8_t> hits_;
    // Columns starting and ending at each row (counting sort by row).
    std::vector<int> startCount_, endCount_, startNext_, endNext_, startCols_, endCols_;
    std::vector<uint64_t> bits_;
    std::vector<RunT> open_, next_;
};
