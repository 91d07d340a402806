// An undo history: transactions of undo records, opened, nested and closed by the editing steps, and
// undone or redone by replaying the records' scripts through the interpreter.
#pragma once

#include "model/PVpropsC.h"
#include "model/XactionIDC.h"

#include <deque>
#include <vector>

class TransactionC {
public:
    // State bits of the last operation.
    enum StateE : int32_t { StateDoneE = 1, StateCanUndoE = 2, StateCanRedoE = 4, StateHasPropsE = 8 };
    enum DirectionE : int32_t { UndoE = 0, RedoE = 1 };

    // What a replay needs of the current context, which lives in a layer above the object model; that
    // layer installs these. Without them a replay runs in the contexts the records carry.
    struct ContextLinkT {
        // Clears the selection of the current context's select owner.
        void (*clearSelection)() = nullptr;
        // A context-list value made from the current context; null without one.
        PVvalT (*currentContexts)() = nullptr;
        // Whether the current context has a page owner.
        bool (*hasPageOwner)() = nullptr;
        // Every window that shows a page of the current context's document redraws.
        void (*redrawDocumentWindows)() = nullptr;
        // Restores the active views (extent and port) of the contexts; true when it did.
        bool (*restoreViews)(const PVvalT& contexts) = nullptr;
    };
    static void InstallContextLink(const ContextLinkT& link);

    TransactionC() = default;
    TransactionC(const TransactionC&) = delete;
    TransactionC& operator=(const TransactionC&) = delete;
    virtual ~TransactionC() = default;

    int Begin(const StringC& name);
    // A copy of the record joins the innermost open transaction; 0 when none is open.
    int AddRecord(const XactionIDC& record);
    int End(const StringC& name);
    int Clear(const StringC& name);
    int Undo() { return Move(undoHistory_, redoHistory_, UndoE); }
    int Redo() { return Move(redoHistory_, undoHistory_, RedoE); }
    // Undoes the newest transaction and forgets it: a step that failed half-way leaves nothing to redo.
    int TakeBack() {
        if (undoHistory_.empty()) return ComputeState(false);
        Undo();
        redoHistory_.pop_front();
        return ComputeState(true);
    }
    int GetState() const { return state_; }

    // Replays a transaction with its records and nested transactions; answers 1.
    int Replay(const XactionIDC& record, DirectionE direction);
    // Runs one script as the function "PVSundoRedo" of "PVS_ZSL" on the object; answers 1.
    int RunScript(const IterIdC& object, const PVvalT& script, const PVvalT& contexts, int32_t flags);

    // Closed transactions, newest first.
    const std::deque<XactionIDC>& UndoHistory() const { return undoHistory_; }
    const std::deque<XactionIDC>& RedoHistory() const { return redoHistory_; }
    PVpropsC& Props() { return props_; }
    bool IsOpen() const { return !openStack_.empty(); }
    const PVvalT& LastContexts() const { return lastContexts_; }

private:
    int ComputeState(bool done);
    // The open transactions, outermost first; each lives in its parent's nested list or in open_.
    XactionIDC* Innermost() const { return openStack_.empty() ? nullptr : openStack_.back(); }
    // Undo and redo: the newest transaction of one history is replayed and goes to the other.
    int Move(std::deque<XactionIDC>& from, std::deque<XactionIDC>& to, DirectionE direction);
    const PVvalT& ReplayContexts(const XactionIDC& record, DirectionE direction);

    std::deque<XactionIDC> undoHistory_;
    std::deque<XactionIDC> redoHistory_;
    PVpropsC props_;
    // At most one outermost open transaction; a deque keeps references to it stable.
    std::deque<XactionIDC> open_;
    PVvalT lastContexts_;
    std::vector<XactionIDC*> openStack_;
    int32_t count_ = 0;
    int32_t state_ = 0;
};
