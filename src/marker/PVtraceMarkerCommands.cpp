// The trace marker's commands: switching between normal, delta and offset mode and building the delta
// expressions, changing the search type and stepping along the data, re-attaching a pasted marker to its
// trace, renaming, events, the readout drawing and deletion with the save and restore of the marker's
// expressions. The menu commands, the trace, the dialogs and replayed scripts all reach them through Set.
#include "marker/PVtraceMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "model/CallContextT.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "model/PVeventC.h"
#include "model/PVgocC.h"
#include "model/PVnameTableT.h"
#include "model/XactionIDC.h"
#include "model/pvs_zsl_calls.h"
#include "plot/PVviewBoxC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "zsl/Arun.h"
#include "zsl/Aval.h"

namespace {

constexpr int32_t kGoTypeStackedPlot = 13;
// Plots whose first trace a pasted marker may land on.
constexpr int32_t kPlotTypes[] = {9, 10, 35, 36, 11};
constexpr int32_t kNoDataIndex = -99;
// The events a marker hears from its plot (see WatchPlot).
constexpr int32_t kEventPlotMovedE = 1;
constexpr int32_t kEventPlotResizedE = 2;
// Flag bit 2 of a call context: the deletion reaches the kid through its container.
constexpr int32_t kContextKidDeletion = 4;

enum class CmdE {
    None,
    DeltaMode,
    DeltaModeOn,
    OffsetModeOn,
    MkrType,
    MkrMove,
    Expression,
    ExprChanged,
    MkrLabelString,
    EventIn,
    MarkedObjPath,
    Delete,
    ContainerDelete,
    Undelete,
    DrawReadout,
};

// Every property set on a marker asks this first: looked up by hash, not compared in turn.
const PVnameTableT<CmdE> kCommands = {
    {"DeltaMode", CmdE::DeltaMode},
    {"DeltaModeOn", CmdE::DeltaModeOn},
    {"OffsetModeOn", CmdE::OffsetModeOn},
    {"MkrType", CmdE::MkrType},
    {"MkrMove", CmdE::MkrMove},
    {"Expression", CmdE::Expression},
    {"ExprChanged", CmdE::ExprChanged},
    {"MkrLabelString", CmdE::MkrLabelString},
    {"EventIn", CmdE::EventIn},
    {"MarkedObjPath", CmdE::MarkedObjPath},
    {"Delete", CmdE::Delete},
    {"ContainerDelete", CmdE::ContainerDelete},
    {"Undelete", CmdE::Undelete},
    {"ContainerUndelete", CmdE::Undelete},
    {"DrawReadout", CmdE::DrawReadout},
};

CmdE commandOf(const StringC& name) {
    return kCommands.Find(name, CmdE::None);
}

bool isInteger(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVunsignedE;
}

PVtraceMarkerC* markerOf(const PVvalT& v) {
    PVbaseC* o = nullptr;
    if (v.Type() == PVgoE) o = v.GetGo();
    if (v.Type() == PVvoidPtrE) o = static_cast<PVbaseC*>(v.GetPointer());
    if (v.IterPtr()) o = v.IterPtr()->GetObject();
    return o ? dynamic_cast<PVtraceMarkerC*>(o) : nullptr;
}

StringC differenceText(const StringC& p, const StringC& q) {
    const std::string a = p.str(), b = q.str();
    return StringC("vs(" + a + "-" + b + ",indep(" + a + ")-indep(" + b + "))");
}

// The user hears what was refused and why (the status line); a program without its script library says
// it on stderr.
void tellUser(const std::string& text) {
    AvalT* arg = aval_copy_string(text.c_str());
    AvalT* answer = pvs_call_zsl_function(kPvsVocabularyName, "pvs_marker_notice", 1, 1, &arg);
    aval_free_value(arg);
    if (answer)
        aval_free_value(answer);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void tellRenameRefused(const StringC& name, const char* reason) {
    tellUser("Marker not renamed to \"" + name.str() + "\": " + reason + ".");
}

// The reference a text names: the marker whose equation shows that text (its primary expression), or
// whose name or primary expression's name it is. On the marker's own trace first, then, plotWide, on the
// other traces of its plot: a delta marker may measure from a marker on another trace, and its recorded
// steps name that reference by text.
PVtraceMarkerC* findReference(const PVtraceMarkerC* self, const StringC& text, bool plotWide) {
    PVtraceC* own = self->OwnerTrace();
    if (!own || text.IsEmpty()) return nullptr;
    std::vector<PVtraceC*> traces{own};
    if (GraphObjC* plot = plotWide ? self->OwnerPlot() : nullptr) {
        IterIdC t;
        if (plot->GetFirst("Trace", t)) do
                if (auto* trace = dynamic_cast<PVtraceC*>(t.GetObject()); trace && trace != own)
                    traces.push_back(trace);
            while (plot->GetNext(t));
    }
    PVtraceMarkerC* byName = nullptr;
    for (PVtraceC* trace : traces) {
        IterIdC it;
        if (!trace->GetFirst("Marker", it)) continue;
        do {
            auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject());
            if (!m || m == self || m->IsDeleted() || !m->MarkerExpression()) continue;
            if (m->MarkerExpression()->Text() == text) return m;
            if (!byName && (m->MarkerExpression()->Name() == text ||
                            (m->PrimaryExpression() && m->PrimaryExpression()->Name() == text)))
                byName = m;
        } while (trace->GetNext(it));
    }
    return byName;
}

} // namespace

