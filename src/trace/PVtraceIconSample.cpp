// The miniature of each trace type inside a trace icon's box.
#include "trace/PVtraceIconSample.h"

#include <algorithm>
#include <array>

namespace {

// Heights in sixths of the box, above its bottom edge.
constexpr std::array<int32_t, 5> kBarHeights = {4, 5, 6, 5, 4};
constexpr std::array<int32_t, 5> kScatterHeights = {1, 3, 3, 3, 5};
constexpr std::array<int32_t, 5> kStemHeights = {2, 4, 4, 4, 6};

using PolylineT = std::vector<PVpointT>;

// Stems stand on columns one to five of the box's six, which leaves dx free at each side: a box
// 600 wide from 0 has them at 100, 200 and so on to 500.
void spectral(const PVtraceIconGeometryT& g, int32_t dx, int32_t dy, PVtraceIconSampleT& out) {
    const PVrectT& b = g.box;
    // Arrowheads as the spectral trace draws them, kept inside the icon.
    int32_t length = 4 * g.lineThickness;
    // Thin lines still get a visible head: with thickness 10 and pixel size 20 the length 40 is
    // below 80 and becomes 100, and the half width 20 is below 40 and becomes 60.
    if (length < 4 * g.pixelSize) length = 5 * g.pixelSize;
    int32_t half = 2 * g.lineThickness;
    if (half < 2 * g.pixelSize) half = 3 * g.pixelSize;
    // A head is at most dy long, and the shortest stem is 4 * dy, so it stays on its stem. The
    // half width is at most half a column, so neighbouring heads touch at most.
    length = std::min(dy, length);
    half = std::min((b.right - b.left) / 12, half);
    for (size_t i = 0; i < kBarHeights.size(); ++i) {
        const int32_t x = b.left + int32_t(i + 1) * dx;
        const int32_t top = b.bottom - kBarHeights[i] * dy;
        out.polylines.push_back({PVpointT::Init(x, b.bottom), PVpointT::Init(x, top)});
        if (g.decoration)
            out.arrowheads.push_back({PVpointT::Init(x, top), PVpointT::Init(x - half, top + length),
                                      PVpointT::Init(x + half, top + length)});
    }
}

void histogram(const PVtraceIconGeometryT& g, int32_t dx, int32_t dy, PVtraceIconSampleT& out) {
    const PVrectT& b = g.box;
    // Half a column of margin centres the five bars: in a box 600 wide from 0 they run from 50 to
    // 550, with their middles on the columns where spectral puts its stems.
    const int32_t x0 = b.left + (b.right - b.left) / 12;
    for (size_t i = 0; i < kBarHeights.size(); ++i) {
        const int32_t left = x0 + int32_t(i) * dx;
        const PVrectT bar = PVrectT::Init(b.bottom - kBarHeights[i] * dy, left, b.bottom, left + dx);
        // Only the fill depends on the decoration. The outline is always added and repeats its
        // first point to close itself.
        if (g.decoration) out.filledBars.push_back(bar);
        out.polylines.push_back({PVpointT::Init(bar.left, bar.bottom), PVpointT::Init(bar.left, bar.top),
                                 PVpointT::Init(bar.right, bar.top), PVpointT::Init(bar.right, bar.bottom),
                                 PVpointT::Init(bar.left, bar.bottom)});
    }
}

void scatter(const PVtraceIconGeometryT& g, int32_t dx, int32_t dy, PVtraceIconSampleT& out) {
    for (size_t i = 0; i < kScatterHeights.size(); ++i)
        out.symbols.push_back(
            PVpointT::Init(g.box.left + int32_t(i + 1) * dx, g.box.bottom - kScatterHeights[i] * dy));
}

void digital(const PVtraceIconGeometryT& g, int32_t dx, int32_t dy, PVtraceIconSampleT& out) {
    const PVrectT& b = g.box;
    const int32_t low = b.bottom - dy;
    const int32_t high = b.bottom - 5 * dy;
    // Two edges and three dx make four columns, so from 100 in a box 600 wide the wave changes
    // level at 150, 250, 350 and 450 and ends at 500.
    const int32_t edge = (b.right - b.left) / 12;
    int32_t x = b.left + dx;
    PolylineT wave{PVpointT::Init(x, low)};
    // Low, high, low, high, low: the outer two a twelfth of the box, the inner three dx long.
    const std::array<int32_t, 5> lengths = {edge, dx, dx, dx, edge};
    for (size_t i = 0; i < lengths.size(); ++i) {
        const int32_t level = i % 2 ? high : low;
        // A second point at the same x draws the vertical step. The first run needs none, as its
        // start is already in the wave.
        if (i > 0) wave.push_back(PVpointT::Init(x, level));
        x += lengths[i];
        wave.push_back(PVpointT::Init(x, level));
    }
    out.polylines.push_back(std::move(wave));
}

void bus(const PVtraceIconGeometryT& g, int32_t dx, int32_t dy, PVtraceIconSampleT& out) {
    const PVrectT& b = g.box;
    const int32_t low = b.bottom - dy;
    const int32_t high = b.bottom - 5 * dy;
    // The width of a crossing is 1/36 inch in page units and does not scale with the box.
    const int32_t w = g.drawResolution / 36;
    const int32_t s = (dx - w) / 2;
    // Both rails change level at the same places in opposite directions, so they cross at each change.
    for (bool startLow : {true, false}) {
        int32_t x = b.left + dx;
        int32_t level = startLow ? low : high;
        PolylineT rail{PVpointT::Init(x, level)};
        // Each crossing takes w out of a column, so crossings stay dx apart. With dx 100 and
        // resolution 1000, w is 27 and s is 36: the first crossing runs from 136 to 163 and the
        // next from 236 to 263.
        const std::array<int32_t, 5> runs = {s, dx - w, dx - w, dx - w, dx / 2};
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i > 0) {
                x += w;
                level = level == low ? high : low;
                rail.push_back(PVpointT::Init(x, level));
            }
            x += runs[i];
            rail.push_back(PVpointT::Init(x, level));
        }
        out.polylines.push_back(std::move(rail));
    }
}

