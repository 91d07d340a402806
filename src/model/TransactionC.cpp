// The undo history's bookkeeping: begin, record, end and clear.
#include "model/TransactionC.h"

#include "model/PVbaseC.h"

// Rebuilds all the bits at once; the callers pass false on entry, so an early return reports an
// operation that was not done, and true at the end.
int TransactionC::ComputeState(bool done) {
    state_ = (done ? StateDoneE : 0) | (undoHistory_.empty() ? 0 : StateCanUndoE) |
             (redoHistory_.empty() ? 0 : StateCanRedoE) | (props_.Count() ? StateHasPropsE : 0);
    return state_;
}

int TransactionC::Begin(const StringC& name) {
    ComputeState(false);
    XactionIDC record;
    record.SetNumber(++count_);
    record.SetName(name);
    XactionIDC* opened;
    if (XactionIDC* parent = Innermost()) {
        // Only the innermost transaction's list grows, and no open transaction lives in it yet.
        parent->Nested().push_back(record);
        opened = &parent->Nested().back();
    } else {
        // Only a new outermost transaction can drop the redo history, and only when this default
        // is the integer 0; nested ones leave it alone.
        PVvalT multiple = PVbaseC::GlobalDefault("MultipleHistories");
        if (multiple.IsInt(0)) redoHistory_.clear();
        open_.push_back(record);
        opened = &open_.back();
    }
    openStack_.push_back(opened);
    return ComputeState(true);
}

int TransactionC::AddRecord(const XactionIDC& record) {
    XactionIDC* open = Innermost();
    if (!open) return 0;
    open->Records().push_back(record);
    // The stored copy is numbered from the counter that Begin uses too, so records and
    // transactions share one sequence.
    open->Records().back().SetNumber(++count_);
    return record.Number();
}

int TransactionC::End(const StringC&) {
    ComputeState(false);
    if (openStack_.empty()) return state_;
    if (openStack_.size() == 1) {
        // Copied before open_ is cleared, since the stack points into open_. A nested transaction
        // needs no copy: it already lives in its parent's list.
        undoHistory_.push_front(open_.front());
        open_.clear();
        openStack_.clear();
    } else {
        openStack_.pop_back();
    }
    return ComputeState(true);
}

// Drops the open transaction with everything nested in it; the closed histories stay.
int TransactionC::Clear(const StringC&) {
    open_.clear();
    openStack_.clear();
    return ComputeState(true);
}