int PVtraceMarkerC::SetCommand(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (commandOf(name)) {
    case CmdE::DeltaMode:
        return isInteger(value) ? DeltaModeCommand(value.AsInt()) : 0;
    case CmdE::DeltaModeOn:
        return DeltaModeOn(value);
    case CmdE::OffsetModeOn:
        return OffsetModeOn(value);
    case CmdE::MkrType:
        return MkrTypeCommand(value);
    case CmdE::MkrMove:
        return isInteger(value) ? MkrMove(value.AsInt()) : 0;
    case CmdE::Expression:
        return ExpressionCommand(arg.Type() == PVlistE ? arg : value);
    case CmdE::ExprChanged:
        return ExprChangedCommand(value, arg);
    case CmdE::MkrLabelString: {
        StringC wanted;
        if (value.IsText()) wanted = value.AsString();
        const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
        if (list && !list->empty() && (*list)[0] && (*list)[0]->IsText()) wanted = (*list)[0]->AsString();
        if (!value.IsText() && !list) return 0;
        return Rename(wanted);
    }
    case CmdE::EventIn:
        return EventInCommand(value);
    case CmdE::MarkedObjPath:
        return MarkedObjPath(value);
    case CmdE::Delete:
        return DeleteCommand(arg, aux, false);
    case CmdE::ContainerDelete:
        return DeleteCommand(arg, aux, true);
    case CmdE::Undelete:
        return RestoreExpressions();
    case CmdE::DrawReadout:
        return DrawReadoutCommand(value.GetView());
    case CmdE::None:
        break;
    }
    return -1;
}

// Asks the trace to make the marker's primary expression again at its point (with a step of n data
// points or, for a search, 2 * n) and shows the result.
void PVtraceMarkerC::ReplaceOnTrace(int32_t step) {
    PVtraceC* trace = OwnerTrace();
    if (!trace) return;
    PVvalT at = PVvalT::InitPoint(position_), self = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(this)),
           n = PVvalT::InitInt(step);
    trace->Set("MkrIndicatorMoved", PVvalT::InitList({&at, &self, &n}));
    RefreshMarker();
}

