// The trace's property and command setter, its undelete and its expression-update notice.
#include "model/pvs_expression_manager_hook.h"
#include "trace/PVtraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/PVeventC.h"
#include "model/PVheldObjectsT.h"
#include "model/PVnameTableT.h"
#include "model/XactionIDC.h"
#include "plot/PVaxisC.h"
#include "system/PVsysC.h"
#include "trace/PVaxisLabelTextC.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Names the properties and commands that PVtraceC::Set deals with itself. None doubles as the
// lookup's answer for a name that has no row in kSetNames, and it sends the call on to
// GraphObjC::Set.
enum class SetE {
    None,
    Activate,
    Add,
    CheckForImplicitFunction,
    ContainerDelete,
    ContainerUndelete,
    Color,
    Delete,
    DeleteContents,
    DpyData,
    DependentAxisLabel,
    Deactivate,
    DisplayOrderChanged,
    ExpressionEvaluate,
    ExprChanged,
    EventIn,
    Expression,
    HistoryDepth,
    InitPlot,
    IndependentAxisLabel,
    Invisible,
    InvisibleKids,
    IsAutoPlotObject,
    IsAllContainedAutoPlotObjects,
    MkrIndicatorMoved,
    MoveMarkerToIndVal,
    Name,
    NeedsInitializeString,
    RestoreMarkerExpressions,
    SelectableKids,
    TraceType,
    TuneStateName,
    TuneComment,
    Undelete,
    UIIndex,
    XaxisName,
    YaxisName,
};

// Ties the text of a name to its case in SetByName. A new property needs an enumerator, a row here
// and a case there; without the row the lookup yields None and the case is never reached.
const PVnameTableT<SetE> kSetNames = {
    {"Activate", SetE::Activate},
    {"Add", SetE::Add},
    {"CheckForImplicitFunction", SetE::CheckForImplicitFunction},
    {"ContainerDelete", SetE::ContainerDelete},
    {"ContainerUndelete", SetE::ContainerUndelete},
    {"Color", SetE::Color},
    {"Delete", SetE::Delete},
    {"DeleteContents", SetE::DeleteContents},
    {"DpyData", SetE::DpyData},
    {"DependentAxisLabel", SetE::DependentAxisLabel},
    {"Deactivate", SetE::Deactivate},
    {"DisplayOrderChanged", SetE::DisplayOrderChanged},
    {"ExpressionEvaluate", SetE::ExpressionEvaluate},
    {"ExprChanged", SetE::ExprChanged},
    {"EventIn", SetE::EventIn},
    {"Expression", SetE::Expression},
    {"HistoryDepth", SetE::HistoryDepth},
    {"InitPlot", SetE::InitPlot},
    {"IndependentAxisLabel", SetE::IndependentAxisLabel},
    {"Invisible", SetE::Invisible},
    {"InvisibleKids", SetE::InvisibleKids},
    {"IsAutoPlotObject", SetE::IsAutoPlotObject},
    {"IsAllContainedAutoPlotObjects", SetE::IsAllContainedAutoPlotObjects},
    {"MkrIndicatorMoved", SetE::MkrIndicatorMoved},
    {"MoveMarkerToIndVal", SetE::MoveMarkerToIndVal},
    {"Name", SetE::Name},
    {"NeedsInitializeString", SetE::NeedsInitializeString},
    {"RestoreMarkerExpressions", SetE::RestoreMarkerExpressions},
    {"SelectableKids", SetE::SelectableKids},
    {"TraceType", SetE::TraceType},
    {"TuneStateName", SetE::TuneStateName},
    {"TuneComment", SetE::TuneComment},
    {"Undelete", SetE::Undelete},
    {"UIIndex", SetE::UIIndex},
    {"XaxisName", SetE::XaxisName},
    {"YaxisName", SetE::YaxisName},
};

