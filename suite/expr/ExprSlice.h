// Sweep indexing: x[i], x[i, ::], x[::, 2], x[1..3]. Indices are 0-based and apply from the outermost
// level in; a single index removes its level, "::" keeps it whole and a..b keeps a to b inclusive.
#pragma once

#include "expr/ExprData.h"

#include <vector>

struct ExprSelectorT {
    enum KindE { AllE, OneE, RangeE };
    KindE kind = AllE;
    int64_t first = 0;
    int64_t last = 0;
};

// Throws (ExprThrow) for more indices than levels or an index outside its level.
ExprValueP ExprSlice(const ExprValueP& v, const std::vector<ExprSelectorT>& selectors);
