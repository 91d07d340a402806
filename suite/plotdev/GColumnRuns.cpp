// Runs of a device polyline along one pixel column, cut to the vertices that set their pixels.
#include "plotdev/GColumnRuns.h"

#include <algorithm>

const QPoint* GColumnRunsC::Cut(const QPoint* points, int count, int footFrom, int footTo) {
    if (out_.size() < 3 * size_t(std::max(count, 0))) out_.resize(3 * size_t(count));
    QPoint* const first = out_.data();
    QPoint* out = first;
    // Appends p unless it repeats the last vertex.
    auto add = [&](const QPoint& p) {
        if (out == first || out[-1] != p) *out++ = p;
    };
    for (int i = 0; i < count;) {
        const int x = points[i].x();
        int j = i;
        int lo = points[i].y(), hi = lo;
        while (j + 1 < count && points[j + 1].x() == x) {
            ++j;
            lo = std::min(lo, points[j].y()), hi = std::max(hi, points[j].y());
        }
        if (j == i) {
            *out++ = points[i];
            i = j + 1;
            continue;
        }
        if (lo == hi) {
            // Every line of the run sets this one pixel (and the rows of its foot): one of them does.
            *out++ = points[i], *out++ = points[i];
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
            out = std::copy(points + i, points + j + 1, out);
            i = j + 1;
            continue;
        }
        // The extreme nearer the first vertex first, so that the fewest rows are set twice (a run straight
        // up or down becomes one line).
        const bool lowFirst = points[i].y() <= points[j].y();
        const QPoint extremes[2] = {{x, lowFirst ? lo : hi}, {x, lowFirst ? hi : lo}};
        const bool keep[2] = {lowFirst ? keepLo : keepHi, lowFirst ? keepHi : keepLo};
        add(points[i]);
        for (int e = 0; e < 2; ++e) {
            add(extremes[e]);
            if (keep[e]) *out++ = extremes[e];
        }
        add(points[j]);
        i = j + 1;
    }
    count_ = int(out - first);
    return first;
}
