// The indicator in motion: a drag step snaps the drag to the trace's nearest data point and has the
// marker show that point's readout; the drop moves the marker there. Also its drawing, erasing,
// highlighting and copy, which its symbol polygon does.
#include "marker/PVmarkerIndicatorC.h"

#include "data/PVexpressC.h"
#include "marker/PVlineMarkerC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/CallContextT.h"
#include "model/NumberFormatT.h"
#include "render/PVtraceSegmentC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/PolygonC.h"

#include <cmath>
#include <string>

namespace {

constexpr int kComplexData = 4;
constexpr int kWideWordData = 6;
// Bit 25 of the marker: a stacked plot moves its kids as they are.
constexpr int32_t kMovedWithStackE = 1 << 25;

PVvalT nextPointQuery(const PVpointT& origin, double dx, double dy) {
    PVvalT zero = PVvalT::InitPoint(PVpointT()), from = PVvalT::InitPoint(origin);
    PVvalT x = PVvalT::InitReal(dx), y = PVvalT::InitReal(dy);
    return PVvalT::InitList({&zero, &from, &x, &y});
}

// The format a dragged readout shows values in: the marker's, with an automatic format's fallback chosen
// for the data (scientific for complex, hexadecimal for words, engineering with a unit, otherwise by the
// size of the trace's values).
NumberFormatT dragFormat(PVtraceMarkerC& marker, PVtraceC& trace) {
    NumberFormatT f = marker.MainFormat();
    PVexpressC* e = marker.MarkerExpression();
    if (!e || f.type != pvsFormatAutomatic) return f;
    const int type = e->GetDataType(PVexpressC::kDependent);
    if (type == kComplexData) return f.fallbackType = pvsFormatScientific, f;
    if (type == kWideWordData) return f.fallbackType = pvsFormatHex, f;
    if (!e->GetUnitString(PVexpressC::kDependent, 0, 0).IsEmpty()) return f.fallbackType = pvsFormatEngineering, f;
    PVvalT hi, lo;
    const double m = std::max(trace.Get("MaxDepData", hi) ? std::fabs(hi.AsReal()) : 0.0,
                              trace.Get("MinDepData", lo) ? std::fabs(lo.AsReal()) : 0.0);
    if (m <= 2.2250738585072014e-308) return f.fallbackType = pvsFormatScientific, f;
    const double digits = std::ceil(std::fabs(std::log10(m)));
    const double limit = m < 1 ? f.digits : 2.0 * f.digits;
    f.fallbackType = digits > limit ? pvsFormatScientific : pvsFormatFullOrScientific;
    return f;
}

// "end" or "start" when x (in the trace's own coordinates) lies beyond that end of the sweep's points on a
// rectangular plot, whose x grows or falls with the sweep; null within them or on other plots.
const char* pastSweepEnd(PVtraceC& trace, int sweep, int32_t x) {
    constexpr int32_t kRectangularPlot = 9;
    const auto& segments = trace.Segments();
    if (trace.PlotTypeOfTrace() != kRectangularPlot || sweep < 0 || size_t(sweep) >= segments.size())
        return nullptr;
    const PVtraceSegmentC& s = *segments[size_t(sweep)];
    if (s.Count() < 2) return nullptr;
    const int32_t first = s.PointAt(0).x, last = s.PointAt(s.Count() - 1).x;
    if (first == last) return nullptr;
    if (last > first ? x > last : x < last) return "end";
    if (last > first ? x < first : x > first) return "start";
    return nullptr;
}

} // namespace

