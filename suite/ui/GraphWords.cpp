// ZSL words of graphs: world and view rectangles, the uu2db factor, scrolling, cursors, line width,
// event handlers, and the device and window of a graph.
#include "plotdev/GPlot.h"
#include "ui/GraphC.h"
#include "ui/UiCursors.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"

#include <limits>

namespace ui {

namespace {

// Four integer arguments from index `first`, as corners (x1, y1, x2, y2).
bool RectArgs(int first, GraphRectT& r) {
    // The values stay 64-bit until the range check passes, so a corner of 2147483648 is refused
    // instead of wrapping to a negative number in the 32-bit rectangle.
    int64_t v[4];
    for (int k = 0; k < 4; ++k)
        if (!IntArg(first + k, v[k]) || v[k] < std::numeric_limits<int32_t>::min() ||
            v[k] > std::numeric_limits<int32_t>::max())
            return false;
    // Written only once all four corners are good, so a failed call leaves the caller's rectangle
    // as it was.
    r = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])};
    return true;
}

// Uses the corner order that RectArgs reads, so a script can hand a rectangle it got back to the
// setting words.
AvalT* RectList(const GraphRectT& r) {
    return IntList({r.x1, r.y1, r.x2, r.y2});
}

AvalT* GetGraphDevice() {
    GraphC* g = ToAnyGraph(Arg(0));
    return g && g->device() ? MakeDeviceValue(g->device()) : nullptr;
}

AvalT* GetGraphWindow() {
    GraphC* g = ToGraph(Arg(0));
    if (!g) return nullptr;
    // The cast gives null when the graph's top-level widget is not a WinInstC, and the word then
    // answers null.
    WinInstC* w = qobject_cast<WinInstC*>(g->widget()->window());
    return w ? MakeWinInstValue(w) : nullptr;
}

// api_add_graph_event_handler_raw(Graph, event code, event name, callback name, value)
AvalT* AddGraphEventHandler() {
    GraphC* g = ToAnyGraph(Arg(0));
    int64_t code;
    std::string name, callback;
    if (!g || !IntArg(1, code) || !TextArg(2, name) || !TextArg(3, callback) || callback.empty())
        return nullptr;
    // AddHandler duplicates the user value and does not look for an equal name, so registering
    // twice under one name makes both handlers run.
    g->AddHandler(int(code), name, callback, Arg(4));
    return Truth(true);
}

// api_set_graph_snap(Graph, function name or NULL): mouse positions go through the function before the
// handlers get them.
AvalT* SetGraphSnap() {
    GraphC* g = ToAnyGraph(Arg(0));
    std::string name;
    // A missing or NULL argument leaves the name empty, which switches snapping off; any other
    // value must be text.
    if (!g || (Arg(1) && aval_type(Arg(1)) != AvalNull && !TextArg(1, name))) return nullptr;
    g->SetSnapFunction(name);
    return Truth(true);
}

AvalT* RemoveGraphEventHandler() {
    GraphC* g = ToAnyGraph(Arg(0));
    std::string name;
    if (!g || !TextArg(1, name)) return nullptr;
    // Takes out the first handler registered under the name, whatever its event code; FALSE means
    // there was none.
    return Truth(g->RemoveHandler(name));
}

AvalT* SetUu2dbFactor() {
    GraphC* g = ToAnyGraph(Arg(0));
    double f;
    // Written as !(f > 0) so that NaN is refused along with zero and negatives. ToUser divides by
    // this factor: at 1000, a database coordinate of 2500 reaches handlers as 2.5.
    if (!g || !RealArg(1, f) || !(f > 0)) return nullptr;
    g->SetUu2db(f);
    return Truth(true);
}

AvalT* JustifyWorldRect() {
    GraphC* g = ToAnyGraph(Arg(0));
    GraphRectT r;
    if (!g || !RectArgs(1, r)) return nullptr;
    // The answer can be larger than the request, since the world grows to hold the view: asking
    // for 0, 0, 100, 100 with a view of 50, 50, 200, 150 gives 0, 0, 200, 150.
    g->JustifyWorld(r);
    return RectList(g->World());
}

AvalT* GetWorldRect() {
    GraphC* g = ToAnyGraph(Arg(0));
    return g ? RectList(g->World()) : nullptr;
}

// api_set_graph_db_world_rect(Graph, left, bottom, right, top)
AvalT* SetWorldRect() {
    GraphC* g = ToAnyGraph(Arg(0));
    GraphRectT r;
    if (!g || !RectArgs(1, r)) return nullptr;
    // Unlike JustifyWorldRect, this takes no account of the view, which may end up partly outside
    // the new world.
    g->SetWorld(r);
    return Truth(true);
}