// Appends a kid's undo record to a compound record, with its flag words.
bool appendRecord(XactionIDC& compound, const PVvalT& answer, bool needScript) {
    // An answer without a record, or with an empty one, adds nothing and leaves the flag words
    // alone.
    const XactionIDC* x = answer.XactionPtr();
    if (!x || x->IsEmpty()) return false;
    // With needScript set, a record is dropped when both its scripts are empty; one script, undo
    // or redo, is enough to keep it.
    if (needScript && x->UndoScript().AsString().IsEmpty() && x->RedoScript().AsString().IsEmpty()) return false;
    compound.Records().push_back(*x);
    // The flag words are merged by OR, so the compound keeps its own bits and gains the kid's: 1
    // joined with 4 gives 5.
    compound.SetFlags(compound.Flags() | x->Flags());
    compound.SetRedoFlags(compound.RedoFlags() | x->RedoFlags());
    return true;
}

// Starts the record that a delete fills with its kids' records. The flag words are set before any
// kid is added, so a trace without kids still hands back 1 for undo and 2 for redo.
XactionIDC compoundRecord() {
    XactionIDC x;
    x.SetFlags(1);
    x.SetRedoFlags(2);
    return x;
}

} // namespace

// Runs both refreshes before the name is looked up, and again for nested calls such as the
// Set("Expression") made by Undelete. The handled flag, not the answer, decides whether
// GraphObjC::Set is asked: a 0 from a handled name is final.
int PVtraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    pvs_refresh_expression_manager(true);
    pvs_refresh_equation_hierarchy(true);
    bool handled = false;
    const int answer = SetByName(name, value, arg, aux, handled);
    return handled ? answer : GraphObjC::Set(name, value, arg, aux);
}

