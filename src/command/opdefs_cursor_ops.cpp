/*
 * Turns each cursor or cross-hair operation into a fixed list of script calls on the drawing area
 * of the window the event came from. An operation only picks its table; run finds the window,
 * calls the table's functions in order with the window's graph and gives the result. No state is
 * kept here, so changing what an operation does means changing its table.
 */
#include "command/opdefs_cursor_ops.h"

#include "command/opdefs_event_window.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"

namespace {

// One call of a cursor operation: a function of "PVS_ZSL" with the graph value and, unless `withInt` is
// false, the integer.
struct CallT {
    const char* function;
    bool withInt;
    // Read only when withInt is true; in the other rows the 0 is a filler.
    int64_t value;
};

constexpr int64_t kNormalCursor = -1;
constexpr int64_t kCrossCursor = 1;
constexpr int64_t kWaitCursor = 8;
constexpr int64_t kTextCursor = 9;
constexpr int64_t kStopCursor = 10;

// Counterpart of kText: the insert snap installed there is taken out here, while the cross, wait
// and stop tables leave it as it is.
const CallT kNormal[] = {{"api_set_graph_cursor", true, kNormalCursor},
                         {"pvs_deinstall_snap_for_insert", false, 0}};
const CallT kCross[] = {{"api_set_graph_cursor", true, kCrossCursor}};
const CallT kWait[] = {{"api_set_graph_cursor", true, kWaitCursor}};
const CallT kStop[] = {{"api_set_graph_cursor", true, kStopCursor}};
const CallT kText[] = {{"api_set_graph_cursor", true, kTextCursor},
                       {"pvs_install_snap_for_insert", false, 0}};
const CallT kEnable[] = {{"pvs_install_cross_hair", true, 0}, {"pvs_install_cross_hair", true, 1}};
const CallT kClear[] = {{"pvs_deinstall_cross_hair", true, 0}, {"pvs_deinstall_cross_hair", true, 1}};
// Both cross hairs are taken out before the line width is set to 1 and installed again after it,
// so the order of the rows matters.
const CallT kReset[] = {{"pvs_deinstall_cross_hair", true, 0},
                        {"pvs_deinstall_cross_hair", true, 1},
                        {"api_graph_set_line_width", true, 1},
                        {"pvs_install_cross_hair", true, 0},
                        {"pvs_install_cross_hair", true, 1}};

// N is deduced from the table, so a new row is run without a count to keep in step.
template <size_t N>
PVopResultE run(const CallT (&calls)[N], MouseInC* mouse, ActionInC* action, KeyInC* key) {
    // The cast gives null for a missing window as well as for one of another class; then, or
    // without a graph, no script function is called.
    auto* window = dynamic_cast<PVwinC*>(opdefs_event_window(mouse, action, key));
    if (!window || !window->Graph()) return PVopErrorE;
    for (const CallT& c : calls) {
        if (c.withInt)
            pvs_call_script("PVS_ZSL", c.function,
                            {aval_dup_value(window->Graph()), aval_copy_integer(c.value)});
        else
            pvs_call_script("PVS_ZSL", c.function, {aval_dup_value(window->Graph())});
    }
    // The answers of the script calls are not looked at: PVopNullE means that the calls were made.
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_set_normal_cursor(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kNormal, mouse, action, key);
}

PVopResultE opdefs_set_cross_cursor(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kCross, mouse, action, key);
}

PVopResultE opdefs_set_wait_cursor(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kWait, mouse, action, key);
}

PVopResultE opdefs_set_stop_cursor(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kStop, mouse, action, key);
}

PVopResultE opdefs_set_text_cursor(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kText, mouse, action, key);
}

PVopResultE opdefs_enable_cross_hairs(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                      OpContextT**) {
    return run(kEnable, mouse, action, key);
}

PVopResultE opdefs_clear_cross_hairs(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kClear, mouse, action, key);
}

PVopResultE opdefs_reset_cross_hairs(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return run(kReset, mouse, action, key);
}
