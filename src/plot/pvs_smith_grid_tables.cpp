/*
 * Supplies the values and end values of Smith grid curves for a display radius rho. The two Next
 * functions are cursors: the caller starts position at 0 and calls with the same rho until the
 * answer is false, position being all that is carried between calls. Below rho = 100 they pick the
 * table rows whose window holds rho; from 100 on they scale a short table by rho. The static
 * tables are instead read by index range, which also serves charts at rho of 1 or below.
 */
#include "plot/pvs_smith_grid_tables.h"

#include <iterator>

namespace {

// No limit: as a window's upper bound it leaves rho open, as a circle's end value it lets the
// curve run on unstopped.
constexpr double kNone = 1e100;

// Two grids share this array, and kStaticArcs has the same layout: rows 0 to 19 are the fine grid,
// rows 20 to 26 the coarse one. pvs_smith_table_circles and pvs_smith_table_arcs select them by
// these indices, so an inserted row shifts both ranges. A row holds the curve's value, the two
// bounds of its rho window and its end value.
constexpr PVsmithRowT kStaticCircles[] = {
    {0.1, 0, kNone, 1}, {0.2, 0, 30, 2},    {0.3, 0, kNone, 1}, {0.4, 0, kNone, 2}, {0.5, 0, 30, 1},
    {0.6, 0, kNone, 2}, {0.7, 0, kNone, 1}, {0.8, 0, kNone, 2}, {0.9, 0, kNone, 1}, {1, 0, 50, 5},
    {1.2, 0, kNone, 2}, {1.4, 0, kNone, 2}, {1.6, 0, kNone, 2}, {1.8, 0, kNone, 2}, {2, 0, 30, 5},
    {3, 0, kNone, 5},   {4, 0, kNone, 5},   {5, 0, 30, 10},     {10, 0, 30, 20},    {20, 0, 30, kNone},
    {0.2, 0, 30, 2},    {0.5, 0, 30, 1},    {1, 0, 50, 5},      {2, 0, 30, 5},      {5, 0, 30, 10},
    {10, 0, 30, 20},    {20, 0, 30, kNone},
};

// Static arcs apply at every rho.
constexpr PVsmithRowT kStaticArcs[] = {
    {0.1, 0, kNone, 1},   {0.2, 0, kNone, 2},  {0.3, 0, kNone, 1},  {0.4, 0, kNone, 2},  {0.5, 0, kNone, 1},
    {0.6, 0, kNone, 2},   {0.7, 0, kNone, 1},  {0.8, 0, kNone, 2},  {0.9, 0, kNone, 1},  {1, 0, kNone, 5},
    {1.2, 0, kNone, 2},   {1.4, 0, kNone, 2},  {1.6, 0, kNone, 2},  {1.8, 0, kNone, 2},  {2, 0, kNone, 5},
    {3, 0, kNone, 5},     {4, 0, kNone, 5},    {5, 0, kNone, 10},   {10, 0, kNone, 20},  {20, 0, kNone, 10000},
    {0.2, 0, kNone, 2},   {0.5, 0, kNone, 1},  {1, 0, kNone, 5},    {2, 0, kNone, 5},    {5, 0, kNone, 10},
    {10, 0, kNone, 20},   {20, 0, kNone, 10000},
};

constexpr PVsmithRowT kZoomCircles[] = {
    {-0.995, 100, kNone, 0.03}, {-0.99, 100, kNone, 0.05}, {-0.99, 53, 100, 0.036},  {-0.99, 10, 20, 0.06},
    {-0.98, 100, kNone, 0.05},  {-0.975, 100, kNone, 0.01}, {-0.975, 27, 100, 0.07}, {-0.97, 100, kNone, 0.05},
    {-0.96, 100, kNone, 0.05},  {-0.965, 32, 100, 0.05},   {-0.95, 100, kNone, 0.2},  {-0.95, 40, 100, 0.2},
    {-0.95, 20, 40, 0.14},      {-0.95, 10, 20, 0.14},     {-0.93, 15.6, 100, 0.1},   {-0.9, 100, kNone, 0.2},
    {-0.9, 40, 100, kNone},     {-0.9, 20, 40, 0.3},       {-0.9, 10, 20, 0.3},       {-0.9, 6.1, 10, 0.3},
    {-0.86, 20, 40, 1},         {-0.86, 10, 20, 0.2},      {-0.86, 7.4, 10, 0.2},     {-0.8, 90, kNone, kNone},
    {-0.8, 40, 100, kNone},     {-0.8, 20, 40, 0.3},       {-0.8, 10, 20, 1},         {-0.8, 0, 10, 1},
    {-0.7, 20, 40, kNone},      {-0.7, 10, 20, 0.5},       {-0.7, 3, 10, 0.4},        {-0.6, 2.1, 10, 0.6},
    {-0.6, 0, 2.1, 1},          {-0.5, 10, 20, kNone},     {-0.4, 0, 10, 2},          {-0.2, 0, 10, 1},
};

// These windows end at 10, so for a larger rho below 100 the fine walk yields just the r = 0
// circle.
constexpr PVsmithRowT kFineZoomCircles[] = {
    {-0.9, 0, 10, 1}, {-0.8, 0, 10, 2}, {-0.7, 0, 10, 1}, {-0.6, 0, 10, 2}, {-0.5, 0, 10, 1},
    {-0.4, 0, 10, 2}, {-0.3, 0, 10, 1}, {-0.2, 0, 10, 2}, {-0.1, 0, 10, 1},
};

// The end value here is a resistance and may be negative. The row for 0.1 with window 10 to 20
// stops at r = -0.7 and, by the clipping in pvs_smith_arc_pieces, at the mirror -1.3.
constexpr PVsmithRowT kZoomArcs[] = {
    {0.005, 100, kNone, -0.97}, {0.01, 100, kNone, -0.95},  {0.0125, 53, 100, -0.965}, {0.025, 80, kNone, -0.99},
    {0.02, 100, kNone, -0.95},  {0.025, 26.5, 100, -0.93},  {0.03, 100, kNone, -0.95},  {0.036, 32, 100, -0.95},
    {0.04, 100, kNone, -0.95},  {0.05, 100, kNone, -0.8},   {0.05, 40, 100, -0.8},     {0.05, 20, 40, -0.86},
    {0.05, 13, 20, -0.86},      {0.07, 15.6, 100, -0.9},    {0.1, 100, kNone, -0.8},   {0.1, 40, 100, 1},
    {0.1, 20, 40, -0.7},        {0.1, 10, 20, -0.7},        {0.1, 5.5, 10, -0.7},      {0.14, 20, 40, 0},
    {0.14, 10, 20, -0.8},       {0.14, 7.4, 10, -0.8},      {0.2, 90, kNone, 10000},   {0.2, 40, 100, 1},
    {0.2, 20, 40, -0.7},        {0.2, 10, 20, 0},           {0.2, 0, 10, 1},           {0.3, 20, 40, 10000},
    {0.3, 10, 20, -0.5},        {0.3, 3.3, 10, -0.6},       {0.4, 2.1, 10, -0.4},      {0.5, 10, 20, 10000},
    {0.5, 0, 2.1, 1},           {0.6, 2.1, 10, 1},          {0.8, 0, 10, 0},           {1, 90, kNone, 0},
    {1, 0, 90, 5},              {1.2, 0, 10, 1},            {1.5, 0, 10, 0},           {2, 0, 10, 5},
    {3, 0, 10, 5},              {5, 20, 100, 10},           {5, 10, 20, 10},           {5, 0, 10, 10},
    {10, 0, 10, 20},            {20, 0, 10, 10000},
};

// b and e: the circle r = (b - rho)/(b + rho), stopping at reactance e / rho.
constexpr PVsmithRowT kHighZoomCircles[] = {
    {10, 0, kNone, kNone}, {5, 0, kNone, kNone}, {3, 0, kNone, 10}, {2, 0, kNone, 20},
    {1.5, 0, kNone, 4},    {1, 0, kNone, 6},     {0.5, 0, kNone, 3},
};

// c and a: the arc X = c / rho, stopping at resistance (a - rho)/(a + rho).
constexpr PVsmithRowT kHighZoomArcs[] = {
    {1, 0, kNone, 1.5}, {2, 0, kNone, 3},      {3, 0, kNone, 2},      {4, 0, kNone, 10},
    {6, 0, kNone, 5},   {10, 0, kNone, kNone}, {20, 0, kNone, kNone},
};

// The row count is deduced from the array type, so an added row needs no second edit.
template <size_t N> PVsmithTableT table(const PVsmithRowT (&rows)[N]) {
    return {rows, N};
}

constexpr double kHighZoom = 100.0;

// The next row at or after `position` whose window holds rho; advances past it.
bool nextApplying(const PVsmithTableT& t, double rho, int& position, const PVsmithRowT*& row) {
    while (position >= 0 && size_t(position) < t.count) {
        // The position moves on before the test, so after a hit it already points past the row,
        // and after a miss it equals the count and later calls fail at once.
        const PVsmithRowT& r = t.rows[position++];
        if (pvs_smith_row_applies(r, rho)) return row = &r, true;
    }
    return false;
}

} // namespace

