// The view-layer operations the object model calls.
#include "model/PVviewOpsT.h"

namespace {

PVviewOpsT& installed() {
    static PVviewOpsT ops;
    return ops;
}

} // namespace

void PVviewOpsT::Install(const PVviewOpsT& ops) {
    installed() = ops;
}

const PVviewOpsT& PVviewOpsT::Get() {
    return installed();
}
