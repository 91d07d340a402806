// The line marker at run time: moved to an independent value, stepped along the data, its readout with
// one line per trace entry, its data load, its readout view box beside the bar and its name label's
// anchor above the axes box.
#include "marker/PVlineMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVdefaultsI.h"
#include "model/PVpropsC.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PVviewBoxC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int32_t kOverrideType = 19;
constexpr int32_t kTextType = 4;
constexpr int32_t kPageType = 25;
constexpr int32_t kBoxFlags = 0xd800;
constexpr int32_t kWhite = 8;
constexpr const char* kLimitLine = "<Reach MAX Limit>";
// Trace expressions carry names of the program's making; the readout names their entries by their text.
constexpr const char* kInternalNames[] = {"LcsGetNewExpName", "TraceSetInvisibleExpression", "PVSinternal"};

bool internalName(const std::string& name) {
    for (const char* base : kInternalNames)
        if (name.rfind(base, 0) == 0) return true;
    return false;
}

// The shortest text that reads back as the same number.
StringC exactText(double v) {
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return StringC(text);
}

// The number the text starts with; false when it starts with none.
bool leadingNumber(const StringC& text, double& out) {
    const std::string s = text.str();
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && end != s.c_str() && std::isfinite(out);
}

// The page point of a point of the plot's data world.
PVpointT toPage(LcsC* plot, const PVpointT& p) {
    PVvalT active;
    const PVviewC* map = plot && plot->InnerViewOwner() && plot->InnerViewOwner()->Get("ActiveView", active)
                             ? active.GetView()
                             : nullptr;
    return map ? map->PortToExtent(p) : p;
}

// The nearest independent value of the expression's data to v.
bool nearestValue(PVexpressC* e, double v, double& out) {
    bool found = false;
    for (int b = 0; b < e->GetNumBlocks(); ++b) {
        const int64_t n = e->GetNumPoints(b);
        const double* d = n > 0 ? e->GetRealData(b, PVexpressC::kIndependent) : nullptr;
        if (!d) continue;
        for (const double x : {d[0], d[n - 1]})
            if (std::isfinite(x) && (!found || std::fabs(x - v) < std::fabs(out - v))) out = x, found = true;
    }
    return found;
}

} // namespace

int PVlineMarkerC::MoveToIndepValue(const StringC& x) {
    if (!MarkerExpression()) return 0;
    // The range the listed traces cover; the first of them is the reference.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    PVtraceC* reference = nullptr;
    for (PVtraceC* t : ListedTraces()) {
        if (!reference) reference = t;
        lo = std::min(lo, t->Expression()->GetIndepMin());
        hi = std::max(hi, t->Expression()->GetIndepMax());
    }
    std::vector<LcsC*> plots;
    if (auto* stack = dynamic_cast<PVplotCtrC*>(Host())) plots = stack->Plots();
    if (auto* plot = OnStack() ? (plots.empty() ? nullptr : plots.back()) : dynamic_cast<LcsC*>(Host()))
        plot->SetDataChanged(1);
    if (DataValid() == 1) {
        double v = 0;
        StringC value = x;
        if (leadingNumber(x, v) && reference && (v > hi || v < lo) &&
            nearestValue(reference->Expression(), v, v)) {
            // Beyond every listed trace the marker stands on the reference trace's end instead.
            value = exactText(v);
            TellUser("Marker " + MarkerName().str() + ": " + x.str() + " lies past the sweep: clamped to " +
                     value.str() + ", its nearest end.");
        }
        const StringC tail = PrimaryTail();
        const StringC text = tail == StringC(", TRUE)") ? StringC("line_marker")
                                                        : StringC("line_marker(" + value.str() + tail.str());
        if (PVexpressC* primary = PrimaryExpression()) primary->SetExpressionText(text);
        PVexpressC* marker = MarkerExpression();
        marker->Refresh();
        marker->Activate();
        marker->ValidateHandle();
        SetIndepValueText(value);
        int32_t world = position_.x;
        if (leadingNumber(value, v)) ValueToWorld(v, world);
        position_ = PVpointT::Init(world, position_.y);
        Set("MkrOrigin", PVvalT::InitPoint(position_));
    }
    SetDataChanged(1);
    return DataValid();
}