// Dispatches on the name and starts from handled = true, so a case that returns directly has
// settled the call. It is cleared for an unknown name and at the end of Invisible, where the base
// class must still act.
int PVtraceC::SetByName(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux,
                        bool& handled) {
    handled = true;
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::Activate:
        return SetActivation(true, value);
    case SetE::Add:
        if (PVbaseC* object = value.GetGo()) AddKid(object);
        return 1;
    case SetE::CheckForImplicitFunction:
        return SetCheckForImplicitFunction();
    case SetE::ContainerDelete:
        return SetContainerDelete(aux);
    case SetE::ContainerUndelete:
        // A trace that carries the deleted mark itself stays deleted when its container comes
        // back. The test has to come before Undelete, which clears that mark first.
        return IsDeleted() ? 0 : Undelete(arg);
    case SetE::Color:
        return SetColorProperty(value, arg, aux);
    case SetE::Delete:
        return SetDelete(arg, aux);
    case SetE::DeleteContents:
        return SetDeleteContents(arg);
    case SetE::DpyData:
        displayData_ = value.AsString();
        return 1;
    case SetE::DependentAxisLabel:
        // Kind 1 is the label of the dependent axis, kind 2 that of the independent one. A trace
        // without the label still answers 1.
        if (PVbaseC* label = AxisLabelKid(1)) label->Set("String", PVvalT::InitString(value.AsString()));
        return 1;
    case SetE::Deactivate:
        return SetActivation(false, value);
    case SetE::DisplayOrderChanged:
        PlotDataChanged(1);
        return 1;
    case SetE::ExpressionEvaluate:
        return SetExpressionEvaluate(value);
    case SetE::ExprChanged: {
        // One marker named by the value, else every marker, placed again on its expression's point.
        PVtraceMarkerC* one = nullptr;
        // The pointer is read as a PVbaseC before its kind is checked, so the caller must have
        // stored it as exactly that type. If the object turns out to be no trace marker, one stays
        // null and all the markers are placed again.
        if (value.Type() == PVvoidPtrE) one = pvs_kind_cast<PVtraceMarkerC>(static_cast<PVbaseC*>(value.GetPointer()));
        else if (value.Type() == PVgoE) one = pvs_kind_cast<PVtraceMarkerC>(value.GetGo());
        // A single marker still waiting for the load is left where it is, and the call counts as
        // done.
        if (one && WaitsForLoad(*one)) return 1;
        if (one) ReplaceMarker(*one);
        else
            for (PVbaseC* kid : LiveKidsOfType(kGoTypeMarker))
                if (auto* m = pvs_kind_cast<PVtraceMarkerC>(kid)) ReplaceMarker(*m);
        return 1;
    }
    case SetE::EventIn:
        return SetEventIn(value);
    case SetE::Expression:
        return SetExpression(value.AsString());
    case SetE::HistoryDepth:
        return SetHistoryDepth(value, aux);
    case SetE::InitPlot:
        return InitPlot(arg, aux);
    case SetE::IndependentAxisLabel:
        if (PVbaseC* label = AxisLabelKid(2)) label->Set("String", PVvalT::InitString(value.AsString()));
        return 1;
    case SetE::Invisible: {
        PVbaseC* app = GetApplicationOwner();
        // When the owning plot is itself a member of a stacked plot, the plot takes the whole
        // request and neither the trace nor its kids are touched here.
        if (plot_ && app == plot_ && plot_->OwnerLink() && plot_->OwnerLink()->GoTypeId() == kGoTypeStackedPlot)
            return plot_->Set(name, value, arg, aux);
        for (PVbaseC* kid : LiveKids())
            kid->Set(name, value, arg, aux);
        // The kids have been told by now; clearing handled lets GraphObjC::Set apply the same
        // value to the trace itself.
        handled = false;
        return 0;
    }
    case SetE::InvisibleKids:
        return SetKidLabel(0, "Invisible", value, arg, aux);
    case SetE::SelectableKids:
        return SetKidLabel(0, "Selectable", value, arg, aux);
    case SetE::IsAutoPlotObject:
        SetFlagBits(kFlagAutoPlotE, value.AsInt() != 0);
        return 1;
    case SetE::IsAllContainedAutoPlotObjects:
        // The trace marks itself through its own IsAutoPlotObject case, then passes the
        // container-wide name on to its markers.
        Set("IsAutoPlotObject", value);
        SetOnKids(kGoTypeMarker, -2, name, value, PVvalT::Null());
        return 1;
    case SetE::RestoreMarkerExpressions:
        return RestoreMarkerExpressions(value);
    case SetE::MkrIndicatorMoved:
    case SetE::MoveMarkerToIndVal:
        return MarkerMoveValue(name, value);
    case SetE::Name:
        displayName_ = value.AsString();
        return 1;
    case SetE::NeedsInitializeString:
        return 1;
    case SetE::TraceType: {
        const int32_t t = value.AsInt();
        // Setting the type it already has keeps the computed data; a real change discards it,
        // since it was made for the former type.
        if (t != traceType_) {
            traceType_ = t;
            DeleteOldData();
        }
        return 1;
    }
    case SetE::TuneStateName:
        tuneStateName_ = value.AsString();
        return 1;
    case SetE::TuneComment:
        tuneComment_ = value.AsString();
        return 1;
    case SetE::Undelete: {
        const int answer = Undelete(arg);
        // Undelete answers 1 when it has rebuilt the expression, and just then is the plot told
        // that its data changed.
        if (answer == 1) PlotDataChanged(1);
        return answer;
    }
    case SetE::UIIndex:
        uiIndex_ = value.AsInt();
        return 1;
    case SetE::XaxisName:
        return SetAxisName(xAxisName_, value);
    case SetE::YaxisName:
        return SetAxisName(yAxisName_, value);
    case SetE::None:
        break;
    }
    handled = false;
    return 0;
}

// Switches the trace, its expression and its markers together. Deactivating twice stops at the
// first line, while activating again runs through in full, which gives the expression another
// chance to activate.
int PVtraceC::SetActivation(bool activate, const PVvalT& value) {
    if (!activate && IsDeactivatedGo()) return 1;
    SetDeactivated(activate ? 0 : 1);
    if (expression_) activate ? (void)expression_->Activate() : expression_->Deactivate();
    SetOnKids(kGoTypeMarker, kGoTypeTraceMarker, activate ? "Activate" : "Deactivate", value, PVvalT::Null());
    return 1;
}

// Wraps the present equation in the implicit function, if there is one: text "v(1)" with function
// "db" becomes "db(v(1))". Going through Set brings the stored text and the display name along.
int PVtraceC::SetCheckForImplicitFunction() {
    if (IsDeactivatedGo() || GlobalDefault("SysOperation").AsInt() == 6 || !expression_) return 1;
    const StringC function = GetImplicitFunctionName();
    if (!function.IsEmpty()) Set("Expression", PVvalT::InitString(function + "(" + expression_->Text() + ")"));
    return 1;
}

