// One operation by name with its own op context, made before and destroyed after the call.
#include "app/pvs_run_op.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "system/PVsysC.h"

#include <memory>

void pvs_run_op_by_name(const char* name, MouseInC* mouse, ActionInC* action, KeyInC* key, int32_t mask) {
    OpHandlerT handler = name ? LookupOp(name, nullptr) : nullptr;
    if (!handler) return;
    auto context = std::make_unique<OpContextT>();
    if (mask != 0) context->flags &= mask;
    PVsysC* root = PVsysC::Root();
    OpContextT* slot = context.get();
    handler(root ? root->CurrentDocument() : nullptr, mouse, action, key, &slot);
}
