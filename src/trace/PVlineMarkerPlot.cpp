// A line marker in a plot: set up from the insert operation's list or a document's list, placed on the
// plot's last data trace, drawn as a vertical line across the plot region at its x, with its readout in a
// view box among the plot's own kids, and subscribed to the plot's move and resize events.
#include "trace/PVlineMarkerC.h"

#include "data/PVdssObjC.h"
#include "model/PVeventListT.h"
#include "model/PVpropsC.h"
#include "model/PVrootLinkT.h"
#include "model/printfToBuffer.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotTraceI.h"
#include "trace/PVtraceC.h"
#include "view/LineC.h"
#include "view/TextC.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGraphicalFlags = 0xfe;
constexpr int32_t kReadoutLayer = 1001;
constexpr int32_t kReadoutViewBoxStatus = 2;
// The readout box stands for a marker when its owner is looked for again after undo.
constexpr int32_t kMarkerOverrideType = 19;
constexpr int32_t kEventPlotMoved = 1;
constexpr int32_t kEventPlotResized = 2;

const PVvalT* item(const PVvalT& list, size_t n) {
    const PVvalT::ListT* items = list.GetList();
    return items && n < items->size() ? (*items)[n] : nullptr;
}

StringC textAt(const PVvalT& list, size_t n) {
    const PVvalT* v = item(list, n);
    return v && v->IsText() ? v->AsString() : StringC();
}

bool numberAt(const PVvalT& list, size_t n, double& out) {
    const PVvalT* v = item(list, n);
    if (!v || !(v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE)) return false;
    out = v->AsReal();
    return true;
}

// A number, or a text that is one (a document writes the origin's x in quotes).
bool numberOrTextAt(const PVvalT& list, size_t n, double& out) {
    if (numberAt(list, n, out)) return true;
    const std::string text = textAt(list, n).str();
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

size_t countOf(const PVvalT& list) {
    const PVvalT::ListT* items = list.GetList();
    return items ? items->size() : 0;
}

StringC numberText(double x) {
    std::vector<char> buffer;
    return StringC(printfToBuffer(buffer, "%g", x));
}

LcsC* plotOf(const PVbaseC* marker) {
    return dynamic_cast<LcsC*>(marker->FindApplicationOwner());
}

} // namespace

int PVlineMarkerC::InitLineMarkerFromList(const PVvalT& list, PVdssObjC* datasets) {
    // The clicked point, the operation's pointer, 32, the logical x, the point (x, 0), the trace list.
    const PVvalT* clicked = item(list, 0);
    double x = 0;
    if (countOf(list) < 6 || !clicked || clicked->Type() != PVptE || !numberAt(list, 3, x)) return 0;
    plotMarker_.x = x;
    plotMarker_.positionText = numberText(x);
    plotMarker_.traceList = textAt(list, countOf(list) - 1);
    plotMarker_.name = datasets ? datasets->MakeUniqueExpressionName("m1") : StringC("m1");
    origin_ = clicked->GetPoint();
    return 1;
}

int PVlineMarkerC::InitNewLineMarkerFromList(const PVvalT& list, PVdssObjC*) {
    // Name, position text, sub index, x, stored value text, search type, data index, an optional
    // expression tail, and the trace list last.
    const size_t n = countOf(list);
    double originX = 0, subIndex = 0, searchType = 0, dataIndex = 0;
    if (n < 8 || !item(list, 0)->IsText() || !numberAt(list, 2, subIndex) || !numberOrTextAt(list, 3, originX) ||
        !numberAt(list, 5, searchType) || !numberAt(list, 6, dataIndex))
        return 0;
    plotMarker_.name = textAt(list, 0);
    plotMarker_.positionText = textAt(list, 1);
    plotMarker_.subIndex = int32_t(subIndex);
    // The position text is the marker's x on its axis; the number after it is where it was drawn.
    const std::string position = plotMarker_.positionText.str();
    char* end = nullptr;
    const double x = std::strtod(position.c_str(), &end);
    plotMarker_.x = end && end != position.c_str() ? x : 0.0;
    origin_ = PVpointT::Init(int32_t(originX), origin_.y);
    plotMarker_.storedValueText = textAt(list, 4);
    plotMarker_.searchType = int32_t(searchType);
    plotMarker_.dataIndex = int32_t(dataIndex);
    plotMarker_.expressionTail = n > 8 ? textAt(list, 7) : StringC();
    plotMarker_.traceList = textAt(list, n - 1);
    return 1;
}

