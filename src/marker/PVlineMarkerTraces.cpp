// What a line marker reads of its plot or stack: the traces it lists (one independent variable, visible
// and valid), the trace list of its line_marker call, the x axis its position is read on, the bar through
// the axes boxes, and the steps along the data of the listed traces.
#include "marker/PVlineMarkerC.h"

#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/pvs_marker_symbol.h"
#include "model/PVdefaultsI.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotCtrC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "view/PolygonC.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t kGraphicalFlags = 0xfe;

bool shown(PVtraceC* t) {
    return t && !t->IsDeleted() && !t->HasFlag(PVbaseC::FlagInvisibleE) &&
           !(t->TraceFlags() & kGraphicalFlags);
}

bool valid(PVtraceC* t) {
    return t && t->Expression() && t->Expression()->ValidateHandle();
}

std::vector<PVtraceC*> tracesOf(GraphObjC* plot) {
    std::vector<PVtraceC*> out;
    if (auto* lcs = dynamic_cast<LcsC*>(plot))
        for (GraphObjC* g : lcs->Traces())
            if (auto* t = dynamic_cast<PVtraceC*>(g); t && !t->IsDeleted()) out.push_back(t);
    return out;
}

std::vector<LcsC*> plotsOf(const GraphObjC* host) {
    if (auto* stack = dynamic_cast<const PVplotCtrC*>(host)) return stack->Plots();
    auto* plot = dynamic_cast<LcsC*>(const_cast<GraphObjC*>(host));
    return plot ? std::vector<LcsC*>{plot} : std::vector<LcsC*>{};
}

// The traces of one plot that a line marker lists, the reference (first admitted) trace carried over
// calls; with a filter only traces of that independent variable.
std::vector<PVtraceC*> admitted(GraphObjC* plot, const StringC& filter, PVtraceC*& reference) {
    std::vector<PVtraceC*> out;
    for (PVtraceC* t : tracesOf(plot)) {
        if (!shown(t) || !valid(t)) continue;
        const StringC indep = t->GetIndepVarName(1);
        if (!filter.IsEmpty() && !(indep == filter)) continue;
        if (!reference) {
            reference = t;
        } else if (!(indep == reference->GetIndepVarName(1)) || !(t->XaxisName() == reference->XaxisName())) {
            continue;
        }
        out.push_back(t);
    }
    return out;
}

// The independent-variable name a stack's traces must share: that of the first trace of the last plot
// whose first trace is valid.
StringC stackFilter(const std::vector<LcsC*>& plots) {
    StringC name;
    for (LcsC* plot : plots) {
        const std::vector<PVtraceC*> traces = tracesOf(plot);
        if (!traces.empty() && valid(traces.front())) name = traces.front()->GetIndepVarName(1);
    }
    return name;
}

// The next value after (or before) `from` in one block of independent values: bisection over rising
// data, a scan over any other.
bool nextInBlock(const double* d, int64_t n, bool rising, double from, bool right, double& out) {
    if (!d || n <= 0) return false;
    if (rising) {
        if (right) {
            const double* it = std::upper_bound(d, d + n, from);
            return it != d + n ? (out = *it, true) : false;
        }
        const double* it = std::lower_bound(d, d + n, from);
        return it != d ? (out = *(it - 1), true) : false;
    }
    bool found = false;
    for (int64_t i = 0; i < n; ++i) {
        const double x = d[i];
        if (!std::isfinite(x) || (right ? !(x > from) : !(x < from))) continue;
        if (!found || (right ? x < out : x > out)) out = x, found = true;
    }
    return found;
}

StringC xAxisNameOf(LcsC* plot, PVtraceC* trace) {
    if (trace) return trace->XaxisName();
    const std::vector<PVaxisC*> axes = plot ? plot->Axes() : std::vector<PVaxisC*>{};
    return axes.empty() ? StringC("X Axis") : axes.front()->AxisName();
}

// The page point of a point of the plot's data world (the plot's inner view maps them); unchanged
// before the plot was first shown.
PVpointT toPage(LcsC* plot, const PVpointT& p, bool back = false) {
    PVvalT active;
    const PVviewC* map = plot && plot->InnerViewOwner() && plot->InnerViewOwner()->Get("ActiveView", active)
                             ? active.GetView()
                             : nullptr;
    if (!map) return p;
    return back ? map->ExtentToPort(p) : map->PortToExtent(p);
}

int32_t toInt(double v) {
    return int32_t(std::clamp(std::isfinite(v) ? v : 0.0, -2147483647.0, 2147483647.0));
}

} // namespace

PVtraceC* PVlineMarkerC::FindFirstValidTrace(GraphObjC* plot) {
    for (PVtraceC* t : tracesOf(plot))
        if (shown(t) && valid(t)) return t;
    return nullptr;
}

LcsC* PVlineMarkerC::FindPlot() const {
    GraphObjC* host = Host();
    if (!OnStack()) return dynamic_cast<LcsC*>(host);
    for (LcsC* plot : plotsOf(host))
        if (FindFirstValidTrace(plot)) return plot;
    return nullptr;
}

