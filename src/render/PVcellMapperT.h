// The decimation cell of a world point: the device pixel of the doubled point, i.e. half-pixel cells. The
// view's port-to-device mapping, taken apart once per filtering so that the pass over millions of points
// does the same arithmetic inline instead of two calls per point.
#pragma once

#include "model/PVrectT.h"
#include "render/PVmonotoneRunsT.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "plotdev/GPlot.h"

struct PVcellMapperT {
    // Port to extent (the view).
    int64_t portAnchorX = 0, portAnchorY = 0;
    int64_t extentAnchorX = 0, extentAnchorY = 0;
    float zoom = 1.0f;
    bool yInverted = false;
    // Extent to device pixels (the device); without a device the extent point is the device point.
    bool hasDevice = false;
    double sx = 1, ox = 0, sy = 1, oy = 0;

    bool operator==(const PVcellMapperT&) const = default;

    static PVcellMapperT FromView(const PVviewC& view) {
        PVcellMapperT m;
        m.portAnchorX = view.PortXformAnchor().x;
        m.portAnchorY = view.PortXformAnchor().y;
        m.extentAnchorX = view.ExtentXformAnchor().x;
        m.extentAnchorY = view.ExtentXformAnchor().y;
        m.zoom = view.Zoom();
        m.yInverted = view.YInverted();
        if (GPlot* dev = view.Device()) {
            int32_t w[4];
            int widthPx = 0, heightPx = 0;
            float ppx, ppy;
            gplot_get_world(dev, &w[0], &w[1], &w[2], &w[3]);
            gxwin_get_pixels_perinch(dev, &widthPx, &heightPx, &ppx, &ppy);
            if (widthPx > 0 && heightPx > 0 && w[0] != w[2] && w[1] != w[3]) {
                m.hasDevice = true;
                m.sx = widthPx / static_cast<double>(static_cast<int64_t>(w[2]) - w[0]);
                m.ox = -w[0] * m.sx;
                m.sy = -heightPx / static_cast<double>(static_cast<int64_t>(w[3]) - w[1]);
                m.oy = -w[3] * m.sy;
            }
        }
        return m;
    }

