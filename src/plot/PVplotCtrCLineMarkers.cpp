// The stacked plot's line markers: kids of the stack, so that one marker runs through every plot. Made by
// "LineMarker" (the insert operation, one "Insert Marker" step) and "LineMarkerNew" (a document's line),
// through Set with a list or get_new; their trace list spans every plot; the stack writes their lines.
#include "plot/PVplotCtrC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVlineMarkerC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/XactionIDC.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/pvs_line_marker_script.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Arun.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The third item of the list NewLineMarker builds for a marker placed by a point.
constexpr int32_t kInteractiveListCode = 32;
constexpr int32_t kGoTypeMarker = 19;

PVvalT listValue(std::vector<PVvalT> items) {
    PVvalT::ListT pointers;
    for (PVvalT& v : items)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

// Passes over traces of other classes and deleted ones. The result is null for a plot with no
// usable trace, so callers must test it.
PVtraceC* firstTrace(LcsC* plot) {
    for (GraphObjC* g : plot->Traces())
        if (auto* t = dynamic_cast<PVtraceC*>(g); t && !t->IsDeleted()) return t;
    return nullptr;
}

// Picks the modes in which LineMarkerBlock writes get_new calls; in the others it looks up
// existing markers. Modes 8 to 11 count as creating here, but get no declaration of markerID
// there.
bool createMode(int32_t mode) {
    return mode == 0 || mode == 7 || (mode >= 8 && mode <= 11) || mode == 21 || mode == 24 || mode == 210;
}

} // namespace

// Works in two passes because the name must be settled before a list is built: every plot's list
// is made with the same variable name. With three plots of which the first two have valid traces,
// the second plot's name serves all three. With no valid trace the name stays empty.
StringC PVplotCtrC::CheckLineMarkerTraces(PVlineMarkerC& marker) {
    const std::vector<LcsC*> plots = Plots();
    // The independent variable of the last plot whose first trace is valid.
    StringC name;
    for (LcsC* plot : plots)
        if (PVtraceC* t = firstTrace(plot); t && t->Expression() && t->Expression()->ValidateHandle())
            name = t->GetIndepVarName(1);
    std::string list;
    for (LcsC* plot : plots)
        list += marker.BuildTraceList(plot, name).str();
    return StringC(list);
}

// Returns 1 once the marker is a kid of the stack, 0 otherwise; a failed initialisation warns only
// for "LineMarkerNew". The unique_ptr owns the marker until AddKid has accepted it, so the early
// returns destroy it.
int PVplotCtrC::LineMarkerCommand(const StringC& name, const PVvalT& args, PVvalT* aux) {
    const bool scripted = name == "LineMarkerNew";
    auto marker = std::make_unique<PVlineMarkerC>();
    std::vector<PVvalT> items;
    // A null entry becomes an empty value instead of being dropped, so the items after it keep
    // their positions.
    if (const PVvalT::ListT* list = args.GetList())
        for (const PVvalT* v : *list)
            items.push_back(v ? *v : PVvalT());
    // The trace list goes last, behind whatever the caller passed: after the five items from
    // NewLineMarker it is the sixth.
    items.push_back(PVvalT::InitString(CheckLineMarkerTraces(*marker)));
    const PVvalT input = listValue(items);
    StringC error;
    PVdssObjC* dss = GetDatasetObject();
    const int made = scripted ? marker->InitNewLineMarkerFromList(input, dss, &error)
                              : marker->InitLineMarkerFromList(input, dss);
    if (!made) {
        if (scripted) arun_warning(("no line marker made: " + error.str()).c_str());
        return 0;
    }
    // The first plot with a trace gives the marker its sweep (and, placed by hand, its point).
    for (LcsC* plot : Plots()) {
        PVtraceC* t = firstTrace(plot);
        if (!t) continue;
        int32_t sweep = 0, index = 0;
        if (t->IndexAtPosition(marker->IndepValueText(), sweep, index)) {
            marker->SetSubIndex(sweep);
            // The index found is relative to its sweep, so the sweep's offset is added: offset 200
            // and index 5 give 205. A scripted marker takes just the sweep.
            if (!scripted) marker->SetDataIndex(t->GetSweepOffset(sweep) + index);
        }
        // The search ends at the first plot with a trace, even when no index was found there.
        break;
    }
    PVlineMarkerC* kid = marker.get();
    XactionIDC record = AddKid(kid);
    if (record.IsEmpty()) {
        // The marker is destroyed on return, so its expressions are removed from the dataset
        // first.
        kid->RemoveExpressions(dss);
        return 0;
    }
    // From here the stack holds the marker; without the release it would be deleted on return
    // while still a kid.
    marker.release();
    kid->FinishPlacement(record, scripted);
    // The stack loads again at its next drawing, and lays out the room for the marker's label.
    SetDataChanged(1);
    SetLayoutNeeded(true);
    IterIdC it;
    // The caller may pass no aux, and it is filled only when the kid's iterator is found.
    // NewLineMarker therefore tests the result as well as the return code.
    if (aux && GetIterOn(it, StringC("Kid"), kid)) *aux = PVvalT::InitIter(it);
    kid->WatchPlot(Uid());
    return 1;
}

