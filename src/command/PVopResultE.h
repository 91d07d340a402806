// The codes operations answer and the one signature every operation handler has.
#pragma once
#include <cstdint>

class ActionInC;
class KeyInC;
class MouseInC;
class PVobjC;
struct OpContextT;

// What the controller does with each code: see CtrlC. Scripts know the names as constants.
enum PVopResultE : int32_t {
    PVopErrorE = -1,
    PVopNullE = 0,
    PVopSuspendPushE = 1,
    PVopCancelPushE = 2,
    PVopBlockE = 3,
    PVopIgnoreE = 4,
    PVopCancelE = 5,
    PVopDoneE = 6,
    PVopPushDragCmdE = 7,
    PVopDragDoneE = 8,
    PVopPopEventE = 9,
    PVopNewActionE = 10,
    PVopDoInitE = 11,
    PVopDoDoE = 12,
    PVopDoMME = 13,
    PVopDoLclkE = 14,
    PVopDoLpressE = 15,
    PVopDoLdblE = 16,
    PVopDoLdrgStartE = 17,
    PVopDoLdrgE = 18,
    PVopDoLdrgStopE = 19,
    PVopDoRclkE = 20,
    PVopDoEscE = 21,
    PVopDoActionE = 22,
    PVopDoKeyE = 23,
};

// True for the codes that stop the walk of an op list.
constexpr bool pvs_op_result_stops(int32_t result) {
    return result == PVopSuspendPushE || result == PVopCancelPushE || result == PVopCancelE;
}

// An operation: the current document (may be null), the inputs of this run (null when absent) and the
// slot holding the running command's op context.
using OpHandlerT = PVopResultE (*)(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
