#include "system/pvs_current_history.h"

#include "system/PVctxEntryT.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"

bool pvs_current_history(PVvalT& contexts, TransactionC*& history) {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    if (!context || context->empty()) return false;
    contexts = PVvalT::InitCtxList(PVctxListT(*context));
    history = nullptr;
    for (const PVctxEntryT& entry : *context)
        if (entry.undoStack) {
            history = entry.undoStack;
            break;
        }
    return true;
}
