// The plot base's commands: names whose Set acts on the plot and its kids (activation, fonts, visibility,
// deletion and restoration, clearing contents and memory traces, initialisation, moving, erasing,
// scrolling and the undo hooks), and the dispatch of Set between values, commands and the paged object.
#include "plot/LcsC.h"
#include "model/pvs_expression_manager_hook.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/PVheldObjectsT.h"
#include "model/PVnameTableT.h"
#include "model/PVslotC.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotTraceI.h"
#include "system/PVctxEntryT.h"
#include "system/PVctxListT.h"
#include "view/PVviewC.h"

#include <type_traits>
#include <vector>

namespace {

// What a command name stands for once looked up. Names that share their handling share one value
// (both font size steps, the six scrolls, both line marker names); their cases use the name again
// to tell them apart. None is the answer for a name that is not in the table.
enum class CmdE {
    None,
    Activate,
    Deactivate,
    ToggleActivationState,
    AllFonts,
    FontSize,
    FontSizeStep,
    AutoscaleOnOff,
    Invisible,
    InvisibleKids,
    IsAllContainedAutoPlotObjects,
    LegendIndentableOnOff,
    NeedsInitializeString,
    Selectable,
    SelectableKids,
    Delete,
    ContainerDelete,
    Undelete,
    ContainerUndelete,
    DeleteContents,
    DeleteAllMemoryTraces,
    InitPlot,
    MovePlot,
    ErasePlot,
    Scroll,
    PreUndoRedo,
    PostUndoRedo,
    PlotLogoHide,
    LineMarker,
    AddTrace,
    AddAxis,
    DeleteMemoryTracesOf,
    DeleteTuneTracesOf,
    DataScrollStep,
};

// SetValue sees a name before this table does, so an entry here takes effect only if SetValue
// leaves that name unhandled. A name in neither place goes on to PVpagedGoC::Set.
const PVnameTableT<CmdE> kCommands = {
    {"Activate", CmdE::Activate},
    {"Deactivate", CmdE::Deactivate},
    {"ToggleActivationState", CmdE::ToggleActivationState},
    {"AllFonts", CmdE::AllFonts},
    {"FontSize", CmdE::FontSize},
    {"FontSizeLarger", CmdE::FontSizeStep},
    {"FontSizeSmaller", CmdE::FontSizeStep},
    {"AutoscaleOnOff", CmdE::AutoscaleOnOff},
    {"Invisible", CmdE::Invisible},
    {"InvisibleKids", CmdE::InvisibleKids},
    {"IsAllContainedAutoPlotObjects", CmdE::IsAllContainedAutoPlotObjects},
    {"LegendIndentableOnOff", CmdE::LegendIndentableOnOff},
    {"NeedsInitializeString", CmdE::NeedsInitializeString},
    {"Selectable", CmdE::Selectable},
    {"SelectableKids", CmdE::SelectableKids},
    {"Delete", CmdE::Delete},
    {"ContainerDelete", CmdE::ContainerDelete},
    {"Undelete", CmdE::Undelete},
    {"ContainerUndelete", CmdE::ContainerUndelete},
    {"DeleteContents", CmdE::DeleteContents},
    {"DeleteAllMemoryTraces", CmdE::DeleteAllMemoryTraces},
    {"InitPlot", CmdE::InitPlot},
    {"MovePlot", CmdE::MovePlot},
    {"ErasePlot", CmdE::ErasePlot},
    {"ScrollLeft", CmdE::Scroll},
    {"ScrollLeftPage", CmdE::Scroll},
    {"ScrollLeftToEnd", CmdE::Scroll},
    {"ScrollRight", CmdE::Scroll},
    {"ScrollRightPage", CmdE::Scroll},
    {"ScrollRightToEnd", CmdE::Scroll},
    {"PreUndoRedo", CmdE::PreUndoRedo},
    {"PostUndoRedo", CmdE::PostUndoRedo},
    {"PlotLogoHide", CmdE::PlotLogoHide},
    {"LineMarker", CmdE::LineMarker},
    {"LineMarkerNew", CmdE::LineMarker},
    {"AddTrace", CmdE::AddTrace},
    {"AddAxis", CmdE::AddAxis},
    // A deleted source trace takes its memory and tune traces along.
    {"DeleteMemoryTracesOf", CmdE::DeleteMemoryTracesOf},
    {"DeleteTuneTracesOf", CmdE::DeleteTuneTracesOf},
    {"DataScrollStep", CmdE::DataScrollStep},
};

// The scroll commands: which test and which move every x axis gets.
struct ScrollT {
    // Asked first; the axis is moved only when this answers true.
    bool (PVaxisC::*test)();
    int (PVaxisC::*move)();
};

// Each name that kCommands maps to CmdE::Scroll needs a row here: the lookup falls back to a pair
// of null member pointers, which the Scroll case would call without a check. Left goes with the
// axis's down direction and right with up.
const PVnameTableT<ScrollT> kScrolls = {
    {"ScrollLeft", {&PVaxisC::CanScrollDown, &PVaxisC::ScrollStepDown}},
    {"ScrollLeftPage", {&PVaxisC::CanScrollDown, &PVaxisC::ScrollPageDown}},
    {"ScrollLeftToEnd", {&PVaxisC::CanScrollDown, &PVaxisC::ScrollToStart}},
    {"ScrollRight", {&PVaxisC::CanScrollUp, &PVaxisC::ScrollStepUp}},
    {"ScrollRightPage", {&PVaxisC::CanScrollUp, &PVaxisC::ScrollPageUp}},
    {"ScrollRightToEnd", {&PVaxisC::CanScrollUp, &PVaxisC::ScrollToEnd}},
};

constexpr int32_t kSysOperationFileOpen = 6;
// State bit kept in step with SetDeactivated: Deactivate sets both, Activate clears both.
constexpr uint32_t kDeactivatedLook = 0x10;
constexpr int32_t kPlainMoveHandle = 100000001;

// One hook shared by all plots. It stays null until installed, and refreshDialogs then does
// nothing.
LcsC::DialogRefreshT gDialogRefresh = nullptr;

void refreshDialogs() {
    if (gDialogRefresh) gDialogRefresh(1);
}

// Kids told one after another, each held until all are told: telling one may remove another.
template <class Kids> void sendAll(const Kids& kids, const StringC& name, const PVvalT& value, const PVvalT& arg,
                                   PVvalT* aux) {
    // The element type is worked out from the container, so one template serves lists of traces,
    // axes and markers alike.
    const PVheldObjectsT<std::remove_pointer_t<typename Kids::value_type>> held(kids);
    // The loop runs over the held list and not over the plot's own, so a kid that changes the
    // plot's lists does not disturb it. The kids' answers are dropped; a command that needs them
    // loops by itself.
    for (auto* kid : held.Objects())
        kid->Set(name, value, arg, aux);
}

// Deleted objects stay in the plot's lists with their deleted bit set, so commands meant for
// present kids filter through here. The order is kept.
std::vector<GraphObjC*> live(const std::vector<GraphObjC*>& kids) {
    std::vector<GraphObjC*> out;
    for (GraphObjC* kid : kids)
        if (!kid->IsDeleted()) out.push_back(kid);
    return out;
}

} // namespace

