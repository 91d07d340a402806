// How scripts, dialogs and commands see a stacked plot: its relations, the kinds it makes, and its
// properties and commands, most of which pass through to the member plots.
#include "plot/PVplotCtrC.h"

#include "model/PVgocFactoryC.h"
#include "model/PVheldObjectsT.h"
#include "model/XactionIDC.h"
#include "model/pvs_point_value.h"
#include "model/pvs_zsl_calls.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVlegendC.h"
#include "plot/PVstackedGoAdapterC.h"
#include "plot/PVstackedPlotTextC.h"

namespace {

constexpr int32_t kGoTypeViewBox = 23;
// SetActivation keeps this state bit in step with SetDeactivated, so the two must change together.
constexpr int32_t kStateDeactivated = 0x10;

// Names the relations that GetFirst and GetNext filter by type themselves. A name not listed here
// goes to PVstackedC unfiltered, apart from "Trace", which both methods handle before they ask.
bool isKidRelation(const StringC& r) {
    return r == "Plot" || r == "Legend" || r == "LineMarker" || r == "LineMarkerNew" || r == "ViewBox";
}

} // namespace

// "Trace" visits the first trace of each plot; the handle designates the trace itself.
int PVplotCtrC::FirstTraceFrom(size_t plotIndex, IterIdC& it) {
    const std::vector<LcsC*> plots = Plots();
    for (size_t i = plotIndex; i < plots.size(); ++i) {
        const std::vector<GraphObjC*> traces = plots[i]->Traces();
        // A plot without traces is passed over, so the walk lands on the next plot that has one,
        // or ends with a reset handle.
        if (traces.empty()) continue;
        // A handle already on this stack's trace walk is only moved. Any other handle is set up
        // from scratch with issuer, kind, relation name and alternate owner, which GetNext later
        // checks to recognise the walk.
        if (it.Issuer() == this && it.Kind() == IterIdC::KindTempIdE) {
            it.SetDesignated(traces.front());
            it.SetPosition(traces.front());
        } else {
            it.Place(this, traces.front(), IterIdC::KindTempIdE, StringC("Trace"), traces.front());
            it.SetAltOwner(this);
        }
        return 1;
    }
    it.Reset();
    return 0;
}

// Relations: "Plot" walks the members, the others the kids, keeping those of the relation's kinds.
int PVplotCtrC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == "Trace") {
        it.Reset();
        return FirstTraceFrom(0, it);
    }
    if (!isKidRelation(relation)) return PVstackedC::GetFirst(relation, it);
    const bool plots = relation == "Plot";
    // The base class walks the wider relation, "StackedGo" or "Kid", and the loop drops what the
    // asked relation does not cover. The handle therefore carries the wider name while the loop
    // runs.
    for (int more = PVstackedC::GetFirst(plots ? StringC("StackedGo") : StringC("Kid"), it); more;
         more = PVstackedC::GetNext(it)) {
        PVbaseC* kid = Unwrap(it.GetObject());
        const int32_t t = kid->GoTypeId();
        // Only plots are tested for visibility: an invisible plot is left out of "Plot", while
        // legends, view boxes and markers are found whether they show or not.
        const bool wanted = plots ? t == LcsC::kGoType && !kid->HasFlag(FlagInvisibleE)
                          : relation == "Legend" ? t == LcsC::kGoTypeLegend
                          : relation == "ViewBox" ? t == kGoTypeViewBox
                                                  : t == LcsC::kGoTypeLineMarker;
        if (!wanted) continue;
        // The asked name goes back on the handle, because GetNext reads it to choose the same
        // filter again.
        it.SetRelationName(relation);
        return 1;
    }
    it.Reset();
    return 0;
}

