// One variable of a dataset as the variable lists give it.
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <vector>

struct NameTypePairC {
    StringC name;
    // 1 boolean, 2 integer, 3 real, 4 complex, 5 string, 6 multi-word integer.
    int32_t dataType = 0;
    // The analysis index of the dataset analysis summary.
    int32_t analysisType = 0;
    // The second text the server reports for the variable; only carried.
    StringC extra;
};

using NameTypeListT = std::vector<NameTypePairC>;
