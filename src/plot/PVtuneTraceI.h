// What the plot base asks of a trace to make, find, relink and fold back its memory and tune traces. The
// trace class implements it; the plot reaches it through dynamic_cast, as it reaches PVplotTraceI.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class GraphObjC;

class PVtuneTraceI {
public:
    virtual ~PVtuneTraceI() = default;
    // The id of the trace a memory or tune trace was made from.
    virtual int32_t SourceTraceId() const = 0;
    virtual void SetSourceTraceId(int32_t uid) = 0;
    // The id of the trace this one was copied from (a pasted copy), 0 when none.
    virtual int32_t CopiedFrom() const = 0;
    // The state name of a memory trace.
    virtual const StringC& TuneStateName() const = 0;
    virtual void SetHasTuneTraces(uint8_t on) = 0;
    // Makes this new trace a memory trace of the source: its fields, its memory style by the source's
    // count, and the source's count one higher.
    virtual void BecomeMemoryTraceOf(GraphObjC& source, const StringC& stateName, const StringC& comment) = 0;
    // A dimmed copy of the trace, nobody's kid yet, that has taken over the trace's markers and reads the
    // named tune constant (a new one for an empty name); null when none can be made, the markers then
    // staying where they were.
    virtual GraphObjC* MakeTuneTrace(const StringC& name) = 0;
    // The trace's markers become the other trace's.
    virtual void MoveTraceMarkersTo(GraphObjC& target) = 0;
};
