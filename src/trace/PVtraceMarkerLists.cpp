// Trace markers made from lists: a document's marker line ("MarkerNew"), the rebuilding of a marker's
// expressions ("RestoreMarkerExpressions", also for line markers of the plot), placing a marker again when
// its expression changed, and the world point of one value of an expression on the trace's axes.
#include "trace/PVtraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/IterIdC.h"
#include "model/NumberFormatT.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int32_t kGoTypeLineMarker = 34;
constexpr int32_t kGoTypeStackedPlot = 13;

StringC textAt(const PVvalT::ListT& list, size_t i) {
    const PVvalT* v = i < list.size() ? list[i] : nullptr;
    return v && v->IsText() ? v->AsString() : StringC();
}

int32_t intAt(const PVvalT::ListT& list, size_t i) {
    const PVvalT* v = i < list.size() ? list[i] : nullptr;
    return v && (v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE) ? v->AsInt() : 0;
}

bool unusable(const StringC& indexText) {
    return indexText == "InvalidExp" || indexText == "OutOfRange";
}

StringC deltaText(const StringC& r, const StringC& f) {
    return StringC("vs(" + r.str() + "-" + f.str() + ",indep(" + r.str() + ")-indep(" + f.str() + "))");
}

// The "Trace" kids a container answers, in its order.
std::vector<PVtraceC*> tracesOf(PVbaseC* container) {
    std::vector<PVtraceC*> out;
    IterIdC it;
    if (!container || !container->GetFirst("Trace", it)) return out;
    do {
        if (auto* t = dynamic_cast<PVtraceC*>(it.GetObject())) out.push_back(t);
    } while (container->GetNext(it));
    return out;
}

// The trace markers ("MarkerNew" kids) of a trace.
std::vector<PVtraceMarkerC*> markersOf(PVtraceC* trace) {
    std::vector<PVtraceMarkerC*> out;
    IterIdC it;
    if (!trace || !trace->GetFirst("MarkerNew", it)) return out;
    do {
        if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject())) out.push_back(m);
    } while (trace->GetNext(it));
    return out;
}

// Calls visit with every kid of every page of the document.
template <class VisitT> void forEachPageKid(PVbaseC* document, VisitT visit) {
    IterIdC page;
    if (!document || !document->GetFirst("Page", page)) return;
    do {
        IterIdC kid;
        PVbaseC* p = page.GetObject();
        if (!p || !p->GetFirst("Kid", kid)) continue;
        do
            if (PVbaseC* plot = kid.GetObject()) visit(plot);
        while (p->GetNext(kid));
    } while (document->GetNext(page));
}

} // namespace

PVtraceMarkerC* PVtraceC::CreateMarkerFromList(const PVvalT& value) {
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (!list) return nullptr;
    // A list that does not start with the readout name is no marker line.
    if (list->empty() || !(*list)[0] || !(*list)[0]->IsText()) return nullptr;
    auto marker = std::make_unique<PVtraceMarkerC>();
    marker->SetHostTrace(this);
    const StringC readoutName = textAt(*list, 0);
    marker->SetIndepValueText(textAt(*list, 1));
    const int32_t k = intAt(*list, 2);
    marker->SetReferenceName(textAt(*list, 3));
    marker->SetDepExpressionText(textAt(*list, 4));
    if (list->size() > 5) marker->SetSearchType(intAt(*list, 5));
    if (list->size() > 6) marker->SetGivenName(textAt(*list, 6));
    const int32_t base = k >= 0 ? SweepOffset(size_t(k)) : 0;
    if (!expression_ || expression_->IsHistoryBlock(k)) return nullptr;
    PVdssObjC* dss = DatasetObject();
    if (!dss) return nullptr;
    marker->Set("InitMarker", PVvalT::InitInt(0));
    int32_t placed = 1;
    StringC ref = expression_->Name();
    const StringC indexText = expression_->GetSweepIndexText(k);
    if (unusable(indexText))
        placed = 0;
    else
        ref = ref + indexText;
    const StringC text =
        marker->BuildMarkerExpression(ref, marker->IndepValueText(), marker->DepExpressionText(), 0, 0);
    marker->SetScripts("trcdata", "do_marker_edit");
    PVexpressC* primary =
        PVtraceMarkerC::RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"), text, 0);
    marker->SetPrimaryExpression(primary);
    // Read before the trace has its data (or beyond its blocks): the first evaluation binds the search to
    // the marker's block once the data are there.
    if (primary && unusable(indexText)) primary->Deactivate();
    // A readout name made free: two markers read with the same name keep distinct equations.
    const StringC wanted = readoutName.IsEmpty() ? StringC("m1") : readoutName;
    PVexpressC* named = PVtraceMarkerC::RegisterExpression(dss, dss->FreeNameFor(wanted), primary->Name(), 1);
    marker->SetMarkerExpression(named);
    marker->Set("MkrLabelString", PVvalT::InitString(named->Name()));
    if (!marker->ReferenceName().IsEmpty()) {
        PVexpressC* delta =
            PVtraceMarkerC::RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSdelta1"),
                                               deltaText(primary->Name(), marker->ReferenceName()), 0);
        marker->SetDeltaExpression(delta);
        named->SetExpressionText(delta->Name());
        named->Refresh();
        marker->SetMode(PVtraceMarkerC::kModeDelta);
    }
    marker->SetVariableNames(expression_->GetVariableName(PVexpressC::kIndependent, 0),
                             expression_->GetVariableName(PVexpressC::kDependent, 0));
    // The trace places the marker on its result's point; before the trace has its data (a document being
    // opened) that waits for the points. One beyond the sweeps stays unplaced where it is.
    marker->SetDataIndex(placed ? base : 0);
    marker->SetSubIndex(k);
    marker->SetDataValid(0);
    marker->SetPlacePending(placed || indexText == "InvalidExp");
    // Asked once: its lines that follow ask the marker.
    marker->SetReadWhileOpening(PVtraceMarkerC::DocumentOpening());
    if (placed && !WaitsForLoad(*marker)) ReplaceMarker(*marker);
    return marker.release();
}