// Continues a walk begun by GetFirst or GetIterOn. The handle's issuer and relation name decide
// which walk it is; a handle from another issuer, or with a relation not filtered here, goes to
// the base class.
int PVplotCtrC::GetNext(IterIdC& it) {
    const StringC relation = it.RelationName();
    if (it.Issuer() == this && it.Kind() == IterIdC::KindTempIdE && relation == "Trace") {
        // The handle holds no plot index, so the place is found again by looking for the plot
        // whose first trace is the designated one. If that is plots[0], the search resumes at
        // index 1. If the trace no longer leads any plot, the walk ends.
        const std::vector<LcsC*> plots = Plots();
        for (size_t i = 0; i < plots.size(); ++i) {
            const std::vector<GraphObjC*> traces = plots[i]->Traces();
            if (!traces.empty() && traces.front() == it.Designated()) return FirstTraceFrom(i + 1, it);
        }
        it.Reset();
        return 0;
    }
    if (it.Issuer() != this || !isKidRelation(relation)) return PVstackedC::GetNext(it);
    const bool plots = relation == "Plot";
    // "Plot" steps the members' walk; the others step the kids.
    if (plots) it.SetRelationName(StringC("StackedGo"));
    while (PVstackedC::GetNext(it)) {
        PVbaseC* kid = Unwrap(it.GetObject());
        const int32_t t = kid->GoTypeId();
        const bool wanted = plots ? t == LcsC::kGoType && !kid->HasFlag(FlagInvisibleE)
                          : relation == "Legend" ? t == LcsC::kGoTypeLegend
                          : relation == "ViewBox" ? t == kGoTypeViewBox
                                                  : t == LcsC::kGoTypeLineMarker || t == LcsC::kGoTypeMarker;
        if (wanted) {
            // Without this a plot handle would keep the name "StackedGo", and the next call would
            // fall through to the base class and return invisible members too.
            it.SetRelationName(relation);
            return 1;
        }
    }
    it.Reset();
    return 0;
}

// "Plot" is looked up as "StackedGo" and then renamed, so that GetNext can carry on from this
// handle just as it does from one made by GetFirst.
int PVplotCtrC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    if (relation == "Plot") {
        if (!PVstackedC::GetIterOn(out, StringC("StackedGo"), object)) return 0;
        out.SetRelationName(relation);
        return 1;
    }
    return PVstackedC::GetIterOn(out, relation, object);
}

// Makes a kid of the stack and leaves the handle on it. Plots are made by the base class, legends
// here and line markers by NewLineMarker; any other kind resets the handle and answers 0.
int PVplotCtrC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind == "Plot") {
        uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
        // The kid mask is widened by the plot type just for this one call. The old mask is put
        // back straight after it, before the answer is looked at, so a failed creation leaves the
        // mask unchanged too.
        GetKidMask(low, high);
        KidMaskForType(LcsC::kGoType, typeLow, typeHigh);
        SetKidMask(low | typeLow, high | typeHigh);
        const int answer = PVstackedC::GetNew(kind, it, args, aux);
        SetKidMask(low, high);
        // A new plot starts out with the whole box of the stack.
        if (answer && it.GetObject()) it.GetObject()->Set("Bbox", PVvalT::InitRect(GetBbox()));
        return answer;
    }
    if (kind == "Legend") {
        PVgocFactoryC factory(this);
        std::unique_ptr<PVgocC> legend(factory.create(kind, args, aux));
        // Until AddKid accepts the legend, the smart pointer owns it, so a refusal destroys it on
        // return. It is released only once it is a kid.
        if (!legend || AddKid(legend.get()).IsEmpty()) return it.Reset(), 0;
        PVgocC* made = legend.release();
        made->SetApplicationOwner(this);
        made->SetFlagBits(kFlagNotCopiedE, true);
        PVstackedC::GetIterOn(it, StringC("Kid"), made);
        if (auto* l = dynamic_cast<PVlegendC*>(made)) {
            // An offset given as two integers places it; otherwise it goes right of the stack.
            const PVvalT::ListT* list = args.GetList();
            // Both entries must be integers. The list (40, 12) gives the offset 40, 12, whereas
            // (40) alone or a pair with text in it falls back to ComputeOffset.
            const bool given = list && list->size() >= 2 && (*list)[0] && (*list)[1] &&
                               (*list)[0]->Type() == PVintE && (*list)[1]->Type() == PVintE;
            const PVpointT offset =
                given ? PVpointT::Init((*list)[0]->AsInt(), (*list)[1]->AsInt()) : l->ComputeOffset();
            l->AttachViewBox(PVlegendC::PlaceAt(GetBbox(), offset), nullptr);
        }
        MarkForRedraw(GetOuterBbox(), 0, 0);
        // A legend added to a deactivated stack must take over that state, because SetActivation
        // only reaches the kids present when it runs.
        if (IsDeactivatedGo()) made->Set("Deactivate", PVvalT::InitInt(1));
        return 1;
    }
    if (kind == "LineMarker" || kind == "LineMarkerNew") return NewLineMarker(it, args);
    // The stack makes plots, legends and line markers only.
    it.Reset();
    return 0;
}

