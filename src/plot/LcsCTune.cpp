// The plot base's memory and tune traces: frozen copies of its traces' results made, shown, hidden and
// deleted by state name; the dimmed copies that tuning changes, made from a source trace and folded back
// into it when tuning ends or an undo completes; and the deletion of a source's derived traces.
#include "plot/LcsC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVtuneTraceI.h"
#include "view/TextC.h"

#include <vector>

namespace {

constexpr uint32_t kMemoryFlag = 0x1;
constexpr uint32_t kGraphicalFlags = 0xfe;
constexpr uint32_t kTuneFlag = 0x1000000;
// A live memory trace; its deletion clears the bit.
constexpr uint32_t kLiveMemoryStatus = 0x10000;
constexpr uint32_t kNotMoveableStatus = 0x2000;
// The axis labels of memory and tune traces neither show nor take part in selection.
constexpr uint32_t kMemoryLabelStatus = 0x100000 | 0x20000;
constexpr uint32_t kTuneLabelStatus = 0x400 | 0x2000 | 0x8000 | 0x20000 | 0x100000;
constexpr int32_t kDependentLabel = 1;
constexpr int32_t kIndependentLabel = 2;

PVtuneTraceI* tuneOf(PVbaseC* trace) {
    return dynamic_cast<PVtuneTraceI*>(trace);
}

void setLabelStatus(GraphObjC* trace, int32_t kind, uint32_t bits) {
    auto* t = dynamic_cast<PVaxisTraceI*>(trace);
    if (TextC* label = t ? t->AxisLabelText(kind) : nullptr) label->SetFlagBits(int32_t(bits), true);
}

// A registered expression of the dataset object, checked, deactivated and of no user's use.
PVexpressC* addQuietExpression(PVdssObjC* dss, const StringC& name, const StringC& text, int32_t kind) {
    auto* e = new PVexpressC(dss->GetLink(), name, text, kind);
    dss->AddExpression(e);
    e->ValidateHandle();
    e->Deactivate();
    e->SetUsageKind(0);
    return e;
}

} // namespace

void LcsC::MarkMemoryTraceLabels(GraphObjC* trace) {
    setLabelStatus(trace, kIndependentLabel, kMemoryLabelStatus | FlagInvisibleE);
    setLabelStatus(trace, kDependentLabel, kMemoryLabelStatus);
}

int LcsC::AddMemoryTraces(const StringC& stateName, const StringC& comment) {
    // Taken before any is made: memory traces themselves get none.
    for (GraphObjC* trace : Traces()) {
        PVplotTraceI* t = TraceOf(trace);
        if (t && !(t->TraceFlags() & kMemoryFlag)) AddMemoryTrace(stateName, comment, trace);
    }
    return 1;
}

int LcsC::AddMemoryTrace(const StringC& stateName, const StringC& comment, GraphObjC* source) {
    PVdssObjC* dss = GetDatasetObject();
    PVplotTraceI* s = TraceOf(source);
    auto* axes = dynamic_cast<PVaxisTraceI*>(source);
    if (!dss || !s || !axes) return 0;
    const StringC text = s->EquationText();
    // A trace without an equation has no result to freeze.
    if (text.IsEmpty()) return 0;
    // The constant keeps today's value; the trace reads it through an ordinary expression.
    const StringC constantName = dss->MakeUniqueExpressionName("_MemTraceExpName");
    addQuietExpression(dss, constantName, text, PVexpressC::ConstantE);
    PVexpressC* expression = addQuietExpression(dss, dss->MakeUniqueExpressionName("LcsGetNewExpName"),
                                                constantName, PVexpressC::OrdinaryE);
    GraphObjC* trace = CreateTrace(expression, axes->XaxisName(), axes->YaxisName(), 0);
    PVtuneTraceI* memory = tuneOf(trace);
    if (!memory) return 0;
    memory->BecomeMemoryTraceOf(*source, stateName, comment);
    trace->SetFlagBits(kLiveMemoryStatus, true);
    MarkMemoryTraceLabels(trace);
    MarkForRedraw(GetOuterBbox(), 0, 4);
    return 1;
}

