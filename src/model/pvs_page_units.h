// The range of page units the program computes with. Geometry (edges, points, sizes, widths) outside it
// is refused where it is set: within it, a sum or difference of two coordinates still fits 32 bits, and
// the views' scaling stays far from the limits (docs/geometry.md).
#pragma once

#include "model/PVvalT.h"

#include <cstdint>
#include <string>

constexpr int32_t kPageUnitLimit = 100000000; // 10^8 page units: 100,000 inches at 1000 per inch

// True for a property whose value is page units (an edge, a point, an offset, a size, a width or a font
// size, and the steps of a font size).
bool pvs_is_page_unit_property(const char* name);
// True for a kind whose get_new arguments that are numbers are page units.
bool pvs_is_page_unit_kind(const char* kind);
// True when every number the value holds (one number, a point, a rectangle or a list of numbers) is
// finite and within plus or minus kPageUnitLimit. Values that are not numbers pass: their setter judges them.
bool pvs_within_page_units(const PVvalT& value);
// The message that refuses a value of a page-unit property.
std::string pvs_page_unit_refusal(const char* name, const PVvalT& value);
// A page-unit value brought into the range (for callers that cannot refuse); NaN becomes 0.
int32_t pvs_clamp_page_units(int64_t v);
int32_t pvs_clamp_page_units_real(double v);
// A size (a font size, a width) brought into 0 to kPageUnitLimit: the result of a step that changes it.
int32_t pvs_clamp_size(int64_t v);
// A number read as page units: false (out untouched) when it is not finite or outside the range.
bool pvs_page_units_of(double v, int32_t& out);