// Answers for the stack with the value of its first plot. An empty stack gives 0 and still counts
// as answered.
int PVplotCtrC::GetFromFirstPlot(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const std::vector<LcsC*> plots = Plots();
    if (plots.empty()) return out.SetInt(0), 1;
    return plots.front()->Get(name, out, arg);
}

// Answers a property from the stack's own fields, from one plot or from all of them together, and
// hands names it does not know to PVstackedC. Returning 1 means answered. Several branches give 0
// or leave the output alone when there are no plots, so callers should not take 1 as proof that a
// plot exists.
int PVplotCtrC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const std::vector<LcsC*> plots = Plots();
    if (name == "BottomMargin") {
        PVvalT v;
        // The last plot in the list supplies the bottom margin, and the stack's own margin is
        // added. A plot margin of 30 and a stacked margin of 5 give 35; a plot that does not
        // answer counts as 0.
        return out.SetInt(plots.empty() ? 0 : (plots.back()->Get(name, v) ? v.AsInt() : 0) + StackedMargin()), 1;
    }
    if (name == "LeftMargin" || name == "RightMargin") {
        PVvalT v;
        return out.SetInt(plots.empty() ? 0 : (plots.front()->Get(name, v) ? v.AsInt() : 0) + StackedMargin()), 1;
    }
    if (name == "TopMargin") {
        PVvalT v;
        if (plots.empty()) return out.SetInt(0), 1;
        const int32_t margin = plots.front()->Get(name, v) ? v.AsInt() : 0;
        // The top margin also covers the space above the first plot, where the title can stand.
        // With a plot margin of 20, a plot top of 140 and a stack top of 100 the answer is 20 +
        // 140 - 100 = 60.
        return out.SetInt(margin + plots.front()->GetBbox().top - GetBbox().top), 1;
    }
    if (name == "CanScrollLeft" || name == "CanScrollRight") return GetFromFirstPlot(name, out, arg);
    if (name == "Inside") {
        // An invisible stack is never hit, whatever its members would say.
        if (HasFlag(FlagInvisibleE)) return 0;
        if (!PVstackedC::Get(name, out, arg)) return 0;
        // A point inside a member plot is inside the stack: the handle stands on the stack.
        const IterIdC* found = out.IterPtr();
        PVbaseC* owner = GetOwner();
        // Only a hit on a member plot is turned into a hit on the stack. Hits on other kids, such
        // as a legend, keep the handle the base class found, so those can still be picked on their
        // own.
        if (found && owner && found->GetObject() && Unwrap(found->GetObject())->GoTypeId() == LcsC::kGoType) {
            IterIdC onStack;
            owner->GetIterOn(onStack, StringC("Kid"), this);
            out.SetIter(onStack);
        }
        return 1;
    }
    if (name == "IsAutoPlotObject") return out.SetInt(HasFlag(kFlagAutoPlotE) ? 1 : 0), 1;
    if (name == "IsAllContainedAutoPlotObjects") {
        // The answer starts from the stack's own flag and drops to 0 at the first plot that says 0
        // or does not answer; later plots are then not asked.
        int32_t all = HasFlag(kFlagAutoPlotE) ? 1 : 0;
        for (LcsC* plot : plots) {
            PVvalT v;
            if (all) all = plot->Get(name, v) ? v.AsInt() : 0;
        }
        return out.SetInt(all), 1;
    }
    // The block is appended to the text already in the output, so the caller's earlier lines stay
    // in front.
    if (name == "KidSnapshot") return out.SetString(out.AsString() + StackedPlotBlock(arg)), 1;
    if (name == "Snapshot" || name == "SelfSnapshot") {
        bool handled = false;
        // OwnSnapshot takes over for just a few modes. When it does not, or when "SelfSnapshot" is
        // asked, the code goes on to the logo line or the base class.
        const StringC text = OwnSnapshot(arg, handled);
        if (handled && name == "Snapshot") return out.SetString(text), 1;
        if (name == "SelfSnapshot") {
            const int32_t mode = SnapshotMode(arg);
            if (mode == 235 || mode == 236) return out.SetString(PlotLogoLine(VariableName(arg))), 1;
        }
        return PVstackedC::Get(name, out, arg);
    }
    if (name == "LastDatasetUsed") return out.SetString(lastDatasetUsed_), 1;
    if (name == "LastAxisNameUsed") return out.SetString(lastAxisNameUsed_), 1;
    // With no plots this reports success and leaves the output as the caller passed it.
    if (name == "LegendGetStrings") return plots.empty() ? 1 : plots.front()->Get(name, out, arg);
    if (name == "LegendTraceNames" || name == "LegendTraceIcons" || name == "LegendTraceSubNames" ||
        name == "LegendTuneNames" || name == "LegendTuneComments") {
        // Every plot adds its rows to one list, until the legend's row limit is reached.
        PVvalT rows = PVvalT::InitList(PVvalT::ListT());
        bool any = false;
        for (LcsC* plot : plots) {
            if (plot->Get(name, rows, arg)) any = true;
            // The limit is tested after each plot. With a limit of 10, and 6 rows after the first
            // plot and 12 after the second, a third plot is not asked.
            const PVvalT::ListT* list = rows.GetList();
            if (list && int32_t(list->size()) >= legendRowLimit_) break;
        }
        // The caller's value is replaced only if at least one plot answered.
        if (any) out = rows;
        return any ? 1 : 0;
    }
    if (name == "LineMkrStackOn") return out.SetInt(KidsOfType(LcsC::kGoTypeLineMarker).empty() ? 0 : 1), 1;
    // Both names count plots. A plot with three traces still adds 1, in line with the "Trace"
    // relation, which stops once per plot.
    if (name == "NumPlots" || name == "NumberOfTraces") return out.SetInt(int32_t(plots.size())), 1;
    if (name == "PlaceReadoutsAbovePlot") return out.SetInt(readoutsAbove_ ? 1 : 0), 1;
    if (name == "PlotLogoHideOnOff") return out.SetInt(logoHidden_ ? 1 : 0), 1;
    if (name == "PrintSelectedBBox") {
        // The box starts as the stack's own and only grows, first by the plots and then by the
        // view boxes. Kids that do not answer leave it as it is.
        PVrectT box = GetBbox();
        for (LcsC* plot : plots) {
            PVvalT v;
            if (plot->Get(name, v)) box = box.Union(v.GetRect());
        }
        for (GraphObjC* vb : KidsOfType(kGoTypeViewBox)) {
            PVvalT v;
            if (vb->Get(name, v)) box = box.Union(v.GetRect());
        }
        return out.SetRect(box), 1;
    }
    if (name == "ReferenceMarkerValue" || name == "ReferenceMarkerNameValue") {
        for (LcsC* plot : plots)
            if (plot->Get(name, out, arg)) return 1;
        return 0;
    }
    if (name == "ReferenceMarker" || name == "ReferenceMarkerName") {
        // The name gets "Value" added, so "ReferenceMarkerName" becomes "ReferenceMarkerNameValue"
        // and lands in the branch above, which asks the plots. Only when no plot answers is the
        // application owner asked, under the plain name.
        if (Get(StringC(name.str() + "Value"), out, arg)) return 1;
        PVbaseC* app = FindApplicationOwner();
        return app ? app->Get(name, out, arg) : 0;
    }
    if (name == "ReferenceMarkerList") {
        PVbaseC* app = FindApplicationOwner();
        return app ? app->Get(name, out, arg) : 0;
    }
    if (name == "ReferenceMarkerListValues") {
        // Every plot gets the same output value in turn, and the answer is 1 even if none of them
        // responds.
        for (LcsC* plot : plots)
            plot->Get(name, out, arg);
        return 1;
    }
    if (name == "StackedMargin") return out.SetInt(StackedMargin()), 1;
    if (name == "StackedGap") return out.SetInt(StackedGap()), 1;
    if (name == "Title" || name == "TitleColor" || name == "TitleFont" || name == "TitleFontSize") {
        // The title's properties live on a text kid under other names, as "TitleColor" does under
        // "TextColor". Even a read may create that kid.
        PVstackedPlotTextC* title = FindOrCreateTitle();
        if (!title) return 0;
        const char* own = name == "Title" ? "String" : name == "TitleColor" ? "TextColor"
                        : name == "TitleFont" ? "Font" : "FontSize";
        return title->Get(own, out, arg);
    }
    return PVstackedC::Get(name, out, arg);
}