int PVlineMarkerC::StepMarker(int32_t n) {
    if (!PrimaryExpression()) return 0;
    const std::vector<LcsC*> plots = [&] {
        if (auto* stack = dynamic_cast<PVplotCtrC*>(Host())) return stack->Plots();
        auto* plot = dynamic_cast<LcsC*>(Host());
        return plot ? std::vector<LcsC*>{plot} : std::vector<LcsC*>{};
    }();
    const bool traces = !plots.empty() && !plots.front()->Traces().empty();
    // With data the value the call names is the marker's; without, the place it stands.
    double from = 0;
    if (!(traces && leadingNumber(IndepValueText(), from)) && !WorldToValue(position_.x, from)) from = 0;
    int answer = 1;
    if (traces) {
        // The nearest next data point over every listed trace; at the end of the data the marker stays.
        double next = 0;
        if (NextDataValue(from, n, next)) MoveToIndepValue(exactText(next));
    } else {
        // Without data the marker steps by the first axis's tick spacing.
        PVaxisC* axis =
            plots.empty() || plots.front()->Axes().empty() ? nullptr : plots.front()->Axes().front();
        double step = axis ? axis->Step() : 0.0;
        if (axis && !(std::isfinite(step) && step > 0))
            step = std::fabs(axis->Maximum() - axis->Minimum()) / 10;
        if (!(std::isfinite(step) && step > 0)) return 0;
        const double v = n >= 1 ? from + step : from - step;
        int32_t world = position_.x;
        if (ValueToWorld(v, world)) position_ = PVpointT::Init(world, position_.y);
        char text[40];
        std::snprintf(text, sizeof text, "%g", v);
        SetIndepValueText(StringC(text));
        answer = 2;
    }
    Set("MkrOrigin", PVvalT::InitPoint(position_));
    MarkerData();
    LoadViewboxData(nullptr);
    if (ReadoutViewBox()) PlaceReadoutBox(ReadoutViewBox());
    return answer;
}

StringC PVlineMarkerC::GetReadoutEntryName(int i, const NumberFormatT& format) {
    PVexpressC* marker = MarkerExpression();
    if (!marker) return StringC();
    std::string name = marker->GetFormattedValue(0, i, format, PVexpressC::kIndependent, StringC()).str();
    const size_t index = name.find('[');
    PVdssObjC* dss = GetDatasetObject();
    const std::string base = name.substr(0, index);
    if (dss && internalName(base))
        if (PVexpressC* e = dss->FindExpression(StringC(base)))
            name = e->Text().str() + (index == std::string::npos ? std::string() : name.substr(index));
    return StringC(name);
}

StringC PVlineMarkerC::GetReadoutValueText(int i, const NumberFormatT& format) {
    PVexpressC* marker = MarkerExpression();
    if (!marker) return StringC();
    // In engineering form each value carries the unit of its own trace.
    StringC unit;
    if (format.type == pvsFormatEngineering) {
        const std::string name =
            marker->GetFormattedValue(0, i, format, PVexpressC::kIndependent, StringC()).str();
        PVdssObjC* dss = GetDatasetObject();
        if (PVexpressC* e = dss ? dss->FindExpression(StringC(name.substr(0, name.find('[')))) : nullptr)
            unit = e->GetUnitString(PVexpressC::kDependent, 0, 0);
    }
    return marker->GetFormattedValue(0, i, format, PVexpressC::kDependent, unit);
}

