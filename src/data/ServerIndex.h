// A link's index vector (element 0 the number of fixed levels, then their indices) as the list of fixed
// indices that the dataset servers take.
#pragma once

#include "data/DSStypes.h"

#include <algorithm>

inline std::vector<int64_t> ServerIndex(const IndexVectorT& index) {
    if (index.empty()) return {};
    const size_t n = size_t(std::max<int64_t>(0, std::min<int64_t>(index[0], int64_t(index.size()) - 1)));
    return std::vector<int64_t>(index.begin() + 1, index.begin() + 1 + int64_t(n));
}
