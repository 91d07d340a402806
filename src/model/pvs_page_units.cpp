#include "model/pvs_page_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Edges, points and sizes in page units that documents and scripts set.
const char* const kPageUnitProperties[] = {
    "Left",     "Top",       "Right",      "Bottom",      "Bbox",      "StartX",     "StartY",
    "EndX",     "EndY",      "Start",      "End",         "Width",     "Height",     "FontSize",
    "LineThick", "LineWidth", "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "CenterX",
    "CenterY",  "Center",    "Radius",
};

bool within(double v) {
    return std::isfinite(v) && v >= -kPageUnitLimit && v <= kPageUnitLimit;
}

bool within(int64_t v) {
    return v >= -kPageUnitLimit && v <= kPageUnitLimit;
}

} // namespace

bool pvs_is_page_unit_property(const char* name) {
    if (!name) return false;
    return std::any_of(std::begin(kPageUnitProperties), std::end(kPageUnitProperties),
                       [name](const char* p) { return std::strcmp(p, name) == 0; });
}

bool pvs_within_page_units(const PVvalT& value) {
    switch (value.Type()) {
    case PVintE:
        return within(int64_t(value.AsInt()));
    case PVunsignedE:
        return within(int64_t(uint32_t(value.AsInt())));
    case PVrealE:
        return within(value.AsReal());
    case PVptE: {
        const PVpointT p = value.GetPoint();
        return within(int64_t(p.x)) && within(int64_t(p.y));
    }
    case PVrectE: {
        const PVrectT r = value.GetRect();
        return within(int64_t(r.left)) && within(int64_t(r.top)) && within(int64_t(r.right)) &&
               within(int64_t(r.bottom));
    }
    case PVlistE:
        if (const PVvalT::ListT* items = value.GetList())
            return std::all_of(items->begin(), items->end(),
                               [](const PVvalT* v) { return !v || pvs_within_page_units(*v); });
        return true;
    default:
        return true;
    }
}

std::string pvs_page_unit_refusal(const char* name, const PVvalT& value) {
    std::string shown;
    if (value.Type() == PVrealE || value.Type() == PVintE || value.Type() == PVunsignedE) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", value.AsReal());
        shown = std::string(" ") + buffer;
    }
    return std::string("\"") + name + "\"" + shown + " is refused: page units must lie within -" +
           std::to_string(kPageUnitLimit) + " and " + std::to_string(kPageUnitLimit);
}

int32_t pvs_clamp_page_units(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, -kPageUnitLimit, kPageUnitLimit));
}