int PVlineMarkerC::MarkerData() {
    LcsC* plot = FindPlot();
    if (!plot) return 0;
    StringC indepName("indep"), indepValue, lines;
    PVtraceC* first = FindFirstValidTrace(plot);
    PVexpressC* marker = MarkerExpression();
    bool read = false;
    if (first && marker && PrimaryExpression() && !PrimaryExpression()->IsDeactivated()) {
        NumberFormatT format = MainFormat();
        const int n = marker->ValidateHandle() && marker->GetNumBlocks() > 0 ? marker->GetNumPoints(0) : 0;
        std::string text;
        for (int i = 0; i < n; ++i) {
            if (format.type == pvsFormatAutomatic)
                first->Expression()->SetDisplayAttributes(format, PVexpressC::kDependent, 0);
            if (!text.empty()) text += "\n";
            text += GetReadoutEntryName(i, format).str() + "=" + GetReadoutValueText(i, format).str();
        }
        lines = StringC(text);
        const StringC name = first->GetIndepVarName(1);
        if (!name.IsEmpty()) indepName = name;
        // The value in the readout's format, as a drag shows it: the text itself holds all the digits
        // (a drop writes it in exponent form) so that it finds the same point again.
        indepValue = IndepValueText();
        double v = 0;
        if (leadingNumber(indepValue, v)) indepValue = formatRealValue(v, MainFormat());
        read = n > 0;
    }
    if (!read) {
        // Nothing to read: the value is the position's on the first axis, kept inside its range.
        lines = StringC();
        double v = 0;
        if (WorldToValue(position_.x, v)) {
            PVaxisC* axis = plot->Axes().empty() ? nullptr : plot->Axes().front();
            if (axis && !OnStack()) {
                const double lo = std::min(axis->Minimum(), axis->Maximum());
                const double hi = std::max(axis->Minimum(), axis->Maximum());
                if (v > hi || v < lo) {
                    v = std::clamp(v, lo, hi);
                    ValueToWorld(v, position_.x);
                }
            }
            char text[40];
            std::snprintf(text, sizeof text, "%g", v);
            indepValue = StringC(text);
        }
    }
    const int32_t limitValue = pvs_get_default(PVmarkerC::kGoType, "LineMkrMaxTraceNumber").AsInt();
    const int32_t limit = limitValue > 0 ? limitValue : 25;
    if (limit < TraceCount()) {
        lines = lines.IsEmpty() ? StringC(kLimitLine) : StringC(lines.str() + "\n" + kLimitLine);
        ResetTraceCount();
    }
    const StringC name = marker ? marker->Name() : MarkerName();
    const struct {
        const char* role;
        StringC text;
    } texts[] = {{"MarkerName", name},
                 {"MarkerIndependentVarName", StringC(indepName.str() + "=")},
                 {"MarkerDependentVar", lines},
                 {"MarkerOtherStuff", StringC()},
                 {"MarkerIndependentVarValue", indepValue}};
    for (const auto& t : texts)
        if (PVreadoutTextC* kid = FindInternalTextKid(StringC(t.role)))
            kid->Set("String", PVvalT::InitString(t.text));
    if (!name.IsEmpty() && !(MarkerName() == name))
        PVtraceMarkerC::Set("MkrLabelString", PVvalT::InitString(name));
    return 1;
}

void PVlineMarkerC::ResolveIndepValueToken() {
    if (OnStack() || !(IndepValueText() == StringC("from_empty_trace"))) return;
    double v = 0;
    if (!WorldToValue(position_.x, v)) v = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%e", v);
    SetIndepValueText(StringC(text));
    MoveToIndepValue(StringC(text));
}

void PVlineMarkerC::UpdatePositionFromExpression() {
    PVexpressC* primary = PrimaryExpression();
    if (!primary) return;
    double v = 0;
    const bool traces =
        OnStack() || (dynamic_cast<LcsC*>(Host()) && !dynamic_cast<LcsC*>(Host())->Traces().empty());
    // A value of 0 is a place like any other: the marker follows its value on a zoomed axis too.
    if (leadingNumber(IndepValueText(), v) && !(primary->Text() == StringC("line_marker")) && traces) {
        int32_t world = position_.x;
        if (ValueToWorld(v, world)) position_ = PVpointT::Init(world, 0);
    }
    Set("MkrOrigin", PVvalT::InitPoint(position_));
}

