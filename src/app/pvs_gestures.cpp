// The gesture table: one row per (state, raw code) with the action it takes; a code without a row of
// its own takes the state's "other" row. A click is delivered on release at the press point, a drag
// starts at the press point, and the release that ends a double click is swallowed.
#include "app/pvs_gestures.h"

#include "app/pvs_input_values.h"
#include "app/pvs_run_op.h"
#include "app/pvs_window_of_handle.h"
#include "model/PVdefaultsI.h"
#include "model/PVtimerC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "zsl/Arun.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int32_t kOtherCode = 0;
constexpr int kHighlightDelayMs = 1100;
// Focus jumps farther than this many thresholds re-base the press instead of starting a drag.
constexpr double kFocusJumpFactor = 10.0;
constexpr int32_t kHeldClickContextFlags = 8;
constexpr const char* kHighlightOp = "HIGHLITESELECTED";

struct RecogniserT {
    int32_t state = PvsIdleE;
    // Built on first use; holds the handles only during one input.
    std::unique_ptr<MouseInC> record;
    double px = 0.0;
    double py = 0.0;
    double lx = 0.0;
    double ly = 0.0;
    bool focus = false;
    // Where the pointer was when the focus came.
    double fx = 0.0;
    double fy = 0.0;
    PVtimerC* timer = nullptr;
};

RecogniserT& R() {
    static RecogniserT r;
    return r;
}

// The input being recognised.
struct InputT {
    double x;
    double y;
    PVwinBaseC* window;
};

double threshold() {
    return double(pvs_get_default(-1, "LeftClickSensitivity").AsInt()) *
           double(pvs_get_default(-1, "PVSpixelSize").AsInt());
}

bool beyond(const InputT& in, double limit) {
    return std::fabs(in.x - R().px) > limit || std::fabs(in.y - R().py) > limit;
}

bool moved(const InputT& in) {
    return beyond(in, threshold());
}

bool current(const InputT& in) {
    PVsysC* root = PVsysC::Root();
    return in.window && root && in.window == root->CurrentWindow();
}

void sendEvent(int32_t type, bool atPress = false) {
    RecogniserT& r = R();
    MouseInC event(*r.record);
    event.eventType = type;
    if (atPress) {
        event.x = pvs_trunc_to_int32(r.px);
        event.y = pvs_trunc_to_int32(r.py);
    }
    if (PVsysC* root = PVsysC::Root()) root->DispatchMouseEvent(event);
}

void highlight(const InputT& in) {
    if (!in.window) return;
    R().record->owner = in.window;
    pvs_run_op_by_name(kHighlightOp, R().record.get(), nullptr, nullptr, 0);
}

void cancelTimer() {
    delete R().timer;
    R().timer = nullptr;
}

void pressAt(const InputT& in) {
    R().px = in.x;
    R().py = in.y;
}

void pressAndRemember(const InputT& in) {
    pressAt(in);
    R().lx = in.x;
    R().ly = in.y;
}

void setState(int32_t state) {
    R().state = state;
}

void startDrag() {
    setState(PvsLeftDraggingE);
    sendEvent(MouseInC::LeftDragStartE, true);
    sendEvent(MouseInC::LeftDragE);
}

using ActionT = void (*)(const InputT&);

struct RowT {
    int32_t state;
    int32_t code;
    ActionT action;
};