int PVtraceC::SetColorProperty(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // Set before the base class is asked, so it holds whatever that call answers.
    colourLocked_ = 1;
    const int answer = GraphObjC::Set("Color", value, arg, aux);
    // Axes that colour their labels by their traces lay them out again.
    for (const StringC* name : {&xAxisName_, &yAxisName_})
        if (PVaxisC* axis = PlotAxis(*name)) {
            axis->LayoutTicks();
            axis->BuildLabels();
        }
    // The plot is set up again after the axes are done; its result is dropped because the caller
    // wants the answer of the colour change.
    InitPlot(arg, aux);
    return answer;
}

// Changes the text inside an existing expression, so pointers to that object stay good, and
// creates one if the trace has none. Empty text is refused with 0 and changes nothing.
int PVtraceC::SetExpression(const StringC& text) {
    if (text.IsEmpty()) return 0;
    if (expression_) {
        if (expression_->Text() != text) expression_->SetExpressionText(text);
    } else {
        PVdssObjC* dss = DatasetObject();
        // The dataset makes the name unique among its expressions. Without a dataset the plain
        // name serves and the expression is registered nowhere.
        const StringC name = dss ? dss->MakeUniqueExpressionName("TraceSetInvisibleExpression")
                                 : StringC("TraceSetInvisibleExpression");
        expression_ = new PVexpressC(dss ? dss->GetLink() : nullptr, name, text, 0);
        if (dss) dss->AddExpression(expression_);
    }
    // Read back from the expression instead of copied from the argument, so the field matches what
    // the expression really holds.
    expressionText_ = expression_->Text();
    displayName_ = ExpressionDisplayText();
    return 1;
}

// Needs a non-null expression_, which SetExpressionEvaluate checks. It refreshes before
// activating, puts an expression that fails back to deactivated, and renews the display name in
// both cases.
bool PVtraceC::Reevaluate() {
    expression_->Refresh();
    const bool valid = expression_->Activate() != 0;
    if (!valid) expression_->Deactivate();
    displayName_ = ExpressionDisplayText();
    return valid;
}

int PVtraceC::SetExpressionEvaluate(const PVvalT& value) {
    if (!expression_) return 0;
    int changed = 0;
    // Reevaluate stands last in the condition because it has side effects: it runs just for a
    // deactivated expression on an active trace that has made no points.
    if (expression_->IsDeactivated() && !IsDeactivatedGo() && !pointsMade_ && Reevaluate()) changed = 1;
    if (traceFlags_ & kMemoryTraceE) Reevaluate();
    for (PVbaseC* kid : LiveKidsOfType(kGoTypeMarker, kGoTypeTraceMarker))
        if (kid->Set("ExpressionEvaluate", value) == 1) changed = 1;
    // A trace still without points answers 1 even if nothing else changed.
    if (!pointsMade_) changed = 1;
    return changed;
}

int PVtraceC::SetEventIn(const PVvalT& value) {
    // The event is a copy delivered to this subscriber; answering 1 takes it over, answering 0 leaves
    // it with the deliverer, which frees it.
    PVeventC* event = value.Type() == PVvoidPtrE ? static_cast<PVeventC*>(value.GetPointer())
                                                 : dynamic_cast<PVeventC*>(value.GetGo());
    // This test must precede the unique_ptr: an event turned down here still belongs to the
    // deliverer and would otherwise be freed twice.
    if (!event || event->Kind() != 4) return 0;
    std::unique_ptr<PVeventC> owned(event);
    char* end = nullptr;
    // The event's data is a decimal number in text form; "12" drops the cache of view 12.
    const long id = std::strtol(owned->Data().c_str(), &end, 10);
    DropViewCache(int32_t(id));
    return 1;
}

