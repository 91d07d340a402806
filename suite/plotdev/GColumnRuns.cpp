// Runs of a device polyline along one pixel column, cut to the vertices that set their pixels.
#include "plotdev/GColumnRuns.h"

#include <algorithm>

const std::vector<QPoint>& GColumnRunsC::Cut(const QPoint* points, int count, int footFrom, int footTo) {
    out_.clear();
    out_.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count;) {
        const int x = points[i].x();
        int j = i;
        int lo = points[i].y(), hi = lo;
        while (j + 1 < count && points[j + 1].x() == x) {
            ++j;
            lo = std::min(lo, points[j].y()), hi = std::max(hi, points[j].y());
        }
        if (j == i) {
            out_.push_back(points[i]);
            i = j + 1;
            continue;
        }
        if (lo == hi) {
            // Every line of the run sets this one pixel (and the rows of its foot): one of them does.
            out_.push_back(points[i]), out_.push_back(points[i]);
            i = j + 1;
            continue;
        }
        // The lone points the span does not cover: at its ends they stay as lines of no length there;
        // within it (a foot longer than the span is short) the run stays whole.
        bool keepLo = false, keepHi = false, whole = false;
        for (int k = i; k < j && !whole; ++k) {
            if (points[k] != points[k + 1]) continue;
            const int y = points[k].y();
            if (y + footFrom >= lo && y + footTo <= hi) continue;
            if (y == lo)
                keepLo = true;
            else if (y == hi)
                keepHi = true;
            else
                whole = true;
        }
        if (whole) {
            out_.insert(out_.end(), points + i, points + j + 1);
            i = j + 1;
            continue;
        }
        // The extreme nearer the first vertex first, so that the fewest rows are set twice (a run straight
        // up or down becomes one line).
        const bool lowFirst = points[i].y() <= points[j].y();
        const QPoint extremes[2] = {{x, lowFirst ? lo : hi}, {x, lowFirst ? hi : lo}};
        const bool keep[2] = {lowFirst ? keepLo : keepHi, lowFirst ? keepHi : keepLo};
        Add(points[i]);
        for (int e = 0; e < 2; ++e) {
            Add(extremes[e]);
            if (keep[e]) out_.push_back(extremes[e]);
        }
        Add(points[j]);
        i = j + 1;
    }
    return out_;
}