void nothing(const InputT&) {}
void toIdle(const InputT&) {
    setState(PvsIdleE);
}
void toIdleAndHighlight(const InputT& in) {
    setState(PvsIdleE);
    highlight(in);
}
void idlePress(const InputT& in) {
    // A press on the pixel where the pointer was when the focus came is where the user pressed: no jump
    // to re-base.
    const double pixel = double(pvs_get_default(-1, "PVSpixelSize").AsInt());
    if (R().focus && std::fabs(in.x - R().fx) < pixel && std::fabs(in.y - R().fy) < pixel) R().focus = false;
    pressAndRemember(in);
    setState(PvsLeftPressedE);
}
void doubleClick(const InputT&) {
    setState(PvsAfterDoubleClickE);
    sendEvent(MouseInC::LeftDoubleClickE);
}
void rightClick(const InputT&) {
    sendEvent(MouseInC::RightClickE);
}
void moveWhenCurrent(const InputT& in) {
    // The pointer was seen moving over the drawing area since the focus came: a press from here on is
    // where the user pressed, and a quick first drag from it is a drag, not a jump to re-base.
    R().focus = false;
    if (current(in)) sendEvent(MouseInC::MoveE);
}
void move(const InputT&) {
    sendEvent(MouseInC::MoveE);
}
void focusIdle(const InputT& in) {
    sendEvent(MouseInC::MoveE);
    R().focus = true;
    R().fx = in.x;
    R().fy = in.y;
}
void clickAtPress(const InputT&) {
    setState(PvsIdleE);
    sendEvent(MouseInC::LeftClickE, true);
}
void pressedMotion(const InputT& in) {
    if (R().focus) {
        R().focus = false;
        if (beyond(in, kFocusJumpFactor * threshold())) {
            setState(PvsJumpedE);
            return;
        }
    }
    if (moved(in)) startDrag();
}
void dragStop(const InputT&) {
    setState(PvsIdleE);
    sendEvent(MouseInC::LeftDragStopE);
}
void drag(const InputT&) {
    sendEvent(MouseInC::LeftDragE);
}
void dragReset(const InputT&) {
    sendEvent(MouseInC::LeftDragStartAltE);
}
void pendingPress(const InputT& in) {
    pressAt(in);
    setState(PvsLeftPressedE);
    highlight(in);
}
void pendingDoubleClick(const InputT& in) {
    doubleClick(in);
    highlight(in);
}
void pendingRightClick(const InputT& in) {
    setState(PvsIdleE);
    sendEvent(MouseInC::RightClickE);
    highlight(in);
}
void pendingMove(const InputT& in) {
    if (!moved(in) || !current(in)) return;
    pressAt(in);
    setState(PvsIdleE);
    sendEvent(MouseInC::MoveE);
    highlight(in);
}
void editPress(const InputT& in) {
    pressAndRemember(in);
    setState(PvsLeftPressedE);
    sendEvent(MouseInC::MoveE);
}
void editDoubleClick(const InputT& in) {
    cancelTimer();
    doubleClick(in);
}
void armedClick(const InputT&) {
    setState(PvsAfterDoubleClickE);
    sendEvent(MouseInC::LeftClickE, true);
}
void armedMotion(const InputT& in) {
    if (!moved(in)) return;
    cancelTimer();
    startDrag();
}
void armedRightClick(const InputT&) {
    setState(PvsIdleE);
    sendEvent(MouseInC::RightClickE);
}
void jumped(const InputT& in) {
    pressAt(in);
    setState(PvsLeftPressedE);
}

const RowT kRows[] = {
    {PvsIdleE, PvsLeftDownE, idlePress},
    {PvsIdleE, PvsDoubleClickE, doubleClick},
    {PvsIdleE, PvsRightDownE, rightClick},
    {PvsIdleE, PvsMotionE, moveWhenCurrent},
    {PvsIdleE, PvsFocusE, focusIdle},
    {PvsIdleE, kOtherCode, toIdle},
    {PvsLeftPressedE, PvsLeftUpE, clickAtPress},
    {PvsLeftPressedE, PvsLeftMotionE, pressedMotion},
    {PvsLeftPressedE, PvsFocusE, nothing},
    {PvsLeftPressedE, kOtherCode, toIdle},
    {PvsLeftDraggingE, PvsLeftUpE, dragStop},
    {PvsLeftDraggingE, PvsLeftMotionE, drag},
    {PvsLeftDraggingE, PvsMotionE, nothing},
    {PvsLeftDraggingE, PvsResetE, dragReset},
    {PvsLeftDraggingE, kOtherCode, toIdle},
    {PvsAfterDoubleClickE, kOtherCode, toIdle},
    {PvsHighlightPendingE, PvsLeftDownE, pendingPress},
    {PvsHighlightPendingE, PvsLeftUpE, toIdleAndHighlight},
    {PvsHighlightPendingE, PvsLeftMotionE, toIdleAndHighlight},
    {PvsHighlightPendingE, PvsRightMotionE, toIdleAndHighlight},
    {PvsHighlightPendingE, PvsDoubleClickE, pendingDoubleClick},
    {PvsHighlightPendingE, PvsRightDownE, pendingRightClick},
    {PvsHighlightPendingE, PvsRightUpE, nothing},
    {PvsHighlightPendingE, PvsMotionE, pendingMove},
    {PvsHighlightPendingE, PvsFocusE, move},
    {PvsHighlightPendingE, kOtherCode, toIdleAndHighlight},
    {PvsEditClickPendingE, PvsLeftDownE, editPress},
    {PvsEditClickPendingE, PvsDoubleClickE, editDoubleClick},
    {PvsEditClickPendingE, kOtherCode, nothing},
    {PvsEditClickArmedE, PvsLeftDownE, pressAndRemember},
    {PvsEditClickArmedE, PvsLeftUpE, armedClick},
    {PvsEditClickArmedE, PvsLeftMotionE, armedMotion},
    {PvsEditClickArmedE, PvsDoubleClickE, editDoubleClick},
    {PvsEditClickArmedE, PvsRightDownE, armedRightClick},
    {PvsEditClickArmedE, PvsMotionE, move},
    {PvsEditClickArmedE, kOtherCode, nothing},
    {PvsJumpedE, kOtherCode, jumped},
};