// A later call replaces the earlier hook, and null turns the refresh off.
void LcsC::InstallDialogRefresh(DialogRefreshT refresh) {
    gDialogRefresh = refresh;
}

// Returns a snapshot of the targets of the live slots, empty when the plot has no kid list. The
// pointers are not held, so a caller that may delete kids has to hold them itself, as
// DeleteContents does.
std::vector<PVbaseC*> LcsC::OwnKids() const {
    std::vector<PVbaseC*> out;
    if (Kids())
        for (const auto& slot : *Kids())
            if (slot->IsLive()) out.push_back(slot->GetTarget());
    return out;
}

// Tries the two redraw names, then SetValue, then SetCommand, and last the paged base. The redraw
// names return before the expression manager and equation hierarchy are refreshed; any other name
// pays for both refreshes first.
int LcsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "CheckForRedraw") {
        // A change on the inner page (a trace, mask or marker moved or erased) reaches the window only
        // through the page the plot lies on: the plot is marked there and drawn again with the window.
        const PVvalListT* list = value.GetValList();
        // The first list element gives the flags: a list starting with 4 marks with 4, while an
        // empty list or a value that is no list marks with MarkRedrawE.
        const int32_t flags = list && list->Count() > 0 ? (*list)[0].AsInt() : MarkRedrawE;
        // The total box also takes in view boxes and the logo, which may reach beyond the plot's
        // own box. Without an owner page nothing is marked, yet the answer is still 1.
        if (PVgocC* owner = OwnerGoc()) owner->MarkForRedraw(GetTotalBbox(), 0, flags);
        return 1;
    }
    // The inner page's flush: the page the plot lies on is flushed, which draws the windows again.
    if (name == "DrawRedraw") {
        if (PVgocC* owner = OwnerGoc()) owner->FlushRedraw(0, 0);
        return 1;
    }
    pvs_refresh_expression_manager(true);
    pvs_refresh_equation_hierarchy(true);
    bool handled = false;
    int answer = SetValue(name, value, handled);
    // The handled flag decides here, not the answer: a command that refuses its input with 0 is
    // not passed on to the base.
    if (handled) return answer;
    answer = SetCommand(name, value, arg, aux, handled);
    if (handled) return answer;
    return PVpagedGoC::Set(name, value, arg, aux);
}

