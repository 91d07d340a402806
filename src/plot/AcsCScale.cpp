// The antenna plot's scaling: the offset (the magnitude at the centre) and the span of every axis from
// the traces bound to it, one scale (range, step and centre) shared by all axes, and zoom about the centre.
#include "plot/AcsC.h"

#include "plot/PVantennaAxisC.h"
#include "plot/PVtickC.h"
#include "plot/RcsCTraceInfo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void AcsC::AutoscaleAxes() {
    const std::vector<RcsCTraceInfoT> traces = RcsCTraceInfoT::All(Traces());
    for (PVaxisC* axis : Axes()) {
        const StringC& name = axis->AxisName();
        auto* antenna = dynamic_cast<PVantennaAxisC*>(axis);
        double dmin = DBL_MAX, dmax = -DBL_MAX, imin = DBL_MAX, imax = -DBL_MAX;
        bool any = false;
        for (const RcsCTraceInfoT& t : traces) {
            if (!t.visible || !t.valid || (t.xAxis != name && t.yAxis != name)) continue;
            any = true;
            // A trace without points asks for at least 0 to 1.
            double d0 = 0, d1 = 1, i0 = 0, i1 = 1;
            if (t.axisTrace && t.axisTrace->AxisPointCount() > 0) {
                d0 = t.axisTrace->AxisYMin();
                d1 = t.axisTrace->AxisYMax();
                i0 = t.axisTrace->AxisXMin();
                i1 = t.axisTrace->AxisXMax();
            }
            dmin = std::min(dmin, d0), dmax = std::max(dmax, d1);
            imin = std::min(imin, i0), imax = std::max(imax, i1);
        }
        if (!any) {
            SetAxisDataRange(name, 0, 1);
            if (antenna && antenna->DisplayAllIndependentData()) antenna->SetIndepWindow(0, 1);
            continue;
        }
        if (dmin > dmax) dmin = dmax;
        if (!antenna) {
            SetAxisDataRange(name, dmin, dmax);
            continue;
        }
        if (axis->Autoscale() || antenna->DisplayAllIndependentData()) antenna->SetIndepWindow(imin, imax);
        if (axis->Autoscale()) {
            // A flat pattern (an isotropic one) would lie on the centre: the centre goes below it.
            const double below = dmin == 0 ? 1 : std::fabs(dmin) / 10;
            antenna->SetOffset(dmax > dmin ? dmin : dmin - below);
            axis->SetRange(0, axis->Maximum());
        }
        SetAxisDataRange(name, 0, dmax - antenna->Offset());
    }
}

int AcsC::AxisChanged(PVaxisC* axis) {
    if (!axis) return 1;
    auto* changed = dynamic_cast<PVantennaAxisC*>(axis);
    const int32_t automatic = axis->Autoscale();
    for (PVaxisC* other : Axes()) {
        if (other == axis) continue;
        other->SetAutoscale(automatic);
        if (other->Tick()) other->Tick()->SetMode(automatic ? PVtickC::kAutomatic : PVtickC::kManual);
        other->SetRange(axis->Minimum(), axis->Maximum());
        // One ring spacing and one centre for every axis: the rings the y axis draws follow a step set on
        // any of them, and a centre rounded again to another axis's precision would part the two radii
        // (and reopen a saved document with another centre).
        if (other->Tick() && axis->Tick()) other->Tick()->SetStep(axis->Tick()->Step());
        if (auto* antenna = dynamic_cast<PVantennaAxisC*>(other); antenna && changed)
            antenna->ShareOffset(changed->Offset());
    }
    return LcsC::AxisChanged(axis);
}

namespace {

enum class ZoomE { In, Out };

int zoom(AcsC& plot, ZoomE how) {
    PVantennaAxisC* a = plot.AntennaAxis(LcsC::LeftYaxisE);
    if (!a) return 1;
    const double s = a->Maximum();
    const double o = a->Offset();
    double span = s;
    if (how == ZoomE::In) {
        a->SetOffset(o + std::fabs(s) / 6);
        span = s - 2 * (a->Offset() - o);
    } else {
        a->SetOffset(o - std::fabs(s) * 0.25);
        span = s + 2 * (o - a->Offset());
    }
    a->LayoutFixedSpan(span);
    plot.AxisChanged(a);
    return 1;
}

} // namespace

int AcsC::ZoomInPoint() {
    return zoom(*this, ZoomE::In);
}

int AcsC::ZoomOutPoint() {
    return zoom(*this, ZoomE::Out);
}
