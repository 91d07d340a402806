// The snap grid: its settings from the current document and the dot and line grids.
#include "view/PVpageGrid.h"

#include "model/PVbaseC.h"
#include "plotdev/GPlot.h"
#include "model/PVrootLinkT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include <utility>

namespace {

int32_t intOf(PVbaseC* object, const char* name) {
    PVvalT v;
    object->Get(name, v);
    return v.AsInt();
}

// The first grid line at or before the edge: the edge less its remainder, which keeps the edge's sign.
int32_t gridOrigin(int32_t edge, int32_t spacing) {
    return edge - edge % spacing;
}

// The part of the rectangle the view's device shows: a damaged rectangle of a shape far off the page
// would otherwise have the grid walk every point of it. False when nothing of it is shown.
bool shownPart(PVviewC* view, const PVrectT& r, PVrectT& out) {
    out = r;
    GPlot* dev = view->Device();
    int32_t x0, y0, x1, y1;
    if (!dev || gplot_get_world(dev, &x0, &y0, &x1, &y1) != 0 || x0 == x1 || y0 == y1) return true;
    PVrectT shown = view->ExtentRectToPort(PVrectT::Init(y0, x0, y1, x1));
    if (shown.left > shown.right) std::swap(shown.left, shown.right);
    if (shown.top > shown.bottom) std::swap(shown.top, shown.bottom);
    if (!shown.Intersects(r)) return false;
    out = shown.Intersection(r);
    return true;
}

// Grids of more points than a screen has pixels are never drawn: their points would touch.
constexpr int64_t kMostGridPoints = int64_t(1) << 22;

int64_t gridSteps(int32_t from, int32_t to, int32_t spacing) {
    return to < from ? 0 : (int64_t(to) - from) / spacing + 1;
}

} // namespace

bool GetSnapGridSettings(PVpageC* page, PVviewC* view, PVgridSettingsT& out) {
    PVpageOwnerC* owner = page ? page->GetPageOwner() : nullptr;
    if (!owner || !(owner->OwnerFlags() & PVpageOwnerC::DrawSnapGridE) || !view) return false;
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT current;
    if (!root || !root->Get("CurrentObject", current) || !current.IterPtr()) return false;
    PVbaseC* document = current.IterPtr()->GetObject();
    if (!document) return false;
    out.type = intOf(document, "GridType");
    if (out.type == 2) return false;
    // Products in 64 bits: a large spacing times a large ratio is simply too sparse, never wrapped.
    const int64_t dx = int64_t(intOf(document, "GridDeltaX")) * intOf(document, "SnapGridPerDisplayGridX");
    const int64_t dy = int64_t(intOf(document, "GridDeltaY")) * intOf(document, "SnapGridPerDisplayGridY");
    if (dx <= 0 || dy <= 0 || dx > INT32_MAX || dy > INT32_MAX) return false;
    out.dx = int32_t(dx);
    out.dy = int32_t(dy);
    const int32_t p = view->GetPixelSize() < 1 ? 1 : view->GetPixelSize();
    if (dx / p < 10 || dy / p < 10 || dx / p > 1000 || dy / p > 1000) return false;
    out.color = intOf(document, out.type ? "LineGridColor" : "DotGridColor");
    return true;
}

void DrawGridInRects(PVviewC* view, const PVgridSettingsT& grid, const PVrectT* rects, size_t count) {
    const int32_t foreground = view->ForegroundColor();
    const int32_t width = view->LineWidth();
    view->SetForegroundColor(grid.color);
    view->SetLineWidth(1);
    view->BeginDrawBatch();
    for (size_t i = 0; i < count; ++i) {
        PVrectT r;
        if (!shownPart(view, rects[i], r)) continue;
        if (grid.type == 0)
            DrawDotGrid(view, grid.dx, grid.dy, r);
        else if (grid.type == 1)
            DrawLineGrid(view, grid.dx, grid.dy, r);
    }
    view->EndDrawBatch();
    view->SetLineWidth(width);
    view->SetForegroundColor(foreground);
}

void DrawPageSnapGrid(PVpageC* page, PVviewC* view) {
    if (!view || view->GetLayerId() != 0) return;
    PVgridSettingsT grid;
    grid.type = 2;
    grid.color = pvs_view_global_default("WinFGColor", 0);
    if (!GetSnapGridSettings(page, view, grid)) return;
    const PVrectT port = view->Port();
    DrawGridInRects(view, grid, &port, 1);
}

void DrawDotGrid(PVviewC* view, int32_t a, int32_t b, const PVrectT& r) {
    if (a <= 0 || b <= 0) return;
    const int64_t columns = gridSteps(r.left, r.right, a), rows = gridSteps(r.top, r.bottom, b);
    if (columns > kMostGridPoints || rows > kMostGridPoints || columns * rows > kMostGridPoints) return;
    // 64-bit steps: a rectangle near the end of the range must not wrap into an endless walk.
    for (int64_t x = gridOrigin(r.left, a); x <= r.right; x += a)
        for (int64_t y = gridOrigin(r.top, b); y <= r.bottom; y += b)
            view->DrawMarker({int32_t(x), int32_t(y)}, 0, -1);
}

void DrawLineGrid(PVviewC* view, int32_t a, int32_t b, const PVrectT& r) {
    if (a <= 0 || b <= 0) return;
    if (gridSteps(r.left, r.right, a) + gridSteps(r.top, r.bottom, b) > kMostGridPoints) return;
    for (int64_t x = gridOrigin(r.left, a); x <= r.right; x += a)
        view->DrawLine({int32_t(x), r.top}, {int32_t(x), r.bottom});
    for (int64_t y = gridOrigin(r.top, b); y <= r.bottom; y += b)
        view->DrawLine({r.left, int32_t(y)}, {r.right, int32_t(y)});
}