StringC PVlineMarkerC::BuildTraceList(GraphObjC* plot, const StringC& prefix) {
    auto* lcs = dynamic_cast<LcsC*>(plot);
    if (!lcs) return StringC();
    StringC text;
    for (GraphObjC* trace : lcs->Traces()) {
        PVplotTraceI* t = LcsC::TraceOf(trace);
        if (!t || trace->IsDeleted() || (t->TraceFlags() & kGraphicalFlags) || t->EquationText().IsEmpty()) continue;
        if (!text.IsEmpty()) text = text + ",";
        text = text + prefix + t->EquationText();
    }
    return text;
}

void PVlineMarkerC::PlaceOnTrace(GraphObjC* trace, bool dataIndex) {
    auto* t = dynamic_cast<PVtraceC*>(trace);
    int32_t sweep = 0, index = 0;
    if (!t || !t->IndexAtPosition(plotMarker_.positionText, sweep, index)) return;
    plotMarker_.subIndex = sweep;
    if (!dataIndex) return;
    const std::vector<int32_t>& offsets = t->SweepOffsets();
    plotMarker_.dataIndex = (size_t(sweep) < offsets.size() ? offsets[size_t(sweep)] : 0) + index;
}

void PVlineMarkerC::UpdateIndicator() {
    LcsC* plot = plotOf(this);
    PVaxisC* xAxis = plot ? plot->FindAxis(LcsC::XaxisE, 0) : nullptr;
    if (!xAxis) return;
    const PVrectT region = plot->GetPlotRegion();
    if (region.bottom <= region.top) return;
    const auto wx = int32_t(plot->AxisValueToWorld(xAxis->AxisName(), plotMarker_.x));
    auto* line = new LineC(PVpointT::Init(wx, region.top), PVpointT::Init(wx, region.bottom));
    indicator_.reset(line);
    if (!indicatorColor_.IsNull()) line->Set("LineColor", indicatorColor_);
    SetBbox(line->GetBbox());
    origin_ = PVpointT::Init(wx, region.top);
}

int PVlineMarkerC::ReapplyExpression(const StringC& text, int32_t) {
    // Only a plot's marker is placed by a value; a line's marker sits where the line puts it.
    if (!plotOf(this)) return 0;
    const std::string position = text.str();
    char* end = nullptr;
    const double x = std::strtod(position.c_str(), &end);
    if (!end || end == position.c_str()) return 0;
    plotMarker_.x = x;
    plotMarker_.positionText = text;
    UpdateIndicator();
    return 1;
}

int PVlineMarkerC::CreateReadoutViewBox(PVvalT* undo) {
    LcsC* plot = plotOf(this);
    const PVlineMarkerI::MakersT& makers = PVlineMarkerI::Makers();
    if (!plot || !makers.viewBox || fields_.viewBox) return 0;
    const PVrectT r = PVrectT::Init(origin_.y - 200, origin_.x, origin_.y, origin_.x + 2000);
    if (!readout_) {
        const PVvalT font = PVbaseC::GlobalDefault("DefaultFontName");
        auto* text = new TextC(plotMarker_.name + " = " + plotMarker_.positionText, r,
                               font.IsText() ? font.AsString() : StringC(), 100);
        text->SetLayerId(kReadoutLayer);
        Set("ReadDpyObj", PVvalT::InitGo(text));
    }
    GraphObjC* box = makers.viewBox();
    box->SetBbox(r);
    box->Set("ViewBoxExtent", PVvalT::InitRect(r));
    box->Set("ViewBoxStatus", PVvalT::InitInt(kReadoutViewBoxStatus));
    box->Set("ViewBoxPort", PVvalT::InitRect(r));
    box->Set("ViewLayerId", PVvalT::InitInt(kReadoutLayer));
    box->EnsureProps().AddProp("PVSoverrideTypeId", PVvalT::InitInt(kMarkerOverrideType), 0);
    box->SetApplicationOwner(this);
    XactionIDC record = plot->AddOwnKidAdmitted(box);
    if (record.IsEmpty()) {
        delete box;
        return 0;
    }
    fields_.viewBox = box;
    if (undo) undo->SetXaction(record);
    return 1;
}

void PVlineMarkerC::WatchPlot(int32_t plotUid) {
    PVeventListT* events = PVrootLinkT::Events();
    if (watchedPlot_ && events) {
        unregisterObjectEvent(events, this, kEventPlotMoved, "PlotMoved", watchedPlot_);
        unregisterObjectEvent(events, this, kEventPlotResized, "PlotResized", watchedPlot_);
    }
    watchedPlot_ = 0;
    if (!plotUid || !events) return;
    registerObjectEvent(events, this, kEventPlotMoved, "PlotMoved", plotUid);
    registerObjectEvent(events, this, kEventPlotResized, "PlotResized", plotUid);
    watchedPlot_ = plotUid;
}
