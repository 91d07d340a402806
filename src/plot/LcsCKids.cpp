// The plot base's kids by kind: iteration over the active inner page (axes, legends and line markers in
// kid order, traces in drawing order, filtered by trace flags), creation of axes, data and memory traces
// from script argument lists, and the routing of handles, their positions and the sets made through them.
#include "plot/LcsC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVmarkerC.h"
#include "model/GraphObjC.h"
#include "model/PVgocFactoryC.h"
#include "model/PVnameTableT.h"
#include "model/PVslotC.h"
#include "plot/PVaxisC.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVlegendC.h"
#include "plot/PVplotTraceI.h"
#include "view/PVlineMarkerI.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <memory>

namespace {

// Which kids a kind walks, and the trace-flag test that filters traces.
enum class FlagTestE { None, Memory, Tune, System, User };

struct KidKindT {
    int32_t goType; // -1 any
    bool drawList;  // traces follow the drawing order
    FlagTestE test;
};

const PVnameTableT<KidKindT> kKidKinds = {
    {"Axis", {LcsC::kGoTypeAxis, false, FlagTestE::None}},
    {"Legend", {LcsC::kGoTypeLegend, false, FlagTestE::None}},
    {"LineMarker", {LcsC::kGoTypeLineMarker, false, FlagTestE::None}},
    {"LineMarkerNew", {LcsC::kGoTypeLineMarker, false, FlagTestE::None}},
    {"PlotKids", {-1, false, FlagTestE::None}},
    {"Trace", {LcsC::kGoTypeTrace, true, FlagTestE::None}},
    {"MemoryTrace", {LcsC::kGoTypeTrace, true, FlagTestE::Memory}},
    {"OptimizationTrace", {LcsC::kGoTypeTrace, true, FlagTestE::Tune}},
    {"SystemTraceType", {LcsC::kGoTypeTrace, true, FlagTestE::System}},
    {"UserTraceType", {LcsC::kGoTypeTrace, true, FlagTestE::User}},
};

constexpr uint32_t kMemoryFlag = 0x1;
constexpr uint32_t kTuneFlag = 0x1000000;
constexpr uint32_t kNoUserFlag = 0x10000000;

constexpr KidKindT kNoKidKind{-2, false, FlagTestE::None};

// The commands that change a kid's place in the drawing order.
bool isDisplayMove(const StringC& name) {
    return name == "MoveToFront" || name == "MoveToBack" || name == "MoveForward" || name == "MoveBack";
}

KidKindT kidKind(const StringC& name) {
    return kKidKinds.Find(name, kNoKidKind);
}

bool passes(FlagTestE test, PVbaseC* object) {
    if (test == FlagTestE::None) return true;
    auto* trace = dynamic_cast<PVplotTraceI*>(object);
    if (!trace) return false;
    const uint32_t flags = trace->TraceFlags();
    switch (test) {
    case FlagTestE::Memory:
        return flags & kMemoryFlag;
    case FlagTestE::Tune:
        return flags & kTuneFlag;
    case FlagTestE::System:
        return flags & (kMemoryFlag | kTuneFlag);
    case FlagTestE::User:
        return !(flags & kNoUserFlag);
    case FlagTestE::None:
        break;
    }
    return true;
}

bool matches(const KidKindT& kind, const IterIdC& it) {
    auto* kid = dynamic_cast<GraphObjC*>(it.GetObject());
    if (!kid) return false;
    if (kind.goType != -1 && kid->GoTypeId() != kind.goType) return false;
    return passes(kind.test, kid);
}

// Creation kinds the plot answers itself; graphical traces carry their type code.
enum class NewE { None, Trace, Graphical, Axis, MemoryTrace, Legend, LineMarker, OptimizationTrace };

struct NewKindT {
    NewE what;
    int32_t typeCode;
};

const PVnameTableT<NewKindT> kNewKinds = {
    {"Trace", {NewE::Trace, 0}},
    {"BoxTrace", {NewE::Graphical, 2}},
    {"SimGoalTrace", {NewE::Graphical, 128}},
    {"LineTrace", {NewE::Graphical, 4}},
    {"PolygonTrace", {NewE::Graphical, 8}},
    {"PolylineTrace", {NewE::Graphical, 32}},
    {"PointerTrace", {NewE::Graphical, 16}},
    {"CircleTrace", {NewE::Graphical, 64}},
    {"Axis", {NewE::Axis, 0}},
    {"MemoryTrace", {NewE::MemoryTrace, 0}},
    {"Legend", {NewE::Legend, 0}},
    {"LineMarker", {NewE::LineMarker, 0}},
    {"LineMarkerNew", {NewE::LineMarker, 0}},
    {"OptimizationTrace", {NewE::OptimizationTrace, 0}},
};

// The n-th item (from 0) of a list value, or null when the value is no list or too short.
const PVvalT* item(const PVvalT& args, size_t n) {
    const PVvalT::ListT* list = args.GetList();
    return list && n < list->size() ? (*list)[n] : nullptr;
}

// The text of an item that is a text; empty for a missing or other item.
StringC textItem(const PVvalT& args, size_t n) {
    const PVvalT* v = item(args, n);
    return v && v->IsText() ? v->AsString() : StringC();
}

size_t itemCount(const PVvalT& args) {
    const PVvalT::ListT* list = args.GetList();
    return list ? list->size() : 0;
}

} // namespace

