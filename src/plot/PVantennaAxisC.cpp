/*
 * Lays out, draws and edits a radial axis whose centre may stand for a value other than zero. The
 * range is kept as a distance from the centre while offset_ holds the centre's own value, so
 * limits are reported with offset_ added and tick values lose it before they are mapped.
 * SetGeometry comes first: tick layout, drawing and label placement read the end points and cross
 * size it leaves. Limits typed as text pass through SetOffset, which rounds the centre to label
 * precision, and LayoutFixedSpan, which takes a step from the layout; numeric limits are stored
 * without either.
 */
#include "plot/PVantennaAxisC.h"

#include "model/PVtriggerListT.h"
#include "plot/AcsC.h"
#include "plot/PVantennaTickC.h"
#include "plot/PVaxisKids.h"
#include "plot/PVplotUnits.h"
#include "plot/PVtickTextC.h"
#include "plot/pvs_antenna_grid.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kFixedFlags = 0xa000;
constexpr int32_t kTickLabelType = 28;
constexpr int32_t kInvisible = 0x400;
// Scales tried for the digits of a centre value whose step needs none; enough for any double.
constexpr int kMaxScaleSteps = 400;

// Names the axis answers with its plot's values.
bool isPlotProperty(const StringC& name) {
    return name == "RadialGridLineAngle" || name == "ZeroDegreeOrientation" ||
           name == "ZeroDegreeOrientationString";
}

// Truncates toward zero, so half(7) is 3 and half(-7) is -3.
int32_t half(int32_t v) {
    return int32_t(std::trunc(v * 0.5));
}

} // namespace

PVantennaAxisC::PVantennaAxisC() {
    SetTick(std::make_unique<PVantennaTickC>());
}

PVantennaAxisC::PVantennaAxisC(const PVantennaAxisC& o)
    : PVpolarAxisC(o), offset_(o.offset_), crossSize_(o.crossSize_) {
    // The copy gets a tick of its own, and a fresh one if the source has none, so both axes never
    // share a tick.
    SetTick(o.Tick() ? std::make_unique<PVantennaTickC>(*o.Tick()) : std::make_unique<PVantennaTickC>());
}

PVantennaAxisC::~PVantennaAxisC() = default;

int PVantennaAxisC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVantennaAxisC>(out);
}

void PVantennaAxisC::EnsureTick() {
    // A tick of any other class is replaced, not converted, and its settings go with it.
    if (!dynamic_cast<PVantennaTickC*>(Tick())) SetTick(std::make_unique<PVantennaTickC>());
}

PVantennaTickC* PVantennaAxisC::AntennaTick() const {
    return dynamic_cast<PVantennaTickC*>(Tick());
}

AcsC* PVantennaAxisC::AntennaPlot() const {
    PVaxisPlotI* plot = Plot();
    // Null for an axis without a plot and for one in another kind of plot; callers must test for
    // it.
    return plot ? dynamic_cast<AcsC*>(plot->PlotObject()) : nullptr;
}

// Chooses the digits to which a typed centre is rounded. Only an automatic format is filled in;
// any other is returned as it stands. An automatic format on a linear axis needs a tick, which
// SetOffset checks for before calling.
NumberFormatT PVantennaAxisC::OffsetFormat(double x) const {
    NumberFormatT f = NumberFormat();
    if (f.type != pvsFormatAutomatic) return f;
    if (Logarithmic()) {
        f.digits = 0;
        f.fallbackType = pvsFormatScientific;
        return f;
    }
    const double m = std::fabs(x);
    // The decade of the value, so 0.00025 gives -4. Zero and subnormal values get a fixed 300
    // instead, since log10(0) is minus infinity.
    const double e = m <= 2.2250738585072014e-308 ? 300 : std::floor(std::log10(m));
    int32_t w = 0, d = 0;
    Tick()->GetLabelDigits(&w, &d, 1);
    // Beyond six decimals the format turns scientific. The digits are asked for again with the
    // value's decade scaled out, a factor of 10000 for 0.00025, and capped at six.
    if (d > 6) {
        Tick()->GetLabelDigits(&w, &d, std::pow(10.0, -e));
        f.digits = std::min(d, 6);
        f.fallbackType = pvsFormatScientific;
    } else if (w > f.digits) {
        const int32_t width = w;
        double scale = 1;
        for (int k = 0; d <= 0 && k < kMaxScaleSteps; ++k) {
            scale *= 0.1;
            Tick()->GetLabelDigits(&w, &d, scale);
        }
        f.digits = width;
        f.fallbackType = pvsFormatScientific;
    } else {
        f.digits = d;
        f.fallbackType = pvsFormatFull;
    }
    return f;
}

