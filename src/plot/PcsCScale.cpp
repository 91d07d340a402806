// The polar plot's scaling: every axis carries one symmetric range [-a, a], autoscaled from the
// magnitudes of the traces bound to it; a change of one axis goes to all; zoom about a point.
#include "plot/PcsC.h"

#include "model/pvs_zsl_calls.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVpolarGeometry.h"
#include "plot/PVtickC.h"
#include "plot/RcsCTraceInfo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

void PcsC::InitAxisRanges() {
    AutoscaleAxes();
    EqualizeAxisRanges();
}

void PcsC::AutoscaleAxes() {
    const std::vector<RcsCTraceInfoT> traces = RcsCTraceInfoT::All(Traces());
    for (PVaxisC* axis : Axes()) {
        const StringC& name = axis->AxisName();
        auto* polar = dynamic_cast<PVpolarAxisC*>(axis);
        double dmin = DBL_MAX, dmax = -DBL_MAX, imin = DBL_MAX, imax = -DBL_MAX;
        bool any = false;
        for (const RcsCTraceInfoT& t : traces) {
            if (!t.visible || (t.xAxis != name && t.yAxis != name)) continue;
            any = true;
            double d0 = -1, d1 = 1, i0 = -1, i1 = 1;
            if (t.axisTrace && t.valid && t.axisTrace->AxisPointCount() > 0) {
                d0 = t.axisTrace->AxisYMin();
                d1 = t.axisTrace->AxisYMax();
                i0 = t.axisTrace->AxisXMin();
                i1 = t.axisTrace->AxisXMax();
            }
            dmin = std::min(dmin, d0), dmax = std::max(dmax, d1);
            imin = std::min(imin, i0), imax = std::max(imax, i1);
        }
        if (any) {
            if (polar && (axis->Autoscale() || polar->DisplayAllIndependentData())) polar->SetIndepWindow(imin, imax);
            const double m = pvs_polar_half_range(dmin, dmax);
            SetAxisDataRange(name, -m, m);
        } else {
            SetAxisDataRange(name, -1, 1);
            if (polar && polar->DisplayAllIndependentData()) polar->SetIndepWindow(-1, -1);
        }
    }
}

void PcsC::EqualizeAxisRanges() {
    const std::vector<PVaxisC*> axes = Axes();
    double a = 0;
    for (PVaxisC* axis : axes) {
        const bool automatic = axis->Autoscale() != 0;
        a = std::max(a, pvs_polar_half_range(automatic ? axis->DataMinimum() : axis->Minimum(),
                                             automatic ? axis->DataMaximum() : axis->Maximum()));
    }
    if (!std::isfinite(a)) a = DBL_MAX / 2;
    for (PVaxisC* axis : axes) {
        axis->SetDataRange(-a, a);
        axis->SetRange(-a, a);
        axis->Transform().SetLogicalRange(-a, 2 * a);
    }
}

int PcsC::AxisChanged(PVaxisC* axis) {
    if (!axis) return 1;
    if (!axis->Autoscale()) {
        const double maximum = axis->Maximum();
        axis->SetRange(-maximum, maximum);
        for (PVaxisC* other : Axes()) {
            other->SetAutoscale(0);
            if (other->Tick()) other->Tick()->SetMode(PVtickC::kManual);
            other->SetRange(axis->Minimum(), axis->Maximum());
        }
    } else {
        for (PVaxisC* other : Axes()) {
            other->SetAutoscale(1);
            if (other->Tick()) other->Tick()->SetMode(PVtickC::kAutomatic);
            other->SetRange(other->DataMinimum(), other->DataMaximum());
        }
    }
    return LcsC::AxisChanged(axis);
}

int PcsC::ZoomInPoint(const PVpointT& point) {
    PVaxisC* x = FindAxis(XaxisE, 0);
    PVaxisC* y = FindAxis(LeftYaxisE, 0);
    if (!x || !y) return 0;
    const double u = x->Transform().ToLogical(point.x, XaxisE);
    const double v = y->Transform().ToLogical(point.y, LeftYaxisE);
    double r = std::hypot(u, v);
    // A click on the centre, to within the pointer's reach, has no radius of its own: taken as it came
    // it zoomed so far in that the grid had nothing left to draw. It shows two thirds of the radius, as
    // a rectangular plot's zoom in shows two thirds of the span.
    const double pixel = std::max(1, PVbaseC::GlobalDefault("PVSpixelSize").AsInt());
    const double fromCentre = std::hypot(double(point.x) - x->Transform().ToPhysical(0, XaxisE),
                                         double(point.y) - y->Transform().ToPhysical(0, LeftYaxisE));
    if (fromCentre <= 2 * pixel) r = std::fabs(y->Maximum()) * 2 / 3;
    if (!(r > 0) || !std::isfinite(r)) return 1;
    const std::vector<PVaxisC*> axes = Axes();
    PVzoomMemoryC::StateT before = PVzoomMemoryC::Capture(axes);
    y->SetTrialRange(-r, r);
    zoomMemory_.Remember({point}, std::move(before), PVzoomMemoryC::Capture(axes));
    return 1;
}

int PcsC::ZoomOutPoint() {
    const std::vector<PVaxisC*> axes = Axes();
    if (axes.empty()) return 1;
    // Straight after a zoom in, whose view is still shown, the zoom out gives back the view before it.
    if (zoomMemory_.UndoLast(axes)) return 1;
    const double m = std::fabs(axes.front()->Maximum()) * 1.5;
    axes.front()->SetTrialRange(-m, m);
    return 1;
}

int PcsC::ZoomInRect() {
    pvs_call_zsl_function(kPvsVocabularyName, "pvs_zoomrect_on_unsupported_plot", 0, 0, nullptr);
    return 1;
}
