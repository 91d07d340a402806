/*
 * Runs engine operations by name with the global action code and file context they read, and lets
 * the current document's dataset display itself.
 */
#include "app/pvs_document_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "data/PVdssObjC.h"
#include "model/PVdefaultsI.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <memory>

void pvs_set_sys_operation(int32_t code) {
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(code));
}

int32_t pvs_run_document_op(const char* operation, int32_t code, PVobjC* target, const std::string& path) {
    // Set before the lookup and call, because the operation reads the code while it runs.
    pvs_set_sys_operation(code);
    auto context = std::make_unique<OpContextT>();
    if (const PVsysC* root = PVsysC::Root())
        root->SplitPathAndName(StringC(path), context->fileName, context->directory);
    // The operation gets the address of a plain pointer; ownership stays with context, which is
    // freed on return.
    OpContextT* slot = context.get();
    return LookupOp(operation, nullptr)(target, nullptr, nullptr, nullptr, &slot);
}

int pvs_auto_display_current_dataset(PVsysC* root, bool announce) {
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    PVdssObjC* dataset = owner ? owner->GetDatasetObject() : nullptr;
    return dataset ? dataset->AutoDisplayDataset(announce, false) : 0;
}