// Sends one property to all plots in stack order. Suppose the second of three refuses: with
// stopAtRefusal the result is 0, the first plot stays changed and the third is not reached;
// without it the third is set as well and the result is 1. An empty stack gives 0 either way.
int PVplotCtrC::SetEveryPlot(const StringC& name, const PVvalT& value, bool stopAtRefusal) {
    int any = 0;
    for (LcsC* plot : Plots()) {
        const int answer = plot->Set(name, value);
        if (answer) any = 1;
        if (!answer && stopAtRefusal) return 0;
    }
    return any;
}

// Takes the title object's own property name, not the stack's: "String" and not "Title". The
// layout is marked even when the title refuses the value.
int PVplotCtrC::SetTitleProperty(const StringC& titleName, const PVvalT& value) {
    PVstackedPlotTextC* title = FindOrCreateTitle();
    if (!title) return 0;
    const int answer = title->Set(titleName, value);
    SetLayoutNeeded(true);
    return answer;
}

// Changes the stack's own state first and then tells every kid that still has a target, not just
// the plots.
void PVplotCtrC::SetActivation(bool active) {
    SetDeactivated(active ? 0 : 1);
    if (active)
        ClearStateFlags(kStateDeactivated);
    else
        SetStateFlags(kStateDeactivated);
    if (Kids())
        for (const auto& slot : *Kids())
            if (PVbaseC* kid = slot->GetTarget()) kid->Set(active ? "Activate" : "Deactivate", PVvalT::InitInt(1));
}

