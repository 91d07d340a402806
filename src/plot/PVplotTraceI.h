// What the plot base asks of its traces (the kids of GO type 14 on its active inner page) beyond their
// properties. The trace class implements it; the plot reaches a trace through dynamic_cast, so the plot
// base needs no trace code. Points are dropped through PVexprTraceI.
#pragma once

#include "model/PVrectT.h"
#include "sys/StringC.h"

#include <cstdint>

class CallContextT;
class GraphObjC;
class PVviewC;

class PVplotTraceI {
public:
    virtual ~PVplotTraceI() = default;
    // The trace takes its expression's display text as its name, refreshes its axis labels and takes
    // the colour unless its colour is locked.
    virtual void ExpressionChanged(int32_t colour) = 0;
    // Makes the trace's points for the window view and the plot's inner view; nonzero when new data
    // were loaded.
    virtual int LoadTraceData(PVviewC* view, PVviewC* innerView, CallContextT* context) = 0;
    // Nonzero: the trace keeps its colour when the plot hands out palette colours.
    virtual int32_t ColourLocked() const = 0;
    // The trace's expression is registered and validates.
    virtual bool HasValidExpression() = 0;
    // The plot whose axes convert the trace's values (a pasted plot claims its traces again).
    virtual void SetPlot(GraphObjC* plot) = 0;
    // Trace flags: 0x1 memory trace, 0x1000000 tune trace, 0x10000000 no user trace.
    virtual uint32_t TraceFlags() const = 0;
    virtual void SetTraceFlags(uint32_t flags) = 0;
    // How many memory traces were taken of this trace.
    virtual int32_t MemoryTraceCount() const = 0;
    virtual void SetMemoryTraceCount(int32_t n) = 0;
    virtual const StringC& DisplayName() const = 0;
    // The text of the trace's equation (empty without one).
    virtual StringC EquationText() const = 0;
    // What a memory trace remembers of the trace it was taken from.
    virtual void SetMemoryTraceSource(const StringC& stateName, const StringC& legendName,
                                      const StringC& tuneComment, const StringC& sourceExpression,
                                      int32_t sourceTraceId) = 0;
    // The distance from the point to the nearest data point within the tolerance (the point moves onto
    // it); negative when none is near, -5 for a trace that cannot be hit.
    virtual int32_t HitTestQuery(PVpointT& point, PVviewC* view, int32_t tolerance) {
        (void)point, (void)view, (void)tolerance;
        return -5;
    }
    // The readout text of the data point at the point (after HitTestQuery).
    virtual StringC ReadoutTextAt(const PVpointT& point) {
        (void)point;
        return DisplayName();
    }
    // What the plot's script form writes of a trace in its creation line: the expression as a ZSL
    // literal (empty for a trace without equation that is not deactivated), the axis names and what a
    // memory trace remembers of its source.
    struct ScriptFieldsT {
        StringC quotedExpression;
        StringC xAxis;
        StringC yAxis;
        StringC stateName;
        StringC legendName;
        StringC tuneComment;
        StringC sourceExpression;
        int32_t sourceTraceId = 0;
    };
    virtual ScriptFieldsT ScriptFields() { return {}; }
};
