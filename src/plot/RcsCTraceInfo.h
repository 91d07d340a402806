// What the rectangular plot reads of one of its traces to lay out and draw its axes: the axis names it
// is bound to, whether its expression is valid and whether it is visible.
#pragma once

#include "model/GraphObjC.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVplotTraceI.h"
#include "sys/StringC.h"

#include <vector>

struct RcsCTraceInfoT {
    GraphObjC* object = nullptr;
    // Null for a trace that answers only the plot base's questions.
    PVaxisTraceI* axisTrace = nullptr;
    StringC xAxis;
    StringC yAxis;
    bool valid = false;
    bool visible = true;
    // A mask or limit line drawn into the plot: a shape over the data, not data of its own.
    bool graphical = false;

    static RcsCTraceInfoT Of(GraphObjC* trace) {
        RcsCTraceInfoT info;
        info.object = trace;
        info.axisTrace = dynamic_cast<PVaxisTraceI*>(trace);
        if (info.axisTrace) {
            info.xAxis = info.axisTrace->XaxisName();
            info.yAxis = info.axisTrace->YaxisName();
        } else {
            PVvalT name;
            if (trace->Get("XaxisName", name)) info.xAxis = name.AsString();
            if (trace->Get("YaxisName", name)) info.yAxis = name.AsString();
        }
        auto* plotTrace = dynamic_cast<PVplotTraceI*>(trace);
        info.valid = plotTrace && plotTrace->HasValidExpression();
        info.visible = !trace->HasFlag(PVbaseC::FlagInvisibleE);
        PVvalT graphical;
        info.graphical = trace->Get("IsGraphicalTrace", graphical) && graphical.AsInt() == 1;
        return info;
    }
    static std::vector<RcsCTraceInfoT> All(const std::vector<GraphObjC*>& traces) {
        std::vector<RcsCTraceInfoT> out;
        out.reserve(traces.size());
        for (GraphObjC* t : traces)
            out.push_back(Of(t));
        return out;
    }
    // Bound by its x axis name to an x axis (kind 1), by its y axis name to any other.
    bool BoundTo(const StringC& axisName, int32_t kind) const { return (kind == 1 ? xAxis : yAxis) == axisName; }
};
