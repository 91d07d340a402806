// The values a view's "Get" and "Set" exchange: an integer, a real, a rectangle or a point.
#pragma once

#include "model/PVrectT.h"

#include <cmath>
#include <cstdint>

struct PVviewValueT {
    enum KindE { NoneE, IntE, RealE, RectE, PointE };

    KindE kind = NoneE;
    int32_t i = 0;
    double r = 0;
    PVrectT rect;
    PVpointT point;

    static PVviewValueT Int(int32_t v) { return {IntE, v, 0, {}, {}}; }
    static PVviewValueT Real(double v) { return {RealE, 0, v, {}, {}}; }
    static PVviewValueT Rect(const PVrectT& v) { return {RectE, 0, 0, v, {}}; }
    static PVviewValueT Point(const PVpointT& v) { return {PointE, 0, 0, {}, v}; }

    // A real rounds as floor(x + 0.5).
    int32_t AsInt() const { return kind == RealE ? static_cast<int32_t>(std::floor(r + 0.5)) : i; }
    double AsReal() const { return kind == RealE ? r : i; }
};
