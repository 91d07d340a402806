/*
 * Switches trace history by writing the "HistoryDepth" property of plots and traces: the trace
 * type's default turns it on, 0 turns it off. With a selection the objects to change are gathered
 * from it; without one the pages of the document are walked and their kids picked by type number.
 * The pause is a separate flag, kept on the root object and copied to the plots. Once past its
 * checks a command ends by redrawing the whole document, and the result is PVopCancelE in every
 * case.
 */
#include "command/opdefs_trace_history_ops.h"

#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "model/PVdefaultsI.h"
#include "system/PVsysC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "zsl/Aval.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr int32_t kPageType = 25;
constexpr int32_t kTraceType = 14;
// Plots, polar plots, Smith charts, stacked plots, traces and antenna plots keep a history.
constexpr int32_t kHistoryHolders[] = {9, 10, 11, 13, kTraceType, 35};
// The same plots and slider plots show the pause; traces follow their plot.
constexpr int32_t kPauseHolders[] = {9, 10, 11, 13, 35, 36};

constexpr const char* kOnFailedTitle = "History/On Failed";
constexpr const char* kNothingSelectedSupports =
    "The \"History/On\" command failed and History is not enabled.\n"
    "\n"
    "None of the selected objects support History. History may\n"
    "only be enabled on plots and traces. All other objects\n"
    "ignore the history command. If you would like to enable\n"
    "History for one or more plots and/or traces please pre-select\n"
    "them and execute the \"History/On\" command again.";
constexpr const char* kNoPlotWithTrace = "The \"History/On\" command failed and History is not enabled.\n"
                                         "\n"
                                         "To enable History you must have at least one plot with a trace.";
constexpr const char* kOffNothingTitle = "History/Off Changed Nothing";
constexpr const char* kOffNothingSelectedSupports =
    "The \"History/Off\" command changed nothing.\n"
    "\n"
    "None of the selected objects keep a History: only plots and traces\n"
    "do. Select the plots or traces whose History should end, or clear\n"
    "the selection to switch History off in the whole document.";

// The array length is deduced from the argument, so a type can be added to one of the tables above
// without a count to keep in step.
template <size_t N> bool among(const int32_t (&types)[N], int32_t type) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

void warn(const char* title, const char* text) {
    pvs_call_script("PVS_ZSL", "PVSuserWarning", {aval_copy_string(title), aval_copy_string(text)});
}

// The erase has to come first: drawn the other way round, the new picture would be wiped again.
void redrawDocument(PVobjC* document) {
    document->Set("EraseAll", PVvalT::Null());
    document->Set("DrawAll", PVvalT::Null());
}

// Runs fn on every kid of every page of the document whose type is one of the given.
template <size_t N>
void forEachPageKid(PVobjC* document, const int32_t (&types)[N], const std::function<void(PVbaseC*)>& fn) {
    // Only what a page itself lists as "Kid" is tried; the walk does not descend into those kids,
    // so an object nested inside a plot is not handed to fn.
    IterIdC page;
    for (int more = document->GetFirst("Page", page); more; more = document->GetNext(page)) {
        PVbaseC* container = page.GetObject();
        if (!container || container->GoTypeId() != kPageType) continue;
        IterIdC it;
        for (int kid = container->GetFirst("Kid", it); kid; kid = container->GetNext(it))
            if (PVbaseC* object = it.GetObject(); object && among(types, object->GoTypeId())) fn(object);
    }
}

// Sets the depth on the history holders of every page; true when any took it.
bool setDepthEverywhere(PVobjC* document, int32_t depth) {
    // The |= below does not short-circuit: the depth is still set on the remaining holders after
    // one has accepted it. The result stays false when no holder is found as well as when all of
    // them refuse.
    bool accepted = false;
    forEachPageKid(document, kHistoryHolders, [&](PVbaseC* holder) {
        accepted |= holder->Set("HistoryDepth", PVvalT::InitInt(depth)) != 0;
    });
    return accepted;
}

