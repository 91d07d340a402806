// The debug link's result descriptor.
#include "data/ExpressInfoDebugC.h"

#include "data/DebugDatasetT.h"

namespace {

// Answers the descriptor's questions with constants whatever index is asked. The constructor sets
// the counts and leaves the base class lists empty, and from empty lists the base getters would
// report integers and empty names.
constexpr int32_t kReal = 3;
constexpr int32_t kRealBits = 64;

} // namespace

ExpressInfoDebugC::ExpressInfoDebugC(ExprHandleT, const StringC& dataset) {
    // The single sweep is fixed, while the number of dependents comes from the named synthetic
    // dataset. The handle is not used.
    SetCounts(1, DebugDatasetT::Find(dataset).dependents);
    SetInnermostIsIndex(1);
}

int32_t ExpressInfoDebugC::GetIndepType(int) const {
    return kReal;
}

StringC ExpressInfoDebugC::GetIndepName(int) const {
    return "freq";
}

int32_t ExpressInfoDebugC::GetDepType(int) const {
    return kReal;
}

StringC ExpressInfoDebugC::GetDepName(int) const {
    return "power";
}

int64_t ExpressInfoDebugC::CountSweepBlocks(DSScommC&, ExprHandleT) const {
    return 0;
}

int32_t ExpressInfoDebugC::GetLastDepType() const {
    return kReal;
}

int32_t ExpressInfoDebugC::GetLastIndepType() const {
    return kReal;
}

StringC ExpressInfoDebugC::GetLastDepName() const {
    return "power";
}

StringC ExpressInfoDebugC::GetLastIndepName() const {
    return "freq";
}

int ExpressInfoDebugC::HasSameSweepShape(DSScommC&, ExprHandleT, ExprHandleT) const {
    return 0;
}

int32_t ExpressInfoDebugC::GetIndepBitWidth(int) const {
    return kRealBits;
}

int32_t ExpressInfoDebugC::GetDepBitWidth(int) const {
    return kRealBits;
}
