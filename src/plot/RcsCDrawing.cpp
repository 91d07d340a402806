// The rectangular plot's drawing: axes that carry traces, traces (each tune trace right before its
// source), line markers, the bad-equation frame and its reason when a trace's equation fails, title,
// the plot's own kids and the history indicator, in that order; and the conversions between axis
// values and world coordinates that traces and markers use.
#include "plot/RcsC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/RcsCTraceInfo.h"
#include "plot/pvs_trace_failure.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints the plot from positions the layout has already set. DrawContents prepares a context and
// an inner view, falling back to the given view when there is none, and runs the steps in turn, so
// later ones paint over earlier ones. Kids draw in the outer view, while axes, traces, markers,
// title and indicator use the inner one. The axis services look an axis up by name and convert
// through its transform.
constexpr int32_t kTuneTraceFlag = 0x1000000;
// The kids of the plot's own list that still draw while tuning: view boxes of markers, trace markers,
// legends and line markers.
constexpr uint64_t kTuningKidOwners = 0x440180000ULL;
constexpr int32_t kFrameColour = 4;
constexpr int32_t kRegionColour = 6;

bool ownerDrawsWhileTuning(PVbaseC* kid) {
    if (kid->GoTypeId() != LcsC::kGoTypeViewBox) return false;
    PVbaseC* owner = kid->FindApplicationOwner();
    if (!owner) return false;
    const int32_t type = owner->GoTypeId();
    // The range check keeps the shift within the mask, whose set bits are 19, 20, 30 and 34. Type
    // 30 shifts a 1 into the lowest bit and passes; type 26 gives 0 and is held back.
    return type >= 0 && type <= 34 && ((kTuningKidOwners >> type) & 1) != 0;
}

} // namespace

int RcsC::DrawContents(PVviewC* view, CallContextT* context) {
    if (!view) return 1;
    PVviewC ownView(*view);
    // The context is given the address of ownView, so ownView must live as long as copy is in use.
    CallContextT copy = PlotContext(context, &ownView, kPlotContextType);
    std::unique_ptr<PVviewC> inner = MakeInnerView(view);
    PVviewC* in = inner ? inner.get() : view;
    ComputeClearRect(in);
    const bool tuning = TuneState() != 0;
    // Clearing needs the rectangle computed just above and must come before the first axis, or it
    // would wipe out what was drawn.
    if (tuning) view->ClearRect(clearRect_);
    DrawXAxes(in, &copy);
    DrawYAxes(in, &copy);
    DrawTraces(in, &copy);
    DrawLineMarkers(in, &copy);
    // Over the traces, so that one failing equation is seen without hiding the good ones.
    if (Fields().badEquation != 0) {
        DrawBadEquationFrame(view);
        pvs_draw_failure_reason(*this, in);
    }
    DrawPlotTitle(in);
    DrawKids(view, &copy);
    if (historyIndicator_) historyIndicator_->Draw(in, &copy);
    return 1;
}

bool RcsC::DrawAxesOfKind(PVviewC* view, CallContextT* context, int32_t kind) {
    bool drew = false;
    for (int32_t n = 0;; ++n) {
        PVaxisC* axis = FindAxis(kind, n);
        if (!axis) break;
        // Skips rather than stops, since a later axis of the same kind may be shown; only a
        // missing axis ends the search.
        if (!AxisShown(axis)) continue;
        axis->Draw(view, context);
        drew = true;
    }
    return drew;
}

void RcsC::DrawXAxes(PVviewC* view, CallContextT* context) {
    DrawAxesOfKind(view, context, XaxisE);
}

void RcsC::DrawYAxes(PVviewC* view, CallContextT* context) {
    DrawAxesOfKind(view, context, LeftYaxisE);
    DrawAxesOfKind(view, context, RightYaxisE);
}

void RcsC::DrawTraces(PVviewC* view, CallContextT* context) {
    const std::vector<GraphObjC*> traces = Traces();
    // A null view takes this branch too. The qualified call below bypasses the trace's own Draw.
    if (!view || !view->RectFitsDevice(GetPlotRegion())) {
        // Too far out for the device's coordinates: only the traces' triggers run.
        for (GraphObjC* trace : traces)
            trace->GraphObjC::Draw(view, context);
        return;
    }
    if (PVbaseC::GlobalDefault("OptimizationTuneMode").AsInt() != 0) {
        for (GraphObjC* trace : traces) {
            // Tune traces wait for their source: the inner loop draws the first one whose source
            // uid matches, then the source goes on top of it. Drawing them here as well would
            // paint them twice.
            if (trace->HasFlag(kTuneTraceFlag)) continue;
            for (GraphObjC* tune : traces) {
                auto* t = dynamic_cast<PVaxisTraceI*>(tune);
                if (tune != trace && t && t->SourceTraceUid() == trace->Uid()) {
                    tune->Draw(view, context);
                    break;
                }
            }
            trace->Draw(view, context);
        }
        return;
    }
    for (GraphObjC* trace : traces)
        trace->Draw(view, context);
}