// Clears the stack of its live kids, legends and markers included, and keeps only the title, with
// its text emptied. Calling PVgocC::SetIter directly goes past this class's SetIter, whose rule
// about keeping the last plot under a line marker would otherwise block the clearing.
int PVplotCtrC::DeleteAllPlots() {
    const auto liveKids = [this] {
        std::vector<PVbaseC*> kids;
        if (Kids())
            for (const auto& slot : *Kids())
                if (slot->IsLive()) kids.push_back(slot->GetTarget());
        return kids;
    };
    // Held, and passed over once gone: deleting one plot may take another with it.
    const PVheldObjectsT<PVbaseC> held(liveKids());
    for (PVbaseC* kid : held.Objects()) {
        // The kid list is read afresh on each pass and only the pointer is compared, so a kid that
        // went with an earlier one is skipped before anything is called on it.
        if (!PVheldObjectsT<PVbaseC>::In(liveKids(), kid)) continue;
        if (kid->GoTypeId() == LcsC::kGoTypePlotTitle) {
            kid->Set("String", PVvalT::InitChars(""));
            continue;
        }
        IterIdC h;
        if (!PVstackedC::GetIterOn(h, StringC("Kid"), kid)) continue;
        // The contents go before the kid itself, through the same handle.
        PVgocC::SetIter("DeleteContents", PVvalT::InitInt(1), h, PVvalT::Null());
        PVgocC::SetIter("Delete", PVvalT::InitInt(1), h, PVvalT::Null());
    }
    // The cached logo pointer must be dropped if the loop deleted the logo, since Set uses it
    // later.
    logo_ = logo_ && logo_->IsDeleted() ? nullptr : logo_;
    SetLayoutNeeded(true);
    return 1;
}