StringC PVtraceC::CurrentPrimaryName(const StringC& savedName, int32_t mode) {
    // Registered names can differ after loading: the reference is the marker that had the saved name.
    std::vector<PVtraceC*> traces;
    if (mode == PVtraceMarkerC::kModeOffset) {
        traces.push_back(this);
    } else {
        PVbaseC* document = GetOwner();
        while (document && !(document->TypeName() == "PVobject"))
            document = document->GetOwner();
        forEachPageKid(document, [&](PVbaseC* plot) {
            const int32_t type = plot->GoTypeId();
            if (type == 9 || type == 10 || type == 11 || type == 35 || type == 36 || type == kGoTypeStackedPlot)
                for (PVtraceC* t : tracesOf(plot))
                    traces.push_back(t);
        });
        if (traces.empty()) traces.push_back(this);
    }
    for (PVtraceC* t : traces)
        for (PVtraceMarkerC* m : markersOf(t))
            if (m->LastPrimaryName() == savedName && m->PrimaryExpression())
                return m->PrimaryExpression()->Name();
    return savedName;
}

StringC PVtraceC::SavedReferenceName(const StringC& reference, const PVbaseC* self) {
    if (reference.IsEmpty()) return StringC();
    std::vector<PVtraceMarkerC*> markers;
    // The document is the application owner of the trace's plot.
    PVbaseC* document = FindDocumentObject();
    for (PVbaseC* o = GetOwner(); o && !document; o = o->GetOwner())
        if (o->TypeName() == "PVobject") document = o;
    auto gather = [&](PVbaseC* container, const char* relation) {
        IterIdC it;
        if (container && container->GetFirst(relation, it)) do
                if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject())) markers.push_back(m);
            while (container->GetNext(it));
    };
    forEachPageKid(document, [&](PVbaseC* plot) {
        for (PVtraceC* t : tracesOf(plot))
            for (PVtraceMarkerC* m : markersOf(t))
                markers.push_back(m);
        gather(plot, "LineMarker");
    });
    // A trace outside a document: its own markers.
    if (markers.empty()) markers = markersOf(this);
    // The name is the one a marker line reading the document back finds the reference by. The reference's
    // primary expression names it once found; one read by that name and not found (yet) keeps the name.
    auto nameOf = [](const PVtraceMarkerC* m) {
        return m->MarkerExpression() ? m->MarkerExpression()->Name() : StringC();
    };
    // A marker measuring from itself (its reference never named another one) keeps its text: read back,
    // its own name would make its difference of itself a loop.
    for (PVtraceMarkerC* m : markers)
        if (m->PrimaryExpression() && m->PrimaryExpression()->Name() == reference)
            return m == self ? StringC() : nameOf(m);
    for (PVtraceMarkerC* m : markers)
        if (m != self && nameOf(m) == reference) return reference;
    return StringC();
}

