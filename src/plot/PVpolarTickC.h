// The tick object of a polar axis: the X axis draws its grid as rings about the centre, one per tick
// step out to the outer circle; the Y axis draws nothing. No tick marks.
#pragma once

#include "plot/PVtickC.h"

class PVpolarTickC : public PVtickC {
public:
    PVpolarTickC();
    PVpolarTickC(const PVtickC& o);

    void DrawXTicks(PVviewC* view) override;
    void DrawYTicks(PVviewC*) override {}
    // Concentric full circles about the centre of the axis line.
    void DrawPolarRings(PVviewC* view);
    // The ring spacing (world units) and count of the layout in force.
    int32_t RingStep() const;
    int32_t RingCount() const;
};
