#include "plot/SmithChartC.h"

#include "model/CallContextT.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/PVsmithAxisC.h"
#include "plot/pvs_smith_density.h"
#include "view/PVviewC.h"

#include <cmath>
#include <memory>

namespace {

constexpr int32_t kPrintOp = 16;
constexpr int32_t kPrintSelectedOp = 17;

int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

} // namespace

SmithChartC::SmithChartC(PVgocFactoryC& factory) : PcsC(factory) {
    MarkAsSmith();
}

SmithChartC::SmithChartC(const PVrectT& box) : PcsC(box) {
    MarkAsSmith();
}

SmithChartC::SmithChartC(const SmithChartC& o) : PcsC(o), density_(o.density_) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

SmithChartC::~SmithChartC() = default;

void SmithChartC::MarkAsSmith() {
    density_ = 6;
    const PVvalT font = pvs_get_default(kGoType, "TitleFont");
    if (!font.IsNull()) Set("TitleFont", font);
    const PVvalT size = pvs_get_default(kGoType, "TitleFontSize");
    if (!size.IsNull()) Set("TitleFontSize", size);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetColor(defaultInt(kGoType, "Color", Color()));
    Fields().legendOn = defaultInt(kGoType, "LegendOnOff", Fields().legendOn);
}

int SmithChartC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new SmithChartC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

GraphObjC* SmithChartC::CreateAxis(int32_t orientation, const StringC& name) {
    auto* made = static_cast<PVsmithAxisC*>(AdmitAxis(std::make_unique<PVsmithAxisC>(), orientation, name));
    if (!made) return nullptr;
    made->SetGridDensity(density_);
    CreateTickLabels(made);
    return made;
}

int SmithChartC::LoadData(PVviewC* view, CallContextT* context) {
    const int result = LcsC::LoadData(view, context);
    const bool printing = context && (context->operation == kPrintOp || context->operation == kPrintSelectedOp);
    if (!printing && view) ComputeGridDensity(view);
    for (PVaxisC* axis : Axes())
        if (auto* smith = dynamic_cast<PVsmithAxisC*>(axis)) smith->SetGridDensity(density_);
    return result;
}

int32_t SmithChartC::ComputeGridDensity(PVviewC* view) {
    auto* x = dynamic_cast<PVsmithAxisC*>(FindAxis(XaxisE, 0));
    if (!x || !view) return density_;
    const PVpointT a = view->PortToDevice(x->StartPoint());
    const PVpointT b = view->PortToDevice(x->EndPoint());
    const int32_t d = b.x - a.x;
    density_ = pvs_smith_grid_density(d, x->Zoom());
    return density_;
}

PVsmithAxisC* SmithChartC::FirstSmithAxis() {
    for (PVaxisC* axis : Axes())
        if (auto* smith = dynamic_cast<PVsmithAxisC*>(axis)) return smith;
    return nullptr;
}

bool SmithChartC::IsImpedanceOn() {
    PVsmithAxisC* axis = FirstSmithAxis();
    return axis && axis->ImpedanceOn() != 0;
}

int SmithChartC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "CoarseGridLabelFontSize" || name == "FineGridLabelFontSize" || name == "GridLabelFont") {
        if (PVsmithAxisC* axis = FirstSmithAxis())
            return axis->Get(name == "GridLabelFont" ? StringC("TickFont") : name, out);
        out = pvs_get_default(kGoType, name.c_str());
        return 1;
    }
    return PcsC::Get(name, out, arg);
}

int SmithChartC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "CoarseGridLabelFontSize" || name == "FineGridLabelFontSize") {
        const PVvalT v = PVvalT::InitInt(int32_t(std::floor(value.AsReal())));
        for (PVaxisC* axis : Axes())
            if (auto* smith = dynamic_cast<PVsmithAxisC*>(axis)) smith->Set(name, v);
        return 1;
    }
    if (name == "GridLabelFont") {
        const PVvalT v = PVvalT::InitString(value.AsString());
        for (PVaxisC* axis : Axes())
            if (auto* smith = dynamic_cast<PVsmithAxisC*>(axis)) smith->Set("TickFont", v);
        return 1;
    }
    return PcsC::Set(name, value, arg, aux);
}