int PVlineMarkerC::LoadData(PVviewC* view, CallContextT* context) {
    GraphObjC* host = Host();
    if (!GetOwner() || !host) {
        SetDataChanged(0);
        return 0;
    }
    if (!ReadoutViewBox()) {
        if (!MarkerExpression()) {
            // A copy: its expressions are made again from its value, then completed with the traces.
            PVdssObjC* dss = GetDatasetObject();
            if (dss) {
                double v = 0;
                if (IndepValueText().IsEmpty() && WorldToValue(position_.x, v))
                    SetIndepValueText(exactText(v));
                SetPrimaryExpression(
                    RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"),
                                       StringC("line_marker(" + IndepValueText().str() + ", "), 0));
                const StringC base = MarkerName().IsEmpty() ? StringC("m1") : MarkerName();
                const StringC name = dss->FreeNameFor(base);
                SetMarkerExpression(RegisterExpression(dss, name, PrimaryExpression()->Name(), 1));
                PVtraceMarkerC::Set("MkrLabelString", PVvalT::InitString(name));
                SetDataValid(1);
                RebuildExpression();
            }
        }
        CreateReadoutViewBox(nullptr);
    }
    ResolveIndepValueToken();
    // The data may have changed since the last load: the marker's value is read again.
    if (PVexpressC* marker = MarkerExpression()) {
        marker->Refresh();
        marker->Activate();
    }
    // A drag's live readout stays until the drop reads the marker again.
    const bool live = ShowsLiveReadout();
    if (!live) MarkerData();
    UpdatePositionFromExpression();
    LayOutBar();
    if (NameLabelVisible() && DataValid()) {
        const PVrectT r = PlaceLabel();
        if (auto* plot = dynamic_cast<LcsC*>(host); plot && view) plot->FitMargins(r, view, context);
    }
    // Measured through the view the plot loads with, as a trace marker's lines are: the texts' own boxes
    // still have the size they were made with before their first draw.
    if (!live) LoadViewboxData(view);
    if (ReadoutViewBox() && !live) PlaceReadoutBox(ReadoutViewBox());
    SetDataChanged(0);
    return 1;
}

int PVlineMarkerC::CreateReadoutViewBox(PVvalT* undo) {
    GraphObjC* host = Host();
    // The box shows the page the readout lines live on: the plot's inner page the marker is a kid of
    // (the page the plot lies on showed none of them), or a stack's own page.
    PVbaseC* page = GetOwner() && GetOwner()->GoTypeId() == kPageType ? GetOwner() : nullptr;
    if (!page && host) page = host->GetOwner();
    if (!host || !page || ReadoutViewBox()) return 0;
    auto* box = new PVviewBoxC();
    box->EnsureProps().AddProp("PVSoverrideTypeId", PVvalT::InitInt(kOverrideType), 2);
    const PVrectT port =
        PVrectT::Init(kReadoutOrigin, kReadoutOrigin, kReadoutOrigin + 2000, kReadoutOrigin + 2000);
    const PVrectT first = PVrectT::Init(position_.y, position_.x, position_.y + 10, position_.x + 10);
    box->SetBbox(first);
    PVvalT pageOwner;
    if (page->Get("PageOwner", pageOwner)) box->Set("RegisterPageOwner", pageOwner);
    box->Set("ViewBoxActiveViewPageId", PVvalT::InitInt(page->Uid()));
    box->Set("ViewBoxExtent", PVvalT::InitRect(first));
    box->Set("ViewBoxPort", PVvalT::InitRect(port));
    box->SetApplicationOwner(this);
    uint32_t low = 0, high = 0;
    PVcontainerC::KidMaskForType(kTextType, low, high);
    box->SetKidMask(low, high);
    box->SetFlagBits(kBoxFlags, true);
    // Legible over the grid and the traces: a white box.
    box->SetFill(kWhite, -2);
    XactionIDC record;
    if (auto* plot = dynamic_cast<LcsC*>(host))
        record = plot->InsertKid(box);
    else if (auto* container = dynamic_cast<PVcontainerC*>(host))
        record = container->AddKid(box);
    if (record.IsEmpty()) {
        delete box;
        return 0;
    }
    box->Set("ViewLayerId", PVvalT::InitInt(box->Uid()));
    readoutHandle_ = std::make_unique<IterIdC>();
    host->GetIterOn(*readoutHandle_, "Kid", box);
    SetReadoutViewBox(box);
    boxPlaced_ = false;
    if (FindInternalTextKid(StringC("Readout")))
        SetReadoutTextLayer(box->Uid());
    else
        CreateReadoutTexts(box->Uid());
    if (PVreadoutTextC* readout = FindInternalTextKid(StringC("Readout"))) readout->SetBbox(port);
    if (undo) undo->SetXaction(record);
    return 1;
}

