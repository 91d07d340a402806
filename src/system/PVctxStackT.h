// The contexts the user works in, from the active window's context (the base) up to the innermost
// object the user entered. Editing operations read the top context; clicks descend into objects that
// open a context of their own and leave them again when the point falls outside.
#pragma once
#include "model/PVrectT.h"
#include "system/PVctxEntryT.h"

#include <cstdint>
#include <vector>

class PVwinBaseC;

class PVctxStackT {
public:
    // Flag bits.
    static constexpr int32_t kBaseOnly = 2;
    static constexpr int32_t kFrozen = 4;

    // The top context, or null when the stack is empty.
    PVcontextT* Top();
    PVcontextT* Base();
    size_t Size() const { return contexts_.size(); }
    // Makes the base context belong to the window and its active view: flag 1 forces a rebuild, flag 2
    // says the window goes (its contexts are dropped).
    void PushWindow(PVwinBaseC* window, int32_t flags);
    void Push(PVcontextT context);
    // Descends from the top context into the objects under the point (in the top context's terms),
    // pushing a context per level; kindMask is the running command's object-kind mask (0: any). Answers
    // the point in the terms of the new top context.
    PVpointT BuildPath(PVpointT p, uint64_t kindMask);
    // Re-checks the contexts above the base at a point given in window terms and rebuilds them; answers
    // the point in the terms of the top context.
    PVpointT FindAt(PVpointT p, uint64_t kindMask);
    // Pops the top context when at least two exist, mapping the point into the new top's terms; 1 when
    // popped.
    int Pop(PVpointT& p);
    // Pops the top context when at least two exist; 1 when popped.
    int DropTop();
    // While an input is handled (Hold), cleared contexts are kept until the outermost handling ends: a
    // command may hold an entry across a script or a redraw that rebuilds the stack (the window's page
    // sizes brought up to date, a dialog that redraws the window meanwhile). The newest kKeptClears
    // are kept, so that a script's long run of commands does not gather them without end.
    void Clear() {
        if (holds_ > 0 && !contexts_.empty()) {
            if (retired_.size() >= kKeptClears) retired_.erase(retired_.begin());
            for (PVcontextT& context : contexts_)
                for (PVctxEntryT& entry : context)
                    entry.Retire();
            retired_.push_back(std::move(contexts_));
        }
        contexts_.clear();
    }
    void Hold() { ++holds_; }
    void Release() {
        if (holds_ > 0 && --holds_ == 0) retired_.clear();
    }
    // Removes from the top context the first entry after the main one whose working view has this id.
    int RemoveWindow(int32_t viewId);
    // Shows the views of the records again and rebuilds the base context; 0 when the records belong to
    // another window than the base context's.
    int RestoreViews(const std::vector<PVrawViewT>& records);
    // 4: base context only (pops down to it); 8: frozen for a drag. Answers the previous word.
    int32_t SetFlags(int32_t flags);
    int32_t Flags() const { return flags_; }
    // The window of the base context's main entry, or null.
    PVwinBaseC* BaseWindow() const;
    // Adds an entry for every view of the main entry's page in the other view owners of its page owner.
    static void AddCalculatedActiveViews(PVcontextT& context);

private:
    PVctxEntryT* TopMain();
    // Pops the top context, mapping the point through its main view and the new top's.
    void PopMapping(PVpointT& p);

    static constexpr size_t kKeptClears = 64;
    std::vector<PVcontextT> contexts_;
    std::vector<std::vector<PVcontextT>> retired_;
    int holds_ = 0;
    int32_t flags_ = 0;
};
