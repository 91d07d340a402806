// The polar plot: construction, copying, its axes and traces, the square box and plot square.
#include "plot/PcsC.h"

#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVplotUnits.h"
#include "plot/PVpolarGeometry.h"
#include "view/PVvoC.h"

namespace {

RcsC::TraceMakerT& polarTraceMaker() {
    static RcsC::TraceMakerT maker = nullptr;
    return maker;
}

int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

PVpolarMarginsT marginsOf(const LcsC::FieldsT& f) {
    return {f.leftMargin, f.topMargin, f.rightMargin, f.bottomMargin};
}

} // namespace

void PcsC::InstallTraceMaker(TraceMakerT maker) {
    polarTraceMaker() = maker;
}

PcsC::PcsC(PVgocFactoryC& factory) : RcsC(factory) {
    MarkAsPolar();
    Fields().legendOn = defaultInt(kGoType, "LegendOnOff", Fields().legendOn);
    SetColor(defaultInt(kGoType, "Color", Color()));
    const int32_t w = defaultInt(-1, "PlotWidth", 100);
    Set("Bbox", PVvalT::InitRect(PVrectT::Init(0, 0, w, w)));
}

PcsC::PcsC(const PVrectT& box) : RcsC(box) {
    MarkAsPolar();
    Fields().legendOn = defaultInt(kGoType, "LegendOnOff", Fields().legendOn);
    SetColor(defaultInt(kGoType, "Color", Color()));
}

PcsC::PcsC(const PcsC& o) : RcsC(o), plotSquare_(o.plotSquare_) {
    MarkAsPolar();
}

PcsC::~PcsC() = default;

void PcsC::MarkAsPolar() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

int PcsC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new PcsC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

GraphObjC* PcsC::CreateAxis(int32_t orientation, const StringC& name) {
    PVpolarAxisC* made = AdmitAxis(std::make_unique<PVpolarAxisC>(), orientation, name);
    if (made) CreateTickLabels(made);
    return made;
}

PVpolarAxisC* PcsC::AdmitAxis(std::unique_ptr<PVpolarAxisC> axis, int32_t orientation, const StringC& name) {
    if (FindAxisByName(name)) return nullptr;
    axis->SetFlagBits(kMadeByPlotFlags, true);
    axis->SetPlot(this);
    axis->EnsureTick();
    axis->SetOrientation(orientation);
    axis->SetAxisName(name);
    if (AddKidAdmitted(axis.get()).IsEmpty()) return nullptr;
    PVpolarAxisC* made = axis.release();
    const FieldsT& f = Fields();
    made->SetGeometry(plotSquare_, f.leftMargin, f.bottomMargin, f.rightMargin, f.topMargin);
    return made;
}

GraphObjC* PcsC::MakeTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis, int32_t typeBits) {
    TraceMakerT maker = polarTraceMaker();
    return maker ? maker(*this, expression, xAxis, yAxis, typeBits) : nullptr;
}

GraphObjC* PcsC::CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis, int32_t typeBits,
                             PVvalT* undo) {
    GraphObjC* made = RcsC::CreateTrace(expression, xAxis, yAxis, typeBits, undo);
    if (!made) return nullptr;
    AutoscaleAxes();
    EqualizeAxisRanges();
    SetDataChanged(1);
    return made;
}

void PcsC::LayoutAxes(const PVrectT&) {
    if (!FindAxis(XaxisE, 0)) CreateAxis(XaxisE, "X Axis");
    if (!FindAxis(LeftYaxisE, 0)) CreateAxis(LeftYaxisE, "Y Axis");
    // The margins may have changed since the square was last found (labels widen them).
    ComputePlotSquare();
    const FieldsT& f = Fields();
    for (PVaxisC* axis : Axes())
        axis->SetGeometry(plotSquare_, f.leftMargin, f.bottomMargin, f.rightMargin, f.topMargin);
}

void PcsC::InitMargins() {
    // Squared after the margins are reset, not before: the inner area then stays square as the labels
    // widen margin and box together, so a saved plot reopens with the box it was saved with. The square
    // is at least as wide as the inner area of any plot (a third of an inch): narrower, the next layout
    // widened it again and moved the square on each reading of the document.
    RcsC::InitMargins();
    PVrectT box = GetBbox();
    if (pvs_polar_square_box(box, marginsOf(Fields()), pvs_draw_resolution() / 3)) {
        Set("Bbox", PVvalT::InitRect(box));
        if (InnerViewOwner())
            InnerViewOwner()->Set("Port", PVvalT::InitRect(PVrectT::Init(0, 0, box.bottom - box.top, box.right - box.left)));
    }
    ComputePlotSquare();
}

void PcsC::ComputePlotSquare() {
    const PVrectT b = GetBbox();
    plotSquare_ = pvs_polar_plot_square(b.right - b.left, b.bottom - b.top, marginsOf(Fields()));
}

int PcsC::BeforeInitializePlot(PVviewC*, CallContextT*) {
    if ((Fields().changeBits & 1) && PVbaseC::GlobalDefault("OptimizationTuneMode").AsInt() == 0) {
        ComputePlotSquare();
        EqualizeAxisRanges();
    }
    return 1;
}

PVaxisC* PcsC::PolarXaxis() {
    for (PVaxisC* axis : Axes())
        if (axis->Orientation() == XaxisE && (axis->AxisName() == "X Axis" || axis->AxisName() == "xAxis")) return axis;
    return FindAxis(XaxisE, 0);
}

PVaxisC* PcsC::PolarYaxis() {
    for (PVaxisC* axis : Axes())
        if (axis->Orientation() == LeftYaxisE && (axis->AxisName() == "Y Axis" || axis->AxisName() == "yAxis"))
            return axis;
    return FindAxis(LeftYaxisE, 0);
}