void RcsC::DrawLineMarkers(PVviewC* view, CallContextT* context) {
    for (GraphObjC* marker : InnerKids(kGoTypeLineMarker))
        marker->Draw(view, context);
}

void RcsC::DrawKids(PVviewC* view, CallContextT* context) {
    if (!view || !Kids()) return;
    // Kids such as legends may reach beyond the plot's extent and would be cut off with the clip
    // on.
    view->SetExtentClip(false);
    const bool tuning = TuneState() != 0;
    // Collected before the first one draws, so that a Draw that changes the kid list does not
    // disturb the walk over it.
    std::vector<GraphObjC*> kids;
    for (const auto& slot : *Kids())
        if (slot->IsLive())
            if (auto* kid = pvs_kind_cast<GraphObjC>(slot->GetTarget())) kids.push_back(kid);
    for (GraphObjC* kid : kids)
        if (!tuning || ownerDrawsWhileTuning(kid)) kid->Draw(view, context);
}

void RcsC::DrawLayoutFrame(PVviewC* view) {
    if (!view) return;
    const PVrectT box = GetBbox();
    const FieldsT& f = Fields();
    // The box less its margins: a box from 0 to 1000 across with margins of 500 left and 100 right
    // gives a region from 500 to 900.
    const PVrectT region = PVrectT::Init(box.top + f.topMargin, box.left + f.leftMargin, box.bottom - f.bottomMargin,
                                         box.right - f.rightMargin);
    view->SetBackgroundColor(-1);
    view->SetLineType(0);
    view->SetFillPattern(-1);
    view->SetForegroundColor(kFrameColour);
    view->DrawRect(box);
    view->SetForegroundColor(kRegionColour);
    view->DrawRect(region);
    view->DrawLine(PVpointT::Init(region.left, region.top), PVpointT::Init(region.right, region.bottom));
    view->DrawLine(PVpointT::Init(region.left, region.bottom), PVpointT::Init(region.right, region.top));
}

// Axis services.

double RcsC::AxisValueToWorld(const StringC& name, double value) {
    PVaxisC* axis = FindAxisByName(name);
    return axis ? double(axis->Transform().ToPhysical(value, axis->Orientation())) : value;
}

double RcsC::AxisWorldToValue(const StringC& name, double world) {
    PVaxisC* axis = FindAxisByName(name);
    if (!axis) return world;
    // Converting a double outside the int32 range is undefined, so it is clamped first: 3e9
    // becomes 2147483647.
    const double clamped = std::clamp(std::trunc(world), double(INT32_MIN), double(INT32_MAX));
    return axis->Transform().ToLogical(int32_t(clamped), axis->Orientation());
}

int32_t RcsC::GetAxisKind(const StringC& name) {
    PVaxisC* axis = FindAxisByName(name);
    return axis ? axis->Orientation() : 0;
}

int32_t RcsC::GetAxisBaseline(const StringC& name, int32_t flag) {
    PVaxisC* axis = FindAxisByName(name);
    if (!axis) return 0;
    const PVpointT s = axis->StartPoint();
    const PVpointT e = axis->EndPoint();
    const double m = axis->Minimum();
    const double M = axis->Maximum();
    // Bars and fills start at the axis start unless the flag is set and the range goes below 0; a
    // range wholly at or below 0 uses the end point instead.
    if (flag == 0 || m >= 0) return s.y;
    if (M <= 0) return e.y;
    // The world y of the value 0.
    const double share = std::fabs(m / (M - m));
    return int32_t(int64_t(s.y) - int64_t(std::trunc(share * std::fabs(double(s.y) - e.y))));
}

// Counts axes that are not shown as well, and answers 0 when there are none.
int32_t RcsC::GetMaxAxisLineThick() {
    int32_t thickest = 0;
    for (PVaxisC* axis : Axes())
        thickest = std::max(thickest, axis->LineThickness());
    return thickest;
}