bool LcsC::IsKidKind(const StringC& relation) {
    return kidKind(relation).goType != kNoKidKind.goType;
}

PVpageC* LcsC::IterationPage() const {
    // The page may have gone since the handle was placed; only a page the inner owner still has is used.
    if (iterPage_ && InnerPageOwner() && InnerPageOwner()->FindPage(iterPageId_) == iterPage_) return iterPage_;
    return nullptr;
}

int LcsC::FindKidInActivePage(const StringC& kindName, IterIdC& it) {
    const KidKindT kind = kidKind(kindName);
    int32_t id = 0;
    PVpageC* page = IsKidKind(kindName) && ActivePageId(id) ? InnerPageOwner()->FindPage(id) : nullptr;
    if (!page) {
        it.Reset();
        return 0;
    }
    iterPage_ = page;
    iterPageId_ = id;
    int ok = page->GetFirst(kind.drawList ? "DrawList" : "Kid", it);
    while (ok && it.IsValid() && !matches(kind, it))
        ok = page->GetNext(it);
    if (!ok || !it.IsValid()) {
        it.Reset();
        return 0;
    }
    // The script's get_next comes back to the plot.
    it.SetIssuer(this);
    it.SetRelationName(kindName);
    return 1;
}

int LcsC::GetFirst(const StringC& relation, IterIdC& it) {
    if (!IsKidKind(relation)) return PVpagedGoC::GetFirst(relation, it);
    return FindKidInActivePage(relation, it);
}

int LcsC::GetNext(IterIdC& it) {
    if (it.Issuer() != this || !IsKidKind(it.RelationName())) return PVpagedGoC::GetNext(it);
    const KidKindT kind = kidKind(it.RelationName());
    const StringC relation = it.RelationName();
    PVpageC* page = IterationPage();
    if (!page || !it.Position()) {
        it.Reset();
        return 0;
    }
    it.SetIssuer(page);
    int ok = page->GetNext(it);
    while (ok && it.IsValid() && !matches(kind, it))
        ok = page->GetNext(it);
    if (!ok || !it.IsValid()) {
        it.Reset();
        return 0;
    }
    it.SetIssuer(this);
    it.SetRelationName(relation);
    return 1;
}

void* LcsC::NewIteratorPtr(const IterIdC& it) {
    if (it.Issuer() != this || !IsKidKind(it.RelationName())) return PVpagedGoC::NewIteratorPtr(it);
    PVpageC* page = IterationPage();
    if (!page || !it.Position()) return nullptr;
    // The page made the position; it copies it while it stands as the issuer.
    IterIdC& handle = const_cast<IterIdC&>(it);
    handle.SetIssuer(page);
    void* position = page->NewIteratorPtr(handle);
    handle.SetIssuer(this);
    return position;
}

void LcsC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Issuer() != this || !IsKidKind(it.RelationName())) return PVpagedGoC::DeleteIteratorPtr(it);
    if (!it.Position()) return;
    // Any inner page frees the kid-list and draw-list positions of every page alike.
    PVpageC* page = IterationPage();
    if (!page) page = ActiveInnerPage();
    if (!page && InnerPageOwner()) {
        const std::vector<PVpageC*> pages = InnerPageOwner()->Pages();
        if (!pages.empty()) page = pages.front();
    }
    if (!page) return;
    it.SetIssuer(page);
    page->DeleteIteratorPtr(it);
    it.SetIssuer(this);
}

