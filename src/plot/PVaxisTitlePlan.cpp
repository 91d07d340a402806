/*
 * Places titles in one greedy pass: each round fills a line, centres it and adds its tallest title
 * to the depth at which the next line starts.
 */
#include "plot/PVaxisTitlePlan.h"

#include <algorithm>

PVaxisTitlePlanT pvs_plan_axis_titles(const std::vector<PVaxisTitleSizeT>& titles, int64_t axisLength, int64_t gap,
                                      bool truncate) {
    PVaxisTitlePlanT plan;
    const size_t n = titles.size();
    plan.places.resize(n);
    std::vector<int64_t> lengths(n);
    for (size_t i = 0; i < n; ++i) {
        lengths[i] = std::max<int64_t>(0, titles[i].length);
        if (truncate && axisLength > 0) lengths[i] = std::min(lengths[i], axisLength);
    }
    int32_t line = 0;
    for (size_t i = 0; i < n; ++line) {
        // A line takes the next titles while they fit along the axis together; it always takes one.
        size_t end = i + 1;
        int64_t used = lengths[i];
        while (end < n && used + gap + lengths[end] <= axisLength) {
            used += gap + lengths[end];
            ++end;
        }
        // With an axis of 100, a gap of 10 and lengths 40, 40 and 30, the first two use 90 and
        // start at -45 and 5; the third would need 130, so it starts a new line at -15.
        int64_t at = -(used / 2);
        int32_t height = 0;
        for (size_t k = i; k < end; ++k) {
            plan.places[k] = {at, int32_t(lengths[k]), plan.depth, line};
            at += lengths[k] + gap;
            height = std::max(height, titles[k].height);
        }
        plan.depth += height;
        i = end;
    }
    return plan;
}