// Whether any holder took the 0 is ignored here, so switching off a document without plots passes
// without a warning.
PVopResultE clearDocument(PVobjC* document) {
    if (!opdefs_current_entry()) return PVopCancelE;
    setDepthEverywhere(document, 0);
    redrawDocument(document);
    return PVopCancelE;
}

// Takes plain pointers out of the selection, which the off command needs because it clears the
// selection before it writes the depth. Objects of other types are dropped, so an empty result
// does not mean that nothing was selected; callers test that separately. The list does not own the
// objects.
std::vector<PVbaseC*> selectedHolders() {
    std::vector<PVbaseC*> holders;
    opdefs_for_each_selected([&](IterIdC& item) {
        PVbaseC* object = opdefs_selected_item_object(item);
        if (object && among(kHistoryHolders, object->GoTypeId())) holders.push_back(object);
        return true;
    });
    return holders;
}

} // namespace

PVopResultE opdefs_trace_history_on(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document || !opdefs_current_entry()) return PVopCancelE;
    // The trace type's default serves for plots too; a plot's own type is not asked for one.
    const PVvalT depth = PVvalT::InitInt(pvs_get_default(kTraceType, "HistoryDepth").AsInt());
    // Any selection, even one without a plot or trace, keeps the command away from the rest of the
    // document. With a text and a type 9 plot selected, only the plot is given the depth, and no
    // warning appears if it accepts.
    if (opdefs_first_selected().Position()) {
        bool accepted = false;
        for (PVbaseC* holder : selectedHolders())
            accepted |= holder->Set("HistoryDepth", depth) != 0;
        document->Set("UnselectAll", PVvalT::Null());
        if (!accepted) warn(kOnFailedTitle, kNothingSelectedSupports);
    } else if (!setDepthEverywhere(document, depth.AsInt())) {
        warn(kOnFailedTitle, kNoPlotWithTrace);
    }
    redrawDocument(document);
    return PVopCancelE;
}

PVopResultE opdefs_trace_history_off(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT** context) {
    if (!document || !opdefs_current_entry()) return PVopCancelE;
    // A selection narrows the command to the selected objects; only without one does the whole
    // document lose its history.
    if (opdefs_first_selected().Position())
        return opdefs_trace_history_off_selected(document, mouse, action, key, context);
    return clearDocument(document);
}

PVopResultE opdefs_trace_history_off_selected(PVobjC* document, MouseInC*, ActionInC*, KeyInC*,
                                              OpContextT**) {
    // The checks are repeated because this function is also declared as a command of its own.
    // Called that way with nothing selected, it changes nothing and leaves the document-wide case
    // to opdefs_trace_history_off.
    if (!document || !opdefs_current_entry() || !opdefs_first_selected().Position()) return PVopCancelE;
    // Must be collected before UnselectAll, after which there would be no selection left to read.
    const std::vector<PVbaseC*> holders = selectedHolders();
    document->Set("UnselectAll", PVvalT::Null());
    // A selection without plots or traces ends no history: clearing the whole document for it would
    // take away what the user kept elsewhere.
    if (holders.empty()) {
        warn(kOffNothingTitle, kOffNothingSelectedSupports);
        redrawDocument(document);
        return PVopCancelE;
    }
    for (PVbaseC* holder : holders)
        holder->Set("HistoryDepth", PVvalT::InitInt(0));
    redrawDocument(document);
    return PVopCancelE;
}

PVopResultE opdefs_trace_history_pause(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    PVsysC* root = PVsysC::Root();
    if (!document || !root || !opdefs_current_entry()) return PVopCancelE;
    PVvalT paused;
    root->Get("HistoryModePause", paused);
    // Flips the root's flag: 0 becomes 1, and any other value becomes 0.
    const PVvalT now = PVvalT::InitInt(paused.AsInt() == 0 ? 1 : 0);
    root->Set("HistoryModePause", now);
    // The plots are given the root's new value instead of each flipping its own, so a plot that
    // had got out of step agrees with the others again.
    forEachPageKid(document, kPauseHolders, [&](PVbaseC* holder) { holder->Set("HistoryModePause", now); });
    redrawDocument(document);
    return PVopCancelE;
}
