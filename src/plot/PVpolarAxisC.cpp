/*
 * Lays out and draws one diameter of a polar plot, leaving what is not special to polar axes to
 * PVrectAxisC. SetGeometry comes first: it sets the end points and the transform's physical range,
 * and LayoutTickLabels and Draw read those end points. Trial ranges and typed bounds are mirrored
 * about 0 by the polar geometry helpers. Property changes that affect what the traces show end in
 * NotifyAxisChanged, while repeating a stored value stays silent.
 */
#include "plot/PVpolarAxisC.h"

#include "model/NumberFormatT.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/LcsC.h"
#include "plot/PVaxisKids.h"
#include "plot/PVplotUnits.h"
#include "plot/PVpolarGeometry.h"
#include "plot/PVpolarTickC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kFixedFlags = 0xa000;
constexpr int32_t kTickLabelType = 28;
constexpr int32_t kInvisible = 0x400;

// "%g" keeps six significant digits, so 1234567 is written as 1.23457e+06.
std::string fmtG(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

PVpolarAxisC::PVpolarAxisC() {
    SetTick(std::make_unique<PVpolarTickC>());
    SetLog(0);
}

// The copy gets a tick object of its own, built from the source's or fresh when the source has
// none, so the two axes never share one.
PVpolarAxisC::PVpolarAxisC(const PVpolarAxisC& o)
    : PVrectAxisC(o), indepStart_(o.indepStart_), indepStop_(o.indepStop_), displayAll_(o.displayAll_) {
    SetLog(0);
    SetTick(o.Tick() ? std::make_unique<PVpolarTickC>(*o.Tick()) : std::make_unique<PVpolarTickC>());
}

PVpolarAxisC::~PVpolarAxisC() = default;

int PVpolarAxisC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVpolarAxisC>(out);
}

void PVpolarAxisC::EnsureTick() {
    if (!Tick()) SetTick(std::make_unique<PVpolarTickC>());
}

// Only the two diameter orientations set a line and a physical range; for others just the margins
// are stored and the tick labels reset.
int PVpolarAxisC::SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right, int32_t top) {
    leftMargin_ = left;
    bottomMargin_ = bottom;
    rightMargin_ = right;
    topMargin_ = top;
    switch (Orientation()) {
    case kXAxis: {
        // Half the height is truncated and taken off the bottom, so an odd height puts the line on
        // the lower side: top 100 and bottom 401 give 401 - 150 = 251. The wider arithmetic keeps
        // extreme boxes from overflowing before the result is saturated.
        const int32_t cy = pvs_saturate_world(int64_t(box.bottom) - int64_t(std::trunc((double(box.bottom) - box.top) * 0.5)));
        SetEndPoints(PVpointT::Init(box.left, cy), PVpointT::Init(box.right, cy));
        // PVrectT::Init takes top, left, bottom, right; the box is the line itself, with no
        // height.
        GraphObjC::SetBbox(PVrectT::Init(cy, box.left, cy, box.right));
        Transform().SetPhysicalRange(box.left, double(box.right) - box.left);
        break;
    }
    case kLeftYAxis: {
        const int32_t cx = pvs_saturate_world(int64_t(box.left) + int64_t(std::trunc((double(box.right) - box.left) * 0.5)));
        SetEndPoints(PVpointT::Init(cx, box.bottom), PVpointT::Init(cx, box.top));
        GraphObjC::SetBbox(PVrectT::Init(box.top, cx, box.bottom, cx));
        Transform().SetPhysicalRange(box.top, double(box.bottom) - box.top);
        break;
    }
    default:
        break;
    }
    // Tick labels lose the places of the previous geometry here and need a label layout before
    // they can be drawn in the right spot.
    for (GraphObjC* kid : pvs_live_kids<GraphObjC>(*this)) {
        if (kid->GoTypeId() != kTickLabelType) continue;
        kid->SetFlags(kid->Flags() | kFixedFlags);
        kid->SetBbox(PVrectT::Init(-10000, -10000, -10000, -10000));
    }
    return 1;
}