int LcsC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    out.Reset();
    PVbaseC* wanted = object;
    // An adapter stands for the object it adapts.
    if (auto* slot = object ? object->AsSlot() : nullptr) wanted = slot->GetTarget();
    // Temporary ids stay the object base's own handles.
    if (wanted && !(relation == "GOtempId")) {
        for (int ok = GetFirst("PlotKids", out); ok && out.IsValid(); ok = GetNext(out)) {
            PVbaseC* d = out.Designated();
            PVslotC* slot = d ? d->AsSlot() : nullptr;
            if (d == wanted || (slot && (slot->Held() == wanted || slot->FirstAdapter() == wanted)))
                return 1;
        }
    }
    out.Reset();
    return PVpagedGoC::GetIterOn(out, relation, object);
}

int LcsC::GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) {
    return GetIterOn(out, relation, slot ? slot->GetTarget() : nullptr);
}

// Creation.

int LcsC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    const NewKindT what = kNewKinds.Find(kind, NewKindT{NewE::None, 0});
    if (what.what == NewE::None) return PVpagedGoC::GetNew(kind, it, args, aux);
    int result = 0;
    switch (what.what) {
    case NewE::Trace:
        return NewDataTrace(it, args);
    case NewE::Graphical:
        return NewGraphicalTrace(it, args, what.typeCode, aux);
    case NewE::Axis:
        result = NewAxis(it, args);
        break;
    case NewE::MemoryTrace:
        return NewMemoryTrace(it, args);
    case NewE::Legend:
        result = NewLegend(it, args, aux);
        break;
    case NewE::LineMarker:
        result = NewLineMarker(kind, it, args);
        break;
    case NewE::OptimizationTrace:
        result = NewTuneTrace(it, args);
        break;
    case NewE::None:
        break;
    }
    if (!result) it.Reset();
    return result;
}

PVexpressC* LcsC::NewTraceExpression(const StringC& text) {
    PVdssObjC* dss = GetDatasetObject();
    if (!dss || text.IsEmpty()) return nullptr;
    const StringC name = dss->MakeUniqueExpressionName("LcsGetNewExpName");
    auto* expression = new PVexpressC(dss->GetLink(), name, text, PVexpressC::OrdinaryE);
    expression->SetUsageKind(0);
    dss->AddExpression(expression);
    return expression;
}

void LcsC::TraceAxisNames(const PVvalT& args, StringC& xAxis, StringC& yAxis) {
    // An empty name, or one the plot has, replaces the default; an unknown name keeps it.
    xAxis = "X Axis";
    yAxis = "Y Axis";
    const StringC x = textItem(args, 1);
    const StringC y = textItem(args, 2);
    if (x.IsEmpty() || FindAxisByName(x)) xAxis = x;
    if (y.IsEmpty() || FindAxisByName(y)) yAxis = y;
}

int LcsC::PlaceOnNew(IterIdC& it, const StringC& kindName, GraphObjC* made) {
    if (!made) return 0;
    if (IsDeactivatedGo()) made->Set("Deactivate", PVvalT::InitInt(1));
    for (int ok = GetFirst(kindName, it); ok && it.IsValid(); ok = GetNext(it))
        if (it.GetObject() == made) return 1;
    it.Reset();
    return 0;
}

int LcsC::NewDataTrace(IterIdC& it, const PVvalT& args) {
    if (!GetDatasetObject()) return 0;
    // A list is expected; anything else (a raw pointer, a handle) names no expression.
    const MarkerSurveyT survey = SurveyLineMarkers();
    PVexpressC* expression = NewTraceExpression(textItem(args, 0));
    if (!expression) return 0;
    StringC xAxis, yAxis;
    TraceAxisNames(args, xAxis, yAxis);
    TellLineMarkersOfNewTrace(survey, expression);
    GraphObjC* trace = CreateTrace(expression, xAxis, yAxis, 0);
    if (!trace) {
        it.Reset();
        return 0;
    }
    // Under line markers every trace reads the same x axis.
    if (survey.markers && survey.sweeps >= 1)
        if (auto* visited = dynamic_cast<PVaxisTraceI*>(survey.visited))
            trace->Set("XaxisName", PVvalT::InitString(visited->XaxisName()));
    return PlaceOnNew(it, "Trace", trace);
}

