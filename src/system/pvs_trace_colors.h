// Trace, dimmed and density colours: colour indexes of the drawing palette read from the defaults each
// time, so a change by a defaults file or a script counts at the next call.
#pragma once

#include <cstdint>
#include <vector>

class PVdefaultsC;

// Trace colour number n (below 0 taken as 0) of the "TraceColors" cycle. A cycle that is not a list of
// colours falls back to the built-in cycle, so no setting or script can leave nothing to cycle through.
int32_t& pvs_get_trace_colors(PVdefaultsC* registry, int32_t& out, int32_t n);
// The dimmed colour of a trace colour: the "DimTraceColors" entry at the first position whose
// "TraceColors" entry is that colour, else "DefaultDimTraceColor". Reads the process-wide registry.
int32_t& pvs_get_dim_trace_color(int32_t colour, int32_t& out);
// The type-14 density colour with index i; 0 when there is none.
int32_t& pvs_fill_density_colors(PVdefaultsC* registry, int32_t& out, int32_t i);
// The index of a colour in the type-14 density list, searched from `start` to the end and then from 0;
// 0 when the list is empty or holds no such colour.
int32_t pvs_get_density_colors(PVdefaultsC* registry, int32_t colour, int32_t start);

// The built-in trace cycle entry k (1-based) and the built-in density table (106 entries).
int32_t pvs_builtin_trace_color(int32_t k);
const std::vector<int32_t>& pvs_builtin_density_colors();