// The row of the state for the code, else the state's "other" row; null for a state without rows.
const RowT* findRow(int32_t state, int32_t code) {
    const RowT* other = nullptr;
    for (const RowT& row : kRows) {
        if (row.state != state) continue;
        if (row.code == code) return &row;
        if (row.code == kOtherCode) other = &row;
    }
    return other;
}

} // namespace

void pvs_gesture_input(const AvalT* window, const AvalT* view, int32_t modifiers, double x, double y,
                       int32_t code) {
    RecogniserT& r = R();
    if (!r.record) r.record = std::make_unique<MouseInC>();
    InputT in{x, y, pvs_window_of_handle(window)};
    MouseInC& e = *r.record;
    // An input handled inside this one's delivery (a nested event loop) gets the record back as it was.
    const MouseInC outer(e);
    PVwinBaseC* const outerOwner = e.owner;
    // The window's own value, so that the dispatch finds the window; an unknown one finds nothing.
    e.winInst.Set(const_cast<AvalT*>(in.window ? static_cast<const AvalT*>(in.window->WinInst()) : window));
    e.view.Set(const_cast<AvalT*>(view));
    e.owner = nullptr;
    e.x = pvs_trunc_to_int32(x);
    e.y = pvs_trunc_to_int32(y);
    e.modifiers = modifiers;
    if (const RowT* row = findRow(r.state, code)) row->action(in);
    // The values belong to the caller; the record keeps none of them past the call.
    e = outer;
    e.owner = outerOwner;
}

AvalT* pvsUI2C() {
    const AvalT* args[6];
    for (int i = 0; i < 6; ++i)
        if (!(args[i] = arun_peek_parm(i))) return nullptr;
    int32_t modifiers = 0;
    int32_t code = 0;
    pvs_value_to_int32(args[2], modifiers);
    pvs_value_to_int32(args[5], code);
    pvs_gesture_input(args[0], args[1], modifiers, aval_real_value(args[3]), aval_real_value(args[4]), code);
    return nullptr;
}

void pvs_set_hover_timer_mode(int32_t mode) {
    RecogniserT& r = R();
    r.state = mode;
    switch (mode) {
    case PvsHighlightPendingE:
        cancelTimer();
        r.timer = new PVtimerC(pvs_hover_timer_expired, kHighlightDelayMs);
        break;
    case PvsEditClickPendingE: {
        cancelTimer();
        // A negative setting would leave a timer that never fires.
        const int delay = std::max(0, pvs_get_default(-1, "OnscreenEditDoubleClickTimeout").AsInt());
        r.timer = new PVtimerC(pvs_hover_timer_expired, delay);
        break;
    }
    case PvsEditClickArmedE:
        cancelTimer();
        break;
    default:
        break;
    }
}

int32_t pvs_get_hover_timer_mode() {
    return R().state;
}

bool pvs_hover_timer_pending() {
    return R().timer != nullptr;
}

void pvs_hover_timer_expired(PVtimerC* timer) {
    RecogniserT& r = R();
    if (r.timer == timer) r.timer = nullptr;
    delete timer;
    PVsysC* root = PVsysC::Root();
    PVwinBaseC* window = root ? root->CurrentWindow() : nullptr;
    if (r.state == PvsHighlightPendingE) {
        r.state = PvsIdleE;
        if (!window) return;
        MouseInC fresh;
        fresh.owner = window;
        pvs_run_op_by_name(kHighlightOp, &fresh, nullptr, nullptr, 0);
    } else if (r.state == PvsEditClickPendingE) {
        if (window) {
            MouseInC fresh;
            fresh.winInst = pvs_win_inst(window->WinInst());
            fresh.eventType = MouseInC::LeftClickE;
            fresh.x = pvs_trunc_to_int32(r.lx);
            fresh.y = pvs_trunc_to_int32(r.ly);
            root->SetContextFlags(kHeldClickContextFlags);
            root->DispatchMouseEvent(fresh);
            root->SetContextFlags(0);
        }
        r.state = PvsIdleE;
    }
}
