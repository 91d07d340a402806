#include "plot/SliderPlotC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "plot/PVaxisC.h"

namespace {

constexpr int32_t kSysOperationDraggedMove = 3;
constexpr int32_t kGoTypeTraceMarker = 20;
constexpr int32_t kGoTypeViewBox = 23;
constexpr int32_t kGoTypeAxisLabel = 26;

int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

bool isZoom(const StringC& name) {
    return name == "ZoomInPoint" || name == "ZoomOutPoint" || name == "ZoomInRect";
}

GraphObjC* firstKidOfType(PVgocC& container, int32_t goType) {
    if (!container.Kids()) return nullptr;
    for (const auto& slot : *container.Kids())
        if (slot->IsLive())
            if (auto* kid = dynamic_cast<GraphObjC*>(slot->GetTarget()); kid && kid->GoTypeId() == goType) return kid;
    return nullptr;
}

} // namespace

SliderPlotC::SliderPlotC(PVgocFactoryC& factory) : RcsC(factory) {
    MarkAsSlider();
    PVrectT box = PVrectT::Init(0, 0, 100, 100);
    box.right = box.left + defaultInt(-1, "PlotWidth", 100);
    box.bottom = box.top + defaultInt(kGoType, "PlotHeight", 100);
    Set("Bbox", PVvalT::InitRect(box));
    SetDataChanged(1);
}

SliderPlotC::SliderPlotC(const PVrectT& box) : RcsC(box) {
    MarkAsSlider();
}

void SliderPlotC::MarkAsSlider() {
    placeReadout_ = 0;
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

int SliderPlotC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    auto* copy = new SliderPlotC(*this);
    copy->MarkAsSlider();
    copy->placeReadout_ = placeReadout_;
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}

bool SliderPlotC::HoldYaxis(GraphObjC* axis, bool withAutoscale) {
    if (!axis) return false;
    if (withAutoscale && !axis->Set("AutoscaleOnOff", PVvalT::InitInt(0))) return false;
    return axis->Set("MinValue", PVvalT::InitReal(-kHeldRange)) &&
           axis->Set("MaxValue", PVvalT::InitReal(kHeldRange)) &&
           axis->Set("StepSize", PVvalT::InitReal(kHeldRange));
}

GraphObjC* SliderPlotC::CreateAxis(int32_t orientation, const StringC& name) {
    GraphObjC* axis = RcsC::CreateAxis(orientation, name);
    if (axis && orientation == LeftYaxisE) {
        axis->Set("TicksOnOff", PVvalT::InitInt(0));
        axis->Set("TickFontSize", PVvalT::InitInt(0));
        axis->Set("LabelsOnOff", PVvalT::InitInt(0));
        axis->Set("AutoscaleOnOff", PVvalT::InitInt(0));
        axis->Set("MinValue", PVvalT::InitReal(-kHeldRange));
        axis->Set("MaxValue", PVvalT::InitReal(kHeldRange));
        axis->Set("StepSize", PVvalT::InitReal(kHeldRange));
    }
    return axis;
}

int SliderPlotC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "AutoscaleOnOff") {
        PVaxisC* x = FindAxis(XaxisE, 0);
        if (!x) return 0;
        const int answer = x->Set(name, value, arg, aux);
        if (answer) SetDataChanged(2);
        return answer;
    }
    if (name == "LocateMarkerReadout") {
        auto* ctx = value.Type() == PVinfoE ? static_cast<CallContextT*>(value.GetInfo()) : nullptr;
        PlaceMarkerReadout(ctx ? ctx->View() : nullptr);
        return 1;
    }
    if (name == "NewMarkerAttached") {
        if (value.AsInt() != 0) placeReadout_ = 1;
        return 1;
    }
    if (isZoom(name)) {
        const int answer = RcsC::Set(name, value, arg, aux);
        // A zoom changes the x range only: the y axis goes back to its held range.
        if (answer && HoldYaxis(FindAxis(LeftYaxisE, 0), true)) SetDataChanged(2);
        return answer;
    }
    return RcsC::Set(name, value, arg, aux);
}

int SliderPlotC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "KidSnapshot" || name == "SelfSnapshot") {
        const int answer = RcsC::Get(name, out, arg);
        const StringC text = out.IsText() ? out.AsString() : StringC();
        out.SetString("if (" + VariableName(arg) + " != NULL) {\n" + text + "}\n");
        return answer;
    }
    return RcsC::Get(name, out, arg);
}