int LcsC::NewGraphicalTrace(IterIdC& it, const PVvalT& args, int32_t typeCode, const PVvalT& aux) {
    PVdssObjC* dss = GetDatasetObject();
    if (!dss) return 0;
    PVexpressC* expression = NewTraceExpression(textItem(args, 0));
    if (!expression) return 0;
    StringC xAxis, yAxis;
    TraceAxisNames(args, xAxis, yAxis);
    // Shapes are not made inside a stacked plot; the equation made for one would be left over.
    const PVbaseC* owner = GetOwner();
    // The caller's result value receives the record of the addition; the shared null value is never written.
    PVvalT* record = &aux != &PVvalT::Null() ? const_cast<PVvalT*>(&aux) : nullptr;
    GraphObjC* trace = owner && owner->GoTypeId() == kGoTypeStackedPlot
                           ? nullptr
                           : CreateTrace(expression, xAxis, yAxis, typeCode, record);
    if (!trace) {
        dss->RemoveExpression(expression);
        it.Reset();
        return 0;
    }
    return PlaceOnNew(it, "Trace", trace);
}

int LcsC::NewAxis(IterIdC& it, const PVvalT& args) {
    if (!args.GetList()) return 0;
    const PVvalT* kindItem = item(args, 0);
    const int32_t orientation = kindItem && kindItem->Type() == PVintE ? kindItem->AsInt() : LeftYaxisE;
    // The name is "Y Axis" unless one is given, whatever the kind.
    const PVvalT* nameItem = item(args, 1);
    const StringC name = nameItem && nameItem->IsText() ? nameItem->AsString() : StringC("Y Axis");
    GraphObjC* axis = CreateAxis(orientation, name);
    return axis ? PlaceOnNew(it, "Axis", axis) : 0;
}

int LcsC::NewMemoryTrace(IterIdC& it, const PVvalT& args) {
    if (!GetDatasetObject()) return 0;
    PVexpressC* expression = NewTraceExpression(textItem(args, 0));
    const StringC x = textItem(args, 1);
    const StringC y = textItem(args, 2);
    const StringC source = textItem(args, 6);
    // Every trace of the source expression counts one memory trace more; the last one is the source.
    const int32_t lookedUp = args.GetList() ? FindSourceTraceByExpression(source) : 0;
    int32_t sourceId = 0;
    if (itemCount(args) >= 8) {
        const PVvalT* idItem = item(args, 7);
        sourceId = idItem->Type() == PVintE ? idItem->AsInt() : lookedUp;
    }
    GraphObjC* trace = CreateTrace(expression, x.IsEmpty() ? StringC("X Axis") : x,
                                   y.IsEmpty() ? StringC("Y Axis") : y, 0);
    if (!trace) return 0;
    if (auto* t = TraceOf(trace)) {
        t->SetTraceFlags(t->TraceFlags() | kMemoryFlag);
        t->SetMemoryTraceSource(textItem(args, 3), textItem(args, 4), textItem(args, 5), source, sourceId);
    }
    trace->SetFlagBits(0x10000, true);
    MarkMemoryTraceLabels(trace);
    return PlaceOnNew(it, "Trace", trace);
}

int LcsC::NewLegend(IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    // An offset given as two integers places the legend; otherwise it goes right of the plot.
    const PVvalT* x = item(args, 0);
    const PVvalT* y = item(args, 1);
    const bool given = x && y && x->Type() == PVintE && y->Type() == PVintE;
    PVgocFactoryC factory(this);
    std::unique_ptr<PVgocC> made(factory.create(StringC("Legend"), PVvalT::Null(), aux));
    auto* legend = dynamic_cast<PVlegendC*>(made.get());
    if (!legend) return 0;
    XactionIDC record = AddKid(legend);
    if (record.IsEmpty()) return 0;
    made.release();
    legend->SetApplicationOwner(this);
    GetIterOn(it, StringC("Kid"), legend);
    const PVpointT offset = given ? PVpointT::Init(x->AsInt(), y->AsInt()) : legend->ComputeOffset();
    PVvalT boxRecord;
    if (legend->AttachViewBox(PVlegendC::PlaceAt(GetBbox(), offset), &boxRecord))
        if (const XactionIDC* r = boxRecord.XactionPtr(); r && !r->IsEmpty()) record.Records().push_back(*r);
    SetDataChanged(2);
    if (IsDeactivatedGo()) legend->Set("Deactivate", PVvalT::InitInt(1));
    // The caller's result value receives the record; the shared null value is never written.
    if (&aux != &PVvalT::Null()) const_cast<PVvalT&>(aux).SetXaction(record);
    return 1;
}

// Sets through a handle.