void PVtraceMarkerC::RebuildOffsetSearch() {
    PVtraceC* trace = OwnerTrace();
    if (mode_ != kModeOffset || !primaryExpression_ || !trace || referenceName_.IsEmpty()) return;
    const StringC text =
        BuildMarkerExpression(trace->MarkerTraceRef(subIndex_ < 0 ? 0 : subIndex_), indepValueText_, StringC(), 0, 0);
    if (text == primaryExpression_->Text()) return;
    primaryExpression_->SetExpressionText(text);
    primaryExpression_->Refresh();
    if (markerExpression_) markerExpression_->Refresh();
}

void PVtraceMarkerC::RefreshMarker() {
    if (markerExpression_) markerExpression_->Refresh();
    SetMarkerFlag(kSweepRefreshE, true);
    UpdateSweepExpressions();
    if (!OwnerTrace()) return;
    LoadMarkerData();
    LoadViewboxData(nullptr);
    if (PVmarkerIndicatorC* indicator = Indicator()) indicator->SetOrigin(position_);
}

int PVtraceMarkerC::DeltaModeCommand(int32_t mode) {
    // Back to normal needs the marker's own point to show again.
    if (mode == kModeNormal && !primaryExpression_) return 0;
    if (mode != kModeNormal && !deltaExpression_) return 0;
    const int32_t old = mode_;
    mode_ = mode == kModeDelta || mode == kModeOffset ? mode : kModeNormal;
    if (markerExpression_) {
        markerExpression_->SetExpressionText(mode_ == kModeNormal ? primaryExpression_->Name()
                                                                  : deltaExpression_->Name());
        markerExpression_->Refresh();
    }
    if (mode_ != old) {
        UpdateIndicator();
        // Out of offset mode the marker searches with its own type again.
        ReplaceOnTrace(0);
    }
    return 1;
}

PVtraceMarkerC* PVtraceMarkerC::FindMarkerOnTrace(const StringC& text) const {
    return findReference(this, text, false);
}

bool PVtraceMarkerC::RefusesItselfAsReference(const char* command, const PVvalT& value) const {
    // Its own difference would read the marker while it is being moved: refused before the marker leaves
    // the mode it is in, so the refusal changes nothing.
    const bool itself =
        value.IsText() ? (!markerName_.IsEmpty() && value.AsString() == markerName_) ||
                             (markerExpression_ && value.AsString() == markerExpression_->Name())
                       : markerOf(value) == this;
    if (itself)
        arun_warning(("\"" + std::string(command) + "\" is refused: marker \"" + markerName_.str() +
                      "\" cannot be its own reference")
                         .c_str());
    return itself;
}

int PVtraceMarkerC::DeltaModeOn(const PVvalT& value) {
    if (RefusesItselfAsReference("DeltaModeOn", value)) return 0;
    if (mode_ != kModeNormal) DeltaModeCommand(kModeNormal);
    if (value.IsText()) {
        PVtraceMarkerC* found = findReference(this, value.AsString(), true);
        if (!found) return 0;
        const int answer = DeltaModeOn(PVvalT::InitGo(found));
        if (answer == 1) changedMark_ = true;
        return answer;
    }
    PVtraceMarkerC* reference = markerOf(value);
    PVdssObjC* dss = Datasets();
    // Both points must exist for a difference.
    if (!reference || reference == this || !reference->primaryExpression_ || !primaryExpression_ || !dss) return 0;
    referenceName_ = reference->primaryExpression_->Name();
    const StringC text = differenceText(primaryExpression_->Name(), referenceName_);
    PVexpressC* delta =
        RegisterExpression(dss, dss->MakeUniqueExpressionName(StringC("PVSdelta1")), text, 0);
    if (!delta) return 0;
    // The difference of an earlier delta mode is no one else's: it goes.
    if (deltaExpression_ && deltaExpression_ != delta) dss->RemoveExpression(deltaExpression_);
    deltaExpression_ = delta;
    mode_ = kModeDelta;
    UpdateIndicator();
    if (markerExpression_) {
        markerExpression_->SetExpressionText(delta->Name());
        markerExpression_->Refresh();
    }
    if (auxiliaryExpression_ && reference->auxiliaryExpression_) {
        const StringC auxText =
            differenceText(auxiliaryExpression_->Name(), reference->auxiliaryExpression_->Name());
        if (PVexpressC* auxDelta =
                RegisterExpression(dss, dss->MakeUniqueExpressionName(StringC("auxKeloTrumbar1")), auxText, 0)) {
            if (auxDeltaExpression_) dss->RemoveExpression(auxDeltaExpression_);
            auxDeltaExpression_ = auxDelta;
        }
    }
    changedMark_ = true;
    RefreshMarker();
    return 1;
}

