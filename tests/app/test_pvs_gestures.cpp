// The gesture recogniser: raw code sequences against the gestures delivered to the controller, the
// highlight and edit-click timers, and the script function's argument handling.
#include "InputWorld.h"

#include "app/pvs_gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace inputworld;

// A raw input, or (code < 0) setting the timer mode -code.
struct StepT {
    // From 1 to 10 a raw input code. A negative value sends no input and sets the recogniser's
    // state directly, so -7 puts it in state 7; x and y are then unused.
    int32_t code;
    double x;
    double y;
};

// An expected delivery to the controller. Points are whole numbers, truncated toward zero and held
// to the 32-bit range: -3.7 gives -3, 1e12 gives 2147483647, and a NaN gives 0.
struct GestureT {
    // In the rows 0 is a move, 1 a click, 2 a double click, 3 a drag start, 4 a drag motion, 5 a
    // drag end, 7 a right click and 17 the drag start after a reset.
    int32_t type;
    int32_t x;
    int32_t y;
};

// One row runs its steps in order through the recogniser, then compares the whole list of
// gestures, the state left behind and the number of highlight operations. The motion limit holds
// for each axis by itself: from a press at 10, 10 a motion to 12, 12 is no drag, though the
// diagonal is longer than 2, while 13, 10 starts one.
struct GestureCaseT {
    const char* name;
    std::vector<StepT> steps;
    std::vector<GestureT> gestures;
    // The same number that the negative steps set: 1 is idle, 2 pressed, 3 dragging, 7 a pending
    // highlight, 8 a pending edit click and 9 an armed edit click.
    int32_t finalState;
    // How often the highlight operation must have run, which is apart from the gestures: a right
    // motion while it is pending gives no gesture but one highlight.
    size_t highlights;
};

