// The mouse gesture recogniser: raw mouse codes of a drawing area become moves, clicks, double clicks,
// drags and right clicks delivered to the command engine. Its state doubles as the mode of a one-shot
// timer that delays a highlight (mode 7) or holds an on-screen edit's click back until the double-click
// time has passed (modes 8 and 9).
#pragma once

#include <cstdint>

class AvalT;
class PVtimerC;

// Recogniser states; the same numbers are the timer modes.
enum PvsGestureStateE : int32_t {
    PvsIdleE = 1,
    PvsLeftPressedE = 2,
    PvsLeftDraggingE = 3,
    PvsAfterDoubleClickE = 4,
    PvsHighlightPendingE = 7,
    PvsEditClickPendingE = 8,
    PvsEditClickArmedE = 9,
    PvsJumpedE = 11,
};

// Raw codes the window scripts send.
enum PvsRawMouseE : int32_t {
    PvsLeftDownE = 1,
    PvsLeftUpE = 2,
    PvsLeftMotionE = 3,
    PvsDoubleClickE = 4,
    PvsRightDownE = 5,
    PvsRightUpE = 6,
    PvsRightMotionE = 7,
    PvsMotionE = 8,
    PvsFocusE = 9,
    PvsResetE = 10,
};

// One raw input: window and view values, modifier bits (1 Shift, 2 Ctrl), the point and the raw code.
void pvs_gesture_input(const AvalT* window, const AvalT* view, int32_t modifiers, double x, double y,
                       int32_t code);
// Script function (window, view, modifier bits, x, y, raw code); a call missing any argument is ignored.
AvalT* pvsUI2C();

// Sets the state to the mode; 7 starts the highlight timer, 8 the edit-click timer, 9 cancels the timer.
void pvs_set_hover_timer_mode(int32_t mode);
int32_t pvs_get_hover_timer_mode();
// The timer's callback: runs the pending highlight or delivers the held-back click.
void pvs_hover_timer_expired(PVtimerC* timer);
// True while a timer is pending.
bool pvs_hover_timer_pending();