int LcsC::FindMe(const PVvalT& value, IterIdC& it) {
    // The object that stands for this plot now (after copies and undo) is asked for the kid.
    PVbaseC* owner = GetOwner();
    IterIdC self;
    if (!owner || !owner->SetIter("FindMe", PVvalT::InitInt(Uid()), self, PVvalT::Null())) return 0;
    auto* plot = dynamic_cast<LcsC*>(self.GetObject());
    if (!plot) return 0;
    const int32_t uid = value.AsInt();
    IterIdC h;
    for (int ok = plot->GetFirst("PlotKids", h); ok && h.IsValid(); ok = plot->GetNext(h)) {
        PVbaseC* d = h.Designated();
        PVslotC* slot = d ? d->AsSlot() : nullptr;
        PVbaseC* held = slot ? slot->Held() : d;
        PVbaseC* adapter = slot ? slot->FirstAdapter() : nullptr;
        // A deleted kid is what the caller already holds; the live one with its id stands for it.
        const bool match = (held && held->Uid() == uid) || (adapter && adapter->Uid() == uid);
        if (match && !(held && held->IsDeleted())) {
            it.Assign(h);
            return 1;
        }
    }
    return 0;
}

int LcsC::SetOnStandIn(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux,
                       int& answer) {
    PVbaseC* target = it.IsValid() ? it.GetObject() : nullptr;
    if (!target || !target->IsDeleted()) return 0;
    IterIdC fresh;
    if (target->GoTypeId() == kGoTypeLineMarker) {
        if (!target->SetIter("FindMyObject", PVvalT::Null(), fresh, PVvalT::Null()) || !fresh.IsValid()) return 0;
    } else if (target->GoTypeId() == kGoTypeViewBox) {
        // A readout box of a deleted marker or legend: the box its stand-in shows now.
        PVbaseC* owner = target->FindApplicationOwner();
        IterIdC found;
        if (!owner || !owner->IsDeleted() ||
            !owner->SetIter("FindMyObject", PVvalT::Null(), found, PVvalT::Null()) || !found.IsValid())
            return 0;
        PVvalT type;
        // A stored property of the box's own, which the view box's properties do not shadow.
        target->PVbaseC::Get("PVSoverrideTypeId", type);
        if (!ViewBoxHandleOf(found.GetObject(), type.AsInt(), fresh)) return 0;
    } else {
        return 0;
    }
    PVbaseC* standIn = fresh.GetObject();
    PVbaseC* issuer = fresh.GetOwner();
    // A search that comes back to the deleted object itself has found nothing.
    if (!standIn || standIn == target || !issuer) return 0;
    answer = issuer->SetIter(name, value, fresh, arg, aux);
    return 1;
}

int LcsC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    int answer = 0;
    if (SetOnStandIn(name, value, it, arg, aux, answer)) return answer;
    if (name == "FindMe") return FindMe(value, it);
    if (name == "MkrType") {
        if (!it.IsValid()) return 0;
        PVbaseC* object = it.GetObject();
        if (object && object->GoTypeId() == kGoTypeLineMarker) return object->SetIter(name, value, it, arg, aux);
        return GraphObjC::SetIter(name, value, it, arg, aux);
    }
    if (name == "PostUndoRedo" && it.IsValid() && it.GetObject() &&
        it.GetObject()->GoTypeId() == kGoTypeTrace)
        RemoveTuneTraces();
    if (isDisplayMove(name) && it.Issuer() == this && IsKidKind(it.RelationName())) {
        // The kids of a kind live on the inner page, in its drawing order: the page moves them.
        PVpageC* page = IterationPage();
        if (!page) return 0;
        it.SetIssuer(page);
        const int answer = page->SetIter(name, value, it, arg, aux);
        it.SetIssuer(this);
        if (answer) MarkForRedraw(GetOuterBbox(), 0, GOdrawC::EraseFirstE);
        return answer;
    }
    return PVgocC::SetIter(name, value, it, arg, aux);
}

bool LcsC::ViewBoxHandleOf(PVbaseC* object, int32_t overrideType, IterIdC& out) {
    // Markers show their readout in a view box of their own, legends their table.
    PVgocC* box = nullptr;
    if (overrideType == kGoTypeMarker || overrideType == kGoTypeTraceMarker) {
        if (auto* marker = dynamic_cast<PVlineMarkerI*>(object)) box = marker->MarkerFields().viewBox;
        if (auto* marker = dynamic_cast<PVmarkerC*>(object)) box = dynamic_cast<PVgocC*>(marker->ReadoutViewBox());
    } else if (overrideType == kGoTypeLegend) {
        auto* legend = dynamic_cast<PVlegendC*>(object);
        box = legend ? legend->ViewBox() : nullptr;
    }
    PVbaseC* holder = box ? box->GetOwner() : nullptr;
    return holder && holder->GetIterOn(out, "Kid", box) && out.IsValid();
}
