// The plot base's line markers: made by the commands "LineMarker" (the insert operation, recorded as one
// "Insert Marker" step of the document's undo history) and "LineMarkerNew" (a document's script), set up
// from their lists, put on the plot's last data trace, given a readout view box and the marker defaults,
// and told of the plot's moves and resizes. get_new of both kinds comes here too.
#include "plot/LcsC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVlineMarkerC.h"
#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/XactionIDC.h"
#include "plot/PVaxisC.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVplotTraceI.h"
#include "system/PVctxEntryT.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/pvs_script_call.h"
#include "trace/PVtraceC.h"
#include "zsl/Arun.h"

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kGraphicalFlags = 0xfe;
constexpr int32_t kInteractiveListCode = 32;

PVvalT listValue(std::vector<PVvalT> items) {
    PVvalT::ListT pointers;
    for (PVvalT& v : items)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

} // namespace

int LcsC::LineMarkerCommand(const StringC& name, const PVvalT& args, PVvalT* aux) {
    const bool scripted = name == "LineMarkerNew";
    // Polar plots, Smith charts, list, antenna and slider plots have no common x axis to mark: a marker
    // there stood far off the page and moved the plot's layout each time the document was read again.
    if (GoTypeId() != kGoType) {
        arun_warning("no line marker made: line markers go on rectangular and stacked plots only");
        return 0;
    }
    auto marker = std::make_unique<PVlineMarkerC>();
    // The marker reads the argument's items followed by the plot's trace list.
    std::vector<PVvalT> items;
    if (const PVvalT::ListT* list = args.GetList())
        for (const PVvalT* v : *list)
            items.push_back(v ? *v : PVvalT());
    items.push_back(PVvalT::InitString(marker->BuildTraceList(this, StringC())));
    const PVvalT input = listValue(items);
    StringC error;
    const int made = scripted ? marker->InitNewLineMarkerFromList(input, GetDatasetObject(), &error)
                              : marker->InitLineMarkerFromList(input, GetDatasetObject());
    if (!made) {
        // A document line that cannot place a marker makes none; the load goes on and says where.
        if (scripted) arun_warning(("no line marker made: " + error.str()).c_str());
        return 0;
    }

    // The plot's last visible data trace gives the marker its sweep (and, placed by hand, its point).
    PVtraceC* reference = nullptr;
    for (GraphObjC* t : Traces())
        if (PVplotTraceI* p = TraceOf(t);
            p && !(p->TraceFlags() & kGraphicalFlags) && !t->HasFlag(FlagInvisibleE))
            if (auto* trace = dynamic_cast<PVtraceC*>(t)) reference = trace;
    int32_t sweep = 0, index = 0;
    if (reference && reference->IndexAtPosition(marker->IndepValueText(), sweep, index)) {
        marker->SetSubIndex(sweep);
        if (!scripted) marker->SetDataIndex(reference->GetSweepOffset(sweep) + index);
    }

    PVlineMarkerC* kid = marker.get();
    XactionIDC record = AddKidAdmitted(kid);
    if (record.IsEmpty()) {
        kid->RemoveExpressions(GetDatasetObject());
        return 0;
    }
    marker.release();
    if (kid->FinishPlacement(record, scripted) && aux) aux->SetXaction(record);

    GraphObjC::SetDataChanged(1);
    IterIdC it;
    if (aux && GetIterOn(it, "Kid", kid)) *aux = PVvalT::InitIter(it);
    kid->WatchPlot(Uid());
    return 1;
}

