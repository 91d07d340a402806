// A full circle (GO type 7) inscribed in the top of its box: setting the box rebuilds the centre, start
// point and radius from the box's width, so moving and resizing the box moves and resizes the circle.
#pragma once

#include "view/ArcC.h"

class CircleC : public ArcC {
public:
    static constexpr int32_t kGoType = 7;
    static constexpr double kFullAngle = 6.283185307179586;

    CircleC();
    // The circle around the centre through the point: the point gives only the radius.
    CircleC(const PVpointT& centre, const PVpointT& point);
    CircleC(const CircleC& o);

    int Copy(PVgocC*& out, CallContextT* context) override;
    void SetBbox(const PVrectT& box) override;

private:
    void ReadTypeDefaults();
};