int PVtraceMarkerC::OffsetModeOn(const PVvalT& value) {
    if (RefusesItselfAsReference("OffsetModeOn", value)) return 0;
    if (mode_ != kModeNormal) DeltaModeCommand(kModeNormal);
    int answer = 0;
    if (value.IsText()) {
        // Offsets are measured along one trace.
        PVtraceMarkerC* found = FindMarkerOnTrace(value.AsString());
        answer = found ? OffsetModeOn(PVvalT::InitGo(found)) : 0;
        if (answer) changedMark_ = true;
        return answer;
    }
    answer = DeltaModeOn(value);
    if (answer == 1) {
        int32_t type = GetSearchType(), mode = kModeOffset;
        // Where offsets do not exist (not a linear trace on a rectangular plot) the marker stays in delta.
        NormaliseForPlotKind(type, mode);
        mode_ = mode;
        UpdateIndicator();
    }
    MkrMove(0);
    return answer;
}

int PVtraceMarkerC::MkrTypeCommand(const PVvalT& value) {
    int32_t type = 0;
    if (value.IsText()) {
        const StringC w = value.AsString();
        type = w == "Normal"   ? kSearchNormal
               : w == "Peak"   ? kSearchPeak
               : w == "Valley" ? kSearchValley
               : w == "Max"    ? kSearchMax
               : w == "Min"    ? kSearchMin
                               : 0;
    } else if (isInteger(value)) {
        type = value.AsInt() & kSearchMaskE;
    }
    // One search bit, or the marker would search nothing it can name: refused, the type kept.
    if (type != kSearchNormal && type != kSearchPeak && type != kSearchValley && type != kSearchMax &&
        type != kSearchMin)
        return 0;
    const int32_t before = GetSearchType();
    SetSearchType(type);
    if (GetSearchType() != before && primaryExpression_) ReplaceOnTrace(0);
    return 1;
}

int PVtraceMarkerC::MkrMove(int32_t n) {
    PVtraceC* trace = OwnerTrace();
    if (!trace) return 0;
    if (GetSearchType() != kSearchNormal || mode_ == kModeOffset) {
        // A search moves to its next hit: the trace steps the search.
        ReplaceOnTrace(2 * n);
        return 1;
    }
    if (n == 0) {
        ReplaceOnTrace(0);
        return 1;
    }
    // One data point at a time; a trace that has no point further that way leaves the marker where it is.
    int32_t sub = subIndex_, index = dataIndex_;
    PVpointT at = position_;
    for (int32_t k = 0; k < std::abs(n); ++k) {
        PVvalT s = PVvalT::InitInt(sub), i = PVvalT::InitInt(index), step = PVvalT::InitInt(n > 0 ? 1 : -1);
        PVvalT next;
        const int answer = trace->Get("NextDataPoint", next, PVvalT::InitList({&s, &i, &step}));
        const PVvalT::ListT* found = next.Type() == PVlistE ? next.GetList() : nullptr;
        if (!answer || !found || found->size() < 3) return 0;
        if ((*found)[0]->AsInt() == sub && (*found)[1]->AsInt() == index) return 0;
        sub = (*found)[0]->AsInt();
        index = (*found)[1]->AsInt();
        at = (*found)[2]->GetPoint();
    }
    subIndex_ = sub;
    SetDataIndex(index);
    position_ = at;
    ReplaceOnTrace(0);
    return 1;
}

