// What an antenna plot decides before it draws: the snapped spoke step, the zero-degree orientation, the
// spokes with their degree labels for either angle convention, the number of magnitude rings, the area
// the circle and its labels take, the centre value rounded to the label precision, and where a pattern
// point lies. Pure functions, tested apart from the plot.
#pragma once

#include "model/NumberFormatT.h"
#include "model/PVrectT.h"
#include "plot/pvs_degree_sincos.h"
#include "sys/StringC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The angle conventions: 1 zero up and clockwise (theta), 2 zero right and counter-clockwise (phi).
constexpr int32_t kAntennaThetaMode = 1;
constexpr int32_t kAntennaPhiMode = 2;

// The spoke step in degrees: at most 10 gives 10, then 15, 30, 45, 90 for the bands up to each, and
// anything above 90 gives 45.
int32_t pvs_antenna_snap_grid_angle(int64_t degrees);

// The orientation code of a text by its first letter: "H"/"h" 2, "V"/"v" 1, anything else 0 (Automatic).
int32_t pvs_antenna_parse_orientation(const StringC& text);
// "Vertical" for 1, "Horizontal" for 2, "Automatic" otherwise.
const char* pvs_antenna_orientation_name(int32_t code);

// The angle kind of an independent variable name: 2 for phi, 1 for theta (any letter case), else 0.
int32_t pvs_antenna_angle_kind(const StringC& variableName);

// One degree label of the angle grid and the spoke under it.
struct PVantennaSpokeT {
    int32_t value = 0;       // the number the label shows, in degrees
    double angle = 0;        // direction of the label's point on the circle, radians from +x toward +y (down)
    bool pushedOut = false;  // moved outward by a character width plus the text height
    double shiftDegrees = 0; // direction of the half-width shift of the pen
    int32_t shiftSign = 1;   // +1 along that direction, -1 against it
    double textDegrees = 0;  // text angle, counter-clockwise on the page
    bool spoke = true;       // multiples of 90 lie on the diameters and draw no spoke
};

// The labels of a grid of that step in that angle mode, in drawing order.
std::vector<PVantennaSpokeT> pvs_antenna_spokes(int32_t mode, int32_t step);

// The point on the circle (centre c, radius r) under a label, products truncated toward zero.
PVpointT pvs_antenna_spoke_point(const PVantennaSpokeT& s, const PVpointT& c, int32_t r);
// The pen position of a label of half width `half`, for average character width a and text height th.
PVpointT pvs_antenna_label_pen(const PVantennaSpokeT& s, const PVpointT& onCircle, int32_t half, int32_t a,
                               int32_t th);

// Rings at every `spacing` out to `length`; 0 when either is 0 or below.
int32_t pvs_antenna_ring_count(int32_t length, int32_t spacing);

// The area the circle of radius r about c and its angle labels take.
PVrectT pvs_antenna_grid_extent(const PVpointT& c, int32_t r, int32_t textHeight, int32_t charWidth);

// x rounded down to a value the format prints exactly (the format's digits after the point); a value
// that is no finite number answers itself.
double pvs_antenna_offset_at_precision(double x, const NumberFormatT& format);

// Where a value v at angle theta (degrees) lies in axis units, for the centre value `offset`: values
// below the offset lie on the centre. Inline: a long pattern's every point goes through it at each zoom.
inline void pvs_antenna_point(double theta, double v, double offset, int32_t mode, double& x, double& y) {
    if (std::isnan(v) || std::isnan(theta)) {
        x = y = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const double r = std::max(offset, v) - offset;
    // Both at once.
    double sine = 0, cosine = 0;
    pvs_sincos_degrees(mode == kAntennaThetaMode ? theta + 90 : theta, sine, cosine);
    x = cosine * r;
    if (mode == kAntennaThetaMode) x = -x;
    y = sine * r;
}