void PVlineMarkerC::PlaceReadoutBox(GraphObjC* object) {
    auto* box = dynamic_cast<PVviewBoxC*>(object);
    if (!box) return;
    PVrectT extent = box->Extent();
    // A box the user moved stays where it was put.
    if (boxPlaced_ && (extent.top != lastBox_.top || extent.left != lastBox_.left)) return;
    const PVrectT bar = BarRect();
    LcsC* plot = OnStack() ? nullptr : dynamic_cast<LcsC*>(Host());
    // Two points of the drawing resolution, whatever device shows the page.
    const int32_t gap = std::max(1, PVbaseC::GlobalDefault("DrawResolution").AsInt() / 36);
    PVpointT at = PVpointT::Init(position_.x + gap, bar.top + gap);
    PVpointT leftOf = PVpointT::Init(position_.x - gap, bar.top + gap);
    PVpointT areaRight = PVpointT::Init(bar.right, bar.top);
    if (plot) {
        const PVrectT region = plot->GetPlotRegion();
        at = toPage(plot, at);
        leftOf = toPage(plot, leftOf);
        areaRight = toPage(plot, PVpointT::Init(std::max(region.left, region.right), region.top));
    } else if (auto* stack = dynamic_cast<PVplotCtrC*>(Host()); stack && !stack->Plots().empty()) {
        LcsC* first = stack->Plots().front();
        const PVrectT region = first->GetPlotRegion();
        areaRight = toPage(first, PVpointT::Init(std::max(region.left, region.right), region.top));
    }
    const int32_t w = extent.right - extent.left, h = extent.bottom - extent.top;
    // Right of the bar, or left of it where the data area ends first.
    if (at.x + w > areaRight.x && leftOf.x - w >= 0) at.x = leftOf.x - w;
    extent = PVrectT::Init(at.y, at.x, at.y + h, at.x + w);
    box->Set("ViewBoxExtent", PVvalT::InitRect(extent));
    box->SetBbox(extent);
    boxPlaced_ = true;
    lastBox_ = extent;
}

PVpointT PVlineMarkerC::GetIndicatorAnchor() {
    PVvalT size;
    PVmarkerIndicatorC* indicator = Indicator();
    const int32_t s = indicator && indicator->Get("MkrIndicatorSize", size) ? size.AsInt() : 6;
    const int32_t h = (PVbaseC::GlobalDefault("DrawResolution").AsInt() / 72) * s;
    const PVrectT bar = BarRect();
    std::vector<LcsC*> plots;
    if (auto* stack = dynamic_cast<PVplotCtrC*>(Host()))
        plots = stack->Plots();
    else if (auto* plot = dynamic_cast<LcsC*>(Host()))
        plots = {plot};
    if (plots.empty()) return position_;
    const PVrectT region = plots.front()->GetPlotRegion();
    int32_t left = std::min(region.left, region.right), right = std::max(region.left, region.right);
    if (OnStack()) {
        left = toPage(plots.front(), PVpointT::Init(left, region.top)).x;
        right = toPage(plots.front(), PVpointT::Init(right, region.top)).x;
    }
    return PVpointT::Init(std::clamp(position_.x, std::min(left, right), std::max(left, right)), bar.top - h);
}

PVrectT PVlineMarkerC::PlaceLabel() {
    if (!label_) return PVrectT();
    const PVpointT at = GetIndicatorAnchor();
    const int32_t size = label_->GetFontSize() > 0 ? label_->GetFontSize() : kReadoutFontSize;
    const auto w = int32_t(label_->GetString().str().size()) * size * 6 / 10;
    const int32_t gap = std::max(1, PVbaseC::GlobalDefault("DrawResolution").AsInt() / 72);
    const PVrectT r = PVrectT::Init(at.y - gap - size, at.x - w / 2, at.y - gap, at.x - w / 2 + w);
    label_->SetBbox(r);
    return r;
}

int PVlineMarkerC::Draw(PVviewC* view, CallContextT* context) {
    if (!GetOwner()) return 0;
    if (!view || !DataValid() || HasFlag(FlagInvisibleE)) return 1;
    // The bar is laid out at every draw: it follows a move, an undo and the plot's own changes.
    LayOutBar();
    GraphObjC::Draw(view, context);
    if (NameLabelVisible() && label_ && !label_->GetString().IsEmpty()) {
        PlaceLabel();
        label_->Draw(view, context);
    }
    return 1;
}
