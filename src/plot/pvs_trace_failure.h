// Why a plot's trace cannot be evaluated, as the user reads it: beside the plot's "<invalid>" label, on
// the status line and inside the plot.
#pragma once

#include <string>

class GraphObjC;
class LcsC;
class PVviewC;

// The reason in an evaluation error: its last line, trimmed (the lines before name the internal
// expression the user never wrote).
std::string pvs_failure_reason(const std::string& errorMessage);

struct PVtraceFailureT {
    GraphObjC* trace = nullptr; // null when every trace evaluates
    std::string expression;     // the trace's equation as the user wrote it
    std::string reason;
};

// The first trace of the plot whose equation fails, with its reason.
PVtraceFailureT pvs_first_failed_trace(LcsC& plot);

// Writes why the first failing trace cannot be evaluated inside the plot region, under the plot's
// bad-equation frame.
void pvs_draw_failure_reason(LcsC& plot, PVviewC* view);
