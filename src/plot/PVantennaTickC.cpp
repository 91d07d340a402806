/*
 * Draws the grid of an antenna plot: degree labels and spokes for the x axis, concentric circles
 * for the y axis. Both take StartPoint as the centre and EndPoint as a point on the circle, so
 * these must be set before drawing. The pvs_antenna_grid helpers work out positions, ring count
 * and extent from the radius and text sizes measured here.
 */
#include "plot/PVantennaTickC.h"

#include "plot/AcsC.h"
#include "plot/PVantennaAxisC.h"
#include "plot/PVplotUnits.h"
#include "plot/pvs_antenna_grid.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Subtracts in 64 bits, because two int32_t coordinates can lie further apart than an int32_t
// holds.
int32_t radiusAlong(const PVpointT& a, const PVpointT& b, bool vertical) {
    return pvs_saturate_world(vertical ? std::llabs(int64_t(a.y) - b.y) : std::llabs(int64_t(a.x) - b.x));
}

} // namespace

PVantennaTickC::PVantennaTickC(const PVtickC& o) : PVpolarTickC(o) {}

// The cap keeps a last, partial step from naming a value beyond the circle, and the offset is
// added after it because the range counts from the offset. With range 0 to 25, step 10 and offset
// -40, ticks 0 to 3 read -40, -30, -20 and -15.
double PVantennaTickC::GetTickValue(int32_t i) const {
    auto* axis = dynamic_cast<const PVantennaAxisC*>(Axis());
    if (!axis) return PVtickC::GetTickValue(i);
    return std::min(axis->Maximum(), axis->Minimum() + i * Step()) + axis->Offset();
}

void PVantennaTickC::DrawXTicks(PVviewC* view) {
    DrawAngleSpokes(view);
}

void PVantennaTickC::DrawYTicks(PVviewC* view) {
    DrawMagnitudeRings(view);
}

AcsC* PVantennaTickC::AntennaPlot() const {
    PVaxisC* axis = Axis();
    PVaxisPlotI* plot = axis ? axis->Plot() : nullptr;
    return plot ? dynamic_cast<AcsC*>(plot->PlotObject()) : nullptr;
}

void PVantennaTickC::SetGridPen(PVviewC* view) const {
    if (PVaxisC* axis = Axis()) {
        view->SetFont(axis->FontName());
        view->SetFontSize(axis->TickFontSize());
    }
    view->SetLineType(GridLineType());
    view->SetForegroundColor(Color());
    view->SetFillPattern(-1);
    view->SetLineWidth(LineThickness());
}

void PVantennaTickC::DrawAngleSpokes(PVviewC* view) {
    AcsC* plot = AntennaPlot();
    if (!view || !plot) return;
    const PVpointT centre = StartPoint();
    const int32_t r = radiusAlong(centre, EndPoint(), false);
    view->SetTextAngle(0);
    // Must precede the measuring below, which depends on the font set here.
    SetGridPen(view);
    const int32_t a = view->GetAverageCharWidth();
    for (const PVantennaSpokeT& s : pvs_antenna_spokes(plot->GetAngleMode(), plot->RadialGridLineAngle())) {
        char text[32];
        std::snprintf(text, sizeof text, "%d\xC2\xB0", s.value);
        int32_t tw = 0, th = 0;
        view->GetTextSize(text, tw, th);
        const PVpointT p = pvs_antenna_spoke_point(s, centre, r);
        view->MoveTo(pvs_antenna_label_pen(s, p, tw / 2, a, th));
        view->SetTextAngle(s.textDegrees * kRadiansPerDegree);
        view->DrawText(text);
        // An entry without a spoke still has its label drawn; just the line to the centre is left
        // out.
        if (!s.spoke) continue;
        view->MoveTo(p);
        view->DrawTo(centre);
    }
    view->SetTextAngle(0);
}

// Drops the fraction, so 12.9 gives 12 and 0.6 gives 0. The range test comes before the cast
// because converting NaN or a value too large for int32_t is undefined; such spacings answer 0.
int32_t PVantennaTickC::RingSpacing() const {
    const double s = std::trunc(MajorSpacing());
    return std::isfinite(s) && s > 0 && s < 2147483647.0 ? int32_t(s) : 0;
}

int32_t PVantennaTickC::MagnitudeRingCount() const {
    return pvs_antenna_ring_count(radiusAlong(StartPoint(), EndPoint(), true), RingSpacing());
}

void PVantennaTickC::DrawMagnitudeRings(PVviewC* view) {
    if (!view) return;
    SetGridPen(view);
    if (Enabled() != 1) return;
    const PVpointT centre = StartPoint();
    const int32_t s = RingSpacing();
    const int32_t n = MagnitudeRingCount();
    view->MoveTo(centre);
    view->BeginDrawBatch();
    // Starts at 1, since ring 0 would be the centre itself. Ring i passes through the point i * s
    // from the centre in y: with centre y 1000 and spacing 120, ring 2 goes through y 1240.
    for (int32_t i = 1; i <= n; ++i)
        view->DrawArc(centre,
                      PVpointT::Init(centre.x, pvs_saturate_world(int64_t(centre.y) + int64_t(i) * s)),
                      2 * std::numbers::pi);
    view->EndDrawBatch();
}

// The sample word serves for its height alone. Without a view the text sizes stay 0.
PVrectT PVantennaTickC::GetGridExtent(PVviewC* view) const {
    int32_t tw = 0, th = 0, a = 0;
    if (view) {
        view->GetTextSize("Color", tw, th);
        a = view->GetAverageCharWidth();
    }
    const int32_t r = radiusAlong(StartPoint(), EndPoint(), Orientation() == 2);
    return pvs_antenna_grid_extent(StartPoint(), r, th, a);
}
