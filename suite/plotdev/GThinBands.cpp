/*
 * Cuts the clip into bands of rows and has each band go through the whole figure list, drawing
 * only what reaches its rows. The bands read the same input but write to their own rows and their
 * own left-over list, so they need no locks. Those lists are merged after the run, so `run` must
 * not return before every band has finished.
 */
#include "plotdev/GThinBands.h"

#include "plotdev/GDirtyTiles.h"
#include "plotdev/GSpanFill.h"

#include <QPolygon>

#include <algorithm>
#include <cstring>

// With tile rows 4 pixels high, a clip of rows 10 to 109 in 3 bands has raw inner edges 43 and 76,
// which become 40 and 76: the bands are [10, 40), [40, 76) and [76, 110).
void GThinBandsC::BandRows(const QRect& clip, int bands, int k, int& first, int& end) {
    const int64_t top = clip.top(), rows = clip.height();
    auto edge = [&](int i) -> int64_t {
        if (i <= 0) return top;
        if (i >= bands) return top + rows;
        // Down to a tile row's first row, so that a tile row is never shared by two bands.
        const int64_t at = top + rows * i / bands;
        // Rounding down may land above a clip that starts inside a tile row, hence the max; a band
        // can then be empty.
        return std::max(top, at & ~int64_t((1 << GDirtyTilesC::kTileShiftY) - 1));
    };
    first = int(edge(k));
    end = int(std::max(edge(k + 1), edge(k)));
}

void GThinBandsC::Draw(const GThinLinesC& thin, const QRect& clip, const FiguresT& f, GPartsRunT run, int processors,
                       std::vector<int>& painterPolygons) {
    painterPolygons.clear();
    if (clip.isEmpty()) return;
    const int figures = f.segmentCount + f.polygonCount;
    int bands = 1;
    if (run && processors > 1 && figures >= kSideBySideFrom)
        bands = std::max(1, std::min(processors, clip.height() / kMinBandRows));
    std::vector<std::vector<int>> leftOver(static_cast<size_t>(bands));
    auto band = [&](int k) {
        int y0 = 0, y1 = 0;
        BandRows(clip, bands, k, y0, y1);
        if (y0 >= y1) return;
        const QRect rows(clip.left(), y0, clip.width(), y1 - y0);
        // Each band narrows its own copy, as the clip is part of the drawer's state.
        GThinLinesC lines = thin;
        lines.Restrict(rows);
        for (int i = 0; i < f.segmentCount; ++i) {
            const QPoint a = f.segments[2 * i], b = f.segments[2 * i + 1];
            if (std::max(a.y(), b.y()) < y0 || std::min(a.y(), b.y()) >= y1) continue;
            lines.Line(a, b);
        }
        GSpanFillC fill;
        QPolygon poly;
        std::vector<GPixelRunT> runs;
        const QPoint* p = f.points;
        // The step sits in the loop header so that a skipped polygon still moves `p` past its
        // points.
        for (int i = 0; i < f.polygonCount; p += std::max(f.sizes[i], 0), ++i) {
            const int n = f.sizes[i];
            if (n <= 0) continue;
            int lo = p[0].y(), hi = lo;
            bool onePoint = true;
            for (int j = 1; j < n; ++j) {
                lo = std::min(lo, p[j].y()), hi = std::max(hi, p[j].y());
                onePoint = onePoint && p[j] == p[0];
            }
            // All of it on one point: the painter draws nothing there.
            if (onePoint || hi < y0 || lo >= y1) continue;
            if (n >= GSpanFillC::kMinVertices) {
                leftOver[size_t(k)].push_back(i);
                continue;
            }
            poly.resize(n);
            std::memcpy(static_cast<void*>(poly.data()), p, sizeof(QPoint) * size_t(n));
            runs.clear();
            // Whether an outline is x-monotone hangs on its columns alone, the same in every band.
            const bool monotone = fill.ForEachColumn(poly, rows, [&](int x, int r0, int r1) {
                for (int y = r0; y < r1; ++y)
                    runs.push_back({y, x, 1});
            });
            if (!monotone) {
                // Nothing of this polygon has been drawn yet, neither runs nor outline, so the
                // painter gets it whole.
                leftOver[size_t(k)].push_back(i);
                continue;
            }
            lines.Runs(runs.data(), int(runs.size()));
            lines.Polyline(poly.constData(), n, true);
        }
    };
    if (bands > 1)
        run(bands, band);
    else
        band(0);
    for (const std::vector<int>& v : leftOver)
        painterPolygons.insert(painterPolygons.end(), v.begin(), v.end());
    // A polygon reaching several bands is reported by each of them; sorting restores call order
    // and brings the duplicates together.
    std::sort(painterPolygons.begin(), painterPolygons.end());
    painterPolygons.erase(std::unique(painterPolygons.begin(), painterPolygons.end()), painterPolygons.end());
}