int LcsC::DeleteMemoryTrace(const StringC& stateName) {
    for (GraphObjC* trace : Traces()) {
        PVplotTraceI* t = TraceOf(trace);
        PVtuneTraceI* memory = tuneOf(trace);
        if (!t || !memory || !(t->TraceFlags() & kMemoryFlag) || trace->IsDeleted() ||
            !(memory->TuneStateName() == stateName))
            continue;
        IterIdC it;
        if (!GetIterOn(it, "Trace", trace) || !it.IsValid()) continue;
        PVvalT contexts;
        pvs_get_property(contexts, it, "ContextObject", PVvalT::Null());
        trace->SetFlagBits(kLiveMemoryStatus, false);
        if (PVplotTraceI* source = TraceOf(FindTraceById(memory->SourceTraceId())))
            if (source->MemoryTraceCount() > 0) source->SetMemoryTraceCount(source->MemoryTraceCount() - 1);
        // Deleted through the handle, so that the deletion can be undone.
        PVvalT record;
        pvs_set_property(it, "Delete", PVvalT::Null(), contexts, nullptr, &record);
        MarkForRedraw(GetOuterBbox(), 0, 4);
    }
    return 1;
}

int LcsC::ShowMemoryTraces(const StringC& stateName, bool show) {
    for (GraphObjC* trace : Traces()) {
        PVplotTraceI* t = TraceOf(trace);
        PVtuneTraceI* memory = tuneOf(trace);
        if (!t || !memory || !(t->TraceFlags() & kMemoryFlag) || !(memory->TuneStateName() == stateName))
            continue;
        if (trace->HasFlag(FlagInvisibleE) != show) continue;
        trace->SetFlagBits(FlagInvisibleE, !show);
        MarkForRedraw(GetOuterBbox(), 0, 4);
    }
    return 1;
}

int LcsC::HideMemoryTrace(const StringC& stateName) {
    return ShowMemoryTraces(stateName, false);
}

int LcsC::ShowMemoryTrace(const StringC& stateName) {
    return ShowMemoryTraces(stateName, true);
}

int LcsC::DeleteMemoryTracesOf(int32_t sourceId, PVvalT* undo, const PVvalT& arg) {
    return DeleteDerivedTraces(sourceId, kMemoryFlag, undo, arg);
}

int LcsC::DeleteTuneTracesOf(int32_t sourceId, PVvalT* undo, const PVvalT& arg) {
    return DeleteDerivedTraces(sourceId, kTuneFlag, undo, arg);
}

int LcsC::DeleteDerivedTraces(int32_t sourceId, uint32_t mask, PVvalT* undo, const PVvalT& arg) {
    XactionIDC collected;
    bool any = false;
    const std::vector<GraphObjC*> traces = Traces();
    for (GraphObjC* trace : traces) {
        PVplotTraceI* t = TraceOf(trace);
        PVtuneTraceI* derived = tuneOf(trace);
        if (!t || !derived || !(t->TraceFlags() & mask) || derived->SourceTraceId() != sourceId ||
            trace->IsDeleted())
            continue;
        IterIdC it;
        if (!GetIterOn(it, "Trace", trace) || !it.IsValid()) continue;
        trace->SetFlagBits(kLiveMemoryStatus, false);
        PVvalT answer;
        pvs_set_property(it, "Delete", PVvalT::Null(), arg, nullptr, &answer);
        any = true;
        if (const XactionIDC* record = answer.XactionPtr()) {
            collected.Records().push_back(*record);
            collected.SetFlags(collected.Flags() | record->Flags());
            collected.SetRedoFlags(collected.RedoFlags() | record->RedoFlags());
        }
    }
    if (any) MarkForRedraw(GetOuterBbox(), 0, 4);
    if (undo && !traces.empty()) undo->SetXaction(collected);
    return 1;
}

int32_t LcsC::FindSourceTraceByExpression(const StringC& text) {
    // Every trace of that equation counts the memory trace; the last one is its source.
    int32_t found = 0;
    for (GraphObjC* trace : Traces()) {
        PVplotTraceI* t = TraceOf(trace);
        if (!t || (t->TraceFlags() & kMemoryFlag) || !(t->EquationText() == text)) continue;
        found = trace->Uid();
        t->SetMemoryTraceCount(t->MemoryTraceCount() + 1);
    }
    return found;
}