int PVtraceMarkerC::ExpressionCommand(const PVvalT& list) {
    const PVvalT::ListT* items = list.Type() == PVlistE ? list.GetList() : nullptr;
    if (!items || items->size() < 3 || !(*items)[0] || !(*items)[1] || !(*items)[2]) return 0;
    const PVvalT& o = *(*items)[2];
    PVbaseC* object = o.Type() == PVgoE ? o.GetGo()
                      : o.Type() == PVvoidPtrE ? static_cast<PVbaseC*>(o.GetPointer())
                                               : nullptr;
    auto* go = dynamic_cast<PVgocC*>(object);
    PVdssObjC* dss = go ? go->GetDatasetObject() : nullptr;
    if (!dss) return 0;
    datasets_ = dss;
    const StringC e = (*items)[0]->AsString(), p = (*items)[1]->AsString();
    primaryExpression_ = dss->FindExpression(p);
    StringC text;
    if (primaryExpression_)
        text = p;
    else if (mode_ == kModeDelta && deltaExpression_)
        text = deltaExpression_->Name();
    else
        return 1;
    if (markerExpression_) dss->RemoveExpression(markerExpression_);
    markerExpression_ = RegisterExpression(dss, dss->FindExpression(e) ? dss->MakeUniqueExpressionName(e) : e,
                                           text, 1);
    return markerExpression_ ? 1 : 0;
}

int PVtraceMarkerC::ExprChangedCommand(const PVvalT& value, const PVvalT& arg) {
    PVtraceC* trace = OwnerTrace();
    if (!primaryExpression_) return 0;
    // A line marker of its plot has no trace to place it.
    if (!trace) return 1;
    const int32_t keep = subIndex_;
    trace->Set("ExprChanged", PVvalT::InitVoidPtr(static_cast<PVbaseC*>(this)), arg);
    if (isInteger(value) && value.AsInt() == 4) {
        // The sweep values publish the block the marker stood on; the trace's choice comes back after.
        const int32_t chosen = subIndex_;
        subIndex_ = keep;
        SetMarkerFlag(kSweepRefreshE, true);
        UpdateSweepExpressions();
        subIndex_ = chosen;
    }
    return 1;
}

int PVtraceMarkerC::Rename(const StringC& wanted) {
    // A marker being made takes its name before its equation exists.
    if (!markerExpression_) return SetLabelString(wanted), 1;
    if (wanted.IsEmpty()) return 0;
    const StringC old = markerExpression_->Name();
    if (wanted == old) return SetLabelString(wanted), 1;
    if (!CheckLabelName(wanted)) {
        const bool blank = wanted.str().find_first_of(" \t\n") != std::string::npos;
        tellRenameRefused(wanted, blank ? "a marker name has no blanks; it names the marker's equation"
                                        : "the name is no valid equation name or is a word of the language");
        return 0;
    }
    PVdssObjC* dss = Datasets();
    if (!dss || dss->FindExpression(wanted)) {
        tellRenameRefused(wanted, "another equation already has that name");
        return 3;
    }
    if (!markerExpression_->SetName(wanted)) {
        markerExpression_->SetName(old);
        tellRenameRefused(wanted, "the equation could not take the name");
        return 3;
    }
    SetLabelString(wanted);
    RefreshMarker();
    return 1;
}

