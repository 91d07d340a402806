// A mouse gesture: its point, its kind and the modifier keys held.
#pragma once
#include "system/FromUIC.h"

class MouseInC : public FromUIC {
public:
    // Event kinds, as the script constants of the same values name them.
    enum TypeE : int32_t {
        NoneE = -1,
        MoveE = 0,
        LeftClickE = 1,
        LeftDoubleClickE = 2,
        LeftDragStartE = 3,
        LeftDragE = 4,
        LeftDragStopE = 5,
        LeftPressAndHoldE = 6,
        RightClickE = 7,
        RightDragStartE = 8,
        RightDragE = 9,
        RightDragStopE = 10,
        // A second left-drag-start code, handled exactly as 3.
        LeftDragStartAltE = 17,
    };
    enum ModifierE : int32_t { ShiftE = 1, CtrlE = 2 };

    MouseInC() = default;
    // The window object is not copied: the dispatcher sets it again.
    MouseInC(const MouseInC& o) : FromUIC() {
        AssignBase(o);
        Assign(o);
    }
    MouseInC& operator=(const MouseInC& o) {
        AssignBase(o);
        Assign(o);
        return *this;
    }

    virtual void Assign(const MouseInC& o) {
        x = o.x;
        y = o.y;
        eventType = o.eventType;
        modifiers = o.modifiers;
    }
    bool IsPresent() const { return eventType != NoneE; }

    // Device units as recognised; page units once mapped or when flag bit 0 is set.
    int32_t x = 0;
    int32_t y = 0;
    int32_t eventType = NoneE;
    int32_t modifiers = 0;
};
