// The built-in function tables: core math (genfunlib_init), sweep functions (genfunlib_init) and the
// marker family (amisc_initialize).
#pragma once

#include "expr/ExprEval.h"

void ExprRegisterMathFunctions();
void ExprRegisterSweepFunctions();
void ExprRegisterMarkerFunctions();

// Helpers shared by the tables.
// The sweep without its innermost level (null when that leaves none).
ExprSweepP ExprOuterSweep(const ExprSweepT& s);
// A value over the outer levels of v's sweep plus one innermost point per block: point[b] picks the
// point of block b, -1 leaves the block without a point. The value's own attributes are left behind.
ExprValueP ExprPickPoints(const ExprValueP& v, const std::vector<int64_t>& point);
// The innermost independent values of v as a column over all points (the point index without a sweep).
ExprColumnT ExprInnermostValues(const ExprDataC& v);