PVsmithTableT pvs_smith_static_circles() { return table(kStaticCircles); }
PVsmithTableT pvs_smith_static_arcs() { return table(kStaticArcs); }
PVsmithTableT pvs_smith_zoom_circles() { return table(kZoomCircles); }
PVsmithTableT pvs_smith_fine_zoom_circles() { return table(kFineZoomCircles); }
PVsmithTableT pvs_smith_zoom_arcs() { return table(kZoomArcs); }
PVsmithTableT pvs_smith_high_zoom_circles() { return table(kHighZoomCircles); }
PVsmithTableT pvs_smith_high_zoom_arcs() { return table(kHighZoomArcs); }

bool NextResistanceRow(double rho, int& position, bool fine, double& value, double& end) {
    // Written as a negation so that NaN ends the walk as well.
    if (!(rho > 1)) return false;
    // The first call yields r = 0, the unit circle itself, ahead of either table and without a
    // stop.
    if (position == 0) {
        position = 1;
        value = 0;
        end = kNone;
        return true;
    }
    // Positions from 1 on index the table from 0.
    int index = position - 1;
    if (rho >= kHighZoom) {
        const PVsmithTableT t = pvs_smith_high_zoom_circles();
        if (index < 0 || size_t(index) >= t.count) return false;
        const PVsmithRowT& r = t.rows[index];
        // One for the next row and one for the place that r = 0 takes up.
        position = index + 2;
        // This circle crosses the real axis at Gamma = (r - 1)/(r + 1) = -rho/b, a fixed fraction
        // of the display radius, so the grid keeps its look as rho grows. For b = 2 and rho = 100,
        // r is -98/102, about -0.961, the crossing is at -50 and the end is 20/100 = 0.2.
        value = (r.value - rho) / (r.value + rho);
        end = r.end / rho;
        return true;
    }
    const PVsmithRowT* row = nullptr;
    const bool found = nextApplying(fine ? pvs_smith_fine_zoom_circles() : pvs_smith_zoom_circles(), rho, index, row);
    // The index is already past the row found, so adding 1 only restores the offset. It never
    // returns to 0, which would yield the r = 0 circle again.
    position = index + 1;
    if (!found) return false;
    value = row->value;
    end = row->end;
    return true;
}

bool NextReactanceRow(double rho, int& position, double& value, double& end) {
    if (!(rho > 1)) return false;
    if (rho >= kHighZoom) {
        const PVsmithTableT t = pvs_smith_high_zoom_arcs();
        // No curve precedes the table here, so position is the row index itself, unlike in
        // NextResistanceRow.
        if (position < 0 || size_t(position) >= t.count) return false;
        const PVsmithRowT& r = t.rows[position++];
        value = r.value / rho;
        // For c = 4, a = 10 and rho = 100 the arc is x = 0.04, stopping at -90/110, about -0.818.
        // With a = kNone the quotient comes to 1, so those arcs stop at r = 1 rather than running
        // on.
        end = (r.end - rho) / (r.end + rho);
        return true;
    }
    const PVsmithRowT* row = nullptr;
    // On a miss value and end keep what the previous call left, so the caller must test the answer
    // before using them.
    if (!nextApplying(pvs_smith_zoom_arcs(), rho, position, row)) return false;
    value = row->value;
    end = row->end;
    return true;
}