// Zooms the plot under a point and gives all plots the resulting x range, so the stack keeps one
// common x axis. A point outside every plot changes nothing and answers 1.
int PVplotCtrC::Zoom(const StringC& name, const PVvalT& value) {
    PVpointT p{};
    pvs_read_point(value, p);
    const std::vector<LcsC*> plots = Plots();
    LcsC* zoomed = nullptr;
    int answer = 1;
    for (LcsC* plot : plots) {
        const PVrectT b = plot->GetBbox();
        // The edges count as inside. Where two plots share an edge, the earlier one takes the
        // point, because the loop stops at the first match.
        if (p.x < b.left || p.x > b.right || p.y < b.top || p.y > b.bottom) continue;
        // The plot expects the point relative to its own corner. For a plot with left 100 and top
        // 300, the stack point (150, 320) becomes (50, 20).
        answer = plot->Set(name, PVvalT::InitPoint(PVpointT::Init(p.x - b.left, p.y - b.top)));
        zoomed = plot;
        break;
    }
    if (!zoomed) return 1;
    // The last plot's x axis is the reference. It takes the limits of the zoomed axis, and every
    // other plot then copies its scale from it. If either axis is missing, only the zoomed plot
    // changes.
    PVaxisC* bottomX = plots.back()->FindAxis(LcsC::XaxisE, 0);
    PVaxisC* zoomedX = zoomed->FindAxis(LcsC::XaxisE, 0);
    if (bottomX && zoomedX) {
        PVvalT lo, hi;
        zoomedX->Get("MinValue", lo);
        zoomedX->Get("MaxValue", hi);
        // Autoscaling is switched off before the limits are written, since an autoscaled axis
        // chooses its own.
        bottomX->Set("AutoscaleOnOff", PVvalT::InitInt(0));
        bottomX->Set("MinValue", lo);
        bottomX->Set("MaxValue", hi);
        for (LcsC* plot : plots)
            if (plot != plots.back()) plot->CopyAxisScale(bottomX);
    }
    return answer;
}