int PVtraceMarkerC::EventInCommand(const PVvalT& value) {
    // The event is a copy delivered to this marker: taken over here and destroyed in every case.
    auto* event = value.Type() == PVvoidPtrE ? static_cast<PVeventC*>(value.GetPointer()) : nullptr;
    if (!event) return 0;
    const std::unique_ptr<PVeventC> owned(event);
    PVbaseC* app = GetApplicationOwner();
    if (!GetOwner() || !app) return 1;
    const std::string text = owned->Data().str();
    if (owned->Kind() == kEventPlotMovedE && readoutViewBox_ && readoutViewBox_->GetOwner() != app) {
        // "dx:dy": the plot moved by that much; a box standing outside it goes with it.
        const size_t colon = text.find(':');
        if (colon == std::string::npos) return 1;
        const PVpointT by = PVpointT::Init(int32_t(std::strtod(text.c_str(), nullptr)),
                                           int32_t(std::strtod(text.c_str() + colon + 1, nullptr)));
        CallContextT context;
        readoutViewBox_->Move(by, &context);
        return 1;
    }
    // The plot's ranges changed: the marker stands on its point again.
    if (owned->Kind() == kEventPlotResizedE && !GetOwner()->IsDeleted())
        ExprChangedCommand(PVvalT::Null(), PVvalT::Null());
    return 1;
}

int PVtraceMarkerC::MarkedObjPath(const PVvalT& value) {
    if (!isInteger(value) && value.Type() != PVrealE) return 0;
    const int64_t raw = value.Type() == PVrealE ? int64_t(value.AsReal()) : int64_t(value.AsInt());
    const int32_t u = int32_t(raw & 0x7fffffff);
    PVbaseC* document = FindDocumentObject();
    const int32_t base = document ? document->Uid() : 0;
    const int32_t modifier = PVbaseC::GlobalDefault("UidModifier").AsInt();
    // Ids are 32-bit and wrap as such: a large modifier must not overflow the sum.
    const int32_t id = int32_t(uint32_t(base) + uint32_t(modifier) + uint32_t(u));
    // The document's traces, by plot, in page order; a stacked plot's members inside it.
    std::vector<std::pair<GraphObjC*, PVtraceC*>> traces;
    auto addTraces = [&traces](PVbaseC* plot) {
        IterIdC t;
        if (plot && plot->GetFirst("Trace", t)) do
                if (auto* trace = dynamic_cast<PVtraceC*>(t.GetObject()))
                    traces.emplace_back(dynamic_cast<GraphObjC*>(plot), trace);
            while (plot->GetNext(t));
    };
    IterIdC page;
    if (document && document->GetFirst("Page", page)) do {
            IterIdC kid;
            PVbaseC* p = page.GetObject();
            if (p && p->GetFirst("Kid", kid)) do {
                    PVbaseC* plot = kid.GetObject();
                    if (!plot) continue;
                    if (plot->GoTypeId() == kGoTypeStackedPlot) {
                        IterIdC member;
                        if (plot->GetFirst("Plot", member)) do
                                addTraces(member.GetObject());
                            while (plot->GetNext(member));
                    } else {
                        for (int32_t type : kPlotTypes)
                            if (plot->GoTypeId() == type) addTraces(plot);
                    }
                } while (p->GetNext(kid));
        } while (document->GetNext(page));
    PVtraceC* target = nullptr;
    for (auto& [plot, trace] : traces) {
        PVvalT asked = PVvalT::InitInt(id);
        if (trace->Get("GetObjByIDAndPVobj", asked) == 1) {
            target = trace;
            break;
        }
    }
    if (!target)
        for (auto& [plot, trace] : traces) {
            const PVrectT b = plot ? plot->GetBbox() : PVrectT{};
            if (position_.x >= std::min(b.left, b.right) && position_.x <= std::max(b.left, b.right) &&
                position_.y >= std::min(b.top, b.bottom) && position_.y <= std::max(b.top, b.bottom)) {
                // Only the first trace of the plot under the marker.
                target = trace;
                break;
            }
        }
    if (!target) return 0;
    if (auto* owner = dynamic_cast<PVcontainerC*>(GetOwner()); owner && owner != target) {
        owner->MoveKid(this, target);
        hostTrace_ = target;
    }
    if (dataIndex_ == kNoDataIndex) {
        PVvalT index;
        if (target->Get("DataIndexFromGraph", index, PVvalT::InitPoint(position_)) && isInteger(index))
            SetDataIndex(index.AsInt());
    }
    return 1;
}

