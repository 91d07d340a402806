// The trace marker on the page: its indicator (a kid that draws itself), the name label above it and, for
// a peak or valley marker, the search aperture. The readout lines are kids that only the readout box's
// view draws.
#include "marker/PVtraceMarkerC.h"

#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "plot/LcsC.h"
#include "trace/PVcomplexTraceC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/PolygonC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t toWorld(double v) {
    return int32_t(std::clamp(std::isfinite(v) ? v : 0.0, -2147483647.0, 2147483647.0));
}

PVrectT unionOf(const PVrectT& a, const PVrectT& b) {
    return PVrectT::Init(std::min({a.top, a.bottom, b.top, b.bottom}), std::min({a.left, a.right, b.left, b.right}),
                         std::max({a.top, a.bottom, b.top, b.bottom}), std::max({a.left, a.right, b.left, b.right}));
}

} // namespace

PVrectT PVtraceMarkerC::GetBbox() {
    if (writingBaseLines_) return PVrectT::Init(position_.y, position_.x, position_.y, position_.x);
    PVmarkerIndicatorC* indicator = Indicator();
    PVrectT box = indicator ? indicator->GetBbox() : PVrectT::Init(position_.y, position_.x, position_.y, position_.x);
    if (nameLabelVisible_ && label_ && !label_->GetString().IsEmpty() && labelRect_.right > labelRect_.left)
        box = unionOf(box, labelRect_);
    return box;
}

void PVtraceMarkerC::UpdateIndicator() {
    PVmarkerIndicatorC* indicator = Indicator();
    if (!indicator) {
        indicator = new PVmarkerIndicatorC();
        // The indicator belongs to the marker: its add is never undone on its own.
        AdoptKid(indicator);
        indicator->SetOrigin(position_);
        // A new indicator takes its size and type from the marker defaults.
        for (const char* name : {"MkrIndicatorSize", "MkrIndicatorType"}) {
            const PVvalT v = pvs_get_default(kGoType, name);
            if (v.Type() == PVintE) indicator->Set(name, v);
        }
    }
    indicator->SetDeltaStyle(mode_ == kModeDelta || mode_ == kModeOffset);
    if (!indicator->GetSymbol() || indicator->GetOrigin().x != position_.x ||
        indicator->GetOrigin().y != position_.y) {
        indicator->SetOrigin(position_);
    }
    indicator->BuildSymbol();
    ColourIndicator();
}

void PVtraceMarkerC::ColourIndicator() {
    PVmarkerIndicatorC* indicator = Indicator();
    PolygonC* symbol = indicator ? indicator->GetSymbol() : nullptr;
    if (!symbol) return;
    int32_t colour = indicatorColor_.IsNull() ? -1 : indicatorColor_.AsInt();
    if (colour < 0)
        if (PVtraceC* trace = OwnerTrace()) colour = trace->Color();
    symbol->Set("FillColor", PVvalT::InitInt(std::max(colour, 0)));
    symbol->Set("LineColor", PVvalT::InitInt(std::max(colour, 0)));
}

int PVtraceMarkerC::Draw(PVviewC* view, CallContextT* context) {
    if (!GetOwner()) return 0;
    if (!view || !dataValid_ || HasFlag(FlagInvisibleE)) return 1;
    // A marker whose point the plot does not show (zoomed or panned away) draws neither its symbol nor
    // its name: both would stand in the margins, over the axes and their labels. Its readout still shows.
    if (auto* plot = pvs_kind_cast<LcsC>(OwnerPlot()); plot && !OnPlotRegion(plot->GetPlotRegion())) return 1;
    if (!Indicator()) UpdateIndicator();
    GraphObjC::Draw(view, context);
    if (nameLabelVisible_ && label_ && !label_->GetString().IsEmpty()) {
        GetLabelRect(view);
        if (PVtraceC* trace = OwnerTrace(); trace && indicatorColor_.IsNull() && !labelColorOwn_)
            label_->Set("TextColor", PVvalT::InitInt(trace->Color()));
        label_->Draw(view, context);
    }
    DrawAperture(view, context);
    return 1;
}

bool PVtraceMarkerC::OnPlotRegion(const PVrectT& region) {
    // A plot not laid out yet has no region to keep to.
    if (!(region.right > region.left && region.bottom > region.top)) return true;
    PVpointT at = position_;
    // A rectangular trace makes points only over the x range shown: a marker whose value lies beyond it
    // stands on the nearest of them, on the plot's edge. Its value's own point tells where it lies.
    PVtraceC* trace = OwnerTrace();
    if (trace && !dynamic_cast<PVcomplexTraceC*>(trace)) {
        PVpointT value;
        if (trace->GetMarkerPoint(value, *this, std::max(SubIndex(), 0), 0)) at = value;
    }
    return region.ContainsPoint(at);
}

bool PVtraceMarkerC::ApertureRect(int32_t searchType, const PVpointT& at, const PVrectT& range, int32_t percentX,
                                  int32_t percentY, PVrectT& out) {
    if (searchType != kSearchPeak && searchType != kSearchValley) return false;
    // 64 bits: a wide world range times the percent does not overflow.
    const int64_t hy = std::llabs((int64_t(range.bottom) - range.top) * percentY / 100);
    const int64_t hx = std::llabs((int64_t(range.right) - range.left) * percentX / 200);
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    out.top = clamp32(searchType == kSearchPeak ? at.y + hy : at.y - hy);
    out.left = clamp32(at.x - hx);
    out.bottom = at.y;
    out.right = clamp32(at.x + hx);
    return true;
}

int PVtraceMarkerC::DrawAperture(PVviewC* view, CallContextT*) {
    if (!(flags_ & kDrawApertureE)) return 0;
    PVtraceC* trace = OwnerTrace();
    if (!trace || !trace->Expression() || !view) return 0;
    const int32_t type = GetSearchType();
    if (type != kSearchPeak && type != kSearchValley) return 0;
    PVvalT v;
    const double depMax = trace->Get("MaxDepData", v) ? v.AsReal() : 0;
    const double depMin = trace->Get("MinDepData", v) ? v.AsReal() : 0;
    const double indMax = trace->Get("MaxIndData", v) ? v.AsReal() : 0;
    const double indMin = trace->Get("MinIndData", v) ? v.AsReal() : 0;
    const StringC& x = trace->XaxisName();
    const StringC& y = trace->YaxisName();
    const PVrectT range = PVrectT::Init(toWorld(trace->AxisValueToWorld(y, depMin)),
                                        toWorld(trace->AxisValueToWorld(x, indMin)),
                                        toWorld(trace->AxisValueToWorld(y, depMax)),
                                        toWorld(trace->AxisValueToWorld(x, indMax)));
    PVrectT r;
    if (!ApertureRect(type, position_, range, apertureX_, apertureY_, r)) return 0;
    if (auto* plot = dynamic_cast<LcsC*>(OwnerPlot())) view->SetClipRect(plot->GetPlotRegion());
    view->SetForegroundColor(std::max(trace->Color(), 0));
    view->SetLineWidth(0);
    view->SetLineType(0);
    view->SetFillPattern(-1);
    view->DrawRect(r);
    view->SetExtentClip(false);
    return 1;
}
