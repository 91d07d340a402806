// The plot base's look-ups on its active inner page: axes by orientation or name, their transforms, the
// title, traces by id, the palette colour of a trace, the plot region and the composed inner view.
#include "plot/LcsC.h"

#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotTextC.h"
#include "view/PVpageC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <algorithm>

std::vector<PVaxisC*> LcsC::Axes() const {
    std::vector<PVaxisC*> out;
    for (GraphObjC* kid : InnerKids(kGoTypeAxis))
        if (auto* axis = pvs_kind_cast<PVaxisC>(kid)) out.push_back(axis);
    return out;
}

std::vector<GraphObjC*> LcsC::InnerKids(int32_t goType) const {
    std::vector<GraphObjC*> out;
    PVpageC* page = ActiveInnerPage();
    if (!page || !page->Kids()) return out;
    for (const auto& slot : *page->Kids()) {
        if (!slot->IsLive()) continue;
        auto* kid = pvs_kind_cast<GraphObjC>(slot->GetTarget());
        if (kid && (goType == -1 || kid->GoTypeId() == goType)) out.push_back(kid);
    }
    return out;
}

std::vector<GraphObjC*> LcsC::Traces() const {
    // Traces are visited in the drawing order of the page, so colours follow what the user sees.
    std::vector<GraphObjC*> out;
    PVpageC* page = ActiveInnerPage();
    if (!page) return out;
    for (const GOdrawC& entry : page->DrawList()) {
        if (!entry.IsLive()) continue;
        auto* kid = pvs_kind_cast<GraphObjC>(entry.Kid());
        if (kid && kid->GoTypeId() == kGoTypeTrace) out.push_back(kid);
    }
    return out;
}

// The first axis of the page, in kid order, that the test accepts. The axis look-ups stop there instead of
// listing every kid: a plot's markers keep their readout boxes on the same page, and each marker looks
// its axes up several times.
template <class TestT>
static PVaxisC* firstAxis(const PVpageC* page, TestT&& test) {
    if (!page || !page->Kids()) return nullptr;
    for (const auto& slot : *page->Kids()) {
        if (!slot->IsLive()) continue;
        auto* kid = pvs_kind_cast<GraphObjC>(slot->GetTarget());
        auto* axis = kid && kid->GoTypeId() == LcsC::kGoTypeAxis ? pvs_kind_cast<PVaxisC>(kid) : nullptr;
        if (axis && test(*axis)) return axis;
    }
    return nullptr;
}

PVaxisC* LcsC::FindAxis(int32_t orientation, int32_t n) {
    if (n < 0) return nullptr;
    return firstAxis(ActiveInnerPage(),
                     [&](const PVaxisC& axis) { return axis.Orientation() == orientation && n-- == 0; });
}

PVaxisC* LcsC::FindAxisByName(const StringC& name) {
    return firstAxis(ActiveInnerPage(), [&](const PVaxisC& axis) { return axis.AxisName() == name; });
}

PVxformLogPhysC* LcsC::GetAxisXform(const StringC& name) {
    PVaxisC* axis = FindAxisByName(name);
    return axis ? &axis->Transform() : nullptr;
}

GraphObjC* LcsC::FindPlotTitle() {
    const std::vector<GraphObjC*> titles = InnerKids(kGoTypePlotTitle);
    return titles.empty() ? nullptr : titles.front();
}

GraphObjC* LcsC::GetOrCreatePlotTitle() {
    if (GraphObjC* title = FindPlotTitle()) return title;
    auto* title = new PVplotTextC();
    if (AddKidAdmitted(title).IsEmpty()) {
        delete title;
        return nullptr;
    }
    const struct {
        const char* fromDefault;
        const char* property;
    } styles[] = {{"TitleFont", "Font"}, {"TitleFontSize", "FontSize"}, {"TitleColor", "TextColor"}};
    for (const auto& style : styles) {
        const PVvalT v = pvs_get_default(kGoType, style.fromDefault);
        if (!v.IsNull()) title->Set(style.property, v);
    }
    title->SetJustification(1);
    // Kept in place by the plot and left out of clipboard copies.
    title->SetFlagBits(FlagNotMovableE | 0x8000, true);
    return title;
}

GraphObjC* LcsC::FindTraceById(int32_t uid) {
    for (GraphObjC* trace : Traces())
        if (trace->Uid() == uid) return trace;
    return nullptr;
}

int32_t LcsC::NextTraceColor(GraphObjC* trace) {
    if (!trace) return 0;
    const PVvalT palette = pvs_get_default(-1, "TraceColors");
    const PVvalT::ListT* colours = palette.GetList();
    // An empty or missing palette has nothing to hand out.
    if (!colours || colours->empty()) return trace->Color();
    const std::vector<GraphObjC*> traces = Traces();
    const size_t before = size_t(std::find(traces.begin(), traces.end(), trace) - traces.begin());
    const PVvalT* colour = (*colours)[before % colours->size()];
    return colour ? colour->AsInt() : trace->Color();
}

PVrectT LcsC::GetPlotRegion() {
    PVrectT region = PVrectT::Init(0, 0, 0, 0);
    PVaxisC* x = FindAxis(XaxisE, 0);
    if (!x) return region;
    const PVpointT xs = x->StartPoint();
    const PVpointT xe = x->EndPoint();
    region.left = xs.x;
    region.bottom = xs.y;
    region.right = xe.x;
    region.top = xe.y;
    PVaxisC* y = FindAxis(LeftYaxisE, 0);
    if (!y) y = FindAxis(RightYaxisE, 0);
    if (!y) return region;
    const PVpointT ys = y->StartPoint();
    const PVpointT ye = y->EndPoint();
    region.right = std::max(region.right, ye.x);
    region.bottom = std::max(region.bottom, ys.y);
    region.top = std::min(region.top, ye.y);
    region.left = std::min(region.left, ys.x);
    return region;
}

std::unique_ptr<PVviewC> LcsC::MakeInnerView(PVviewC* view) {
    PVvalT inner;
    if (!view || !InnerViewOwner() || !InnerViewOwner()->Get("ActiveView", inner) || !inner.GetView())
        return nullptr;
    auto composed = std::make_unique<PVviewC>(*view, *inner.GetView());
    composed->SetExtentClip(true);
    return composed;
}
