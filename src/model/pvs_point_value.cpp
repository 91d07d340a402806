/*
 * Turns a property value into a point, checking the whole value before it writes, so that a
 * refusal never leaves half a point behind.
 */
#include "model/pvs_point_value.h"

#include <cmath>

bool pvs_read_point(const PVvalT& value, PVpointT& out) {
    if (value.Type() == PVptE) return out = value.GetPoint(), true;
    const PVvalT::ListT* items = value.GetList();
    if (!items || items->size() != 2) return false;
    for (const PVvalT* item : *items)
        if (!item || (item->Type() != PVintE && item->Type() != PVrealE)) return false;
    // lround takes halves away from zero: (2.5, -2.5) becomes (3, -3).
    out = PVpointT::Init(int32_t(std::lround((*items)[0]->AsReal())), int32_t(std::lround((*items)[1]->AsReal())));
    return true;
}
