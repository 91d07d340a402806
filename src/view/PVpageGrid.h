// The snap grid of a page: whether and how it is drawn in a view, and the dot and line grids themselves.
#pragma once

#include "model/PVrectT.h"

#include <cstddef>
#include <cstdint>

class PVpageC;
class PVviewC;

struct PVgridSettingsT {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t type = 2;
    int32_t color = 0;
};

// True when the page's grid is to be drawn in the view, with its spacing, type (0 dots, 1 lines) and
// colour read from the current document; fields written before a false answer keep what was written.
bool GetSnapGridSettings(PVpageC* page, PVviewC* view, PVgridSettingsT& out);
// Draws the page's grid over the view's Port (layer 0 views only).
void DrawPageSnapGrid(PVpageC* page, PVviewC* view);
// Draws the grid of the given type inside each rectangle, in the grid colour at line width 1, restoring
// the view's attributes afterwards.
void DrawGridInRects(PVviewC* view, const PVgridSettingsT& grid, const PVrectT* rects, size_t count);
// Grid points are the multiples of the spacing (a in x, b in y) inside the rectangle.
void DrawDotGrid(PVviewC* view, int32_t a, int32_t b, const PVrectT& r);
void DrawLineGrid(PVviewC* view, int32_t a, int32_t b, const PVrectT& r);
