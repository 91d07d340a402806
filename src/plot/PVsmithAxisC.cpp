/*
 * Draws a Smith chart axis as two grids laid over each other: the impedance grid, held as the
 * axis's tick, and an admittance grid that this class owns beside it. Colour and thickness of the
 * admittance grid are kept in members, but its line type lives in the grid alone, so code that
 * replaces or lays out that grid reads the line type first and hands it to ApplyAdmittanceStyle
 * afterwards. The drawing steps share the view's one pen, so Draw sets it anew before each part.
 * Properties not handled here go on to the polar axis.
 */
#include "plot/PVsmithAxisC.h"

#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "model/pvs_text_utils.h"
#include "plot/LcsC.h"
#include "plot/PVaxisPlotI.h"
#include "plot/PVsmithTickC.h"
#include "system/PVdefaultsC.h"
#include "system/PVfontT.h"
#include "view/PVviewC.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int32_t kAxisGoType = 15;
constexpr int32_t kSmithGoType = 11;
constexpr int32_t kInvisible = 0x400;

// The fallback serves only when no default is set; a default of 0 is kept as 0.
int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

bool isInt(const PVvalT& v) {
    return v.Type() == PVintE;
}

} // namespace

PVsmithAxisC::PVsmithAxisC() {
    SetTick(std::make_unique<PVsmithTickC>());
    admittance_ = std::make_unique<PVysmithTickC>();
    // This colour is the fallback for the AdmittanceColor default read below, so it has to be set
    // before that.
    admittanceColor_ = GlobalDefault("WinFGColor").AsInt();
    impedanceOn_ = defaultInt(kAxisGoType, "ImpedanceOnOff", 1);
    admittanceOn_ = defaultInt(kAxisGoType, "AdmittanceOnOff", 0);
    admittanceColor_ = defaultInt(kAxisGoType, "AdmittanceColor", admittanceColor_);
    admittanceThickness_ = defaultInt(kAxisGoType, "AdmittanceLineThickness", 1);
    // Comes after the grid, colour and thickness are in place, because it copies those members
    // into the grid.
    ApplyAdmittanceStyle(defaultInt(kAxisGoType, "AdmittanceLineType", 0));
    const PVvalT font = pvs_get_default(kSmithGoType, "GridLabelFont");
    SetTickFont(font.IsText() ? font.AsString() : StringC());
    fineSize_ = defaultInt(kSmithGoType, "FineGridLabelFontSize", 69);
    coarseSize_ = defaultInt(kSmithGoType, "CoarseGridLabelFontSize", 112);
}

PVsmithAxisC::PVsmithAxisC(const PVsmithAxisC& o)
    : PVpolarAxisC(o), impedanceOn_(o.impedanceOn_), admittanceOn_(o.admittanceOn_),
      admittanceColor_(o.admittanceColor_), admittanceThickness_(o.admittanceThickness_), density_(o.density_),
      tickFont_(o.tickFont_), fineSize_(o.fineSize_), coarseSize_(o.coarseSize_) {
    SetTick(o.Tick() ? std::make_unique<PVsmithTickC>(*o.Tick()) : std::make_unique<PVsmithTickC>());
    // A source without an admittance grid gives a copy without one; the methods that use the grid
    // test for null. The line type is no member, so it is fetched from the source's grid.
    if (o.admittance_) {
        admittance_ = std::make_unique<PVysmithTickC>(*o.admittance_);
        ApplyAdmittanceStyle(o.AdmittanceLineType());
    }
}

PVsmithAxisC::~PVsmithAxisC() = default;

int PVsmithAxisC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVsmithAxisC>(out);
}

PVsmithTickC* PVsmithAxisC::ImpedanceGrid() const {
    // Null both when there is no tick and when the tick is of another kind; EnsureTick relies on
    // this to replace a plain tick as well as a missing one.
    return dynamic_cast<PVsmithTickC*>(Tick());
}

double PVsmithAxisC::Zoom() const {
    const PVsmithTickC* grid = ImpedanceGrid();
    // Without a Smith grid the zoom counts as 1, at which Draw leaves out the boundary lines.
    return grid ? grid->Zoom() : 1.0;
}

void PVsmithAxisC::EnsureTick() {
    if (!ImpedanceGrid()) CreateTick();
}

void PVsmithAxisC::CreateTick() {
    // Read before the old grid is destroyed below, or the line type would be lost.
    const int32_t lineType = admittance_ ? admittance_->GridLineType() : defaultInt(kAxisGoType, "AdmittanceLineType", 0);
    SetTick(std::make_unique<PVsmithTickC>());
    admittance_ = std::make_unique<PVysmithTickC>();
    ApplyAdmittanceStyle(lineType);
}

int32_t PVsmithAxisC::AdmittanceLineType() const {
    return admittance_ ? admittance_->GridLineType() : 0;
}

void PVsmithAxisC::ApplyAdmittanceStyle(int32_t lineType) {
    if (!admittance_) return;
    admittance_->SetColor(admittanceColor_);
    admittance_->SetLineThickness(admittanceThickness_);
    admittance_->SetGridLineType(lineType);
}

