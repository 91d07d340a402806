// An undo history: transactions of undo records, opened, nested and closed by the editing steps.
#pragma once

#include "model/PVpropsC.h"
#include "model/XactionIDC.h"

#include <deque>
#include <vector>

class TransactionC {
public:
    // State bits of the last operation.
    enum StateE : int32_t { StateDoneE = 1, StateCanUndoE = 2, StateCanRedoE = 4, StateHasPropsE = 8 };

    TransactionC() = default;
    TransactionC(const TransactionC&) = delete;
    TransactionC& operator=(const TransactionC&) = delete;
    virtual ~TransactionC() = default;

    int Begin(const StringC& name);
    // A copy of the record joins the innermost open transaction; 0 when none is open.
    int AddRecord(const XactionIDC& record);
    int End(const StringC& name);
    int Clear(const StringC& name);
    int GetState() const { return state_; }

    // Closed transactions, newest first.
    const std::deque<XactionIDC>& UndoHistory() const { return undoHistory_; }
    const std::deque<XactionIDC>& RedoHistory() const { return redoHistory_; }
    PVpropsC& Props() { return props_; }
    bool IsOpen() const { return !openStack_.empty(); }

private:
    int ComputeState(bool done);
    // The open transactions, outermost first; each lives in its parent's nested list or in open_.
    XactionIDC* Innermost() const { return openStack_.empty() ? nullptr : openStack_.back(); }

    std::deque<XactionIDC> undoHistory_;
    std::deque<XactionIDC> redoHistory_;
    PVpropsC props_;
    // At most one outermost open transaction; a deque keeps references to it stable.
    std::deque<XactionIDC> open_;
    std::vector<XactionIDC*> openStack_;
    int32_t count_ = 0;
    int32_t state_ = 0;
};