int SliderPlotC::LoadKidData(PVviewC* view, CallContextT* context) {
    const int answer = RcsC::LoadKidData(view, context);
    if (placeReadout_) {
        if (PlaceMarkerReadout(view)) RcsC::LoadKidData(view, context);
        placeReadout_ = 0;
    }
    return answer;
}

bool SliderPlotC::PlaceMarkerReadout(PVviewC* view) {
    const std::vector<GraphObjC*> traces = Traces();
    GraphObjC* marker = traces.empty() ? nullptr : firstKidOfType(*traces.front(), kGoTypeTraceMarker);
    if (!marker) return false;
    // The readout's view box: one the marker attached to this plot, else one the marker holds.
    GraphObjC* readout = nullptr;
    if (Kids())
        for (const auto& slot : *Kids())
            if (auto* kid = dynamic_cast<GraphObjC*>(slot->GetTarget());
                slot->IsLive() && kid && kid->GoTypeId() == kGoTypeViewBox && kid->ApplicationOwner() == marker)
                readout = kid;
    if (!readout) readout = firstKidOfType(*marker, kGoTypeViewBox);
    if (!readout) return false;
    const PVrectT r = readout->GetBbox();
    const PVrectT b = GetBbox();
    PVpointT p = PVpointT::Init(b.right + Fields().rightMargin, b.top + Fields().topMargin);
    ComputeSnapOffset(view, p);
    p.x += SnapOffset().x;
    p.y += SnapOffset().y;
    readout->Set("ViewBoxExtent",
                 PVvalT::InitRect(PVrectT::Init(p.y, p.x, p.y + (r.bottom - r.top), p.x + (r.right - r.left))));
    readout->Set("ViewBoxPort", PVvalT::InitRect(r));
    return true;
}

int SliderPlotC::Move(const PVpointT& offset, CallContextT* context) {
    PVpointT d = offset;
    const int32_t code = context ? context->hitCode : 0;
    // A slider's height is fixed: resizing by a corner changes its width only.
    if (GlobalDefault("SysOperation").AsInt() == kSysOperationDraggedMove && code != kMoveWhole) d.y = 0;
    return RcsC::Move(d, context);
}

int SliderPlotC::Drag(DragC* drag, CallContextT* context) {
    if (!drag) return 1;
    const PVrectT region = OffsetKidBox(GetPlotRegion());
    const PVpointT c1 = PVpointT::Init(region.left, region.top);
    const PVpointT c2 = PVpointT::Init(region.right, region.bottom);
    const int32_t code = context ? context->hitCode : 0;
    PVviewC* view = context ? context->View() : nullptr;
    PVpointT snapped = c1;
    int32_t flags = 2;
    switch (code) {
    case BoxC::HitTopLeftE: snapped = c1, flags = 0x72; break;
    case BoxC::HitBottomLeftE: snapped = PVpointT::Init(c1.x, c2.y), flags = 0x72; break;
    case BoxC::HitTopRightE: snapped = PVpointT::Init(c2.x, c1.y), flags = 0x5a; break;
    case BoxC::HitBottomRightE: snapped = c2, flags = 0x5a; break;
    case BoxC::HitLeftE: snapped = c1, flags = 0x72; break;
    case BoxC::HitRightE: snapped = c2, flags = 0x5a; break;
    default: break;
    }
    ComputeSnapOffset(view, snapped);
    const PVpointT s = SnapOffset();
    PVpointT from = PVpointT::Init(c1.x + s.x, c1.y + s.y), to = PVpointT::Init(c2.x + s.x, c2.y + s.y);
    // A corner's frame keeps edges in place (the flags say which).
    if (flags != 2) InsetResizeFrame(from, to, view);
    drag->AddImage(flags, from, to);
    if (code == kMoveWhole) {
        for (GraphObjC* trace : Traces()) {
            if (!trace->Kids()) continue;
            for (const auto& slot : *trace->Kids()) {
                auto* label = dynamic_cast<GraphObjC*>(slot->GetTarget());
                if (!slot->IsLive() || !label || label->GoTypeId() != kGoTypeAxisLabel ||
                    label->HasFlag(FlagInvisibleE))
                    continue;
                const PVrectT b = OffsetKidBox(label->GetBbox());
                drag->AddImage(2, PVpointT::Init(b.left + s.x, b.top + s.y), PVpointT::Init(b.right + s.x, b.bottom + s.y));
            }
        }
    }
    return 1;
}