int PVmarkerIndicatorC::Drag(DragC* drag, CallContextT* context) {
    if (!context || context->operation != kDragStepCode) {
        // Not a drag step: the drag's images, as any object adds them.
        return context && context->operation == kSymbolMoveCode ? GraphObjC::Drag(drag, context) : 0;
    }
    PVtraceMarkerC* marker = Marker();
    if (auto* line = OnLineMarker() ? dynamic_cast<PVlineMarkerC*>(marker) : nullptr) {
        // The bar moves sideways only, from data value to data value.
        int32_t to = 0;
        const int answer = line->DragStep(origin_.x + context->point.x, context->View(), to);
        context->point = answer ? PVpointT::Init(to - origin_.x, 0) : PVpointT();
        return answer;
    }
    PVtraceC* trace = marker ? marker->OwnerTrace() : nullptr;
    const double dx = context->point.x, dy = context->point.y;
    PVvalT found;
    if (!trace || !trace->Get("NextPoint", found, nextPointQuery(origin_, dx, dy)) || found.Type() != PVptE) {
        // No data point in reach: the drag does not move.
        context->point = PVpointT();
        return 0;
    }
    const PVpointT p = found.GetPoint();
    context->point = PVpointT::Init(p.x - origin_.x, p.y - origin_.y);
    PVvalT index;
    const int32_t idx = trace->Get("DataIndexFromGraph", index, PVvalT::InitPoint(p)) ? index.AsInt() : 0;
    PVvalT sub = PVvalT::InitInt(marker->SubIndex()), at = PVvalT::InitInt(idx);
    PVvalT format = PVvalT::InitNumberFormat(dragFormat(*marker, *trace));
    const PVvalT query = PVvalT::InitList({&sub, &at, &format});
    PVvalT indep, dep;
    std::string readout;
    if (trace->Get("FormattedIndependentValue", indep, query)) readout = indep.AsString().str();
    const int r = trace->Get("FormattedDependentValue", dep, query);
    if (r) readout += "\n" + dep.AsString().str();
    // Dragged past either end of the sweep the marker stays on its last point: the readout says so.
    if (const char* end = pastSweepEnd(*trace, marker->SubIndex(), origin_.x + int32_t(dx)))
        readout += std::string("\nclamped to sweep ") + end;
    marker->Set("ReadoutString", PVvalT::InitString(StringC(readout)));
    PVvalT view;
    if (context->View()) view = PVvalT::InitView(*context->View());
    marker->Set("DrawReadout", view);
    return r;
}

int PVmarkerIndicatorC::Move(const PVpointT& offset, CallContextT* context) {
    PVtraceMarkerC* marker = Marker();
    if (marker && marker->HasFlag(kMovedWithStackE)) return GraphObjC::Move(offset, context);
    PVpointT o = offset;
    if (auto* line = OnLineMarker() ? dynamic_cast<PVlineMarkerC*>(marker) : nullptr) {
        const PVpointT d = context ? context->point : offset;
        double value = 0;
        int32_t to = 0;
        // Nowhere to go: the bar stays where it is.
        if (!line->SnapToData(origin_.x + d.x, value, to)) return GraphObjC::Move(PVpointT(), context);
        line->Set("MkrIndicatorMoved", PVvalT::InitPoint(PVpointT::Init(to, origin_.y)));
        line->LayOutBar();
        return 1;
    }
    if (marker) {
        marker->Set("MarkerLabelMoved", PVvalT::InitInt(1));
        const PVpointT d = context ? context->point : offset;
        PVtraceC* trace = marker->OwnerTrace();
        PVvalT found;
        if (trace && trace->Get("NextPoint", found, nextPointQuery(origin_, d.x, d.y)) && found.Type() == PVptE) {
            const PVpointT p = found.GetPoint();
            o = PVpointT::Init(p.x - origin_.x, p.y - origin_.y);
            origin_ = p;
            GraphObjC::Move(o, context);
            if (PolygonC* polygon = GetSymbol()) SetBbox(polygon->GetBbox());
            marker->Set("MkrIndicatorMoved", PVvalT::InitPoint(p));
            return 1;
        }
        // Nowhere to go: the indicator stays on its point.
        o = PVpointT();
    }
    return GraphObjC::Move(o, context);
}

int PVmarkerIndicatorC::Draw(PVviewC* view, CallContextT* context) {
    return GraphObjC::Draw(view, context);
}

int PVmarkerIndicatorC::Erase(PVviewC* view, const PVvalT& arg) {
    if (PVtraceMarkerC* marker = Marker()) {
        PVvalT v;
        if (view) v = PVvalT::InitView(*view);
        marker->Set("MkrEraseLabel", v, arg);
    }
    if (PolygonC* polygon = GetSymbol()) polygon->Erase(view, arg);
    return 1;
}

int PVmarkerIndicatorC::Highlite(PVviewC* view, const PVvalT& arg) {
    PolygonC* polygon = GetSymbol();
    return polygon ? polygon->Highlite(view, arg) : 0;
}

int PVmarkerIndicatorC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    PolygonC* polygon = GetSymbol();
    return polygon ? polygon->Unhighlite(view, arg) : 0;
}

int PVmarkerIndicatorC::Copy(PVgocC*& out, CallContextT*) {
    const int32_t t = PreTrigger(GoCopyE);
    if (t) return t == 1;
    out = new PVmarkerIndicatorC(*this);
    PostTrigger(GoCopyE);
    return 1;
}
