// Deciding where the axis titles of the traces on one axis go: titles that fit along the axis together
// share one line, centred on the axis and read one after another; the rest take further lines outward.
// With truncation a title never runs longer than the axis. Lengths run along the axis, heights across
// it; nothing here measures or draws.
#pragma once

#include <cstdint>
#include <vector>

struct PVaxisTitleSizeT {
    int32_t length = 0;
    // The depth a line holding it takes across the axis.
    int32_t height = 0;
};

struct PVaxisTitlePlaceT {
    // Distance along the reading direction from the line's centre to where the title starts (negative:
    // before the centre).
    int64_t start = 0;
    // The length it is drawn in: its own, or the axis length when truncated.
    int32_t length = 0;
    // Distance across the axis from the first line's inner side to this title's inner side.
    int64_t depth = 0;
    int32_t line = 0;
};

struct PVaxisTitlePlanT {
    std::vector<PVaxisTitlePlaceT> places;
    // Depth of all lines together.
    int64_t depth = 0;
};

// Titles in reading order on an axis `axisLength` long, `gap` apart on a line.
PVaxisTitlePlanT pvs_plan_axis_titles(const std::vector<PVaxisTitleSizeT>& titles, int64_t axisLength, int64_t gap,
                                      bool truncate);