    // The view's PortToDevice, step for step (the same float and double arithmetic, with casts in place
    // of the library's trunc and floor where the values are in range). Each axis maps on its own.
    int32_t DeviceX(int64_t px) const {
        const double vx = static_cast<double>(static_cast<float>(px - portAnchorX) * zoom) + 0.5;
        const int64_t ex = saturate(trunc64(vx) + extentAnchorX);
        if (!hasDevice) return static_cast<int32_t>(ex);
        constexpr double kLimit = 1 << 24;
        return floor32(std::clamp(ox + sx * static_cast<int32_t>(ex), -kLimit, kLimit) + 0.5);
    }
    int32_t DeviceY(int64_t py) const {
        const double vy = static_cast<double>(static_cast<float>(py - portAnchorY) * zoom) + 0.5;
        const int64_t dy = trunc64(vy);
        const int64_t ey = saturate(yInverted ? extentAnchorY - dy : extentAnchorY + dy);
        if (!hasDevice) return static_cast<int32_t>(ey);
        constexpr double kLimit = 1 << 24;
        return floor32(std::clamp(oy + sy * static_cast<int32_t>(ey), -kLimit, kLimit) + 0.5);
    }
    PVpointT PortToDevice(int64_t px, int64_t py) const { return {DeviceX(px), DeviceY(py)}; }
    // The cell of a world point: doubled in 64 bits, since 2x overflows 32 bits for far-out points.
    PVpointT Cell(const PVpointT& p) const { return PortToDevice(2 * int64_t(p.x), 2 * int64_t(p.y)); }
    PVpointT Device(const PVpointT& p) const { return PortToDevice(p.x, p.y); }

private:
    static int64_t saturate(int64_t v) {
        return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    static int64_t trunc64(double v) {
        if (v > -9.2e18 && v < 9.2e18) return static_cast<int64_t>(v); // the cast truncates toward zero
        if (!(v == v)) return 0;
        return v < 0 ? int64_t(-9.2e18) : int64_t(9.2e18);
    }
    // Floor of a value within +-2^24 + 1.
    static int32_t floor32(double v) {
        const int32_t t = static_cast<int32_t>(v);
        return v < t ? t - 1 : t;
    }
};

// The cells of the world coordinates of a window (the plot region), looked up in one table per axis
// instead of mapped: for a long segment, the tables cost far less than mapping every point, and give the
// same cells since they hold the mapping's own answers. Coordinates outside the tables are mapped.
class PVcellTableT {
    // First and last table index of a run of equal cells.
    struct SpanT {
        int32_t first, last;
    };

public:
    // Tables are built only when `points` is at least twice their size, and at most 2^22 entries each.
    void Build(const PVcellMapperT& map, const PVrectT& window, int64_t points) {
        map_ = &map;
        nx_ = ny_ = 0;
        const int64_t w = int64_t(window.right) - window.left + 1, h = int64_t(window.bottom) - window.top + 1;
        constexpr int64_t kMax = int64_t(1) << 22;
        if (w <= 0 || h <= 0 || w > kMax || h > kMax || points < 2 * (w + h)) return;
        x0_ = window.left;
        y0_ = window.top;
        // Redraws of the same window with the same mapping take the tables of the last filtering.
        static thread_local std::shared_ptr<const TablesT> last;
        if (!last || !(last->map == map) || last->x0 != x0_ || last->y0 != y0_ || int64_t(last->cx.size()) != w ||
            int64_t(last->cy.size()) != h) {
            auto t = std::make_shared<TablesT>();
            t->map = map;
            t->x0 = x0_;
            t->y0 = y0_;
            t->cx.resize(size_t(w));
            t->cy.resize(size_t(h));
            Fill(t->cx, t->rx, [&](int64_t i) { return map.DeviceX(2 * (x0_ + i)); });
            Fill(t->cy, t->ry, [&](int64_t i) { return map.DeviceY(2 * (y0_ + i)); });
            PixelRuns(t->cx, t->px);
            PixelRuns(t->cy, t->py);
            CellRuns(t->cy, t->ry, t->cellY0, t->cellRy);
            for (const SpanT& r : t->cellRy) t->widestCellY = std::max(t->widestCellY, r.last - r.first + 1);
            last = std::move(t);
        }
        tables_ = last;
        cx_ = tables_->cx.data();
        cy_ = tables_->cy.data();
        rx_ = tables_->rx.data();
        ry_ = tables_->ry.data();
        px_ = tables_->px.data();
        py_ = tables_->py.data();
        cellRy_ = tables_->cellRy.data();
        cellY0_ = tables_->cellY0;
        ncy_ = uint64_t(tables_->cellRy.size());
        widestCellY_ = tables_->widestCellY;
        nx_ = uint64_t(w);
        ny_ = uint64_t(h);
    }
    bool Built() const { return nx_ != 0; }
    // The cell from the tables; false when the point lies outside them.
    bool Lookup(const PVpointT& p, PVpointT& cell) const {
        const uint64_t ix = uint64_t(int64_t(p.x) - x0_), iy = uint64_t(int64_t(p.y) - y0_);
        if (ix >= nx_ || iy >= ny_) return false;
        cell = {cx_[ix], cy_[iy]};
        return true;
    }
    // The world x around `x` that share its cell x, [a, b]; false when `x` lies outside the tables.
    bool XSpan(int32_t x, int32_t& a, int32_t& b) const { return span(rx_, nx_, int64_t(x) - x0_, x0_, a, b); }
    // The same for world y and cell y.
    bool YSpan(int32_t y, int32_t& a, int32_t& b) const { return span(ry_, ny_, int64_t(y) - y0_, y0_, a, b); }
    // The world x around `x` whose cells make one device pixel with its own (two half cells), [a, b];
    // false when `x` lies outside the tables.
    bool PixelXSpan(int32_t x, int32_t& a, int32_t& b) const { return span(px_, nx_, int64_t(x) - x0_, x0_, a, b); }
    // The same for world y.
    bool PixelYSpan(int32_t y, int32_t& a, int32_t& b) const { return span(py_, ny_, int64_t(y) - y0_, y0_, a, b); }
    // The world y whose cell y is `cell`, [a, b], from a table by cell: a column's few cells are looked up
    // there rather than in the table by world y, which is several times larger and mostly out of the cache
    // by the time a dense sweep's next column asks. False when no world y of the tables has that cell.
    bool CellYSpan(int32_t cell, int32_t& a, int32_t& b) const {
        const uint64_t i = uint64_t(int64_t(cell) - cellY0_);
        if (i >= ncy_ || cellRy_[i].first > cellRy_[i].last) return false;
        a = int32_t(y0_ + cellRy_[i].first);
        b = int32_t(y0_ + cellRy_[i].last);
        return true;
    }
    bool HasY(int32_t y) const { return uint64_t(int64_t(y) - y0_) < ny_; }
    // The most world y any cell y of the tables holds: two world y at least this far apart lie in
    // different cells.
    int32_t WidestCellY() const { return widestCellY_; }
    // Asks the processor to keep the tables by world y and by cell y in its nearer caches, going round
    // them a few 64-byte lines a call (three of the first, one of the second, about as their sizes go) from
    // the lines at `at`. A noisy sweep's column looks up the cell of its last point, anywhere in them, and
    // the column data streaming past had evicted the lines it needed: two waits a column.
    struct TableLinesT {
        uint64_t byY = 0, byCell = 0;
    };
    void KeepYTablesNear(TableLinesT& at) const {
        constexpr uint64_t kLine = 64;
        const uint64_t byY = ny_ * sizeof(int32_t) / kLine, byCell = ncy_ * sizeof(SpanT) / kLine;
        // (A prefetch past a table's end asks for nothing the program reads, and faults on nothing.)
        at.byY = at.byY + 3 <= byY ? at.byY + 3 : 0;
        at.byCell = at.byCell + 1 <= byCell ? at.byCell + 1 : 0;
        const char* y = reinterpret_cast<const char*>(cy_) + kLine * at.byY;
        __builtin_prefetch(y, 0, 2), __builtin_prefetch(y + kLine, 0, 2), __builtin_prefetch(y + 2 * kLine, 0, 2);
        __builtin_prefetch(reinterpret_cast<const char*>(cellRy_) + kLine * at.byCell, 0, 2);
    }
    // The cell y of a world y inside the tables.
    int32_t CellY(int32_t y) const { return cy_[int64_t(y) - y0_]; }
    PVpointT Cell(const PVpointT& p) const {
        const uint64_t ix = uint64_t(int64_t(p.x) - x0_), iy = uint64_t(int64_t(p.y) - y0_);
        return {ix < nx_ ? cx_[ix] : map_->DeviceX(2 * int64_t(p.x)),
                iy < ny_ ? cy_[iy] : map_->DeviceY(2 * int64_t(p.y))};
    }

private:
    // The run of equal entries around t[i], as world coordinates.
    static bool span(const SpanT* runs, uint64_t n, int64_t i, int64_t origin, int32_t& a, int32_t& b) {
        if (uint64_t(i) >= n) return false;
        a = int32_t(origin + runs[i].first);
        b = int32_t(origin + runs[i].last);
        return true;
    }