void PVantennaAxisC::SetOffset(double x) {
    // A refused value leaves the old centre in place without any sign to the caller, so callers
    // read offset_ again afterwards.
    if (!Tick() || Tick()->Axis() != this || !std::isfinite(x)) return;
    const double v = pvs_antenna_offset_at_precision(x, OffsetFormat(x));
    if (std::isfinite(v)) offset_ = v;
}

int PVantennaAxisC::SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right,
                                int32_t top) {
    leftMargin_ = left;
    bottomMargin_ = bottom;
    rightMargin_ = right;
    topMargin_ = top;
    const int32_t h = PVsatSub(box.bottom, box.top);
    const int32_t w = PVsatSub(box.right, box.left);
    // Both radii start at one centre: halves of an odd side put it half a unit nearer the top.
    const int32_t cx = PVsatAdd(box.left, half(w));
    // With a box from 0 to 101 both ways the centre is (50, 50): the x radius is 51 long and the y
    // radius 50.
    const int32_t cy = PVsatAdd(box.top, half(h));
    switch (Orientation()) {
    case kXAxis: {
        SetEndPoints(PVpointT::Init(cx, cy), PVpointT::Init(box.right, cy));
        GraphObjC::SetBbox(PVrectT::Init(cy, cx, cy, box.right));
        Transform().SetPhysicalRange(cx, double(box.right) - cx);
        // The full side across the axis; LayoutTicks halves it to get the radius.
        crossSize_ = h;
        break;
    }
    case kLeftYAxis: {
        SetEndPoints(PVpointT::Init(cx, cy), PVpointT::Init(cx, box.top));
        GraphObjC::SetBbox(PVrectT::Init(box.top, cx, cy, cx));
        Transform().SetPhysicalRange(box.top, half(h));
        crossSize_ = w;
        break;
    }
    default:
        SetEndPoints(PVpointT::Init(box.left, box.bottom), PVpointT::Init(box.right, box.top));
        break;
    }
    for (GraphObjC* kid : pvs_live_kids<GraphObjC>(*this)) {
        if (kid->GoTypeId() != kTickLabelType) continue;
        kid->SetFlags(kid->Flags() | kFixedFlags);
        // Parks the labels far off the plot with an empty box. LayoutTickLabels gives real boxes
        // to the labels it reaches, so it has to run after this.
        kid->SetBbox(PVrectT::Init(-10000, -10000, -10000, -10000));
    }
    return 1;
}

int PVantennaAxisC::LayoutTicks() {
    if (!Tick()) return 0;
    return Tick()->Layout(this, StartPoint(), EndPoint(), Orientation(), crossSize_ / 2);
}

int PVantennaAxisC::Draw(PVviewC* view, CallContextT* context) {
    if (!view || HasFlag(kInvisible)) return 0;
    view->SetForegroundColor(Color());
    view->SetLineType(AxisLineType());
    view->SetLineWidth(LineThickness());
    // The grid goes first, in the axis's own colour and line type, so that the axis line and the
    // labels land on top of it.
    if (GridOn() && Tick()) Tick()->Draw(view, context);
    view->SetForegroundColor(GlobalDefault("ForegroundColor").AsInt());
    view->SetLineType(0);
    // The whole diameter: the axis itself is only the radius to the right or to the top.
    const PVpointT s = StartPoint();
    // The line starts at the end point mirrored through the centre. The differences are taken in
    // 64 bits because two far apart 32-bit coordinates could overflow.
    const PVpointT e = EndPoint();
    if (Orientation() == kXAxis)
        view->MoveTo(PVpointT::Init(PVsatSub(s.x, std::llabs(int64_t(s.x) - e.x)), s.y));
    else
        view->MoveTo(PVpointT::Init(s.x, PVsatAdd(s.y, std::llabs(int64_t(s.y) - e.y))));
    view->DrawTo(e);
    if (LabelsOn()) {
        DrawTickLabels(view);
        DrawTitle(view);
    }
    return 1;
}

void PVantennaAxisC::DrawTickLabels(PVviewC* view) {
    if (Orientation() == kLeftYAxis) PVrectAxisC::DrawTickLabels(view);
}