// Lays out both grids, the admittance grid here and the impedance grid through the base class. The
// style is applied again after Layout, so that the axis's own colour, thickness and line type hold
// whatever the layout does to them.
int PVsmithAxisC::LayoutTicks() {
    if (admittance_) {
        const int32_t lineType = admittance_->GridLineType();
        admittance_->Layout(this, StartPoint(), EndPoint(), Orientation(), 0);
        ApplyAdmittanceStyle(lineType);
    }
    return PVrectAxisC::LayoutTicks();
}

// Inside an LcsC plot the point comes from the plot region and not from the tick label extent: the
// middle of the bottom edge for the X axis, the middle of the left edge for either Y axis.
PVpointT PVsmithAxisC::GetMidPoint(PVviewC* view) {
    auto* plot = Plot() ? dynamic_cast<LcsC*>(Plot()->PlotObject()) : nullptr;
    if (!plot) return PVpolarAxisC::GetMidPoint(view);
    const PVrectT a = plot->GetPlotRegion();
    switch (Orientation()) {
    case kXAxis:
        return PVpointT::Init(int32_t((int64_t(a.left) + a.right) / 2), a.bottom);
    case kLeftYAxis:
    case kRightYAxis:
        return PVpointT::Init(a.left, int32_t((int64_t(a.top) + a.bottom) / 2));
    default:
        return PVpolarAxisC::GetMidPoint(view);
    }
}

// Makes the range symmetric about 0 by taking the larger magnitude: -0.5 and 2 give -2 to 2. Two
// zeros answer 0 and leave the range as it was, but autoscale is already off and the tick already
// manual by then.
int PVsmithAxisC::SetTrialRange(double a, double b) {
    SetAutoscale(0);
    if (Tick()) Tick()->SetMode(PVtickC::kManual);
    const double m = std::max(std::fabs(a), std::fabs(b));
    if (!(m > 0) || !std::isfinite(m)) return 0;
    SetRange(-m, m);
    return Plot() ? Plot()->AxisChanged(this) : 1;
}

int PVsmithAxisC::Draw(PVviewC* view, CallContextT* context) {
    if (!view || HasFlag(kInvisible)) return 0;
    view->SetLineType(AxisLineType());
    view->SetLineWidth(LineThickness());
    view->SetFillPattern(-1);
    const double rho = Zoom();
    // Only a Y axis draws these lines. The limit just above 1 also keeps 1/rho within what acos
    // accepts; at a zoom of 1 the lines would shrink to points on the circle.
    if (Orientation() != kXAxis && rho > 1.001) {
        // The boundary lines r = -1 and g = -1, each ending on the outer circle.
        const double h = rho * std::sin(std::acos(1.0 / rho));
        // World units per chart unit; the sign is dropped because only the length matters here.
        const double unit = std::fabs(Transform().GetScale());
        const double span = h * unit;
        const double cx = (double(StartPoint().x) + EndPoint().x) / 2;
        const double cy = (double(StartPoint().y) + EndPoint().y) / 2;
        // Draws one vertical line u chart units from the centre. At a zoom of 2, h is sin(60
        // degrees) times 2, about 1.732, which is where a line at distance 1 meets a circle of
        // radius 2.
        auto line = [&](double u) {
            const int32_t x = int32_t(std::lround(cx + u * unit));
            view->MoveTo(PVpointT::Init(x, int32_t(std::lround(cy - span))));
            view->DrawTo(PVpointT::Init(x, int32_t(std::lround(cy + span))));
        };
        if (impedanceOn_) {
            view->SetForegroundColor(Color());
            line(1.0);
        }
        if (admittanceOn_) {
            view->SetForegroundColor(admittanceColor_);
            view->SetLineWidth(admittanceThickness_);
            line(-1.0);
        }
    }
    if (impedanceOn_ && GridOn() && Tick()) {
        // Colour and width are set again because the admittance boundary line may have changed
        // them.
        view->SetForegroundColor(Color());
        view->SetLineWidth(LineThickness());
        Tick()->Draw(view, context);
    }
    if (admittanceOn_ && GridOn() && admittance_) {
        view->SetForegroundColor(admittanceColor_);
        view->SetLineWidth(admittanceThickness_);
        admittance_->Draw(view, context);
    }
    view->SetForegroundColor(LabelColor());
    view->SetLineWidth(LineThickness());
    view->SetLineType(0);
    // Left to the X axis, so that the Y axis does not paint the circle a second time.
    if (Orientation() == kXAxis) DrawOuterCircle(view);
    if (LabelsOn()) DrawTitle(view);
    return 1;
}