// Looks the name up and runs its case. The handled flag is true from the moment the name is found,
// whatever the case answers. Cases that call SetValue lend it the same flag and must set it to
// true again afterwards, or Set would send the command on to the base as well.
int LcsC::SetCommand(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux, bool& handled) {
    const CmdE what = kCommands.Find(name, CmdE::None);
    handled = what != CmdE::None;
    const PVvalT null;
    std::vector<GraphObjC*> axes;
    // Copied into a list of the base type so that axes go through sendAll like traces and markers.
    for (PVaxisC* axis : Axes())
        axes.push_back(axis);
    switch (what) {
    case CmdE::None:
        return 0;
    case CmdE::Activate:
    case CmdE::Deactivate: {
        const bool on = what == CmdE::Activate;
        // The plot's own kids get only the name with null values, while traces and line markers
        // get the caller's value and argument.
        for (PVbaseC* kid : OwnKids())
            kid->Set(name, null, null, nullptr);
        sendAll(live(Traces()), name, value, arg, nullptr);
        sendAll(InnerKids(kGoTypeLineMarker), name, value, arg, aux);
        SetDeactivated(on ? 0 : 1);
        if (on)
            ClearStateFlags(kDeactivatedLook);
        else
            SetStateFlags(kDeactivatedLook);
        SetDataChanged(2);
        if (!on) refreshDialogs();
        return 1;
    }
    case CmdE::ToggleActivationState:
        // Goes back through Set under the definite name, so the state is read once, here, and the
        // whole Activate or Deactivate case runs.
        return Set(IsDeactivatedGo() ? "Activate" : "Deactivate", value, arg, aux);
    case CmdE::AllFonts:
        SetValue("TitleFont", value, handled);
        // Axes and legends get the plain "Font" name; traces and line markers get AllFonts itself.
        sendAll(axes, "Font", value, arg, nullptr);
        sendAll(live(Traces()), name, value, arg, nullptr);
        sendAll(InnerKids(kGoTypeLineMarker), name, value, arg, nullptr);
        sendAll(InnerKids(kGoTypeLegend), "Font", value, arg, nullptr);
        // SetValue wrote its own verdict on "TitleFont" into the flag; the command itself counts
        // as handled either way.
        handled = true;
        SetDataChanged(2);
        return 1;
    case CmdE::FontSize:
    case CmdE::FontSizeStep:
        // An absolute size goes to the title as a plot value. A step has no such value, so the
        // title object, created if need be, gets the command by its name, which alone tells larger
        // from smaller.
        if (what == CmdE::FontSize) {
            SetValue("TitleFontSize", value, handled);
            handled = true;
        } else if (GraphObjC* title = GetOrCreatePlotTitle()) {
            title->Set(name, value, arg, nullptr);
        }
        sendAll(axes, name, value, arg, nullptr);
        sendAll(live(Traces()), name, value, arg, nullptr);
        sendAll(InnerKids(kGoTypeLineMarker), name, value, arg, nullptr);
        sendAll(InnerKids(kGoTypeLegend), name, value, arg, nullptr);
        SetDataChanged(2);
        return 1;
    case CmdE::AutoscaleOnOff: {
        int accepted = 0;
        for (GraphObjC* axis : axes)
            if (axis->Set(name, value, arg, aux)) accepted = 1;
        SetDataChanged(2);
        return accepted;
    }
    case CmdE::Invisible:
        for (PVbaseC* kid : OwnKids())
            kid->Set(name, value, arg, aux);
        sendAll(axes, name, value, arg, aux);
        if (PlotLogo()) PlotLogo()->Set(name, value, arg, aux);
        // The base handles the plot itself after its parts were told, and its answer is the one
        // returned.
        return PVpagedGoC::Set(name, value, arg, aux);
    case CmdE::InvisibleKids:
    case CmdE::SelectableKids:
        // Deleted traces are told too, unlike in most commands here, so their setting does not lag
        // behind if they are restored.
        sendAll(Traces(), name, value, arg, aux);
        return 1;
    case CmdE::IsAllContainedAutoPlotObjects:
        SetValue("IsAutoPlotObject", value, handled);
        handled = true;
        sendAll(Traces(), name, value, arg, aux);
        sendAll(InnerKids(kGoTypeLineMarker), name, value, arg, aux);
        return 1;
    case CmdE::LegendIndentableOnOff: {
        const std::vector<GraphObjC*> legends = InnerKids(kGoTypeLegend);
        int answer = 1;
        // The last legend's answer wins; without legends the answer is 1 and nothing is marked
        // changed.
        for (GraphObjC* legend : legends)
            answer = legend->Set(name, value, arg, aux);
        if (!legends.empty()) SetDataChanged(2);
        return answer;
    }
    case CmdE::NeedsInitializeString:
        sendAll(live(Traces()), name, value, arg, nullptr);
        // The qualified call runs GraphObjC's version directly, passing by any override, with
        // exactly the state the caller gave.
        GraphObjC::SetDataChanged(value.AsInt());
        return 1;
    case CmdE::Selectable:
        for (PVbaseC* kid : OwnKids())
            kid->Set(name, value, arg, aux);
        if (GraphObjC* title = GetOrCreatePlotTitle()) title->Set(name, value, arg, aux);
        return PVpagedGoC::Set(name, value, arg, aux);
    case CmdE::Delete:
    case CmdE::ContainerDelete: {
        // The plot's own deleted bit is its container's business; only the kids go.
        PVvalT scratch;
        // Traces get "ContainerDelete" even when the plot got "Delete", since they go along with
        // the plot and not on their own. What the kids write to aux lands in the scratch value, so
        // the caller's aux stays untouched.
        sendAll(live(Traces()), "ContainerDelete", value, arg, &scratch);
        // Line markers and the dialogs are dealt with only when the plot itself is deleted, not
        // when it goes along with its container.
        if (what == CmdE::Delete) sendAll(live(InnerKids(kGoTypeLineMarker)), "ContainerDelete", value, arg, &scratch);
        if (PlotLogo()) PlotLogo()->Set("ContainerDelete", value, arg, &scratch);
        if (what == CmdE::Delete) refreshDialogs();
        return 1;
    }
    case CmdE::Undelete:
    case CmdE::ContainerUndelete: {
        PVvalT scratch;
        if (PlotLogo()) PlotLogo()->Set("ContainerUndelete", value, arg, &scratch);
        // A trace whose own deleted bit is set is left out, so a trace deleted by itself does not
        // come back with the plot.
        const std::vector<GraphObjC*> traces = live(Traces());
        sendAll(traces, "ContainerUndelete", value, arg, &scratch);
        if (!traces.empty()) SetDataChanged(2);
        // Mirrors the deletion: markers were told only for a plain Delete, so only a plain
        // Undelete tells them.
        if (what == CmdE::Undelete) {
            const std::vector<GraphObjC*> markers = live(InnerKids(kGoTypeLineMarker));
            sendAll(markers, "ContainerUndelete", value, arg, &scratch);
            if (!markers.empty()) SetDataChanged(2);
        }
        return 1;
    }
    case CmdE::DeleteContents: {
        // Each group is taken, and held, before any of it goes: deleting one kid may take another with
        // it (a list's independent column goes with its last column), which is then passed over.
        const char* relations[] = {"Trace", "Axis", "Kid"};
        // Lists group g as it stands at the time of the call: 0 for traces, 1 for axes, 2 for own
        // kids. It is called once to take the group and again before each kid, to see whether that
        // kid is still there.
        const auto group = [this](size_t g) {
            std::vector<PVbaseC*> out;
            if (g == 0)
                for (GraphObjC* trace : Traces()) out.push_back(trace);
            else if (g == 1)
                for (PVaxisC* axis : Axes()) out.push_back(axis);
            else
                out = OwnKids();
            return out;
        };
        for (size_t g = 0; g < std::size(relations); ++g) {
            const PVheldObjectsT<PVbaseC> held(group(g));
            for (PVbaseC* kid : held.Objects()) {
                // Holding keeps the object usable but does not mean it is still in the plot, so
                // membership is checked afresh.
                if (!PVheldObjectsT<PVbaseC>::In(group(g), kid)) continue;
                IterIdC it;
                // Traces and axes are looked up through the plot's own GetIterOn, plain kids
                // through PVgocC's under the "Kid" relation.
                if (g < 2 ? !GetIterOn(it, relations[g], kid) : !PVgocC::GetIterOn(it, "Kid", kid)) continue;
                PVbaseC* owner = it.GetOwner();
                if (!owner) continue;
                // The kid is emptied before it is deleted, and both go through the owner named by
                // the iterator, which need not be this plot.
                owner->SetIter("DeleteContents", value, it, arg, aux);
                owner->SetIter("Delete", value, it, arg, aux);
            }
            if (!held.empty()) SetDataChanged(2);
        }
        return 1;
    }
    case CmdE::DeleteAllMemoryTraces: {
        bool deleted = false;
        // Held for the whole loop, because deleting a trace may change the list being walked.
        const PVheldObjectsT<GraphObjC> traces(Traces());
        for (GraphObjC* trace : traces.Objects()) {
            PVplotTraceI* t = TraceOf(trace);
            if (!t) continue;
            // A trace without this bit is kept and only has its count of memory traces put to
            // zero. That happens before the deleted test, so deleted traces of this sort are reset
            // as well; those with the bit go on to be deleted.
            if (!(t->TraceFlags() & 0x1)) {
                t->SetMemoryTraceCount(0);
                continue;
            }
            if (trace->IsDeleted()) continue;
            trace->SetFlagBits(0x10000, false);
            IterIdC it;
            if (GetIterOn(it, "Trace", trace) && it.GetOwner()) {
                it.GetOwner()->SetIter("Delete", value, it, PVvalT::Null(), aux);
                deleted = true;
            }
        }
        // The redraw is marked once after the loop, and only if a trace really went; resetting
        // counts alone marks nothing.
        if (deleted) {
            MarkForRedraw(GetOuterBbox(), 0, 4);
            SetDataChanged(2);
        }
        return 1;
    }
    case CmdE::InitPlot:
        // A document being opened initialises everything once it is read.
        if (GlobalDefault("SysOperation").AsInt() == kSysOperationFileOpen)
            SetDataChanged(32);
        else
            SetDataChanged(value.Type() == PVintE ? value.AsInt() | 2 : 2);
        return 1;
    case CmdE::MovePlot: {
        // Move takes a missing context for a hit inside the plot, so the hit code is given
        // explicitly. The value is the x offset and the argument the y offset.
        CallContextT context;
        context.hitCode = kPlainMoveHandle;
        Move(PVpointT::Init(value.AsInt(), arg.AsInt()), &context);
        return 1;
    }
    case CmdE::ErasePlot:
        return ErasePlot(value);
    case CmdE::Scroll: {
        const ScrollT scroll = kScrolls.Find(name, ScrollT{nullptr, nullptr});
        for (PVaxisC* axis : Axes())
            if (axis->Orientation() == XaxisE && (axis->*scroll.test)()) (axis->*scroll.move)();
        return 1;
    }
    case CmdE::PreUndoRedo:
        // Draw returns at once while this flag is set, so the plot is not drawn until PostUndoRedo
        // clears it. The two commands therefore have to come as a pair.
        SetFlagBits(FlagInvisibleE, true);
        RedrawViewBoxesAndLogos();
        return 1;
    case CmdE::PostUndoRedo:
        SetFlagBits(FlagInvisibleE, false);
        RedrawViewBoxesAndLogos();
        SetDataChanged(1);
        // Trace data and tune traces from before the undo are dropped, and the change mark above
        // makes the next draw load again.
        DropTraceData();
        RemoveTuneTraces();
        return 1;
    case CmdE::PlotLogoHide:
        // Hides nothing by itself: IsPlotLogoShown reads the plot's and the document's settings
        // when the logo is placed, so asking for a redraw is enough.
        MarkForRedraw(GetOuterBbox(), 0, 4);
        SetDataChanged(1);
        return 1;
    case CmdE::AddTrace:
        return AddTraceFromList(value);
    case CmdE::AddAxis:
        return AddAxisFromList(value);
    case CmdE::DeleteMemoryTracesOf:
        return DeleteMemoryTracesOf(value.AsInt(), aux, arg);
    case CmdE::DeleteTuneTracesOf:
        return DeleteTuneTracesOf(value.AsInt(), aux, arg);
    case CmdE::DataScrollStep: {
        // A scroll moves by the x axes' tick step; only a manual range has a step of its own to keep.
        if ((value.Type() != PVrealE && value.Type() != PVintE) || !(value.AsReal() > 0)) return 0;
        int accepted = 0;
        for (PVaxisC* axis : Axes())
            if (axis->Orientation() == XaxisE && axis->Set("StepSize", PVvalT::InitReal(value.AsReal())))
                accepted = 1;
        return accepted;
    }
    case CmdE::LineMarker:
        // The list comes as the argument; a script's set line gives it as the value.
        return LineMarkerCommand(name, arg.GetList() ? arg : value, aux);
    }
    return 0;
}

