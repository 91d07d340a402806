// Deciding the tick label texts of an axis: the engineering prefix of the whole axis, the digits the
// numbers need and one text per tick. Nothing here draws or owns texts.
#pragma once

#include "model/NumberFormatT.h"
#include "sys/StringC.h"

#include <vector>

class PVaxisC;
class PVtickC;

struct PVaxisPrefixT {
    char letter = 0;
    double scale = 1.0;
    // floor(log10) of the larger end's magnitude (300 for a range at 0).
    double exponent = 300;
};

// The prefix for an axis whose larger end magnitude is m.
PVaxisPrefixT pvs_axis_prefix(double m);

// The working format of the labels: digits and fall-back chosen for the tick step at `scale`.
NumberFormatT pvs_tick_label_format(const PVaxisC& axis, const PVtickC& tick, double scale, double exponent);

struct PVtickLabelPlanT {
    PVaxisPrefixT prefix;
    NumberFormatT format;
    std::vector<StringC> texts;
};

// The prefix (refused when allowPrefix is false), digits and texts of the axis's ticks.
PVtickLabelPlanT pvs_plan_tick_labels(const PVaxisC& axis, const PVtickC& tick, bool allowPrefix);
