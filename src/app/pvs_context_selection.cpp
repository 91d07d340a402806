// The main entry of the current context names the select owner and the undo stack.
#include "app/pvs_context_selection.h"

#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "system/PVsysC.h"

namespace {

const PVctxEntryT* mainEntry() {
    PVsysC* root = PVsysC::Root();
    const PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context && !context->empty() ? &context->front() : nullptr;
}

} // namespace

PVbaseC* pvs_context_select_owner() {
    const PVctxEntryT* main = mainEntry();
    return main ? main->selectOwner : nullptr;
}

uint32_t pvs_context_selection_flags() {
    auto* owner = dynamic_cast<PVgocC*>(pvs_context_select_owner());
    return owner ? owner->ResetStateFlags() : 0;
}

int32_t pvs_context_undo_state() {
    const PVctxEntryT* main = mainEntry();
    return main && main->undoStack ? main->undoStack->GetState() : 0;
}
