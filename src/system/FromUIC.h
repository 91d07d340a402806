// The part every input event shares: the framework values of the window and view it came from, the
// window object it is for and a flag word. Mouse, key, action and parent-command events derive from it.
#pragma once
#include "model/ZslWinInstC.h"

#include <cstdint>

class PVwinBaseC;

class FromUIC {
public:
    // Flag bit 0: the event's point is already in page units and is not mapped again.
    static constexpr int32_t kCoordinatesFinal = 1;
    // Flag bit 1, keys only: the gesture recogniser is waiting to highlight.
    static constexpr int32_t kHighlightPending = 2;

    FromUIC() = default;
    FromUIC(const ZslWinInstC& window, const ZslWinInstC& viewValue, int32_t flagWord) : flags(flagWord) {
        winInst.Copy(window);
        view.Copy(viewValue);
    }
    virtual ~FromUIC() = default;

    // Copies the framework values and flags; the window object stays, the dispatcher sets it.
    virtual void AssignBase(const FromUIC& o) {
        winInst.Copy(o.winInst);
        view.Copy(o.view);
        flags = o.flags;
    }

    ZslWinInstC winInst;
    ZslWinInstC view;
    // Null when built; the system object's dispatch sets it to its current window.
    PVwinBaseC* owner = nullptr;
    int32_t flags = 0;

protected:
    FromUIC(const FromUIC&) = default;
    FromUIC& operator=(const FromUIC&) = default;
};

// A window's instance key as the holder events carry. Windows hand out their key as an untyped
// pointer; it is the framework value itself.
inline ZslWinInstC pvs_win_inst(const void* key) {
    ZslWinInstC holder;
    holder.Set(static_cast<AvalT*>(const_cast<void*>(key)));
    return holder;
}