// Clears the plot from the views in the context list. Answers 0 when the list, the owner or the
// page holder's Uid is lacking, and 1 otherwise, even if each entry was skipped.
int LcsC::ErasePlot(const PVvalT& value) {
    PVctxListT* list = value.GetCtxList();
    PVbaseC* owner = GetOwner();
    if (!list || !owner || !list->Entries()) return 0;
    // A plot inside a stacked plot lies on the page that holds the stack, so the holder is one
    // level further up.
    PVbaseC* pageHolder = owner->GoTypeId() == kGoTypeStackedPlot ? owner->GetOwner() : owner;
    PVvalT uid;
    if (!pageHolder || !pageHolder->Get("Uid", uid)) return 0;
    for (const PVctxEntryT& entry : *list->Entries()) {
        PVviewC* view = entry.MainView();
        // Skips stale entries, entries without a view and views of another layer.
        if ((entry.flags & PVctxEntryT::kStale) || !view || view->GetLayerId() != LayerId()) continue;
        view->SetExtentClip(true);
        // On the holder's own page only the plot's box is cleared, since other objects share that
        // page; a view of any other page is cleared over its full extent.
        view->ClearRect(view->PageId() == uid.AsInt() ? GraphObjC::GetBbox() : view->Extent());
    }
    return 1;
}

