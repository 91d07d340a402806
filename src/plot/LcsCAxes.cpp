// What the plot base answers its axes about the traces' axis labels and the prefixes they allow.
#include "plot/LcsC.h"

#include "plot/PVautoAxisLabels.h"
#include "plot/PVaxisC.h"
#include "plot/PVaxisTraceI.h"

// The prefix is judged over all of the plot's traces, deleted ones included, since the list from
// Traces() goes on unfiltered.
bool LcsC::AllowXaxisPrefix(const StringC& axisName) {
    return pvs_allow_x_axis_prefix(axisName, Traces());
}

bool LcsC::AllowYaxisPrefix(const StringC& axisName) {
    return pvs_allow_y_axis_prefix(axisName, Traces());
}

void LcsC::BuildXaxisLabel(const StringC& axisName) {
    // A name that finds no axis, or an object that is not a PVaxisC, gives a null cast, and the
    // call then does nothing.
    if (auto* axis = dynamic_cast<PVaxisC*>(FindAxisByName(axisName)))
        pvs_build_x_axis_label(*axis, Traces());
}

void LcsC::BuildYaxisLabel(const StringC& axisName) {
    if (auto* axis = dynamic_cast<PVaxisC*>(FindAxisByName(axisName)))
        pvs_build_y_axis_label(*axis, Traces());
}

void LcsC::SetTraceLabelVisibility(int32_t side, const StringC& axisName) {
    if (auto* axis = dynamic_cast<PVaxisC*>(FindAxisByName(axisName)))
        pvs_set_trace_label_visibility(side, *axis, Traces());
}

// Collects label texts in trace order; the pointers stay the traces' own.
std::vector<TextC*> LcsC::AxisLabelTexts(const StringC& axisName, int32_t kind) {
    std::vector<TextC*> out;
    for (GraphObjC* t : Traces()) {
        auto* trace = dynamic_cast<PVaxisTraceI*>(t);
        // Kind 2 matches on the x axis name, any other kind on the y axis name: kind 2 with "X1"
        // takes the traces whose XaxisName() is "X1".
        if (!trace || (kind == 2 ? trace->XaxisName() : trace->YaxisName()) != axisName) continue;
        if (TextC* label = trace->AxisLabelText(kind)) out.push_back(label);
    }
    return out;
}