// Draws the axis line and the circle that has it as diameter. The arc starts at the line's start
// point, which also fixes the radius: from (100, 500) to (900, 500) the centre is (500, 500) and
// the radius 400.
int PVsmithAxisC::DrawOuterCircle(PVviewC* view) {
    view->SetForegroundColor(LabelColor());
    const PVpointT a = StartPoint();
    const PVpointT b = EndPoint();
    view->MoveTo(a);
    view->DrawTo(b);
    view->SetLineWidth(LineThickness());
    const PVpointT centre = PVpointT::Init(int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2));
    view->DrawArc(centre, a, 2 * std::numbers::pi);
    return 1;
}

void PVsmithAxisC::SetTickFont(const StringC& name) {
    if (name == tickFont_ && !tickFont_.IsEmpty()) return;
    PVfontT found;
    // An unknown name finds the fall-back font.
    if (pvsDefaultsRegistry) pvsDefaultsRegistry->FindFont(found, name);
    // Keeps the name of the font actually found, which may differ from the one asked for; the
    // given name stays when there is no registry or the search yields no name.
    tickFont_ = found.Name().IsEmpty() ? name : found.Name();
}

int PVsmithAxisC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // Switching a grid on or off notifies the plot, while the style properties below only store
    // their value. A value that is not an integer falls through to the polar axis.
    if (name == "ImpedanceOnOff" && isInt(value)) return impedanceOn_ = value.AsInt(), NotifyAxisChanged(), 1;
    if (name == "AdmittanceOnOff" && isInt(value)) return admittanceOn_ = value.AsInt(), NotifyAxisChanged(), 1;
    if (name == "AdmittanceColor" && isInt(value)) {
        admittanceColor_ = value.AsInt();
        if (admittance_) admittance_->SetColor(admittanceColor_);
        return 1;
    }
    if (name == "AdmittanceLineThickness") {
        // Whole world units only, from none to a sane maximum.
        if (!isInt(value) || value.AsInt() < 0 || value.AsInt() > kMaxThickness) return 0;
        admittanceThickness_ = value.AsInt();
        if (admittance_) admittance_->SetLineThickness(admittanceThickness_);
        return 1;
    }
    if (name == "AdmittanceLineType" && isInt(value)) {
        // The grid is the only place that holds the line type.
        if (admittance_) admittance_->SetGridLineType(value.AsInt());
        return 1;
    }
    // Real sizes are rounded down to whole units: 112.8 becomes 112.
    if (name == "CoarseGridLabelFontSize" && (value.Type() == PVintE || value.Type() == PVrealE)) return coarseSize_ = int32_t(std::floor(value.AsReal())), 1;
    if (name == "FineGridLabelFontSize" && (value.Type() == PVintE || value.Type() == PVrealE)) return fineSize_ = int32_t(std::floor(value.AsReal())), 1;
    if (name == "TickFont") return SetTickFont(value.AsString()), 1;
    return PVpolarAxisC::Set(name, value, arg, aux);
}

int PVsmithAxisC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "ImpedanceOnOff") return out.SetInt(impedanceOn_), 1;
    if (name == "AdmittanceOnOff") return out.SetInt(admittanceOn_), 1;
    if (name == "AdmittanceColor") return out = PVvalT::InitColor(admittanceColor_), 1;
    if (name == "AdmittanceLineThickness") return out.SetInt(admittanceThickness_), 1;
    if (name == "AdmittanceLineType") return out.SetInt(AdmittanceLineType()), 1;
    if (name == "CoarseGridLabelFontSize") return out.SetInt(coarseSize_), 1;
    if (name == "FineGridLabelFontSize") return out.SetInt(fineSize_), 1;
    if (name == "TickFont") return out.SetString(tickFont_), 1;
    if (name == "SelfSnapshot") {
        const StringC var = VariableName(arg, "pvsId");
        // The Smith block comes after the axis and polar blocks, and all three name the same
        // variable.
        out.SetString(AxisBlock(var) + PolarBlock(var) + SmithBlock(var));
        return 1;
    }
    return PVpolarAxisC::Get(name, out, arg);
}

// Writes the Smith settings as script text, one set line per property inside a test that the
// variable is not NULL. For a variable pvsId and a thickness of 1 a line reads set(pvsId,
// "AdmittanceLineThickness", 1);
StringC PVsmithAxisC::SmithBlock(const StringC& var) const {
    const std::string v = var.c_str();
    auto line = [&](const char* prop, const std::string& value) {
        return "\t\tset(" + v + ", \"" + prop + "\", " + value + ");\n";
    };
    std::string s = "//Smith chart axis...\n\tif (" + v + " != NULL) {\n";
    s += line("ImpedanceOnOff", impedanceOn_ ? "TRUE" : "FALSE");
    s += line("AdmittanceOnOff", admittanceOn_ ? "TRUE" : "FALSE");
    s += line("AdmittanceColor", std::to_string(admittanceColor_));
    s += line("AdmittanceLineThickness", std::to_string(admittanceThickness_));
    s += line("AdmittanceLineType", std::to_string(AdmittanceLineType()));
    // The one text value of the block, so it has to be quoted; the others are plain numbers or
    // TRUE and FALSE.
    s += line("TickFont", quoteZslString(tickFont_).str());
    s += "\t}\n";
    return StringC(std::move(s));
}