AvalT* SetViewRect() {
    GraphC* g = ToAnyGraph(Arg(0));
    GraphRectT r;
    if (!g || !RectArgs(1, r)) return nullptr;
    // A rectangle without width or height answers FALSE and keeps the old view; bad arguments
    // answer null instead. Setting the present view again answers TRUE without asking for a
    // redraw.
    return Truth(g->SetView(r));
}

AvalT* GetViewRect() {
    GraphC* g = ToAnyGraph(Arg(0));
    // Until a view is set this reads 0, 0, 0, 0, an empty rectangle that SetViewRect would refuse.
    return g ? RectList(g->View()) : nullptr;
}

// api_scroll_graph_view(Graph, vertical, 0, step, 0)
AvalT* ScrollGraphView() {
    GraphC* g = ToAnyGraph(Arg(0));
    bool vertical;
    int64_t step;
    if (!g || !TruthArg(1, vertical) || !IntArg(3, step)) return nullptr;
    // Only the sign of the step counts, because Scroll multiplies by it: on a view 1000 units
    // high, a step of 5 moves 100 units, not 500. FALSE means a zero step, an empty view or a view
    // already at the world's edge.
    return Truth(g->Scroll(vertical, step > 0 ? 1 : step < 0 ? -1 : 0));
}

AvalT* SetGraphCursor() {
    GraphC* g = ToAnyGraph(Arg(0));
    int64_t code;
    Qt::CursorShape shape;
    // The shape has no value until ui_cursor_shape accepts the code, so this test must come before
    // setCursor.
    if (!g || !IntArg(1, code) || !ui_cursor_shape(int(code), shape)) return nullptr;
    g->widget()->setCursor(shape);
    return Truth(true);
}

AvalT* GraphSetLineWidth() {
    GraphC* g = ToAnyGraph(Arg(0));
    int64_t width;
    // A width of zero is let through to the device; only negative ones are refused.
    if (!g || !g->device() || !IntArg(1, width) || width < 0) return nullptr;
    gplot_set_line_width(g->device(), int(width));
    return Truth(true);
}

// api_graph_set_cross_hair(Graph, which, on): 0 the horizontal line through the pointer, 1 the vertical.
AvalT* GraphSetCrossHair() {
    GraphC* g = ToAnyGraph(Arg(0));
    int64_t which;
    bool on;
    if (!g || !IntArg(1, which) || (which != 0 && which != 1) || !TruthArg(2, on)) return nullptr;
    g->widget()->SetCrossHair(int(which), on);
    return Truth(true);
}

// api_graph_get_cross_hair(Graph, which): whether that line is shown.
AvalT* GraphGetCrossHair() {
    GraphC* g = ToAnyGraph(Arg(0));
    int64_t which;
    if (!g || !IntArg(1, which)) return nullptr;
    return Truth(g->widget()->CrossHair(int(which)));
}

// The functions take no parameters and fetch their arguments by index through Arg, so words with
// different argument lists fit one row type.
const AutilWordRowT kWords[] = {
    {"api_get_graph_device", AutilFunctionE, {.function = GetGraphDevice}, {}},
    {"api_get_graph_window", AutilFunctionE, {.function = GetGraphWindow}, {}},
    {"api_add_graph_event_handler_raw", AutilFunctionE, {.function = AddGraphEventHandler}, {}},
    {"api_remove_graph_event_handler", AutilFunctionE, {.function = RemoveGraphEventHandler}, {}},
    {"api_set_graph_uu2db_factor", AutilFunctionE, {.function = SetUu2dbFactor}, {}},
    {"api_justify_graph_db_world_rect", AutilFunctionE, {.function = JustifyWorldRect}, {}},
    {"api_get_graph_db_world_rect", AutilFunctionE, {.function = GetWorldRect}, {}},
    {"api_set_graph_db_world_rect", AutilFunctionE, {.function = SetWorldRect}, {}},
    {"api_set_graph_db_view_rect", AutilFunctionE, {.function = SetViewRect}, {}},
    {"api_get_graph_db_view_rect", AutilFunctionE, {.function = GetViewRect}, {}},
    {"api_scroll_graph_view", AutilFunctionE, {.function = ScrollGraphView}, {}},
    {"api_set_graph_cursor", AutilFunctionE, {.function = SetGraphCursor}, {}},
    {"api_set_graph_snap", AutilFunctionE, {.function = SetGraphSnap}, {}},
    {"api_graph_set_line_width", AutilFunctionE, {.function = GraphSetLineWidth}, {}},
    {"api_graph_set_cross_hair", AutilFunctionE, {.function = GraphSetCrossHair}, {}},
    {"api_graph_get_cross_hair", AutilFunctionE, {.function = GraphGetCrossHair}, {}},
};

} // namespace

// The span refers to the static table without copying it, so it stays valid after the call.
std::span<const AutilWordRowT> GraphWords() {
    return kWords;
}

} // namespace ui
