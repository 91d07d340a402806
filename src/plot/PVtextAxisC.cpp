/*
 * A column that owns no drawing code: Draw hands the work to the owning text trace, and settings
 * for scale and style are refused before they reach the axis base class.
 */
#include "plot/PVtextAxisC.h"

#include "model/GoTables.h"
#include "trace/PVtextTraceC.h"

int PVtextAxisC::Copy(PVgocC*& out, CallContextT*) {
    out = nullptr;
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new PVtextAxisC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

int PVtextAxisC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "AutoscaleOnOff" || name == "Color" || name == "Logarithmic" || name == "LineThick" ||
        name == "LineType" || name == "StepSize")
        return 0;
    return PVaxisC::Set(name, value, arg, aux);
}

int PVtextAxisC::Draw(PVviewC* view, CallContextT* context) {
    auto* trace = dynamic_cast<PVtextTraceC*>(owningTrace_);
    if (!trace) return 1;
    // Set only around this call, so the trace's other draws are not taken for the axis.
    trace->Geometry().drawAsAxis = 1;
    trace->Draw(view, context);
    trace->Geometry().drawAsAxis = 0;
    return 1;
}