// The first item's type picks the way: text goes to "LineMarkerNew" unchanged, a point is turned
// into a "LineMarker" list. The iterator is reset at the start and assigned only on success.
int PVplotCtrC::NewLineMarker(IterIdC& it, const PVvalT& args) {
    const PVvalT::ListT* list = args.GetList();
    const PVvalT* first = list && !list->empty() ? (*list)[0] : nullptr;
    it.Reset();
    if (!first) return 0;
    PVvalT result;
    if (first->IsText()) {
        if (!LineMarkerCommand("LineMarkerNew", args, &result) || !result.IterPtr()) return 0;
        it.Assign(*result.IterPtr());
        return 1;
    }
    if (first->Type() != PVptE) {
        arun_warning("no line marker made: its first value is neither a name nor a point");
        return 0;
    }
    // A point on the stack: its value on the first plot's x axis, which needs that plot's trace.
    const std::vector<LcsC*> plots = Plots();
    LcsC* plot = plots.empty() ? nullptr : plots.front();
    PVtraceC* trace = plot ? firstTrace(plot) : nullptr;
    if (!trace) return 0;
    StringC axis("X Axis");
    for (GraphObjC* g : plot->Traces())
        if (auto* t = dynamic_cast<PVtraceC*>(g)) axis = t->XaxisName();
    // The plot's front axis wins over the name taken from the traces; "X Axis" remains when
    // neither gives one.
    if (!plot->Axes().empty()) axis = plot->Axes().front()->AxisName();
    PVpointT clicked = first->GetPoint();
    PVvalT active;
    if (plot->InnerViewOwner() && plot->InnerViewOwner()->Get("ActiveView", active) && active.GetView())
        clicked = active.GetView()->ExtentToPort(clicked);
    const double x = plot->AxisWorldToValue(axis, double(clicked.x));
    const PVvalT* second = list->size() > 1 ? (*list)[1] : nullptr;
    // The last item keeps the x of the point as passed in, not the converted one, with y set to 0:
    // (1200, 800) gives (1200, 0).
    const PVvalT built =
        listValue({*first, second ? *second : PVvalT(), PVvalT::InitInt(kInteractiveListCode),
                   PVvalT::InitReal(x), PVvalT::InitPoint(PVpointT::Init(first->GetPoint().x, 0))});
    if (!LineMarkerCommand("LineMarker", built, &result) || !result.IterPtr()) return 0;
    it.Assign(*result.IterPtr());
    return 1;
}

// Outside the creating modes markers are matched by order alone: for two markers the text holds
// get_first, then get_next, so the kids' order must agree with that of the stack the script runs
// on.
StringC PVplotCtrC::LineMarkerBlock(const StringC& variable, CallContextT* context) {
    const std::vector<GraphObjC*> markers = KidsOfType(LcsC::kGoTypeLineMarker);
    if (markers.empty()) return StringC();
    const int32_t mode = context ? context->operation : 0;
    std::string text;
    if (!(mode >= 8 && mode <= 11)) text += "decl markerID;\n";
    bool first = true;
    for (GraphObjC* marker : markers) {
        if (marker->GoTypeId() != LcsC::kGoTypeLineMarker && marker->GoTypeId() != kGoTypeMarker) continue;
        if (createMode(mode))
            text += "markerID = get_new(" + variable.str() + ", \"LineMarkerNew\", " +
                    pvs_line_marker_arguments(*marker) + ");\n";
        else if (first)
            text += "markerID = get_first(" + variable.str() + ", \"LineMarkerNew\");\n";
        else
            text += "markerID = get_next(markerID);\n";
        first = false;
        PVvalT block;
        PVvalT arg = PVvalT::InitChars("markerID");
        arg.SetContext(context);
        // The marker writes its own lines against markerID, so they must follow the line that sets
        // it. A marker that returns no text adds just that line.
        if (marker->Get("Snapshot", block, arg) && block.IsText()) text += block.AsString().str();
    }
    return StringC(text);
}