int PVtraceC::RestoreMarkerExpressions(const PVvalT& value) {
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (!list) return 0;
    const PVvalT* first = list->empty() ? nullptr : (*list)[0];
    auto* marker = first && first->Type() == PVvoidPtrE
                       ? dynamic_cast<PVtraceMarkerC*>(static_cast<PVbaseC*>(first->GetPointer()))
                       : nullptr;
    if (!marker || !expression_) return 0;
    const StringC w = textAt(*list, 1);
    marker->SetIndepValueText(textAt(*list, 2));
    const int32_t k = intAt(*list, 3);
    marker->SetDepExpressionText(textAt(*list, 4));
    if (expression_->IsHistoryBlock(k)) return 0;
    PVdssObjC* dss = DatasetObject();
    if (!dss) return 0;
    const bool referenced =
        marker->Mode() == PVtraceMarkerC::kModeDelta || marker->Mode() == PVtraceMarkerC::kModeOffset;
    if (referenced) marker->SetReferenceName(CurrentPrimaryName(marker->ReferenceName(), marker->Mode()));
    const bool lineMarker = marker->GetOwner() != this && marker->OwnerTrace() == nullptr;
    StringC u;
    double x = 0;
    if (!lineMarker) {
        if (PVexpressC* old = marker->PrimaryExpression()) dss->RemoveExpression(old);
        marker->SetPrimaryExpression(nullptr);
        const StringC text = marker->BuildMarkerExpression(MarkerTraceRef(k), marker->IndepValueText(),
                                                           marker->DepExpressionText(), 0, 0);
        marker->SetScripts("trcdata", "do_marker_edit");
        PVexpressC* primary =
            PVtraceMarkerC::RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"), text, 0);
        marker->SetPrimaryExpression(primary);
        u = primary->Name();
    } else {
        std::vector<PVtraceC*> traces;
        PVbaseC* plot = marker->GetOwner();
        PVbaseC* stack = plot ? plot->GetOwner() : nullptr;
        if (stack && stack->GoTypeId() == kGoTypeStackedPlot) {
            IterIdC it;
            if (stack->GetFirst("Plot", it)) do
                    for (PVtraceC* t : tracesOf(it.GetObject()))
                        traces.push_back(t);
                while (stack->GetNext(it));
        } else {
            traces = tracesOf(plot);
        }
        std::string arguments;
        for (PVtraceC* t : traces) {
            PVexpressC* e = t->Expression();
            if (!e) continue;
            const int blocks = e->GetNumBlocks();
            auto entry = [&](int block, bool several) {
                const StringC index = e->GetSweepIndexText(block);
                if (unusable(index)) return false;
                arguments += ", \"" + e->Text().str() + (several ? index.str() : "") + "\" ," +
                             e->Name().str() + index.str();
                return true;
            };
            if (blocks > 1) {
                for (int b = 0; b < blocks; ++b)
                    if (!entry(b, true)) return 0;
            } else if (!entry(t->NearestSweep(), false)) {
                return 0;
            }
        }
        const StringC text("line_marker(" + marker->IndepValueText().str() + ", TRUE" + arguments + ")");
        x = parseEngineeringNumber(marker->IndepValueText(), NumberFormatT::Init(pvsFormatAutomatic, 32, 1));
        marker->SetScripts("trcdata", "do_marker_edit");
        PVexpressC* primary =
            PVtraceMarkerC::RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"), text, 0);
        marker->SetPrimaryExpression(primary);
        u = primary->Name();
    }
    PVexpressC* named = PVtraceMarkerC::RegisterExpression(dss, dss->FreeNameFor(w), u, 1);
    marker->SetMarkerExpression(named);
    expression_->Refresh();
    if (!lineMarker) {
        marker->SetSubIndex(k);
        marker->SetPlacePending(true);
        ReplaceMarker(*marker);
    } else {
        marker->SetPosition(PVpointT::Init(int32_t(AxisValueToWorld(xAxisName_, x)), marker->Position().y));
        marker->SetDataValid(1);
    }
    marker->Set("MkrOrigin", PVvalT::InitPoint(marker->Position()));
    PVvalT label;
    if (marker->Get("MkrLabelString", label) && label.AsString().IsEmpty())
        marker->Set("MkrLabelString", PVvalT::InitString(named->Name()));
    if (PlotTypeOfTrace() == 11) AttachAuxiliaryExpression(*marker);
    if (referenced) {
        PVexpressC* delta = PVtraceMarkerC::RegisterExpression(
            dss, dss->MakeUniqueExpressionName("PVSdelta1"), deltaText(u, marker->ReferenceName()), 0);
        marker->SetDeltaExpression(delta);
        named->SetExpressionText(delta->Name());
        named->Refresh();
    }
    marker->SetVariableNames(expression_->GetVariableName(PVexpressC::kIndependent, 0),
                             expression_->GetVariableName(PVexpressC::kDependent, 0));
    return 1;
}

