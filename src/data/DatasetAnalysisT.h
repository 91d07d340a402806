// Which simulation analyses a dataset holds, worked out from its variables' analysis codes or their
// dotted name prefixes, and the short text that names them (" AC HB SP" and so on).
#pragma once

#include "sys/StringC.h"

#include <cstdint>

struct DatasetAnalysisT {
    // Analysis indices; 0 means not given, so the name is classified.
    enum AnalysisE : int32_t {
        AcE = 1,
        DcE = 2,
        SpE = 3,
        HbE = 4,
        TranE = 5,
        EnvE = 7,
        LsspE = 10,
        EmspE = 11
    };

    DatasetAnalysisT() { Reset(); }
    void Reset();
    // Records one variable: a nonzero index sets that analysis, otherwise the name is classified.
    void AddVariable(int32_t analysisIndex, const StringC& name);
    StringC SummaryText() const;
    // The analysis index of a server's analysis code 1 to 9; 0 for any other.
    static int32_t IndexOfCode(int code);

    int32_t flags[12] = {};
    int32_t sp2 = 0;
    StringC prefix;
    int32_t kind = 0;
    int64_t prefixLength = 0;

private:
    void Classify(const std::string& upper, const StringC& name);
    void MatchDataFileGroup(const std::string& upper);
};
