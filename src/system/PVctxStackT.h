// The window level of the context stack: which window, document and view owner the user works in. The
// base context belongs to the active window and is rebuilt when a refresh is forced or the window goes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class PVbaseC;
class PVobjC;
class PVvoC;
class PVwinBaseC;

struct PVctxEntryT {
    PVvoC* viewOwner = nullptr;
    PVobjC* document = nullptr;
    PVwinBaseC* window = nullptr;
    // The container operations work in: the document's current page for a window context.
    PVbaseC* contextObject = nullptr;
    uint32_t kindMask[2] = {0xffffffffu, 0xffffffffu};
    // 1 stale, 2 no view owner of its own.
    int32_t flags = 0;
};

// One context: its main entry first.
using PVcontextT = std::vector<PVctxEntryT>;

class PVctxStackT {
public:
    // Flag bits.
    static constexpr int32_t kBaseOnly = 2;
    static constexpr int32_t kFrozen = 4;

    // The top context, or null when the stack is empty.
    PVcontextT* Top();
    PVcontextT* Base();
    size_t Size() const { return contexts_.size(); }
    // Makes the base context belong to the window: flag 1 forces a rebuild, flag 2 says the window goes.
    void PushWindow(PVwinBaseC* window, int32_t flags);
    void Push(PVcontextT context);
    // Pops the top context when at least two exist; 1 when popped.
    int DropTop();
    void Clear() { contexts_.clear(); }
    // 4: base context only (pops down to it); 8: frozen for a drag. Answers the previous word.
    int32_t SetFlags(int32_t flags);
    int32_t Flags() const { return flags_; }
    // The window of the base context's main entry, or null.
    PVwinBaseC* BaseWindow() const;

private:
    std::vector<PVcontextT> contexts_;
    int32_t flags_ = 0;
};
