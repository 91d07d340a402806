/*
 * Translates between the numbers and the words of the graphic-object types, method rows and
 * property rows. Three fixed word arrays are indexed directly by number, and the lookups from
 * number to word check the range first, so a number outside a table gives null. GoPropertyRow goes
 * the other way with a linear search over the property words.
 */
#include "model/GoTables.h"

#include <cstring>

namespace {

constexpr const char* kTypeWords[kGoTypeCount] = {
    "Default",     "Line",         "Box",        "BoxContainer",      "Text",
    "Polyline",    "Polygon",      "Circle",     "Equation",          "Plot",
    "PolarPlot",   "SmithChart",   "Listing",    "StackedPlot",       "Trace",
    "Axis",        "MkrIndicator", "MkrReadout", "MkrDeltaIndicator", "Marker",
    "TraceMarker", "MarkerInfo",   "Group",      "ViewBox",           "Template",
    "Page",        "AxisLabel",    "TraceLabel", "TickLabel",         "PlotTitle",
    "Legend",      "LegendColumn", "LegendCell", "TraceIcon",         "LineMarker",
    "AntennaPlot", "SliderPlot",   "NamedView",  "ValueToolTip",      "Picture",
    "PlotLogo",    "GOEND",
};

// The index of a word is its row, so the order must follow GoMethodE: "DRAG" at index 7 is
// GoDragE.
constexpr const char* kMethodWords[GoMethodRowsE] = {
    "NOMETH",   "MOVE",    "DRAW",     "ERASE", "COPY",      "UNHIGHLITE",  "HIGHLITE",
    "DRAG",     "SELECT",  "UNSELECT", "INIT",  "HITTESTPT", "HITTESTRECT", "GETIFACE",
    "GETFIRST", "GETNEXT", "GETNEW",   "GET",   "SET",       "GETOWNED",    "SETOWNED",
};

// Ordered like GoPropertyE: "COLOR" at index 16 is GoColorE.
constexpr const char* kPropertyWords[GoPropertyRowsE] = {
    "NOPROP", "BBOX",      "LEFT",  "TOP",    "RIGHT",      "BOTTOM", "ZROT",
    "YROT",   "XROT",      "TYPE",  "TYPEID", "SELECTTYPE", "OPTYPE", "DEFAULTBBOX",
    "UID",    "SIGNATURE", "COLOR", "POPUP",  "LOCALPOPUP", "OWNER",
};

} // namespace

const char* GoTypeName(int32_t id) {
    return id >= 0 && id < kGoTypeCount ? kTypeWords[id] : nullptr;
}

const char* GoMethodWord(int32_t row) {
    return row >= 0 && row < GoMethodRowsE ? kMethodWords[row] : nullptr;
}

const char* GoPropertyWord(int32_t row) {
    return row >= 0 && row < GoPropertyRowsE ? kPropertyWords[row] : nullptr;
}

int32_t GoPropertyRow(const char* word) {
    // Every graphic object's Set asks this of each name: the rows are upper-case words, so a name with a
    // lower-case letter (as property names mostly are) is none of them.
    for (const char* c = word; *c; ++c)
        if (*c >= 'a' && *c <= 'z') return -1;
    // Starts at 1, so the placeholder "NOPROP" is not found and a caller can test for a row above
    // 0.
    for (int32_t row = 1; row < GoPropertyRowsE; ++row)
        if (std::strcmp(word, kPropertyWords[row]) == 0) return row;
    return -1;
}