GraphObjC* LcsC::AddTuneTrace(GraphObjC* source, const StringC& name) {
    PVplotTraceI* s = TraceOf(source);
    PVtuneTraceI* maker = tuneOf(source);
    // Memory, dimmed and graphical traces are no sources of tune traces.
    if (!s || !maker || (s->TraceFlags() & (kTuneFlag | kMemoryFlag | kGraphicalFlags))) return nullptr;
    if (!GetDatasetObject()) return nullptr;
    GraphObjC* copy = maker->MakeTuneTrace(name);
    if (!copy) return nullptr;
    if (AddKidAdmitted(copy).IsEmpty()) {
        // Refused: the markers the copy took over go back to the source.
        if (PVtuneTraceI* c = tuneOf(copy)) c->MoveTraceMarkersTo(*source);
        delete copy;
        return nullptr;
    }
    if (PVplotTraceI* c = TraceOf(copy)) c->SetPlot(this);
    copy->SetFlagBits(kNotMoveableStatus, true);
    setLabelStatus(copy, kDependentLabel, kTuneLabelStatus);
    setLabelStatus(copy, kIndependentLabel, kTuneLabelStatus);
    MarkForRedraw(GetOuterBbox(), 0, 4);
    return copy;
}

bool LcsC::FoldBackTuneTrace(GraphObjC* tuneTrace) {
    PVplotTraceI* r = TraceOf(tuneTrace);
    PVtuneTraceI* tune = tuneOf(tuneTrace);
    PVdssObjC* dss = GetDatasetObject();
    if (!r || !tune || !(r->TraceFlags() & kTuneFlag) || !dss) return false;
    GraphObjC* source = nullptr;
    for (GraphObjC* trace : Traces())
        if (trace->Uid() == tune->SourceTraceId()) {
            source = trace;
            break;
        }
    // A tune trace whose source went stays as it is.
    if (!source || source == tuneTrace) return false;
    tune->MoveTraceMarkersTo(*source);
    if (PVtuneTraceI* s = tuneOf(source)) s->SetHasTuneTraces(0);
    // The tune constant goes; the trace's own expression goes with its deletion.
    auto* axes = dynamic_cast<PVaxisTraceI*>(tuneTrace);
    if (PVexpressC* expression = axes ? axes->AxisExpression() : nullptr)
        if (PVexpressC* constant = dss->FindExpression(expression->Text())) dss->RemoveExpression(constant);
    PVvalT record;
    tuneTrace->Set("Delete", PVvalT::Null(), PVvalT::Null(), &record);
    tuneTrace->SetFlagBits(FlagDeletedE, true);
    return true;
}

void LcsC::RemoveTuneTraces() {
    // Tuning still on: the tune traces stay.
    if (GlobalDefault("OptimizationTuneMode").AsInt() != 0) return;
    std::vector<GraphObjC*> tuneTraces;
    IterIdC it;
    for (int ok = GetFirst("OptimizationTrace", it); ok && it.IsValid(); ok = GetNext(it))
        if (auto* trace = dynamic_cast<GraphObjC*>(it.GetObject())) tuneTraces.push_back(trace);
    for (GraphObjC* trace : tuneTraces)
        if (!trace->IsDeleted()) FoldBackTuneTrace(trace);
}

void LcsC::RemoveTuneTrace(GraphObjC* tuneTrace, int remove) {
    if (!FoldBackTuneTrace(tuneTrace) || !remove) return;
    if (RemoveKid(tuneTrace) && tuneTrace->DropReference() < 1) delete tuneTrace;
}

void LcsC::RelinkTuneTraces() {
    // After a paste the tune traces follow the pasted copies of their sources.
    IterIdC it;
    for (int ok = GetFirst("OptimizationTrace", it); ok && it.IsValid(); ok = GetNext(it)) {
        PVtuneTraceI* tune = tuneOf(it.GetObject());
        if (!tune) continue;
        for (GraphObjC* trace : Traces()) {
            PVtuneTraceI* candidate = tuneOf(trace);
            if (candidate && candidate->CopiedFrom() == tune->SourceTraceId()) {
                tune->SetSourceTraceId(trace->Uid());
                break;
            }
        }
    }
}

int LcsC::NewTuneTrace(IterIdC& it, const PVvalT& args) {
    StringC name;
    int32_t sourceId = 0;
    if (const PVvalT::ListT* list = args.GetList()) {
        const PVvalT* text = list->size() > 0 ? (*list)[0] : nullptr;
        const PVvalT* id = list->size() > 1 ? (*list)[1] : nullptr;
        if (text && text->IsText()) name = text->AsString();
        if (id && id->Type() == PVintE) sourceId = id->AsInt();
    } else if (args.Type() == PVintE) {
        sourceId = args.AsInt();
    }
    GraphObjC* source = sourceId ? FindTraceById(sourceId) : nullptr;
    GraphObjC* made = source ? AddTuneTrace(source, name) : nullptr;
    return made ? PlaceOnNew(it, "OptimizationTrace", made) : 0;
}
