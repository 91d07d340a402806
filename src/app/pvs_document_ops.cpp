#include "app/pvs_document_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "model/PVdefaultsI.h"
#include "system/PVsysC.h"

#include <memory>

void pvs_set_sys_operation(int32_t code) {
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(code));
}

int32_t pvs_run_document_op(const char* operation, int32_t code, PVobjC* target, const std::string& path) {
    pvs_set_sys_operation(code);
    auto context = std::make_unique<OpContextT>();
    if (const PVsysC* root = PVsysC::Root())
        root->SplitPathAndName(StringC(path), context->fileName, context->directory);
    OpContextT* slot = context.get();
    return LookupOp(operation, nullptr)(target, nullptr, nullptr, nullptr, &slot);
}
