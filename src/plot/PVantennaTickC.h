// The tick object of an antenna axis. On the x axis it draws the angle grid: a degree label outside the
// circle every "RadialGridLineAngle" degrees and a spoke from each label's point to the centre (the
// multiples of 90 lie on the diameters the axes draw). On the y axis it draws the magnitude rings, one per
// tick step out to the circle. Tick values count from the axis's offset, the magnitude at the centre.
#pragma once

#include "plot/PVpolarTickC.h"

class AcsC;

class PVantennaTickC : public PVpolarTickC {
public:
    PVantennaTickC() = default;
    explicit PVantennaTickC(const PVtickC& o);

    double GetTickValue(int32_t i) const override;
    void DrawXTicks(PVviewC* view) override;
    void DrawYTicks(PVviewC* view) override;
    void DrawAngleSpokes(PVviewC* view);
    void DrawMagnitudeRings(PVviewC* view);
    // The area the circle and its angle labels take, measured in the view's current font.
    PVrectT GetGridExtent(PVviewC* view) const;
    // The ring spacing in whole world units and the number of rings out to the circle.
    int32_t RingSpacing() const;
    int32_t MagnitudeRingCount() const;

private:
    AcsC* AntennaPlot() const;
    // The pen of the grid: the axis font, the tick object's line type, colour and width.
    void SetGridPen(PVviewC* view) const;
};
