/*
 * Turns an angle mode and a degree step into label records, then a record and a circle into pixel
 * positions. pvs_antenna_spokes settles directions and text angles without knowing the circle;
 * pvs_antenna_spoke_point applies centre and radius, and pvs_antenna_label_pen starts from the
 * point that gives. In these records y grows downward, so an angle of -90 degrees points up.
 * Nothing is kept between calls.
 */
#include "plot/pvs_antenna_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The spoke bands: up to `upTo` degrees the step becomes `step`.
struct GridBandT {
    int64_t upTo;
    int32_t step;
};
constexpr GridBandT kGridBands[] = {{10, 10}, {15, 15}, {30, 30}, {45, 45}, {90, 90}};
constexpr int32_t kGridStepAbove = 45;

struct OrientationNameT {
    int32_t code;
    const char* name;
};
constexpr OrientationNameT kOrientationNames[] = {{1, "Vertical"}, {2, "Horizontal"}};
constexpr const char* kAutomaticName = "Automatic";

int32_t trunc32(double v) {
    // NaN does not equal itself and becomes 0. The clamp limits lie just inside the int64 range,
    // so the cast is defined even for infinity; -2.7 gives -2.
    if (!(v == v)) return 0;
    return PVsaturate(int64_t(std::clamp(std::trunc(v), -9.2e18, 9.2e18)));
}

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

int32_t pvs_antenna_snap_grid_angle(int64_t degrees) {
    // The bands must stay in ascending order, since the first that fits wins: 12 gives 15, and 0
    // or a negative angle gives 10.
    for (const GridBandT& band : kGridBands)
        if (degrees <= band.upTo) return band.step;
    return kGridStepAbove;
}

int32_t pvs_antenna_parse_orientation(const StringC& text) {
    const std::string& s = text.str();
    if (s.empty()) return 0;
    switch (s[0]) {
    case 'H':
    case 'h':
        return 2;
    case 'V':
    case 'v':
        return 1;
    default:
        return 0;
    }
}

const char* pvs_antenna_orientation_name(int32_t code) {
    for (const OrientationNameT& row : kOrientationNames)
        if (row.code == code) return row.name;
    return kAutomaticName;
}

int32_t pvs_antenna_angle_kind(const StringC& variableName) {
    const std::string u = upper(variableName.str());
    if (u == "PHI") return kAntennaPhiMode;
    if (u == "THETA") return kAntennaThetaMode;
    return 0;
}

std::vector<PVantennaSpokeT> pvs_antenna_spokes(int32_t mode, int32_t step) {
    std::vector<PVantennaSpokeT> out;
    // A step outside the snapped ones is snapped here too: 0 or less would never end the walk.
    const int32_t d = step >= 1 && step <= 90 ? step : pvs_antenna_snap_grid_angle(step);
    if (mode == kAntennaThetaMode) {
        // Starting one step after -180 avoids a second label on the point of 180: step 30 runs
        // from -150 to 180.
        for (int32_t g = d - 180; g <= 180; g += d) {
            PVantennaSpokeT s;
            s.value = g;
            s.angle = (g - 90) * kRadiansPerDegree;
            // At g = 90 the point lies at the right, the pen shifts up and the text, turned 270,
            // reads downward, so it is centred on the point.
            if (g >= -90 && g <= 90) {
                s.shiftDegrees = g - 180;
                s.textDegrees = 360 - g;
            } else {
                // The lower half: upright text hangs below the circle.
                s.pushedOut = true;
                s.shiftDegrees = g;
                s.textDegrees = 180 - g;
            }
            s.spoke = g % 90 != 0;
            out.push_back(s);
        }
        return out;
    }
    for (int32_t v = 0; v < 360; v += d) {
        PVantennaSpokeT s;
        s.value = v;
        s.angle = -v * kRadiansPerDegree;
        s.shiftDegrees = -90 - v;
        if (v <= 181) {
            s.textDegrees = v - 90;
        } else {
            // The text is turned half a circle against the branch above, so the shift reverses
            // too: at v = 270 the pen still moves left and 360 leaves the text upright.
            s.pushedOut = true;
            s.shiftSign = -1;
            s.textDegrees = v + 90;
        }
        s.spoke = v % 90 != 0;
        out.push_back(s);
    }
    return out;
}

PVpointT pvs_antenna_spoke_point(const PVantennaSpokeT& s, const PVpointT& c, int32_t r) {
    return PVpointT::Init(PVsatAdd(c.x, trunc32(r * std::cos(s.angle))),
                          PVsatAdd(c.y, trunc32(r * std::sin(s.angle))));
}

PVpointT pvs_antenna_label_pen(const PVantennaSpokeT& s, const PVpointT& p, int32_t half, int32_t a,
                               int32_t th) {
    const double shift = s.shiftDegrees * kRadiansPerDegree;
    // Each product is truncated on its own and summed in 64 bits, where these few 32-bit terms
    // cannot overflow; only the final sum is saturated.
    int64_t x = int64_t(p.x) + int64_t(s.shiftSign) * trunc32(half * std::cos(shift));
    int64_t y = int64_t(p.y) + int64_t(s.shiftSign) * trunc32(half * std::sin(shift));
    if (s.pushedOut) {
        const double out = double(a) + th;
        x += trunc32(out * std::cos(s.angle));
        y += trunc32(out * std::sin(s.angle));
    }
    return PVpointT::Init(PVsaturate(x), PVsaturate(y));
}

int32_t pvs_antenna_ring_count(int32_t length, int32_t spacing) {
    if (length <= 0 || spacing <= 0) return 0;
    // A last partial ring is dropped: 100 over 30 gives 3.
    return length / spacing;
}

PVrectT pvs_antenna_grid_extent(const PVpointT& c, int32_t r, int32_t textHeight, int32_t charWidth) {
    const int64_t reach = int64_t(r) + textHeight;
    // The bottom edge alone gets charWidth too, as the lower labels are pushed out by both sizes.
    // Centre (200, 200), r 100, height 12 and width 6 give top and left 88, bottom 318, right 312.
    return PVrectT::Init(PVsatSub(c.y, reach), PVsatSub(c.x, reach), PVsatAdd(c.y, reach + charWidth),
                         PVsatAdd(c.x, reach));
}

double pvs_antenna_offset_at_precision(double x, const NumberFormatT& format) {
    if (!std::isfinite(x)) return x;
    // Read back in the same format: an engineering text keeps its prefix letter's scale.
    auto printed = [&format](double v) { return parseEngineeringNumber(formatRealValue(v, format), format); };
    double v = printed(x);
    if (!(v > x)) return v;
    // With one digit, 2.37 prints as 2.4, which is too high; one unit of 0.1 less prints as 2.3
    // and is returned.
    const double u = std::pow(0.1, format.digits);
    // Each step lowers the value by one unit of the last digit; a format that cannot go lower ends it.
    constexpr int kMaxSteps = 64;
    for (int k = 0; k < kMaxSteps; ++k) {
        const double w = printed(v - u);
        if (w <= x || w == v) return w;
        v = w;
    }
    return v;
}
