// What the page owner's expression refresh asks of a trace that holds a marker whose expression is
// announced again; traces implement it.
#pragma once

class PVexprTraceI {
public:
    virtual ~PVexprTraceI() = default;
    // Turns the trace's expression values into world points.
    virtual void CreatePoints() = 0;
    // Drops the trace's point segments.
    virtual void DeleteOldData() = 0;
};