int PVtraceC::SetHistoryDepth(const PVvalT& value, PVvalT* aux) {
    if (!expression_) return 0;
    const int32_t old = expression_->HistoryDepth();
    const int32_t system = PVsysC::Root() ? PVsysC::Root()->HistoryDepth() : 0;
    // The depth in force is the larger of the trace's own and the system's. With old 5 and system
    // 10, a new depth of 7 is below 10, so history is trimmed and old data dropped, although 7 is
    // more than 5.
    const int32_t keep = std::max(old, system);
    const int32_t depth = value.AsInt();
    expression_->SetHistoryDepth(depth);
    if (depth < keep) {
        expression_->TrimHistory();
        DeleteOldData();
        PVbaseC* target = OwnerLink();
        // A trace in a stacked member has the whole stack set up again, not just its direct owner.
        if (plot_ && plot_->OwnerLink() && plot_->OwnerLink()->GoTypeId() == kGoTypeStackedPlot)
            target = plot_->OwnerLink();
        if (target) target->Set("InitPlot", PVvalT::InitInt(2));
    }
    // Compared with the trace's own old depth, not with keep: going from 0 to 4 under a system
    // depth of 0 trims nothing but turns the indicator on.
    if (depth != old && plot_) {
        plot_->Set("HistoryModeIndicator", PVvalT::InitInt(depth ? 1 : 0), PVvalT::Null(), aux);
        PlotDataChanged(2);
    }
    return 1;
}

// Deletes the trace's contents along with its container and gathers the kids' undo records. The
// expression is released first, and a trace without one answers 0, leaving its kids and aux
// untouched.
int PVtraceC::SetContainerDelete(PVvalT* aux) {
    if (!expression_) return 0;
    ReleaseExpression();
    XactionIDC compound = compoundRecord();
    // Held, and passed over once gone: deleting one marker may take another with it.
    const PVheldObjectsT<PVbaseC> held(LiveKids());
    for (PVbaseC* kid : held.Objects()) {
        // The live list is fetched afresh on each turn, because the previous kid's deletion may
        // have changed it.
        if (!PVheldObjectsT<PVbaseC>::In(LiveKids(), kid)) continue;
        PVvalT scratch;
        kid->Set("ContainerDelete", PVvalT::Null(), PVvalT::Null(), &scratch);
        appendRecord(compound, scratch, false);
    }
    if (aux) aux->SetXaction(compound);
    return 1;
}

int PVtraceC::SetDelete(const PVvalT& arg, PVvalT* aux) {
    if (!expression_) return 0;
    const bool tune = traceFlags_ & kDimmedE;
    PVbaseC* stack = plot_ ? plot_->OwnerLink() : nullptr;
    if (!tune && stack && stack->GoTypeId() == kGoTypeStackedPlot) {
        // Deleting the only trace of a stacked member deletes the member.
        if (traceFlags_ & kMemoryTraceE) return 1;
        // Memory traces go before the member itself, while the plot is still there to remove them
        // by this trace's Uid.
        if (memoryTraceCount_ > 0) plot_->Set("DeleteMemoryTracesOf", PVvalT::InitInt(Uid()), arg);
        return plot_->Set("Delete", PVvalT::Null(), arg, aux);
    }
    RedrawOwnBox();
    ReleaseExpression();
    // The mark is up just while the plot handles the change, so that it sees this trace as
    // deleted, and comes down again right after.
    SetFlagBits(FlagDeletedE, true);
    PlotDataChanged(1);
    SetFlagBits(FlagDeletedE, false);
    PVvalT memoryRecord;
    if (memoryTraceCount_ > 0 && plot_)
        plot_->Set("DeleteMemoryTracesOf", PVvalT::InitInt(Uid()), arg, &memoryRecord);
    else if (traceFlags_ & kMemoryTraceE)
        SetFlagBits(kStatusMemoryTraceDeletedE, true);
    if (hasTuneTraces_ && plot_) plot_->Set("DeleteTuneTracesOf", PVvalT::InitInt(Uid()), arg);
    XactionIDC compound = compoundRecord();
    const PVheldObjectsT<PVbaseC> held(LiveKids());
    for (PVbaseC* kid : held.Objects()) {
        if (!PVheldObjectsT<PVbaseC>::In(LiveKids(), kid)) continue;
        PVvalT scratch;
        kid->Set("ContainerDelete", PVvalT::Null(), PVvalT::Null(), &scratch);
        // The memory-trace record goes in once, after the first kid record, not once per kid.
        if (appendRecord(compound, scratch, true) && compound.Records().size() == 1)
            appendRecord(compound, memoryRecord, false);
    }
    if (aux) aux->SetXaction(compound);
    return 1;
}

