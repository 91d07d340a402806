// The vertices of a marker indicator's triangle, hexagon or line-marker bar.
#include "marker/pvs_marker_symbol.h"

#include "model/pvs_page_units.h"

#include <algorithm>

namespace {

// Fill pattern and line width of the triangle types: 0 the polygon's own fill, 1 a heavier outline.
struct TriangleStyleT {
    int32_t fillPattern;
    int32_t lineWidth;
};
constexpr TriangleStyleT kTriangleStyles[] = {{-2, 0}, {-1, 10}};

} // namespace

int32_t pvs_marker_symbol_height(int32_t size, int32_t resolution) {
    return pvs_clamp_page_units(int64_t(size) * (resolution / 72));
}

PVmarkerSymbolT pvs_marker_symbol(int32_t type, bool delta, bool lineMarker, int32_t size, int32_t resolution,
                                  const PVpointT& origin) {
    PVmarkerSymbolT out;
    // Height and origin within the page units: every vertex below is then far inside 32 bits.
    const int32_t d = pvs_marker_symbol_height(size, resolution);
    const int32_t f = d / 2;
    const int32_t x = pvs_clamp_page_units(int64_t(origin.x)), y = pvs_clamp_page_units(int64_t(origin.y));
    auto pt = [](int32_t px, int32_t py) { return PVpointT::Init(px, py); };
    if (lineMarker) {
        // Placeholder until the first draw lays the bar across the axes box.
        out.vertices = {pt(x, 125),     pt(x + f, 125 - d), pt(x - f, 125 - d), pt(x, 125),
                        pt(x, 318),     pt(x - f, 318 + d), pt(x + f, 318 + d), pt(x, 318)};
        out.keepStyle = true;
        return out;
    }
    switch (type) {
    case 0:
    case 1: {
        const int32_t base = delta ? y + d : y - d;
        out.vertices = {pt(x - f, base), pt(x + f, base), pt(x, y)};
        out.fillPattern = kTriangleStyles[type].fillPattern;
        out.lineWidth = kTriangleStyles[type].lineWidth;
        break;
    }
    case 2: {
        const auto m = int32_t(double(d) * 0.85 * 0.5);
        const int32_t q = f / 2;
        out.vertices = {pt(x - m, y + q), pt(x - m, y - q), pt(x, y - f),
                        pt(x + m, y - q), pt(x + m, y + q), pt(x, y + f)};
        out.fillPattern = delta ? -1 : -2;
        out.lineWidth = 0;
        break;
    }
    default:
        out.fillPattern = -2;
        out.lineWidth = 0;
        break;
    }
    return out;
}

PVpointT pvs_marker_symbol_anchor(const PVrectT& box, int32_t type, bool delta) {
    const int32_t top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    const int32_t left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const int32_t x = left + (right - left) / 2;
    if (type == 2) return PVpointT::Init(x, (top + bottom) / 2);
    return PVpointT::Init(x, delta ? top : bottom);
}

std::vector<PVpointT> pvs_line_marker_bar(int32_t u, int32_t top, int32_t bottom, int32_t h, int32_t s) {
    const int32_t g = h / 2;
    auto pt = [](int32_t px, int32_t py) { return PVpointT::Init(px, py); };
    return {pt(u, bottom),         pt(u + g, bottom + h),     pt(u - g, bottom + h), pt(u - 2 * s, bottom),
            pt(u - 2 * s, top),    pt(u - 2 * s - g, top - h), pt(u + g, top - h),    pt(u, top)};
}
