// Small pieces the drawing shapes share: the highlite tolerance of a view and their per-type defaults.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVdefaultsI.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cstdint>

// The highlite tolerance in page units: "HighliteLineWidth" times the view's pixel size taken between 4
// and 100. Hit tests, handle squares and highlights all use it.
inline int32_t pvs_highlite_tolerance(const PVviewC* view) {
    const int32_t pixel = std::clamp(view ? view->GetPixelSize() : 0, 4, 100);
    return PVbaseC::GlobalDefault("HighliteLineWidth").AsInt() * pixel;
}

// An integer default of a GO type; 0 when the registry has none.
inline int32_t pvs_shape_default(int32_t goType, const char* name) {
    return pvs_get_default(goType, name).AsInt();
}
