// What the plot base asks of its axes: the kids of GO type 15 on its active inner page. The axis class
// implements it; the plot reaches an axis through dynamic_cast, so the plot base needs no axis code.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>

class PVxformLogPhysC;

class PVplotAxisI {
public:
    virtual ~PVplotAxisI() = default;
    // 1 x axis (bottom), 2 left y axis, 4 right y axis.
    virtual int32_t AxisOrientation() const = 0;
    // The world end points of the axis line: left or bottom end first, right or top end second.
    virtual PVpointT AxisStartPoint() const = 0;
    virtual PVpointT AxisEndPoint() const = 0;
    // The transform the axis owns; never null for a constructed axis.
    virtual PVxformLogPhysC* AxisXform() = 0;
    // Takes over the manual scale of the reference: autoscale off; range, data range and log mode of
    // the reference (the transform's log mode and logical range follow); manual tick mode with the
    // reference tick's step, minor spacing and minor count. The plot announces the change afterwards.
    virtual void TakeManualScale(PVplotAxisI& reference) = 0;
};