// Carries out a property change or command on the stack, on its title, or on its members, and
// leaves unknown names to PVstackedC. Branches that alter sizes or fonts mark the layout instead
// of computing it here. Several commands call Set again under another name, so a change to one
// branch can reach others.
int PVplotCtrC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "LineMarker" || name == "LineMarkerNew")
        return LineMarkerCommand(name, arg.GetList() ? arg : value, aux);
    if (name == "Activate") return SetActivation(true), 1;
    if (name == "Deactivate") return SetActivation(false), 1;
    // The present deactivated state is passed as the wanted active state, which is what makes this
    // a toggle.
    if (name == "ToggleActivationState") return SetActivation(IsDeactivatedGo()), 1;
    if (name == "AllFonts" || name == "Font" || name == "FontSize") {
        const StringC own = name == "FontSize" ? StringC("TitleFontSize") : StringC("TitleFont");
        // The title goes first, and if it refuses the font the plots are left untouched. The empty
        // stack needs its own answer below, because SetEveryPlot returns 0 when there is nothing
        // to set.
        if (!Set(own, value)) return 0;
        const int answer = SetEveryPlot(name, value, true);
        SetLayoutNeeded(true);
        return Plots().empty() ? 1 : answer;
    }
    if (name == "FontSizeLarger" || name == "FontSizeSmaller") {
        SetTitleProperty(name, value);
        SetEveryPlot(name, value, true);
        SetLayoutNeeded(true);
        return 1;
    }
    if (name == "AutoscaleOnOff") {
        const int any = SetEveryPlot(name, value, false);
        if (any) SetLayoutNeeded(true);
        return any;
    }
    if (name == "Bottom" || name == "Left" || name == "Right" || name == "Top") {
        const int answer = PVstackedC::Set(name, value, arg, aux);
        if (StackedMembers().size() < 3) SetEveryPlot(name, value, false);
        return answer;
    }
    if (name == "Color" || name == "TitleColor") return SetTitleProperty("TextColor", value);
    if (name == "DeleteAllPlots") return DeleteAllPlots();
    if (name == "Delete") {
        if (logo_) logo_->Set("ContainerDelete", PVvalT::Null());
        return PVstackedC::Set(name, value, arg, aux);
    }
    if (name == "DeleteAllMemoryTraces" || name == "OptimizationStartTune" || name == "OptimizationEndTune")
        return SetEveryPlot(name, value, false), 1;
    if (name == "GrowBboxTitle") {
        PVstackedPlotTextC* title = FindOrCreateTitle();
        if (!title) return 0;
        const int answer = title->Set("String", value);
        PVvalT size;
        title->Get("FontSize", size);
        // The top edge moves up to make room for the title; y grows downwards, so the room is
        // subtracted. With a top of 200, a gap of 4, a margin of 6 and a font size of 14, the new
        // top is 176.
        Set("Top", PVvalT::InitInt(GetBbox().top - StackedGap() - StackedMargin() - size.AsInt()));
        SetLayoutNeeded(true);
        return answer;
    }
    if (name == "HistoryDepth") {
        const std::vector<LcsC*> plots = Plots();
        bool any = false;
        for (LcsC* plot : plots) {
            PVvalT depth;
            // Plots already at this depth are passed over, so that a repeated command with the
            // same value does not set off "InitPlot".
            if (plot->Get(name, depth) && depth.AsInt() == value.AsInt()) continue;
            plot->Set(name, value);
            any = true;
        }
        if (any) Set("InitPlot", PVvalT::InitInt(0));
        return plots.empty() ? 0 : 1;
    }
    if (name == "HistoryModePause") {
        bool any = false;
        for (LcsC* plot : Plots()) {
            PVvalT depth;
            // A plot with a history depth of 0 keeps no history, so there is nothing to pause.
            if (!plot->Get("HistoryDepth", depth) || depth.AsInt() == 0) continue;
            plot->Set(name, value);
            any = true;
        }
        if (any) Set("InitPlot", PVvalT::InitInt(0));
        return 1;
    }
    if (name == "InitPlot") {
        MarkForRedraw(GetOuterBbox(), 0, 0);
        SetLayoutNeeded(true);
        SetDataChanged(1);
        return 1;
    }
    if (name == "Invisible" || name == "Selectable") {
        // All kids get the value, legends and markers too, and the stack itself comes last.
        if (Kids())
            for (const auto& slot : *Kids())
                if (PVbaseC* kid = slot->GetTarget()) kid->Set(name, value, arg, aux);
        return PVstackedC::Set(name, value, arg, aux);
    }
    if (name == "IsAutoPlotObject") {
        SetFlagBits(kFlagAutoPlotE, value.AsInt() != 0);
        // FindTitle is used so that setting the flag does not bring a title into being.
        if (PVstackedPlotTextC* title = FindTitle()) title->Set(name, value);
        return 1;
    }
    if (name == "IsAllContainedAutoPlotObjects") {
        Set("IsAutoPlotObject", value);
        SetEveryPlot(name, value, false);
        for (GraphObjC* marker : KidsOfType(LcsC::kGoTypeLineMarker))
            marker->Set(name, value);
        return 1;
    }
    if (name == "LastDatasetUsed" || name == "LastAxisNameUsed") {
        // A value that is not text is refused and the remembered name stays as it was.
        if (!value.IsText()) return 0;
        (name == "LastDatasetUsed" ? lastDatasetUsed_ : lastAxisNameUsed_) = value.AsString();
        return 1;
    }
    if (name == "LegendIndentableOnOff") {
        // With several legends the answer is that of the last one; with none it is 1.
        int answer = 1;
        for (GraphObjC* legend : KidsOfType(LcsC::kGoTypeLegend))
            answer = legend->Set(name, value);
        return answer;
    }
    if (name == "PlaceReadoutsAbovePlot") return readoutsAbove_ = value.AsInt() != 0, 1;
    // Only repaints and lays out again. The switch itself is changed by "PlotLogoHideOnOff", which
    // sets logoHidden_ first so that the logo reads the new state when it next asks.
    if (name == "PlotLogoHide") {
        MarkForRedraw(GetOuterBbox(), 0, GOdrawC::EraseFirstE);
        SetLayoutNeeded(true);
        return 1;
    }
    if (name == "PlotLogoHideOnOff") {
        const bool hide = value.AsInt() != 0;
        if (hide != logoHidden_) {
            logoHidden_ = hide;
            Set("PlotLogoHide", PVvalT::InitInt(1));
        }
        return 1;
    }
    if (name == "PreUndoRedo" || name == "PostUndoRedo") {
        if (Kids())
            for (const auto& slot : *Kids()) {
                auto* kid = dynamic_cast<GraphObjC*>(Unwrap(slot->GetTarget()));
                if (!kid) continue;
                // These kids only need their area repainted, whereas a plot receives the command
                // itself.
                if (kid->GoTypeId() == kGoTypeViewBox || kid->GoTypeId() == 40)
                    kid->MarkForRedraw(kid->GetOuterBbox(), 0, GOdrawC::EraseFirstE);
                else if (kid->GoTypeId() == LcsC::kGoType) {
                    kid->Set(name, value);
                    // A plot still flagged invisible would be missing from the "Plot" relation, so
                    // the flag is cleared before the undo or redo runs.
                    if (name == "PreUndoRedo") kid->SetFlagBits(FlagInvisibleE, false);
                }
            }
        return 1;
    }
    // This tests for a prefix: "ScrollLeft" matches, but "CanScrollLeft" does not.
    if (name.str().rfind("Scroll", 0) == 0) {
        const std::vector<LcsC*> plots = Plots();
        if (plots.empty()) return SetLayoutNeeded(true), 1;
        int answer = 0;
        // The plots scroll in order until one refuses, and that refusal becomes the answer.
        for (LcsC* plot : plots)
            if (!(answer = plot->Set(name, value, arg, aux))) break;
        if (answer) SetLayoutNeeded(true);
        return answer;
    }
    if (name == "StackedMargin") return SetStackedMargin(value.AsInt()), 1;
    if (name == "StackedGap") return SetStackedGap(value.AsInt()), 1;
    if (name == "Title") return SetTitleProperty("String", value);
    if (name == "TitleFont") return SetTitleProperty("Font", value);
    if (name == "TitleFontSize") return SetTitleProperty("FontSize", value);
    if (name == "ZoomInPoint" || name == "ZoomOutPoint") return Zoom(name, value);
    if (name == "ZoomInRect") {
        // A rectangle zoom is answered with a call to a script function, and the 1 keeps the
        // command from going on to the base class.
        pvs_call_zsl_function(kPvsVocabularyName, "pvs_zoomrect_on_unsupported_plot", 0, 0, nullptr);
        return 1;
    }
    return PVstackedC::Set(name, value, arg, aux);
}