PVpointT PVpolarAxisC::GetMidPoint(PVviewC* view) {
    auto* plot = Plot() ? dynamic_cast<LcsC*>(Plot()->PlotObject()) : nullptr;
    if (!plot) return PVrectAxisC::GetMidPoint(view);
    const PVrectT a = plot->GetPlotRegion();
    // A tenth of an inch, 100 units at the default resolution of 1000. It moves the vertical
    // axis's point to the left of the region's left edge, or to the right of it for the right-hand
    // orientation.
    const int32_t d = pvs_draw_resolution() / 10;
    switch (Orientation()) {
    case kXAxis:
        return PVpointT::Init(pvs_saturate_world((int64_t(a.left) + a.right) / 2), a.bottom);
    case kLeftYAxis:
        return PVpointT::Init(a.left - d, pvs_saturate_world((int64_t(a.top) + a.bottom) / 2));
    case kRightYAxis:
        return PVpointT::Init(a.left + d, pvs_saturate_world((int64_t(a.top) + a.bottom) / 2));
    default:
        return PVrectAxisC::GetMidPoint(view);
    }
}

int PVpolarAxisC::SetTrialRange(double a, double b) {
    // Asking for -3 to 5 gives -5 to 5.
    const double m = pvs_polar_half_range(a, b);
    return PVaxisC::SetTrialRange(-m, m);
}

int PVpolarAxisC::SetMinValue(const PVvalT& value) {
    return SetBound(value, true);
}

int PVpolarAxisC::SetMaxValue(const PVvalT& value) {
    return SetBound(value, false);
}

// A number equal to the present bound, or a value of another type, returns 0 without a notice.
// Text takes the mirrored route through pvs_polar_typed_bounds, and notifies even when that leaves
// the range alone.
int PVpolarAxisC::SetBound(const PVvalT& value, bool isMin) {
    switch (value.Type()) {
    case PVintE:
    case PVrealE: {
        const double v = value.AsReal();
        if (v == (isMin ? Minimum() : Maximum())) return 0;
        if (isMin)
            SetRange(v, Maximum());
        else
            SetRange(Minimum(), v);
        break;
    }
    case PVcharE:
    case PVstrE: {
        // Dividing by the prefix scale brings the typed figure to the scale of Minimum() and
        // Maximum(), which it is compared with and stored as.
        const double typed = parseEngineeringNumber(value.AsString(), NumberFormat()) / PrefixScale();
        double lo = Minimum();
        double hi = Maximum();
        double step = Step();
        if (pvs_polar_typed_bounds(typed, isMin, lo, hi, step)) {
            // The step is set along with the range so that the number of divisions stays the same.
            SetRange(lo, hi);
            if (Tick()) Tick()->SetStep(step);
        }
        break;
    }
    default:
        return 0;
    }
    NotifyAxisChanged();
    return 1;
}

void PVpolarAxisC::DrawTickLabels(PVviewC* view) {
    // The radius labels run along the horizontal diameter only.
    if (Orientation() == kXAxis) PVrectAxisC::DrawTickLabels(view);
}

PVrectT PVpolarAxisC::LayoutTickLabels(const PVrectT& box, PVviewC* view) {
    PVrectT answer = PVrectAxisC::LayoutTickLabels(box, view);
    if (Orientation() != kXAxis || !Tick()) return answer;
    // Centred on the vertical diameter, the centre's label has its middle drawn over by the line: "0.0"
    // reads as two zeros. It starts just right of the line instead.
    const int64_t cx = (int64_t(StartPoint().x) + EndPoint().x) / 2;
    const int64_t gap = pvs_draw_resolution() / 72;
    // Computed tick values may miss 0 by a rounding error, so the centre is found with a tolerance
    // relative to the range: 1e-8 for -5 to 5.
    const double tiny = 1e-9 * std::fabs(Maximum() - Minimum());
    const auto n = int32_t(TickLabels().size());
    // The first and last ticks are the ends of the diameter and cannot be the centre, so the
    // search leaves them out.
    for (int32_t i = 1; i + 1 < n; ++i) {
        TextC* label = LabelForTick(i);
        if (!label || !(std::fabs(Tick()->GetTickValue(i)) <= tiny)) continue;
        PVrectT b = label->GetBbox();
        // A label that already starts beyond the gap is clear of the line and stays where it is.
        if (b.left > cx + gap) break;
        // The width is kept while the label moves: with the line at 500 and a gap of 13, a label
        // from 480 to 520 goes to 513 to 553.
        const int64_t w = int64_t(b.right) - b.left;
        b.left = pvs_saturate_world(cx + gap);
        b.right = pvs_saturate_world(int64_t(b.left) + w);
        label->SetBbox(b);
        // The moved label may reach outside the area measured before, so the answer grows to cover
        // it.
        answer.Include(b);
        break;
    }
    return answer;
}