// Answers true only when ticks and labels are both on; the box is then untouched and the caller
// goes on to place labels. Otherwise the edge is written to the box's left side for a y axis, or
// its bottom for an x axis, and the caller stops there.
bool PVantennaAxisC::GetTickLabelEdge(PVviewC*, PVrectT& box, int32_t& edge) {
    const int32_t r = pvs_draw_resolution();
    const PVpointT s = StartPoint();
    const bool y = Orientation() == kLeftYAxis;
    const int32_t tickLength = Tick() ? Tick()->TickLength() : 0;
    if (!TicksOn() && !LabelsOn())
        edge = y ? s.x : s.y;
    else if (!TicksOn() || LabelsOn())
        edge = y ? PVsatSub(s.x, r / 72) : PVsatAdd(s.y, r / 36);
    else
        edge = y ? PVsatSub(s.x, tickLength) : PVsatAdd(s.y, tickLength);
    if (TicksOn() && LabelsOn()) return true;
    (y ? box.left : box.bottom) = edge;
    return false;
}

PVrectT PVantennaAxisC::LayoutTickLabels(const PVrectT&, PVviewC* view) {
    PVrectT b = GetBbox();
    if (!view) return b;
    view->SetFont(FontName());
    view->SetFontSize(TickFontSize());
    if (PVantennaTickC* tick = AntennaTick()) b.Include(tick->GetGridExtent(view));
    int32_t k = b.left;
    if (!GetTickLabelEdge(view, b, k) || !Tick()) return b;
    const int32_t lw = pvs_draw_resolution() / 72;
    const int32_t m = Tick()->TickLength();
    const PVpointT s = StartPoint();
    view->SetForegroundColor(LabelColor());
    view->SetLineWidth(lw);
    view->SetTextAngle(0);
    // Labels are right-aligned on this line, left of the centre by the tick length, a line width
    // and the axis offset.
    const int32_t right = PVsatSub(PVsatSub(PVsatSub(s.x, m), lw), AxisOffset());
    const auto n = int32_t(TickLabels().size());
    for (int32_t i = 0; i < n; ++i) {
        TextC* label = LabelForTick(i);
        if (!label) continue;
        // Back to a distance from the centre, as the transform expects: with the centre at -40,
        // the tick at -30 maps as 10.
        const double v = Tick()->GetTickValue(i) - offset_;
        int32_t tw = 0, th = 0;
        label->MeasureText(view, tw, th);
        // An x axis's labels (never drawn) stand where the y axis puts its own: beside the vertical
        // radius at the height of their ring, so they ask no margin beyond the circle's.
        const int32_t y = Orientation() == kLeftYAxis
                              ? Transform().ToPhysical(v, kLeftYAxis)
                              : PVsatSub(s.y, int64_t(Transform().ToPhysical(v, kXAxis)) - s.x);
        PVrectT box;
        box.top = PVsatAdd(y, lw);
        box.bottom = PVsatAdd(box.top, th);
        box.right = right;
        box.left = PVsatSub(right, tw);
        k = std::min(k, box.left);
        label->SetBbox(box);
        // A single label is both first and last and is placed twice.
        if (i == 0) PlaceTickLabel(*label, PVtickTextC::kFirst);
        if (i == n - 1) PlaceTickLabel(*label, PVtickTextC::kLast);
        b.Include(box);
    }
    return b;
}

PVpointT PVantennaAxisC::GetMidPoint(PVviewC* view) {
    PVantennaTickC* tick = AntennaTick();
    if (!tick || (Orientation() != kXAxis && !IsYAxis())) return PVrectAxisC::GetMidPoint(view);
    if (view) {
        view->SetFont(FontName());
        view->SetFontSize(TickFontSize());
    }
    const PVrectT g = tick->GetGridExtent(view);
    // The middle of the grid extent's bottom edge for an x axis, of its left edge for a y axis.
    // The sums are 64-bit so that they cannot overflow before halving.
    if (Orientation() == kXAxis)
        return PVpointT::Init(pvs_saturate_world((int64_t(g.left) + g.right) / 2), g.bottom);
    return PVpointT::Init(g.left, pvs_saturate_world((int64_t(g.top) + g.bottom) / 2));
}