// The threshold is 2 (sensitivity 2 times pixel size 1); ten thresholds are 20.
const GestureCaseT kCases[] = {
    {"ClickIsDeliveredOnReleaseAtThePressPoint", {{1, 10, 10}, {2, 12, 11}}, {{1, 10, 10}}, 1, 0},
    {"MotionOfExactlyTheThresholdIsNoDrag", {{1, 10, 10}, {3, 12, 12}}, {}, 2, 0},
    {"DragStartsAtThePressPointAndDragsToTheMotionPoint",
     {{1, 10, 10}, {3, 13, 10}, {3, 20, 20}, {2, 21, 21}},
     {{3, 10, 10}, {4, 13, 10}, {4, 20, 20}, {5, 21, 21}},
     1,
     0},
    {"DoubleClickSwallowsItsRelease",
     {{1, 5, 5}, {2, 5, 5}, {4, 5, 5}, {2, 5, 5}},
     {{1, 5, 5}, {2, 5, 5}},
     1,
     0},
    {"DoubleClickLeavesStateFour", {{4, 5, 5}}, {{2, 5, 5}}, 4, 0},
    {"RightPressIsARightClickAndRightMotionNoDrag", {{5, 7, 8}, {7, 30, 30}, {6, 30, 30}}, {{7, 7, 8}}, 1, 0},
    {"MotionInTheCurrentWindowIsAMove", {{8, 3, 4}}, {{0, 3, 4}}, 1, 0},
    {"FocusJumpRebasesThePressAtTheNextInput",
     {{9, 0, 0}, {1, 1, 1}, {3, 100, 1}, {8, 50, 50}, {3, 51, 50}, {2, 51, 50}},
     {{0, 0, 0}, {1, 50, 50}},
     1,
     0},
    {"SmallMotionAfterFocusStillDrags",
     {{9, 0, 0}, {1, 1, 1}, {3, 5, 1}},
     {{0, 0, 0}, {3, 1, 1}, {4, 5, 1}},
     3,
     0},
    // A tool chosen in the palette gives the drawing area the focus; the pointer then moves over it to
    // the press, and a first motion of a quick drag jumps far: still a drag from the press.
    {"PointerSeenAfterFocusMakesAQuickFirstMotionADrag",
     {{9, 0, 0}, {8, 1, 1}, {1, 1, 1}, {3, 100, 1}},
     {{0, 0, 0}, {0, 1, 1}, {3, 1, 1}, {4, 100, 1}},
     3,
     0},
    // The focus comes back to the window where the pointer already is (a menu closed over it): a press
    // there is where the user pressed.
    {"PressWhereTheFocusCameMakesAQuickFirstMotionADrag",
     {{9, 7, 7}, {1, 7.5, 7}, {3, 100, 7}},
     {{0, 7, 7}, {3, 7, 7}, {4, 100, 7}},
     3,
     0},
    {"FocusWhilePressedChangesNothing", {{1, 1, 1}, {9, 1, 1}}, {}, 2, 0},
    {"ResetWhileDraggingGivesTheSecondDragStartCode",
     {{1, 0, 0}, {3, 10, 0}, {10, 10, 0}, {3, 11, 0}},
     {{3, 0, 0}, {4, 10, 0}, {17, 10, 0}, {4, 11, 0}},
     3,
     0},
    {"MotionWithoutButtonsDuringADragIsIgnored",
     {{1, 0, 0}, {3, 10, 0}, {8, 30, 30}},
     {{3, 0, 0}, {4, 10, 0}},
     3,
     0},
    {"RightPressEndsADragSilently", {{1, 0, 0}, {3, 10, 0}, {5, 10, 0}}, {{3, 0, 0}, {4, 10, 0}}, 1, 0},
    {"PointsAreTruncatedTowardZero", {{1, -3.7, 2.9}, {2, 0, 0}}, {{1, -3, 2}}, 1, 0},
    {"HugeAndNanPointsStayDefined",
     {{8, 1e12, -1e12}, {8, std::nan(""), 0}},
     {{0, 2147483647, -2147483647 - 1}, {0, 0, 0}},
     1,
     0},
    {"ArmedEditPressWaitsForTheRelease", {{-9, 0, 0}, {1, 4, 4}, {2, 6, 6}, {2, 6, 6}}, {{1, 4, 4}}, 1, 0},
    {"ArmedEditMotionStartsADrag", {{-9, 0, 0}, {1, 0, 0}, {3, 5, 0}}, {{3, 0, 0}, {4, 5, 0}}, 3, 0},
    {"ArmedEditSmallMotionStaysArmed", {{-9, 0, 0}, {1, 0, 0}, {3, 2, 0}}, {}, 9, 0},
    {"ArmedEditRightPress", {{-9, 0, 0}, {5, 3, 3}}, {{7, 3, 3}}, 1, 0},
    {"ArmedEditMove", {{-9, 0, 0}, {8, 3, 3}}, {{0, 3, 3}}, 9, 0},
    {"ArmedEditDoubleClick", {{-9, 0, 0}, {4, 3, 3}}, {{2, 3, 3}}, 4, 0},
    {"PendingEditPressIsAMoveAndAPress", {{-8, 0, 0}, {1, 2, 3}, {2, 2, 3}}, {{0, 2, 3}, {1, 2, 3}}, 1, 0},
    {"PendingEditDoubleClick", {{-8, 0, 0}, {4, 2, 3}}, {{2, 2, 3}}, 4, 0},
    {"PendingEditIgnoresOtherCodes", {{-8, 0, 0}, {3, 40, 40}, {8, 40, 40}, {5, 1, 1}}, {}, 8, 0},
    {"PendingHighlightRunsOnPress", {{-7, 0, 0}, {1, 1, 1}, {2, 1, 1}}, {{1, 1, 1}}, 1, 1},
    {"PendingHighlightRunsOnRelease", {{-7, 0, 0}, {2, 1, 1}}, {}, 1, 1},
    {"PendingHighlightRunsOnRightMotion", {{-7, 0, 0}, {7, 1, 1}}, {}, 1, 1},
    {"PendingHighlightRunsAfterADoubleClick", {{-7, 0, 0}, {4, 1, 1}}, {{2, 1, 1}}, 4, 1},
    {"PendingHighlightRunsAfterARightClick", {{-7, 0, 0}, {5, 1, 1}}, {{7, 1, 1}}, 1, 1},
    {"PendingHighlightIgnoresRightRelease", {{-7, 0, 0}, {6, 1, 1}}, {}, 7, 0},
    {"PendingHighlightWaitsForAMotionBeyondTheThreshold",
     {{1, 0, 0}, {2, 0, 0}, {-7, 0, 0}, {8, 2, 2}, {8, 9, 0}},
     {{1, 0, 0}, {0, 9, 0}},
     1,
     1},
    {"PendingHighlightFocusIsAMoveOnly", {{-7, 0, 0}, {9, 1, 1}}, {{0, 1, 1}}, 7, 0},
    {"PendingHighlightOtherCodeRuns", {{-7, 0, 0}, {10, 1, 1}}, {}, 1, 1},
    {"UnknownStateIgnoresInput", {{-5, 0, 0}, {1, 1, 1}, {2, 1, 1}}, {}, 5, 0},
};