int PVpolarAxisC::Draw(PVviewC* view, CallContextT* context) {
    if (!view || HasFlag(kInvisible)) return 0;
    view->SetForegroundColor(GlobalDefault("ForegroundColor").AsInt());
    view->SetLineWidth(LineThickness());
    view->SetLineType(0);
    view->MoveTo(StartPoint());
    view->DrawTo(EndPoint());
    // Colour and line type are switched between the diameter and the rings, so the grid gets the
    // axis's own style. The line type returns to 0 before the labels and title.
    view->SetForegroundColor(Color());
    view->SetLineType(AxisLineType());
    if (GridOn() && Tick()) Tick()->Draw(view, context);
    view->SetLineType(0);
    if (LabelsOn()) {
        DrawTickLabels(view);
        DrawTitle(view);
    }
    return 1;
}

int PVpolarAxisC::SetIndep(double& field, const PVvalT& value) {
    const double v = value.AsReal();
    if (v == field) return 1;
    field = v;
    // While all data are displayed the window does not limit the traces, so a new bound is only
    // stored. It takes effect once "DisplayAllIndependentData" is set to 0, which sends the
    // notice.
    if (displayAll_ == 0) NotifyAxisChanged();
    return 1;
}

int PVpolarAxisC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "IndepStart") return SetIndep(indepStart_, value);
    if (name == "IndepStop") return SetIndep(indepStop_, value);
    if (name == "DisplayAllIndependentData") {
        // Text and other types are refused with 0, so they cannot switch the display by accident
        // of conversion.
        if (value.Type() != PVintE && value.Type() != PVrealE) return 0;
        const int32_t on = value.AsInt();
        if (on == displayAll_) return 1;
        displayAll_ = on;
        // The traces show another window now: their points are made again.
        NotifyAxisChanged();
        return 1;
    }
    if (name == "Logarithmic") {
        // A polar axis is linear whatever is asked.
        SetLog(0);
        return 1;
    }
    return PVrectAxisC::Set(name, value, arg, aux);
}

int PVpolarAxisC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "IndepStart") return out.SetReal(indepStart_), 1;
    if (name == "IndepStop") return out.SetReal(indepStop_), 1;
    if (name == "DisplayAllIndependentData") return out.SetInt(displayAll_), 1;
    if (name == "SelfSnapshot") {
        const StringC var = VariableName(arg, "pvsId");
        // Both blocks use the same variable name, because the polar lines set properties on the
        // object the axis block refers to.
        out.SetString(AxisBlock(var) + PolarBlock(var));
        return 1;
    }
    return PVrectAxisC::Get(name, out, arg);
}

StringC PVpolarAxisC::PolarBlock(const StringC& var) const {
    const std::string v = var.c_str();
    // The NULL test goes into the script, so its set calls are skipped when the variable holds no
    // axis.
    std::string s = "//Polar axis...\n\tif (" + v + " != NULL) {\n";
    s += "\t\tset(" + v + ", \"DisplayAllIndependentData\", " + (displayAll_ ? "TRUE" : "FALSE") + ");\n";
    s += "\t\tset(" + v + ", \"IndepStart\", " + fmtG(indepStart_) + ");\n";
    s += "\t\tset(" + v + ", \"IndepStop\", " + fmtG(indepStop_) + ");\n";
    s += "\t}\n";
    return StringC(std::move(s));
}
