// One curve of an equation's result: the dependent values of one dependent along the innermost sweep at
// one point of the outer sweeps, with the innermost independent values and the outer sweep values.
#pragma once

#include "data/DSStypes.h"
#include "data/DataArrayT.h"

#include <memory>
#include <vector>

struct SweepBlockT {
    SweepBlockT() { sweepValues.reserve(16); }

    // Number of outer sweep levels (element 0 of sweepIndices).
    size_t Levels() const { return sweepIndices.empty() ? 0 : size_t(sweepIndices[0]); }
    // The array of one side: nonzero is the independent side.
    DataArrayT* Side(int independent) const { return independent ? indepData.get() : depData.get(); }

    int32_t age = 0;
    // Element 0 is the number n of outer levels, then the index of each outer sweep, outermost first.
    IndexVectorT sweepIndices;
    std::unique_ptr<DataArrayT> depData;
    // Shared with the other blocks that hold the same sweep (pvs_share_sweep); read only once read.
    std::shared_ptr<DataArrayT> indepData;
    // One single-element array per outer level: that sweep's value at this block.
    std::vector<std::unique_ptr<DataArrayT>> sweepValues;
    int32_t depIndex = 0;
    int32_t traceColor = -1;
    StringC indexText;
};