    // Fills t[i] = f(i), and runs[i] with the run of equal entries that holds i.
    template <class F> static void Fill(std::vector<int32_t>& t, std::vector<SpanT>& runs, F f) {
        runs.resize(t.size());
        pvs_monotone_runs(0, int64_t(t.size()) - 1, f, [&](int64_t first, int64_t last, int32_t v) {
            std::fill(t.begin() + first, t.begin() + last + 1, v);
            std::fill(runs.begin() + first, runs.begin() + last + 1, SpanT{int32_t(first), int32_t(last)});
        });
    }

    // runs[i]: the run of entries around t[i] in the same device pixel (half cells c and c ^ 1).
    static void PixelRuns(const std::vector<int32_t>& t, std::vector<SpanT>& runs) {
        const int32_t n = int32_t(t.size());
        runs.resize(t.size());
        for (int32_t i = 0; i < n;) {
            int32_t j = i;
            while (j + 1 < n && (t[size_t(j) + 1] >> 1) == (t[size_t(i)] >> 1)) ++j;
            std::fill(runs.begin() + i, runs.begin() + j + 1, SpanT{i, j});
            i = j + 1;
        }
    }

    // byCell[c - c0]: the run of t's entries equal to c (empty where none is).
    static void CellRuns(const std::vector<int32_t>& t, const std::vector<SpanT>& runs, int64_t& c0,
                         std::vector<SpanT>& byCell) {
        byCell.clear();
        if (t.empty()) return;
        const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
        c0 = *lo;
        byCell.assign(size_t(int64_t(*hi) - *lo + 1), SpanT{0, -1});
        for (size_t i = 0; i < t.size(); ++i) byCell[size_t(int64_t(t[i]) - c0)] = runs[i];
    }

    struct TablesT {
        PVcellMapperT map;
        int64_t x0 = 0, y0 = 0;
        std::vector<int32_t> cx, cy;
        std::vector<SpanT> rx, ry, px, py;
        int64_t cellY0 = 0;
        std::vector<SpanT> cellRy;
        int32_t widestCellY = 0;
    };

    const PVcellMapperT* map_ = nullptr;
    int64_t x0_ = 0, y0_ = 0;
    uint64_t nx_ = 0, ny_ = 0;
    std::shared_ptr<const TablesT> tables_;
    const int32_t* cx_ = nullptr;
    const int32_t* cy_ = nullptr;
    const SpanT* rx_ = nullptr;
    const SpanT* ry_ = nullptr;
    const SpanT* px_ = nullptr;
    const SpanT* py_ = nullptr;
    const SpanT* cellRy_ = nullptr;
    int64_t cellY0_ = 0;
    uint64_t ncy_ = 0;
    int32_t widestCellY_ = 0;
};