int PVtraceMarkerC::DeleteCommand(const PVvalT& arg, PVvalT* aux, bool container) {
    // A deletion that comes back here while it runs (the readout box tells its marker) is refused.
    if (deletionGuard_) return 0;
    deletionGuard_ = 1;
    MarkForRedraw(GetBbox(), 0, MarkRedrawE);
    XactionIDC outer;
    if (!kidLevelDeletion_) {
        // The equations go with the marker; their names and texts come back with Undelete.
        if (savedExpressions_.empty() || primaryExpression_) {
            savedExpressions_.clear();
            SaveAndRemoveExpressions();
        }
        ClearSweepExpressions();
        auto* box = dynamic_cast<PVviewBoxC*>(readoutViewBox_);
        PVbaseC* boxOwner = box ? box->GetOwner() : nullptr;
        if (box && boxOwner && readoutHandle_ && !box->IsDeleted()) {
            PVvalT record;
            CallContextT* call = arg.GetContext();
            const int32_t flags = call ? call->flags : 0;
            if (call && container) call->flags |= kContextKidDeletion;
            boxOwner->SetIter("Delete", PVvalT::InitInt(1), *readoutHandle_, arg, &record);
            if (call) call->flags = flags;
            if (const XactionIDC* x = record.XactionPtr(); x && !x->IsEmpty()) outer.Records().push_back(*x);
        }
    }
    deletionGuard_ = 0;
    // The marker itself is flagged by its owner's kid deletion, which asked for this.
    if (aux && !outer.IsEmpty()) aux->SetXaction(outer);
    return 1;
}

int PVtraceMarkerC::RestoreExpressions() {
    PVdssObjC* dss = Datasets();
    auto clearDeleted = [this]() {
        SetFlagBits(FlagDeletedE, false);
        if (readoutViewBox_) {
            readoutViewBox_->SetFlagBits(FlagDeletedE, false);
        }
    };
    if (primaryExpression_ || savedExpressions_.size() < 8) {
        savedExpressions_.clear();
        clearDeleted();
        return 1;
    }
    // Every saved name must still be free, or nothing comes back: the marker stays deleted and keeps what it
    // saved for a later try, and the user hears which name is taken.
    for (size_t i = 0; i + 1 < savedExpressions_.size(); i += 2) {
        const StringC& name = savedExpressions_[i];
        if (name.IsEmpty() || !dss) continue;
        if (dss->FindExpression(name)) {
            std::fprintf(stderr, "ERROR: Marker expression already defined. Unable to restore marker\n");
            SetFlagBits(FlagDeletedE, true);
            if (readoutViewBox_) readoutViewBox_->SetFlagBits(FlagDeletedE, true);
            tellUser("Marker " + savedExpressions_[0].str() + " not restored: another equation took the name \"" +
                     name.str() + "\" meanwhile; free that name, then redo and undo the deletion.");
            return 0;
        }
    }
    clearDeleted();
    PVexpressC** slots[] = {&markerExpression_, &primaryExpression_, &deltaExpression_, &auxiliaryExpression_};
    for (size_t k = 0; k < 4; ++k) {
        const StringC& name = savedExpressions_[2 * k];
        const StringC& text = savedExpressions_[2 * k + 1];
        if (name.IsEmpty() || text.IsEmpty() || !dss) continue;
        *slots[k] = RegisterExpression(dss, name, text, k == 0 ? 1 : 0);
    }
    savedExpressions_.clear();
    if (markerExpression_) markerExpression_->Refresh();
    if (OwnerTrace()) RefreshMarker();
    return 1;
}

int PVtraceMarkerC::DrawReadoutCommand(PVviewC* view) {
    // Deleting a kid through its marker draws nothing.
    if (kidLevelDeletion_) return 1;
    DrawReadout(view);
    return 1;
}

void PVtraceMarkerC::TellUser(const std::string& text) {
    tellUser(text);
}