// The symbols mark the stem tops and do not depend on the decoration.
void sampled(const PVtraceIconGeometryT& g, int32_t dx, int32_t dy, PVtraceIconSampleT& out) {
    for (size_t i = 0; i < kStemHeights.size(); ++i) {
        const int32_t x = g.box.left + int32_t(i + 1) * dx;
        const PVpointT top = PVpointT::Init(x, g.box.bottom - kStemHeights[i] * dy);
        out.polylines.push_back({PVpointT::Init(x, g.box.bottom), top});
        out.symbols.push_back(top);
    }
}

void linear(const PVtraceIconGeometryT& g, int32_t dx, PVtraceIconSampleT& out) {
    const PVrectT& b = g.box;
    const int32_t y = b.top + (b.bottom - b.top) / 2;
    out.polylines.push_back({PVpointT::Init(b.left + dx, y), PVpointT::Init(b.right - dx, y)});
    if (!g.decoration) return;
    // The symbols step by dx from the line's left end. Division remainders show at the right: in a
    // box 605 wide from 0 the line ends at 505 and the last symbol is at 500.
    for (int32_t i = 0; i < 5; ++i)
        out.symbols.push_back(PVpointT::Init(b.left + dx + i * dx, y));
}

} // namespace

PVtraceIconSampleT pvs_trace_icon_sample(const PVtraceIconGeometryT& g) {
    PVtraceIconSampleT out;
    // Integer sixths of the box. The y axis grows downwards, so the helpers subtract heights from
    // the bottom edge.
    const int32_t dx = (g.box.right - g.box.left) / 6;
    const int32_t dy = (g.box.bottom - g.box.top) / 6;
    switch (g.traceType) {
    case 2:
        spectral(g, dx, dy, out);
        break;
    case 3:
        histogram(g, dx, dy, out);
        break;
    case 4:
    case 8:
        scatter(g, dx, dy, out);
        break;
    case 5:
        digital(g, dx, dy, out);
        break;
    case 6:
        bus(g, dx, dy, out);
        break;
    case 7:
        sampled(g, dx, dy, out);
        break;
    // Type 1 and unlisted types get the linear sample.
    default:
        linear(g, dx, out);
        break;
    }
    return out;
}