// Finds a tick step for a range from 0 to span, then fixes the range. Autoscale and automatic
// ticks are switched on only for the layout and are off again at the end.
void PVantennaAxisC::LayoutFixedSpan(double span) {
    SetAutoscale(1);
    if (Tick()) Tick()->SetMode(PVtickC::kAutomatic);
    if (auto* plot = Plot() ? dynamic_cast<LcsC*>(Plot()->PlotObject()) : nullptr)
        plot->SetAxisDataRange(AxisName(), 0, span);
    else
        SetDataRange(0, span);
    LayoutTicks();
    // The step is the layout's; the span stays the one asked for, not the round one the layout found.
    if (span > 0 && std::isfinite(span)) {
        // If the layout widens 37 to 40, the axis still ends at 37. A zero, negative or non-finite
        // span skips this and keeps the layout's range.
        SetRange(0, span);
        Transform().SetLogicalRange(0, span);
    }
    SetAutoscale(0);
    if (Tick()) Tick()->SetMode(PVtickC::kManual);
}

int PVantennaAxisC::SetMaxValue(const PVvalT& value) {
    switch (value.Type()) {
    case PVintE:
    case PVrealE: {
        // The span is measured from the present centre, so a numeric centre must be set before a
        // numeric top; set later, it would shift the top along with it.
        const double span = value.AsReal() - offset_;
        if (span == Maximum()) return 0;
        SetRange(Minimum(), span);
        break;
    }
    case PVcharE:
    case PVstrE: {
        const double b = offset_;
        // Typed text is in the units of the labels, hence the division by the prefix scale; a
        // numeric value is not divided.
        double v = parseEngineeringNumber(value.AsString(), NumberFormat()) / PrefixScale();
        const double c = Step();
        // With the centre at -40 and the top at 10, typing -60 gives a centre of -60 and a top of
        // -40.
        if (b > v) {
            // A top below the centre: the typed value becomes the centre and the old centre the top.
            SetOffset(v);
            v = b;
        }
        // A top equal to the centre would leave no span, so the centre drops by one step: typing
        // -40 with a step of 10 gives -50 to -40.
        if (v - offset_ <= 0) SetOffset(offset_ - c);
        LayoutFixedSpan(v - offset_);
        break;
    }
    default:
        return 0;
    }
    NotifyAxisChanged();
    return 1;
}

int PVantennaAxisC::SetMinValue(const PVvalT& value) {
    switch (value.Type()) {
    case PVintE:
    case PVrealE: {
        const double v = value.AsReal();
        if (v == offset_ || !std::isfinite(v)) return 0;
        // A number is taken as it is: a document sets its saved centre before the step its labels print
        // with, and rounding it to the step not yet read would move the centre at every reopening.
        offset_ = v;
        // The span is kept, so the top moves with the centre: -40 to 10 becomes -30 to 20 when -30
        // is set. Typed text keeps the top instead.
        SetRange(0, Maximum());
        break;
    }
    case PVcharE:
    case PVstrE: {
        const double b = offset_;
        const double v = parseEngineeringNumber(value.AsString(), NumberFormat()) / PrefixScale();
        const double c = Step();
        SetOffset(v);
        // With -40 to 10, typing 30 makes the typed span 70, more than the old 50. The centre
        // becomes 10, and the span below comes to 70 - 40 - 10 = 20, putting the top at 30.
        if (Maximum() < offset_ - b) {
            // A centre above the top: the old top becomes the centre and the typed value the top.
            const double typedSpan = offset_ - b;
            SetOffset(Maximum() + b);
            SetRange(Minimum(), typedSpan);
        }
        double span = Maximum() + b - offset_;
        // A centre typed exactly at the top leaves no span; one step, read before the change, is
        // used instead.
        if (span <= 0) span = c;
        LayoutFixedSpan(span);
        break;
    }
    default:
        return 0;
    }
    NotifyAxisChanged();
    return 1;
}

int PVantennaAxisC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "MinValue") return out.SetReal(offset_ + Minimum()), 1;
    if (name == "MaxValue") return out.SetReal(offset_ + Maximum()), 1;
    if (isPlotProperty(name)) {
        AcsC* plot = AntennaPlot();
        // These values belong to the plot. Without an antenna plot the answer is 0, and the base
        // class is not asked.
        return plot ? plot->Get(name, out, arg) : 0;
    }
    return PVpolarAxisC::Get(name, out, arg);
}

int PVantennaAxisC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (isPlotProperty(name)) {
        AcsC* plot = AntennaPlot();
        return plot ? plot->Set(name, value, arg, aux) : 0;
    }
    return PVpolarAxisC::Set(name, value, arg, aux);
}