int PVtraceC::SetDeleteContents(const PVvalT& arg) {
    for (PVbaseC* kid : LiveKidsOfType(kGoTypeMarker, kGoTypeTraceMarker)) {
        PVvalT scratch;
        kid->Set("Delete", PVvalT::Null(), arg, &scratch);
    }
    ReleaseExpression();
    DeleteOldData();
    // Here the mark stays set, so a later ContainerUndelete answers 0 and leaves the trace
    // deleted; Undelete clears it.
    SetFlagBits(FlagDeletedE, true);
    return 1;
}

int PVtraceC::SetAxisName(StringC& field, const PVvalT& value) {
    const StringC name = value.AsString();
    // An unchanged name costs nothing; otherwise the data drawn against the former axis is dropped
    // before the plot is told.
    if (name == field) return 1;
    field = name;
    DeleteOldData();
    PlotDataChanged(1);
    return 1;
}

PVbaseC* PVtraceC::AxisLabelKid(int32_t kind) const {
    // By the label's own kind, not its place among the kids: a pasted or re-made trace may hold its
    // labels in the other order, or only one of them.
    for (PVbaseC* kid : LiveKidsOfType(kGoTypeAxisLabel))
        if (auto* label = dynamic_cast<PVaxisLabelTextC*>(kid); label && label->Kind() == kind) return label;
    return nullptr;
}

int PVtraceC::SetKidLabel(int32_t, const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const StringC axis = arg.AsString();
    // The argument carries the axis name. The y axis is compared first, so if both axes share a
    // name the dependent label gets the value. A name that matches neither answers 0.
    const int32_t kind = axis == yAxisName_ ? 1 : axis == xAxisName_ ? 2 : 0;
    if (!kind) return 0;
    if (PVbaseC* label = AxisLabelKid(kind)) label->Set(name, value, arg, aux);
    return 1;
}

// Brings back the expression, then the kids, then evaluates. The answer tells whether an
// expression was rebuilt; with 0 the kids are still restored.
int PVtraceC::Undelete(const PVvalT& arg) {
    SetFlagBits(FlagDeletedE, false);
    int answer = 0;
    if (!expression_ && !savedExpressionText_.IsEmpty()) {
        const bool tune = traceFlags_ & kDimmedE;
        // A dimmed trace gets its expression back just when OptimizationTuneMode is non-zero.
        if (!tune || GlobalDefault("OptimizationTuneMode").AsInt() != 0) {
            Set("Expression", PVvalT::InitString(savedExpressionText_));
            if (expression_ && !savedExpressionName_.IsEmpty()) {
                // Set("Expression") has given the new object a freshly made name, so the saved one
                // is put back for whatever refers to the expression by name.
                expression_->SetName(savedExpressionName_);
                expressionName_ = savedExpressionName_;
            }
            answer = expression_ ? 1 : 0;
        }
    }
    RedrawOwnBox();
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (PVbaseC* kid = slot->GetTarget()) kid->Set("ContainerUndelete", PVvalT::Null(), arg);
    // Comes after the kids are restored, so that the evaluation reaches the returned markers too.
    Set("ExpressionEvaluate", PVvalT::InitInt(1));
    return answer;
}

// Compares the pointer with the trace's own expression by identity. On a match the data is dropped
// whatever the history depth; otherwise all the live markers are asked, without stopping at the
// first that answers.
int PVtraceC::UpdateExpression(const PVvalT& arg) {
    auto* e = static_cast<PVexpressC*>(arg.GetPointer());
    if (e && e == expression_) {
        if (expression_->HistoryDepth() > 0) Set("ExpressionEvaluate", PVvalT::InitInt(1));
        DeleteOldData();
        return 1;
    }
    int answer = 0;
    for (PVbaseC* kid : LiveKidsOfType(kGoTypeMarker))
        if (auto* g = pvs_kind_cast<PVgocC>(kid); g && g->UpdateExpression(arg)) answer = 1;
    return answer;
}
