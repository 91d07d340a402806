/*
 * Keeps numbers within plus or minus kPageUnitLimit, either by refusing or by clamping. To refuse,
 * a caller asks by name whether a property or kind takes page units, tests the value, and on
 * failure fetches the message. The test and the message's search both go down into nested lists.
 * The clamping functions stand apart and change the number instead.
 */
#include "model/pvs_page_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Edges, points, offsets and sizes in page units (or in points, which are smaller) that documents and
// scripts set, font sizes and the steps that change them included.
const char* const kPageUnitProperties[] = {
    // Edges, boxes and points.
    "Left", "Top", "Right", "Bottom", "Bbox", "StartX", "StartY", "EndX", "EndY", "Start", "End", "CenterX",
    "CenterY", "Center", "Radius", "Width", "Height", "Extent", "Port", "ViewBoxExtent", "ViewBoxPort",
    "ExpandBbox", "TempLockBbox", "MOVE", "Origin", "OriginX", "OriginY", "MkrOrigin", "MkrIndicatorBbox",
    "MkrReadoutLeft", "MkrReadoutTop", "MkrReadoutRight", "MkrReadoutBottom", "LegendViewBoxOffset",
    "One5Xorigin", "One5Yorigin",
    "ZoomInPoint", "ZoomOutPoint",
    // Widths, margins and gaps.
    "LineThick", "LineWidth", "HighliteLineWidth", "OutlineThickness", "AdmittanceLineThickness",
    "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "LegendCellMargin", "LegendInterCellMargin",
    "PlotLogoMargin", "PlotLogoWidth", "PlotLogoHeight", "PlotWidth", "PlotHeight", "StackedGap",
    "StackedMargin", "StackedDeltaHeight", "StackedDeltaWidth", "StackedLockHeight", "StackedLockWidth",
    "PageWidth", "PageHeight", "DefaultLeftMargin", "DefaultRightMargin", "DefaultTopMargin", "DefaultBottomMargin",
    "MinDisplaySize", "ScrollBorderWidth", "ClipboardMarginWidth",
    // Symbol and indicator sizes.
    "MkrIndicatorSize", "IndicatorSize", "SymbolSize", "SymbolsSpacing",
    // Font sizes and their steps.
    "FontSize", "FontSizeLarger", "FontSizeSmaller", "TitleFontSize", "TickFontSize", "ListingFontSize",
    "CoarseGridLabelFontSize", "FineGridLabelFontSize", "MkrLabelFontSize", "MkrReadoutFontSize",
};

// Kinds whose get_new takes page units: a legend's offset from its plot, a vertex, a marker's point.
const char* const kPageUnitKinds[] = {"Legend", "Point", "Pt", "TraceMarker"};

// Names must match exactly, case included; a null name matches nothing.
bool named(const char* name, const char* const* first, const char* const* last) {
    return name && std::any_of(first, last, [name](const char* p) { return std::strcmp(p, name) == 0; });
}

// NaN and the infinities count as outside.
bool within(double v) {
    return std::isfinite(v) && v >= -kPageUnitLimit && v <= kPageUnitLimit;
}

// Callers cast to int64_t because a plain int would convert equally well to either overload, and
// the call would be ambiguous.
bool within(int64_t v) {
    return v >= -kPageUnitLimit && v <= kPageUnitLimit;
}

} // namespace

namespace {

// The first value outside, depth first: for the list (1, (2, NaN)) it is the NaN. The pointer
// leads into the given value and lives no longer than it; null items are skipped.
const PVvalT* firstOutside(const PVvalT& value) {
    if (value.Type() != PVlistE) return pvs_within_page_units(value) ? nullptr : &value;
    if (const PVvalT::ListT* items = value.GetList())
        for (const PVvalT* v : *items)
            if (const PVvalT* outside = v ? firstOutside(*v) : nullptr) return outside;
    return nullptr;
}

} // namespace

bool pvs_is_page_unit_property(const char* name) {
    return named(name, std::begin(kPageUnitProperties), std::end(kPageUnitProperties));
}

bool pvs_is_page_unit_kind(const char* kind) {
    return named(kind, std::begin(kPageUnitKinds), std::end(kPageUnitKinds));
}

// A point or rectangle passes only when each coordinate does, a list only when each item does.
// Empty lists, null items and types without a case here pass.
bool pvs_within_page_units(const PVvalT& value) {
    switch (value.Type()) {
    case PVintE:
        return within(int64_t(value.AsInt()));
    case PVunsignedE:
        // Going through uint32_t keeps a large unsigned number large: bits that read as -1 count
        // as 4294967295.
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
    // A number, or the first number of a list (or of a list in it) that lies outside.
    const PVvalT* number = firstOutside(value);
    // A point or rectangle outside the range has no single number to show, so the message then
    // gives only the name and the limits.
    if (number && (number->Type() == PVrealE || number->Type() == PVintE || number->Type() == PVunsignedE)) {
        char buffer[64];
        // 17 digits tell any two doubles apart, so a number just beyond the limit is not shown as
        // the limit itself.
        std::snprintf(buffer, sizeof buffer, "%.17g", number->AsReal());
        shown = std::string(" ") + buffer;
    }
    return std::string("\"") + name + "\"" + shown + " is refused: page units must lie within -" +
           std::to_string(kPageUnitLimit) + " and " + std::to_string(kPageUnitLimit);
}

// Clamping is done in 64 bits, before the narrowing, so a number too large for 32 bits ends at the
// limit instead of wrapping.
int32_t pvs_clamp_page_units(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, -kPageUnitLimit, kPageUnitLimit));
}

int32_t pvs_clamp_page_units_real(double v) {
    // NaN must leave here: clamp would hand it through, and converting it to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int32_t(std::clamp(std::round(v), double(-kPageUnitLimit), double(kPageUnitLimit)));
}

// Like pvs_clamp_page_units, but a size has no negative side: -5 gives 0.
int32_t pvs_clamp_size(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, kPageUnitLimit));
}

bool pvs_page_units_of(double v, int32_t& out) {
    // The range test comes before lround, whose result is unspecified for numbers that do not fit.
    // On false, out keeps its old value.
    if (!within(v)) return false;
    out = int32_t(std::lround(v));
    return true;
}