int LcsC::AddTraceFromList(const PVvalT& value) {
    // The expression comes only from an object handle that stands for one; a raw pointer is never
    // taken for an expression.
    const PVvalT::ListT* list = value.GetList();
    // Expects exactly three elements: the expression's handle and two texts. The size is tested
    // first, so the indexing below stays in range, and each element may still be null.
    if (!list || list->size() != 3 || !(*list)[0] || (*list)[0]->Type() != PViterE) return 0;
    const IterIdC handle = (*list)[0]->GetIter();
    auto* expression = dynamic_cast<PVexpressC*>(handle.GetObject());
    const PVvalT* x = (*list)[1];
    const PVvalT* y = (*list)[2];
    // A handle to an object of another class fails the cast and is refused here, before anything
    // is created.
    if (!expression || !x || !y || !x->IsText() || !y->IsText()) return 0;
    // A refusal of the factory is a failure the caller hears of.
    return CreateTrace(expression, x->AsString(), y->AsString(), 0) ? 1 : 0;
}

// Takes exactly an integer orientation and a text name, for example XaxisE with "X1". Anything
// else answers 0 and creates nothing, as does a failing CreateAxis.
int LcsC::AddAxisFromList(const PVvalT& value) {
    const PVvalT::ListT* list = value.GetList();
    if (!list || list->size() != 2 || !(*list)[0] || !(*list)[1]) return 0;
    const PVvalT& kind = *(*list)[0];
    const PVvalT& name = *(*list)[1];
    if (kind.Type() != PVintE || !name.IsText()) return 0;
    const int32_t orientation = kind.AsInt();
    // Only these three orientations reach CreateAxis; other integers are turned away.
    if (orientation != XaxisE && orientation != LeftYaxisE && orientation != RightYaxisE) return 0;
    return CreateAxis(orientation, name.AsString()) ? 1 : 0;
}
