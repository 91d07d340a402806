// The arguments of the line that makes a line marker again in a document.
#include "plot/pvs_line_marker_script.h"

#include "model/GraphObjC.h"
#include "model/pvs_text_utils.h"

std::string pvs_line_marker_arguments(GraphObjC& marker) {
    auto text = [&](const char* name) {
        PVvalT v;
        return marker.Get(name, v) && v.IsText() ? v.AsString() : StringC();
    };
    auto number = [&](const char* name) {
        PVvalT v;
        return marker.Get(name, v) ? v.AsInt() : 0;
    };
    int32_t originX = 0;
    PVvalT origin;
    if (marker.Get("MkrOrigin", origin)) {
        if (origin.Type() == PVptE) {
            originX = origin.GetPoint().x;
        } else if (const PVvalT::ListT* items = origin.GetList(); items && !items->empty()) {
            originX = (*items)[0]->AsInt();
        }
    }
    // The marker's search bits as they are: 1 for a plain marker, which reads back as the same marker.
    const int32_t searchBits = number("SearchType") & 0x1f;
    return quoteZslString(text("Name")).str() + ", " + quoteZslString(text("PositionText")).str() + ", " +
           std::to_string(number("SubIndex")) + ", \"" + std::to_string(originX) + "\", " +
           quoteZslString(text("StoredValueText")).str() + ", " + std::to_string(searchBits) + ", " +
           std::to_string(number("DataIndex"));
}
