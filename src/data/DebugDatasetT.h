// The debug link's four synthetic datasets: names, variables, points, dependents and their values.
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <span>

struct DebugDatasetT {
    const char* name;
    // The one variable the variable list gives.
    const char* variable;
    // Points per sweep.
    int64_t points;
    int32_t dependents;
    // Matrix datasets have only their own points; the others compute any point asked for.
    bool fixedPoints;
    // The value of dependent dep at point i.
    double (*value)(int64_t i, int dep);

    // The sweep value at point i: (i + 1) GHz.
    static double Frequency(int64_t i) { return double(i + 1) * 1e9; }
    // The dataset of that name; any other name is "Small".
    static const DebugDatasetT& Find(const StringC& name);
    static std::span<const DebugDatasetT> All();
};