class Gestures : public InputWorld, public ::testing::WithParamInterface<GestureCaseT> {};

TEST_P(Gestures, RawCodesGiveTheGestures) {
    const GestureCaseT& c = GetParam();
    InputWinC* window = NewWindow();
    AvalT* view = aval_copy_string("graph");
    // Leaves the recogniser idle with a known press point and no focus left over.
    pvs_gesture_input(window->Handle(), view, 0, 0, 0, PvsLeftDownE);
    // The recogniser's state is not held by the window, so it can carry over from an earlier test.
    // A motion between press and release, at the press point itself, uses up a remembered focus
    // without starting a drag.
    pvs_gesture_input(window->Handle(), view, 0, 0, 0, PvsLeftMotionE);
    pvs_gesture_input(window->Handle(), view, 0, 0, 0, PvsLeftUpE);
    // The press and release above deliver a click of their own, which must not count as part of
    // the row.
    log->mice.clear();
    for (const StepT& s : c.steps) {
        // Rows use this to start from a state that would otherwise need a timer or an edit in
        // progress.
        if (s.code < 0)
            pvs_set_hover_timer_mode(-s.code);
        else
            pvs_gesture_input(window->Handle(), view, 1, s.x, s.y, s.code);
    }
    aval_free_value(view);
    // A gesture too many is as wrong as a missing one, and equal sizes keep the indexing below in
    // range.
    ASSERT_EQ(log->mice.size(), c.gestures.size());
    for (size_t i = 0; i < c.gestures.size(); ++i) {
        EXPECT_EQ(log->mice[i].eventType, c.gestures[i].type) << i;
        EXPECT_EQ(log->mice[i].x, c.gestures[i].x) << i;
        EXPECT_EQ(log->mice[i].y, c.gestures[i].y) << i;
        // The steps send modifier 1 while the preparing inputs send 0, so this shows that the
        // modifiers come from the step's own input.
        EXPECT_EQ(log->mice[i].modifiers, 1) << i;
        EXPECT_TRUE(log->mice[i].winInst.handle() == window->Handle()) << i;
    }
    // The timer mode and the recogniser's state are one value, so this also reads states that have
    // no timer, such as 2 or 3.
    EXPECT_EQ(pvs_get_hover_timer_mode(), c.finalState);
    ASSERT_EQ(OpCalls().size(), c.highlights);
    for (const OpCallT& call : OpCalls()) {
        EXPECT_EQ(call.name, kHighlightOp);
        // The operation has to run with the window under the pointer as its mouse owner and with
        // that window's document.
        EXPECT_EQ(call.mouseOwner, window);
        EXPECT_EQ(call.document, window->Document());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Gestures, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using GestureWindows = InputWorld;

TEST_F(GestureWindows, MotionInAWindowThatIsNotCurrentIsNoMove) {
    InputWinC* first = NewWindow();
    NewWindow();
    // The case depends on the second window having become the current one; otherwise the motion
    // below would be an ordinary move.
    ASSERT_NE(sys->CurrentWindow(), first);
    pvs_gesture_input(first->Handle(), nullptr, 0, 3, 3, PvsMotionE);
    EXPECT_TRUE(log->mice.empty());
    // A press, unlike a motion, is accepted in a window that is not current and makes it the
    // current one.
    pvs_gesture_input(first->Handle(), nullptr, 0, 3, 3, PvsRightDownE);
    ASSERT_EQ(log->mice.size(), 1u);
    EXPECT_EQ(sys->CurrentWindow(), first);
}

TEST_F(GestureWindows, AnUnknownWindowStillMovesTheStateButDeliversNothing) {
    NewWindow();
    AvalT* stranger = MakeWinInstValue(999);
    // The press and release still take the state through pressed and back to idle, so a window
    // that has gone cannot leave the recogniser stuck in a press.
    pvs_gesture_input(stranger, nullptr, 0, 1, 1, PvsLeftDownE);
    pvs_gesture_input(stranger, nullptr, 0, 1, 1, PvsLeftUpE);
    aval_free_value(stranger);
    EXPECT_TRUE(log->mice.empty());
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
}

TEST_F(GestureWindows, ScriptFunctionTakesCopiesOfTheWindowValue) {
    InputWinC* window = NewWindow();
    // The arguments are window, view, modifiers, x, y and code. The numbers may be integers or
    // reals, and 4.5 must arrive as 4.
    AvalT* result =
        Call("pvsUI2C", {aval_dup_value(window->Handle()), aval_copy_string("graph"), aval_copy_integer(2),
                         aval_copy_real(4.5), aval_copy_integer(6), aval_copy_integer(PvsRightDownE)});
    EXPECT_EQ(result, nullptr);
    ASSERT_EQ(log->mice.size(), 1u);
    EXPECT_EQ(log->mice[0].eventType, MouseInC::RightClickE);
    EXPECT_EQ(log->mice[0].x, 4);
    EXPECT_EQ(log->mice[0].y, 6);
    EXPECT_EQ(log->mice[0].modifiers, 2);
}

TEST_F(GestureWindows, ScriptCallMissingAnArgumentLeavesTheStateAlone) {
    InputWinC* window = NewWindow();
    // Five arguments, with the raw code left out. The call must return without touching the state,
    // since there is no input to act on.
    AvalT* result = Call("pvsUI2C", {aval_dup_value(window->Handle()), aval_copy_string("graph"),
                                     aval_copy_integer(0), aval_copy_real(4.5), aval_copy_integer(6)});
    EXPECT_EQ(result, nullptr);
    // With the window alone the call must be refused in the same way.
    Call("pvsUI2C", {aval_dup_value(window->Handle())});
    EXPECT_TRUE(log->mice.empty());
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
}

using HoverTimer = InputWorld;

TEST_F(HoverTimer, HighlightRunsOnceWhenNoInputComes) {
    InputWinC* window = NewWindow();
    pvs_set_hover_timer_mode(PvsHighlightPendingE);
    EXPECT_TRUE(pvs_hover_timer_pending());
    // Has to be longer than the highlight delay. Exactly one operation shows that the timer does
    // not repeat.
    Wait(1300);
    ASSERT_EQ(OpCalls().size(), 1u);
    EXPECT_EQ(OpCalls()[0].mouseOwner, window);
    // No mouse input caused this highlight, so the operation sees no mouse event, though it still
    // gets the current window as owner.
    EXPECT_EQ(OpCalls()[0].mouseType, MouseInC::NoneE);
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
    EXPECT_FALSE(pvs_hover_timer_pending());
}

TEST_F(HoverTimer, PressRunsTheHighlightAtOnceAndTheTimerThenDoesNothing) {
    InputWinC* window = NewWindow();
    pvs_set_hover_timer_mode(PvsHighlightPendingE);
    pvs_gesture_input(window->Handle(), nullptr, 0, 1, 1, PvsLeftDownE);
    // The press does not wait for the timer: the highlight has already run when the input call
    // returns.
    EXPECT_EQ(OpCalls().size(), 1u);
    // Waits past the time the timer would have fired. A late expiry would show as a second
    // highlight, or as a state set back to idle while the button is still down.
    Wait(1300);
    EXPECT_EQ(OpCalls().size(), 1u);
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsLeftPressedE);
}

TEST_F(HoverTimer, HeldEditClickIsDeliveredAtTheLastPressWithContextFlagEight) {
    InputWinC* window = NewWindow();
    // This click sets the press point 7, 9. The held click carries no point of its own and is
    // delivered there.
    pvs_gesture_input(window->Handle(), nullptr, 0, 7, 9, PvsLeftDownE);
    pvs_gesture_input(window->Handle(), nullptr, 0, 7, 9, PvsLeftUpE);
    // Removes the first click and its context flags, so index 0 below is the held click.
    log->mice.clear();
    log->mouseContextFlags.clear();
    pvs_set_hover_timer_mode(PvsEditClickPendingE);
    Wait(200);
    ASSERT_EQ(log->mice.size(), 1u);
    EXPECT_EQ(log->mice[0].eventType, MouseInC::LeftClickE);
    EXPECT_EQ(log->mice[0].x, 7);
    EXPECT_EQ(log->mice[0].y, 9);
    // The flag is on while the controller handles the held click, and the check after it shows
    // that it is off again once delivery is over.
    EXPECT_EQ(log->mouseContextFlags[0], PVctxStackT::kFrozen);
    EXPECT_EQ(sys->Contexts().Flags(), 0);
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
}

TEST_F(HoverTimer, DoubleClickCancelsTheHeldEditClick) {
    InputWinC* window = NewWindow();
    pvs_set_hover_timer_mode(PvsEditClickPendingE);
    pvs_gesture_input(window->Handle(), nullptr, 0, 3, 3, PvsDoubleClickE);
    // The double click stops the timer at once. Without that the held click would follow it and
    // the log would have two entries after the wait.
    EXPECT_FALSE(pvs_hover_timer_pending());
    Wait(200);
    ASSERT_EQ(log->mice.size(), 1u);
    EXPECT_EQ(log->mice[0].eventType, MouseInC::LeftDoubleClickE);
}

TEST_F(HoverTimer, ExpiryWithoutACurrentWindowOnlyResetsTheState) {
    // No window was made, so there is no current window to deliver to. The expiry must still set
    // the state back to idle.
    pvs_set_hover_timer_mode(PvsEditClickPendingE);
    Wait(200);
    EXPECT_TRUE(log->mice.empty());
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
}

TEST_F(HoverTimer, NegativeEditTimeoutStillFires) {
    NewWindow();
    // A timeout below zero must not leave the click pending for ever; it has to be delivered
    // within the short wait below.
    SetDefault("OnscreenEditDoubleClickTimeout", -5);
    pvs_set_hover_timer_mode(PvsEditClickPendingE);
    Wait(100);
    EXPECT_EQ(log->mice.size(), 1u);
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
}

TEST_F(HoverTimer, ModesWithoutATimerKeepAPendingOne) {
    pvs_set_hover_timer_mode(PvsHighlightPendingE);
    // Setting the pressed state starts no timer and leaves the running one alone, so the mode read
    // back and the pending timer can belong to different states.
    pvs_set_hover_timer_mode(PvsLeftPressedE);
    EXPECT_TRUE(pvs_hover_timer_pending());
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsLeftPressedE);
    // The armed edit click waits for a release or a drag instead of a timer, so entering it stops
    // the pending one.
    pvs_set_hover_timer_mode(PvsEditClickArmedE);
    EXPECT_FALSE(pvs_hover_timer_pending());
}

} // namespace
