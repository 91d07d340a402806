// The user's names of the expressions the program makes for traces and markers.
#include "dialogs/equations/pvs_expression_user_names.h"

#include "data/PVexpressC.h"
#include "marker/PVlineMarkerC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/IterIdC.h"
#include "plot/LcsC.h"
#include "plot/PVplotCtrC.h"
#include "system/PVsysC.h"
#include "trace/PVtraceC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <vector>

namespace {

// A null expression matches no name, so callers can pass a marker's unset expressions unchecked.
bool named(const PVexpressC* e, const StringC& name) {
    return e && e->Name() == name;
}

// One of the expressions the marker made for itself (not the one it publishes under its own name).
bool madeBy(const PVtraceMarkerC& m, const StringC& name) {
    return named(m.PrimaryExpression(), name) || named(m.DeltaExpression(), name) ||
           named(m.AuxiliaryExpression(), name) || named(m.AuxDeltaExpression(), name);
}

// The marker's own name comes first, then the name of the expression it publishes, and "marker"
// when it has neither, so the label is never built from a missing expression.
StringC markerName(const PVtraceMarkerC& m) {
    if (!m.MarkerName().IsEmpty()) return m.MarkerName();
    return m.MarkerExpression() ? m.MarkerExpression()->Name() : StringC("marker");
}

// The live kids of a container, in order.
std::vector<PVbaseC*> kidsOf(PVbaseC& container) {
    std::vector<PVbaseC*> out;
    IterIdC it;
    for (int more = container.GetFirst("Kid", it); more; more = container.GetNext(it))
        if (PVbaseC* kid = it.GetObject(); kid && !kid->IsDeleted()) out.push_back(kid);
    return out;
}

// Flattens the pages into one list in page order: plots lying directly on a page and the plots
// inside a PVplotCtrC. A document without a page owner gives an empty list.
std::vector<LcsC*> plotsOf(PVobjC& document) {
    std::vector<LcsC*> out;
    PVpageOwnerC* owner = document.PageOwner();
    if (!owner) return out;
    for (PVpageC* page : owner->Pages())
        for (PVbaseC* kid : kidsOf(*page)) {
            if (auto* plot = dynamic_cast<LcsC*>(kid)) out.push_back(plot);
            if (auto* stack = dynamic_cast<PVplotCtrC*>(kid))
                for (LcsC* inner : stack->Plots())
                    out.push_back(inner);
        }
    return out;
}

} // namespace

// The first match ends the search, and out is written only then, so on false the caller's value is
// untouched. Within a plot each trace is tried before its own markers, and line markers come after
// all traces.
bool pvs_expression_user_name(const StringC& name, ExpressionUserNameT& out) {
    PVsysC* root = PVsysC::Root();
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    if (!document || name.IsEmpty()) return false;
    for (LcsC* plot : plotsOf(*document)) {
        // Starts empty for each plot. Line markers hang on the plot and not on one trace, so their
        // findId falls back to the plot's first trace that has an expression.
        StringC firstTrace;
        for (GraphObjC* g : plot->Traces()) {
            auto* trace = dynamic_cast<PVtraceC*>(g);
            PVexpressC* e = trace ? trace->Expression() : nullptr;
            // Skips the trace's markers too, since their findId would be this expression's name.
            if (!e) continue;
            if (firstTrace.IsEmpty()) firstTrace = e->Name();
            if (e->Name() == name) {
                // A trace without a display name is labelled by its expression's text: "db(S21)"
                // becomes "db(S21) (trace)".
                const StringC shown = trace->DisplayName().IsEmpty() ? e->Text() : trace->DisplayName();
                out = {StringC(shown.str() + " (trace)"), e->Name()};
                return true;
            }
            for (PVbaseC* kid : kidsOf(*trace))
                if (auto* m = dynamic_cast<PVtraceMarkerC*>(kid); m && madeBy(*m, name)) {
                    // The label names the marker, but findId names the trace that carries it.
                    out = {StringC(markerName(*m).str() + " (marker)"), e->Name()};
                    return true;
                }
        }
        for (GraphObjC* g : plot->InnerKids(PVtraceMarkerC::kGoTypeLineMarker))
            if (auto* m = dynamic_cast<PVtraceMarkerC*>(g); m && madeBy(*m, name)) {
                out = {StringC(markerName(*m).str() + " (marker)"), firstTrace};
                return true;
            }
    }
    return false;
}
