// Automatic axis labels: the traces bound to an axis label it with their variable names and units (or
// the axis's user label), coloured and with duplicates hidden, so the axis shows one label per text.
// The traces also decide whether the axis's tick labels may carry an engineering prefix.
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <vector>

class GraphObjC;
class PVaxisC;

// Traces are graphic objects in the plot's trace order; those that are no PVaxisTraceI are skipped.
using PVtraceListT = std::vector<GraphObjC*>;

// The label text's unit part: ", " + prefix + units, ", " + prefix, ", " + units or nothing.
StringC pvs_axis_label_units(const StringC& units, char prefix);

void pvs_build_x_axis_label(PVaxisC& axis, const PVtraceListT& traces);
void pvs_build_y_axis_label(PVaxisC& axis, const PVtraceListT& traces);
// side 1: x axis names and independent labels; side 0: y axis names and dependent labels.
void pvs_set_trace_label_visibility(int32_t side, PVaxisC& axis, const PVtraceListT& traces);
bool pvs_allow_x_axis_prefix(const StringC& axisName, const PVtraceListT& traces);
bool pvs_allow_y_axis_prefix(const StringC& axisName, const PVtraceListT& traces);
