// The shapes of a marker's indicator: the vertices of its triangle, hexagon or line-marker bar around an
// origin, with the fill and line width each shape is drawn with, and the point of a drawn symbol that
// stands on the origin. Pure geometry: the indicator builds its polygon from it.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>
#include <vector>

struct PVmarkerSymbolT {
    std::vector<PVpointT> vertices;
    int32_t fillPattern = -2;
    int32_t lineWidth = 0;
    // A line marker's bar keeps the polygon's own fill and width.
    bool keepStyle = false;
};

// The symbol's height in page units: size points at the drawing resolution (units per inch), the
// resolution divided by 72 first.
int32_t pvs_marker_symbol_height(int32_t size, int32_t resolution);

// Type 0 and 1 triangles (tip on the origin, base below it, or above it in delta style), type 2 the
// hexagon centred on the origin; any other type has no vertices. A line marker gets its placeholder bar.
PVmarkerSymbolT pvs_marker_symbol(int32_t type, bool delta, bool lineMarker, int32_t size, int32_t resolution,
                                  const PVpointT& origin);

// The point of a symbol's box that stands on the origin: the box's horizontal centre, and vertically the
// centre of a hexagon, the top of a delta triangle, the bottom (the tip) of a normal one.
PVpointT pvs_marker_symbol_anchor(const PVrectT& box, int32_t type, bool delta);

// The bar of a line marker across an axes box at x: a bar 2 pixels wide from bottom to top with a triangle
// of the symbol's height outside each end.
std::vector<PVpointT> pvs_line_marker_bar(int32_t x, int32_t top, int32_t bottom, int32_t height,
                                          int32_t pixel);