StringC PVlineMarkerC::BuildTraceList(GraphObjC* plot, const StringC& filter) {
    std::string list;
    int32_t i = traceCount_;
    const PVvalT limitValue = pvs_get_default(PVmarkerC::kGoType, "LineMkrMaxTraceNumber");
    const int32_t limit = limitValue.IsNull() ? 25 : limitValue.AsInt();
    PVtraceC* reference = nullptr;
    auto entry = [&list](const std::string& text, const std::string& name) {
        list += ", \"" + text + "\" ," + name;
    };
    for (PVtraceC* t : admitted(plot, filter, reference)) {
        if (i > limit) break;
        PVexpressC* e = t->Expression();
        const std::string text = e->Text().str();
        const int blocks = e->GetNumBlocks();
        if (blocks < 2) {
            if (++i > limit) break;
            // A quote inside the expression stays one: each gets a backslash before it.
            std::string escaped;
            for (char c : text)
                escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
            entry(escaped, e->Name().str() + e->GetSweepIndexText(t->NearestSweep()).str());
            continue;
        }
        for (int b = 0; b < blocks && i <= limit; ++b) {
            if (e->GetNumPoints(b) <= 0) continue;
            const std::string index = e->GetSweepIndexText(b).str();
            if (index == "InvalidExp" || index == "OutOfRange") continue;
            if (++i > limit) break;
            std::string plain = text + index;
            plain.erase(std::remove(plain.begin(), plain.end(), '"'), plain.end());
            entry(plain, e->Name().str() + index);
        }
    }
    traceCount_ = i;
    return StringC(list);
}

std::vector<PVtraceC*> PVlineMarkerC::ListedTraces() const {
    GraphObjC* host = Host();
    const std::vector<LcsC*> plots = plotsOf(host);
    const StringC filter = OnStack() ? stackFilter(plots) : StringC();
    std::vector<PVtraceC*> out;
    PVtraceC* reference = nullptr;
    for (LcsC* plot : plots) {
        // Each plot of a stack has its own x axis name; the independent variable is what they share.
        if (OnStack()) reference = nullptr;
        for (PVtraceC* t : admitted(plot, filter, reference))
            out.push_back(t);
    }
    return out;
}

bool PVlineMarkerC::NextDataValue(double from, int32_t n, double& out) const {
    const bool right = n >= 1;
    bool found = false;
    for (PVtraceC* t : ListedTraces()) {
        PVexpressC* e = t->Expression();
        for (int b = 0; b < e->GetNumBlocks(); ++b) {
            const int64_t count = e->GetNumPoints(b);
            if (count <= 0) continue;
            const double* d = e->GetRealData(b, PVexpressC::kIndependent);
            double x = 0;
            if (!nextInBlock(d, count, e->IsMonotonic(b, PVexpressC::kIndependent) != 0, from, right, x))
                continue;
            if (!found || (right ? x < out : x > out)) out = x, found = true;
        }
    }
    return found;
}

bool PVlineMarkerC::ValueToWorld(double v, int32_t& out) const {
    const std::vector<LcsC*> plots = plotsOf(Host());
    if (plots.empty()) return false;
    // A stack's plots share the bottom plot's x axis.
    LcsC* plot = plots.back();
    const double w = plot->AxisValueToWorld(xAxisNameOf(plot, FindFirstValidTrace(plot)), v);
    if (!std::isfinite(w)) return false;
    out = toInt(w);
    if (OnStack()) out = toPage(plot, PVpointT::Init(out, plot->GetPlotRegion().top)).x;
    return true;
}

bool PVlineMarkerC::WorldToValue(int32_t x, double& out) const {
    const std::vector<LcsC*> plots = plotsOf(Host());
    if (plots.empty()) return false;
    LcsC* plot = plots.back();
    if (OnStack()) x = toPage(plot, PVpointT::Init(x, plot->GetPlotRegion().top), true).x;
    out = plot->AxisWorldToValue(xAxisNameOf(plot, FindFirstValidTrace(plot)), double(x));
    return std::isfinite(out);
}

PVrectT PVlineMarkerC::BarRect() const {
    const std::vector<LcsC*> plots = plotsOf(Host());
    if (plots.empty()) return PVrectT();
    const PVrectT first = plots.front()->GetPlotRegion(), last = plots.back()->GetPlotRegion();
    int32_t top = std::min(first.top, first.bottom), bottom = std::max(last.top, last.bottom);
    if (OnStack()) {
        top = toPage(plots.front(), PVpointT::Init(first.left, top)).y;
        bottom = toPage(plots.back(), PVpointT::Init(last.left, bottom)).y;
    }
    return PVrectT::Init(std::min(top, bottom), position_.x, std::max(top, bottom), position_.x);
}

void PVlineMarkerC::LayOutBar() {
    PVmarkerIndicatorC* indicator = Indicator();
    if (!indicator) {
        UpdateIndicator();
        indicator = Indicator();
    }
    PolygonC* polygon = indicator ? indicator->GetSymbol() : nullptr;
    const PVrectT bar = BarRect();
    if (!polygon || bar.bottom <= bar.top) return;
    PVvalT size;
    const int32_t resolution = PVbaseC::GlobalDefault("DrawResolution").AsInt();
    const int32_t h = pvs_marker_symbol_height(indicator->Get("MkrIndicatorSize", size) ? size.AsInt() : 6,
                                               resolution > 0 ? resolution : 1000);
    // Half the bar's width: a fixed share of the resolution, so that every device draws the same bar.
    const int32_t s = std::max(1, (resolution > 0 ? resolution : 1000) / 144);
    polygon->Set("ClearPointList", PVvalT::InitInt(0));
    // The bar's middle is the marker's x: the indicator anchors its symbol there.
    for (const PVpointT& p : pvs_line_marker_bar(position_.x + s, bar.top, bar.bottom, h, s)) {
        IterIdC handle;
        polygon->GetNew("Point", handle, PVvalT::InitPoint(p), PVvalT::InitInt(0));
    }
    polygon->UpdateBbox();
    indicator->SetOrigin(position_);
    SetBbox(polygon->GetBbox());
}
