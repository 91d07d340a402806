// The result descriptor of the debug link's synthetic datasets: one real sweep "freq" and the dataset's
// real dependents, all named "power".
#pragma once

#include "data/ExpressInfoC.h"

class ExpressInfoDebugC : public ExpressInfoC {
public:
    ExpressInfoDebugC(ExprHandleT handle, const StringC& dataset);

    int32_t GetIndepType(int i) const override;
    StringC GetIndepName(int i) const override;
    int32_t GetDepType(int i) const override;
    StringC GetDepName(int i) const override;
    int64_t CountSweepBlocks(DSScommC& link, ExprHandleT handle) const override;
    int32_t GetLastDepType() const override;
    int32_t GetLastIndepType() const override;
    StringC GetLastDepName() const override;
    StringC GetLastIndepName() const override;
    int HasSameSweepShape(DSScommC& link, ExprHandleT a, ExprHandleT b) const override;
    int32_t GetIndepBitWidth(int i) const override;
    int32_t GetDepBitWidth(int i) const override;
};