int LcsC::NewLineMarker(const StringC& kind, IterIdC& it, const PVvalT& args) {
    (void)kind;
    const PVvalT::ListT* list = args.GetList();
    const PVvalT* first = list && !list->empty() ? (*list)[0] : nullptr;
    if (!first) return 0;
    PVvalT result;
    if (first->IsText()) {
        // A document's marker line.
        if (!LineMarkerCommand("LineMarkerNew", args, &result) || !result.IterPtr()) return 0;
        it.Assign(*result.IterPtr());
        return 1;
    }
    // The insert operation: the clicked point (world coordinates) and its own pointer.
    if (first->Type() != PVptE) {
        arun_warning("no line marker made: its first value is neither a name nor a point");
        return 0;
    }
    const PVpointT clicked = first->GetPoint();
    StringC axisName;
    const std::vector<GraphObjC*> traces = Traces();
    if (!traces.empty()) {
        if (auto* t = dynamic_cast<PVaxisTraceI*>(traces.front())) axisName = t->XaxisName();
    } else if (!Axes().empty()) {
        axisName = Axes().front()->AxisName();
    }
    // Without traces or axes there is no axis to read the point: the marker sits at 0.
    const double x = axisName.IsEmpty() ? 0.0 : AxisWorldToValue(axisName, double(clicked.x));
    const PVvalT* second = list->size() > 1 ? (*list)[1] : nullptr;
    // The point travels as a value, never as a pointer the marker would have to trust.
    const PVvalT built =
        listValue({*first, second ? *second : PVvalT(), PVvalT::InitInt(kInteractiveListCode),
                   PVvalT::InitReal(x), PVvalT::InitPoint(PVpointT::Init(clicked.x, 0))});
    if (!LineMarkerCommand("LineMarker", built, &result) || !result.IterPtr()) return 0;
    it.Assign(*result.IterPtr());
    return 1;
}

LcsC::MarkerSurveyT LcsC::SurveyLineMarkers() {
    MarkerSurveyT survey;
    PVbaseC* owner = GetOwner();
    auto validTrace = [](GraphObjC* trace) -> PVaxisTraceI* {
        auto* t = dynamic_cast<PVaxisTraceI*>(trace);
        return t && t->HasValidExpression() ? t : nullptr;
    };
    if (owner && owner->GoTypeId() == kGoTypeStackedPlot) {
        // In a stack the markers span every plot; the last trace of the stack is the reference.
        survey.last = true;
        IterIdC marker;
        if (!owner->GetFirst("LineMarker", marker) || !marker.IsValid()) return survey;
        survey.markers = true;
        IterIdC it;
        for (int ok = owner->GetFirst("Plot", it); ok && it.IsValid() && it.Issuer();
             ok = it.Issuer()->GetNext(it)) {
            auto* plot = dynamic_cast<LcsC*>(it.GetObject());
            if (!plot) continue;
            for (GraphObjC* trace : plot->Traces()) {
                survey.visited = trace;
                if (PVaxisTraceI* t = validTrace(trace)) {
                    survey.sweeps += t->SweepCount();
                    survey.remembered = trace;
                }
            }
        }
        return survey;
    }
    if (InnerKids(kGoTypeLineMarker).empty()) return survey;
    survey.markers = true;
    for (GraphObjC* trace : Traces()) {
        survey.visited = trace;
        PVaxisTraceI* t = validTrace(trace);
        if (!t || (t->TraceFlags() & kGraphicalFlags)) continue;
        survey.sweeps += t->SweepCount();
        if (!survey.remembered) survey.remembered = trace;
    }
    return survey;
}

void LcsC::TellLineMarkersOfNewTrace(const MarkerSurveyT& survey, PVexpressC* expression) {
    auto* reference = dynamic_cast<PVaxisTraceI*>(survey.remembered);
    if (!survey.markers || !reference || !expression) return;
    // An equation that does not validate yet has no independent variable to compare: no false warning.
    const bool valid = expression->ValidateHandle() > 0;
    const StringC newIndep =
        valid ? expression->GetAxisVariableName(PVexpressC::kIndependent, -1) : StringC();
    const StringC oldIndep = reference->IndepVarLabelName();
    if (valid && !(newIndep == oldIndep))
        pvs_call_script("PVS_ZSL", "pvsLineMarkerTraceHasDifferentIndepName",
                        {aval_copy_string((survey.last ? newIndep : oldIndep).c_str()),
                         aval_copy_string(survey.last ? "last" : "first")});
    // A limit the defaults do not give warns of nothing.
    const int32_t limit = pvs_get_default(kGoTypeMarker, "LineMkrMaxTraceNumber").AsInt();
    if (limit > 0 && survey.sweeps + expression->GetNumBlocks() >= limit)
        pvs_call_script("PVS_ZSL", "linemarkerlargeTraceUpdated", {aval_copy_integer(limit)});
}
