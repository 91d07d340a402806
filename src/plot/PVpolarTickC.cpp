/*
 * Draws a polar grid from the axis line: its horizontal extent is the outer circle's diameter, its
 * middle the centre, and the major spacing cut to whole units the step from ring to ring.
 * DrawXTicks passes straight on to DrawPolarRings, which takes step and count from RingStep and
 * RingCount.
 */
#include "plot/PVpolarTickC.h"

#include "plot/PVpolarGeometry.h"
#include "view/PVviewC.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

PVpolarTickC::PVpolarTickC() {
    SetTickLength(0);
}

PVpolarTickC::PVpolarTickC(const PVtickC& o) : PVtickC(o) {
    SetTickLength(0);
}

void PVpolarTickC::DrawXTicks(PVviewC* view) {
    DrawPolarRings(view);
}

int32_t PVpolarTickC::RingStep() const {
    const double s = std::trunc(MajorSpacing());
    // A spacing that is not finite, is below 1 or does not fit an int32_t gives 0, and so no
    // rings; 250.7 gives 250.
    return std::isfinite(s) && s > 0 && s < 2147483647.0 ? int32_t(s) : 0;
}

int32_t PVpolarTickC::RingCount() const {
    const int64_t r = std::llabs(int64_t(StartPoint().x) - EndPoint().x) / 2;
    return pvs_polar_ring_count(int32_t(r), RingStep());
}

void PVpolarTickC::DrawPolarRings(PVviewC* view) {
    if (!view) return;
    const PVpointT p0 = StartPoint();
    const int32_t radius = int32_t(std::llabs(int64_t(p0.x) - EndPoint().x) / 2);
    const int32_t step = RingStep();
    const int32_t n = RingCount();
    // Takes the start point as the left end of the line.
    const PVpointT centre = PVpointT::Init(p0.x + radius, p0.y);
    view->SetLineType(GridLineType());
    view->SetForegroundColor(Color());
    view->SetFillPattern(-1);
    view->SetLineWidth(LineThickness());
    view->MoveTo(centre);
    view->BeginDrawBatch();
    for (int32_t k = 1; k <= n; ++k)
        view->DrawArc(centre, PVpointT::Init(centre.x, centre.y + k * step), 2 * std::numbers::pi);
    view->EndDrawBatch();
}
