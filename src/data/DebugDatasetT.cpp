// The synthetic datasets of the debug link.
#include "data/DebugDatasetT.h"

#include <cmath>

namespace {

// Swings between 0.5 and 1.0, starting at 1.0 for point 0.
double smallValue(int64_t i, int) {
    return std::cos(double(i) / 10.0) * 0.25 + 0.75;
}

double largeValue(int64_t i, int) {
    return std::cos(double(i) / 20000.0) * 0.25 + 0.75;
}

// Each dependent is the same ramp shifted by its index: point 1 of dependent 3 is 10 + 3 = 13.
double smallMatrixValue(int64_t i, int dep) {
    return double(i) * 10.0 / (2 - 1) + dep;
}

double largeMatrixValue(int64_t i, int dep) {
    return double(i) / 10.0 + dep;
}

// Small must stay first, because Find falls back to the first entry for unknown names.
constexpr DebugDatasetT kDatasets[] = {
    {"Small", "SmallVar", 10, 1, false, smallValue},
    {"Large", "LargeVar", 20000, 1, false, largeValue},
    {"Small Matrix", "SmallMatrixVar", 2, 10, true, smallMatrixValue},
    {"Large Matrix", "LargeMatrixVar", 10, 2000, true, largeMatrixValue},
};

} // namespace

const DebugDatasetT& DebugDatasetT::Find(const StringC& name) {
    for (const DebugDatasetT& d : kDatasets)
        if (name == d.name) return d;
    return kDatasets[0];
}

std::span<const DebugDatasetT> DebugDatasetT::All() {
    return kDatasets;
}
