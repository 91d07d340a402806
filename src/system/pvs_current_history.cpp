/*
 * Stamps undo records with the current context and files them in the first undo stack found there.
 * pvs_record_step builds on pvs_current_history and leaves nothing changed when that fails.
 */
#include "system/pvs_current_history.h"

#include "system/PVctxEntryT.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"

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

bool pvs_record_step(const char* name, XactionIDC& record, const XactionIDC* also) {
    PVvalT contexts;
    TransactionC* history = nullptr;
    if (!pvs_current_history(contexts, history)) return false;
    if (also) {
        // The copy keeps the caller's `also` unchanged, whereas `record` itself grows by one
        // entry.
        XactionIDC step = *also;
        step.SetUndoContexts(contexts);
        step.SetRedoContexts(contexts);
        record.Records().push_back(step);
    }
    record.SetUndoContexts(contexts);
    record.SetRedoContexts(contexts);
    // Without a history nothing is filed, yet the contexts are set and the answer is still true.
    if (history) {
        history->Begin(name);
        history->AddRecord(record);
        history->End(name);
    }
    return true;
}