bool PVtraceC::WaitsForLoad(PVtraceMarkerC& marker) {
    // A document being opened places its markers when its traces load, once each, as a trace without
    // points does; the plot is told to load.
    if (!marker.PlacePending() || loadingMarkers_ || !marker.OpeningPending()) return false;
    PlotDataChanged(1);
    return true;
}

void PVtraceC::ReplaceMarker(PVtraceMarkerC& marker) {
    // A marker without a usable sweep stays where it is until it is moved to a value.
    if (!marker.DataValid() && !marker.PlacePending()) return;
    if (!pointsMade_) {
        // Placed once the points are made.
        marker.SetPlacePending(true);
        return;
    }
    PVpointT p{};
    if (!GetMarkerPoint(p, marker, marker.SubIndex(), 0)) {
        marker.SetDataValid(0);
        return;
    }
    PVpointT onData{};
    if (FindMarkerDataPoint(marker, onData)) {
        marker.Set("MkrOrigin", PVvalT::InitPoint(onData));
        marker.SetDataIndex(SweepOffset(size_t(nearestSweep_)) + nearestIndex_);
        marker.SetSubIndex(nearestSweep_);
        marker.SetDataValid(1);
        marker.SetPlacePending(false);
        return;
    }
    const int32_t keep = nearestIndex_;
    nearestIndex_ = marker.DataIndex() - SweepOffset(size_t(std::max(nearestSweep_, 0)));
    PVpointT found = p;
    if (!FindNearestPoint(found, p, 0, 0, 0, false)) {
        nearestIndex_ = keep;
        marker.SetDataValid(0);
        return;
    }
    PVpointT origin = found;
    if (!(found.x == p.x && found.y == p.y)) {
        // A point off the data stays inside the plot's data area.
        const PVrectT area = PlotRegion();
        origin.x = std::clamp(origin.x, std::min(area.left, area.right), std::max(area.left, area.right));
        origin.y = std::clamp(origin.y, std::min(area.top, area.bottom), std::max(area.top, area.bottom));
    }
    marker.Set("MkrOrigin", PVvalT::InitPoint(origin));
    marker.SetDataIndex(SweepOffset(size_t(nearestSweep_)) + nearestIndex_);
    marker.SetSubIndex(nearestSweep_);
    marker.SetDataValid(1);
    marker.SetPlacePending(false);
}

bool PVtraceC::FindMarkerDataPoint(PVtraceMarkerC& marker, PVpointT& out) {
    // The marker's result is a point of the trace: where its independent value stands in ascending real
    // data, bisection finds it without walking every point made.
    constexpr int kReal = 3;
    PVexpressC* result = marker.PrimaryExpression();
    if (!result || !expression_ || segments_.empty()) return false;
    const int blocks = result->GetNumBlocks();
    if (blocks <= 0 || result->GetDataType(PVexpressC::kIndependent) != kReal ||
        expression_->GetDataType(PVexpressC::kIndependent) != kReal)
        return false;
    const int s = std::clamp(marker.SubIndex(), 0, int(segments_.size()) - 1);
    const double* x = result->GetRealDataAt(
        std::min(marker.SubIndex() < 0 ? 0 : marker.SubIndex(), blocks - 1), PVexpressC::kIndependent, 0);
    const double* data = expression_->GetRealData(s, PVexpressC::kIndependent);
    const int64_t n = expression_->GetNumPoints(s);
    if (!x || !data || n < 2 || !expression_->IsMonotonic(s, PVexpressC::kIndependent) ||
        !(data[0] < data[n - 1]))
        return false;
    const double* at = std::lower_bound(data, data + n, *x);
    if (at == data + n || !(*at == *x)) return false;
    const int64_t k = (at - data) - SweepOffset(size_t(s));
    const PVtraceSegmentC& segment = *segments_[size_t(s)];
    if (k < 0 || k >= segment.Count() || HasSweepData(s)) return false;
    out = segment.PointAt(k);
    nearestSweep_ = s;
    nearestIndex_ = int32_t(k);
    return true;
}

int PVtraceC::GetMarkerPoint(PVpointT& out, PVtraceMarkerC& marker, int sweep, int64_t index) {
    PVexpressC* primary = marker.PrimaryExpression();
    if (!primary) return out = PVpointT(), 0;
    return GetPointAt(out, *primary, sweep, index);
}

int PVtraceC::GetPointAt(PVpointT& out, PVexpressC&, int, int64_t) {
    out = PVpointT();
    return 0;
}

StringC PVtraceC::BuildDynamicReadout(const PVpointT&) {
    return StringC();
}