// Handles commands aimed at a kid through its handle. Deleting a plot or the title and restacking
// by a trace have rules of their own here; the rest goes to PVstackedC. The handle may be empty,
// so member must be tested before use.
int PVplotCtrC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* object = it.GetObject();
    PVbaseC* member = object ? Unwrap(object) : nullptr;
    if (name == "Delete" && member && member->GoTypeId() == LcsC::kGoType) {
        // A line marker needs a plot to run through: the last plot stays.
        if (Plots().size() == 1 && !KidsOfType(LcsC::kGoTypeLineMarker).empty()) {
            pvs_call_zsl_function(kPvsVocabularyName, "linemarkerstackedplotNotSupported", 0, 0, nullptr);
            return 0;
        }
        const int answer = PVstackedC::SetIter(name, value, it, arg, aux);
        SetLayoutNeeded(true);
        return answer;
    }
    if (name == "Delete" && member && member->GoTypeId() == LcsC::kGoTypePlotTitle) {
        // The title stays a kid; its text goes, and the record brings it back.
        XactionIDC record;
        PVvalT before, after;
        // The undo text has to be read before the delete and the redo text after it, as both are
        // snapshots of the title's current state.
        member->Get("Snapshot", before, arg);
        record.SetUndoScript(before.AsString());
        const int answer = member->Set("Delete", value, arg, aux);
        member->Get("Snapshot", after, arg);
        record.SetRedoScript(after.AsString());
        record.Object().Assign(it);
        record.SetName(StringC("Delete Title"));
        // The record is handed over only if the caller supplied a place for it; the title is
        // cleared in either case.
        if (aux) aux->SetXaction(record);
        SetLayoutNeeded(true);
        return answer;
    }
    if ((name == "MoveToFront" || name == "MoveToBack" || name == "MoveForward" || name == "MoveBack") && member &&
        member->GoTypeId() == LcsC::kGoTypeTrace) {
        // A trace stands for its plot in the stack, but only the plot's first trace does.
        for (LcsC* plot : Plots()) {
            const std::vector<GraphObjC*> traces = plot->Traces();
            if (traces.empty() || traces.front() != member) continue;
            // The move is made through a second handle that stands on the plot, so the caller's
            // own handle stays on the trace.
            IterIdC onPlot;
            if (!PVstackedC::GetIterOn(onPlot, StringC("Kid"), plot)) return 0;
            const int answer = PVgocC::SetIter(name, value, onPlot, arg, aux);
            SetLayoutNeeded(true);
            return answer;
        }
        // Reached when the trace is not the first of any plot; nothing moves.
        return 0;
    }
    return PVstackedC::SetIter(name, value, it, arg, aux);
}
