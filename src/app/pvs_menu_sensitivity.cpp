// The sensitivity rules as a table of code ranges and the rule each range answers by. Codes without a
// row answer 9 (sensitive, unchecked).
#include "app/pvs_menu_sensitivity.h"

#include "app/pvs_actions.h"
#include "app/pvs_context_selection.h"
#include "app/pvs_input_values.h"
#include "app/pvs_window_of_handle.h"
#include "command/opdefs_marker_selection.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "model/ZslValueC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "zsl/Arun.h"

#include <algorithm>

namespace {

// The table has no row for this code: pvs_menu_sensitivity answers it earlier, through the cache.
constexpr int32_t kFontCode = 95;
constexpr int32_t kNoCode = -2;

// State bits of the select owner the rules test.
constexpr uint32_t kPageHasKids = 0x4;
constexpr uint32_t kHasSelection = 0x40;
constexpr uint32_t kCanScrollLeft = 0x400;
constexpr uint32_t kCanScrollRight = 0x800;
constexpr uint32_t kPlotSelected = 0x1000;
constexpr uint32_t kManySelected = 0x20000;
constexpr uint32_t kGroupSelected = 0x40000;
constexpr uint32_t kDeactivatedSelected = 0x100000;
constexpr uint32_t kUndeletableSelected = 0x200000;
constexpr uint32_t kLockedSelected = 0x400000;
constexpr uint32_t kFlag2048Selected = 0x1000000;
constexpr uint32_t kMarkerSelected = 0x2000000;
constexpr uint32_t kListPlotSelected = 0x8000000;
constexpr uint32_t kLineMarkerSelected = 0x20000000;
constexpr uint32_t kLogoHidden = 0x40000000;
constexpr uint32_t kLogoShown = 0x80000000;

// The names below add up the answer bits: kOnChecked is 5, kOnUnchecked 9, kOffUnchecked 10 and
// kMenuRunning 6. Scripts receive these sums as plain integers.
constexpr int32_t kOn = PvsSensitiveE;
constexpr int32_t kOff = PvsInsensitiveE;
constexpr int32_t kOnChecked = PvsSensitiveE | PvsCheckedE;
constexpr int32_t kOnUnchecked = PvsSensitiveE | PvsUncheckedE;
constexpr int32_t kOffUnchecked = PvsInsensitiveE | PvsUncheckedE;
constexpr int32_t kMenuRunning = PvsInsensitiveE | PvsCheckedE;

// One question with what the rules read.
struct AskT {
    // Filled once per question, so a rule and the rules it calls see the same busy state and
    // flags. The item is held by reference and must outlive the ask; the document may be null,
    // which each rule that uses it has to check.
    int32_t code;
    int32_t toolbar;
    const std::string& item;
    bool busy;
    uint32_t flags;
    PVobjC* document;
};

using RuleT = int32_t (*)(const AskT&, uint32_t param);

int32_t fixed(const AskT&, uint32_t answer) {
    return int32_t(answer);
}
// One of the bits is enough when the parameter combines several: codes 203 and 204 are on with
// either a marker or a line marker selected.
int32_t has(const AskT& a, uint32_t bits) {
    return (a.flags & bits) ? kOn : kOff;
}
int32_t lacks(const AskT& a, uint32_t bits) {
    return (a.flags & bits) ? kOff : kOn;
}
// A deactivated object in the selection overrides the tested bit. For code 15, flags 0x1000 give
// 9, while 0x101000 give 10, the same answer as with no plot selected.
int32_t test(const AskT& a, uint32_t bit) {
    if (!(a.flags & bit)) return kOffUnchecked;
    return (a.flags & kDeactivatedSelected) ? kOffUnchecked : kOnUnchecked;
}
int32_t undo(const AskT& a, uint32_t stateBit) {
    // An edit in progress turns both undo and redo off, whatever the undo stack holds.
    if (a.busy) return kOff;
    return (uint32_t(pvs_context_undo_state()) & stateBit) ? kOn : kOff;
}
// Items that change the selection: off while editing, without a selection or with any of the bits.
int32_t editable(const AskT& a, uint32_t refusing) {
    // The refusing bits differ by row: with flags 0x1000040 and no edit running, code 24 is on,
    // but code 25 is off because its row also refuses kFlag2048Selected.
    return (a.busy || !(a.flags & kHasSelection) || (a.flags & refusing)) ? kOff : kOn;
}
int32_t paste(const AskT& a, uint32_t) {
    const PVsysC* root = PVsysC::Root();
    if (a.busy || !root) return kOff;
    return (root->State() & PVsysC::ClipboardNotEmptyE) ? kOn : kOff;
}
// Looks for the asked code among the command ids of the engine's context. A match answers 4 for a
// tool bar, checked without the insensitive bit, and 6 for a menu, checked and insensitive.
// Without a root or controller no command counts as running.
int32_t active(const AskT& a, uint32_t) {
    PVsysC* root = PVsysC::Root();
    CmdVenturiI* controller = root ? root->CmdVenturi() : nullptr;
    if (!controller) return kOnUnchecked;
    const std::vector<int32_t> ids = controller->GetContext().commandIds;
    if (std::find(ids.begin(), ids.end(), a.code) == ids.end()) return kOnUnchecked;
    return a.toolbar ? PvsCheckedE : kMenuRunning;
}
int32_t busyOrActive(const AskT& a, uint32_t) {
    return a.busy ? kOff : active(a, 0);
}
// The busy test comes first, so an open on-screen edit turns the item off even when the selection
// would allow it.
int32_t busyOrHas(const AskT& a, uint32_t bits) {
    return a.busy ? kOff : has(a, bits);
}
// The marker mode items are offered when their command would act: delta on needs two markers among the
// selection, offset on two on one trace, delta off a marker that measures against another.
int32_t markerDelta(const AskT& a, uint32_t) {
    // Too few markers gives a bare 2 with neither check bit; only with two or more does the
    // running state decide the check mark.
    return opdefs_marker_mode_choice().markers >= 2 ? active(a, 0) : kOff;
}
int32_t markerOffset(const AskT& a, uint32_t) {
    return opdefs_marker_mode_choice().onOneTrace >= 2 ? active(a, 0) : kOff;
}
int32_t markerModeOff(const AskT&, uint32_t) {
    return opdefs_marker_mode_choice().anyMeasuring ? kOn : kOff;
}
int32_t plotTool(const AskT& a, uint32_t) {
    // Both bits are needed to turn the tool off: a deactivated selection without a selected plot
    // still goes on to the running-command test.
    return ((a.flags & kPlotSelected) && (a.flags & kDeactivatedSelected)) ? kOffUnchecked : active(a, 0);
}

// Pages of the document, and whether any of them holds an object.
struct PageCountT {
    int pages = 0;
    bool anyKid = false;
};
// The document must not be null; both callers test it first. The walk visits every page, even
// after a kid has been found, because the page total is wanted too.
PageCountT countPages(PVobjC* document) {
    PageCountT out;
    IterIdC page;
    for (bool more = document->GetFirst("Page", page); more; more = document->GetNext(page)) {
        ++out.pages;
        IterIdC kid;
        PVbaseC* object = page.GetObject();
        // A page entry without an object still counts as a page but cannot show that there is
        // something to print.
        if (object && object->GetFirst("Kid", kid)) out.anyKid = true;
    }
    return out;
}
int32_t pages(const AskT& a, uint32_t) {
    return a.document && countPages(a.document).pages >= 2 ? kOn : kOff;
}
int32_t printAllPages(const AskT& a, uint32_t) {
    return a.document && countPages(a.document).anyKid ? kOn : kOff;
}
int32_t pageChange(const AskT& a, uint32_t) {
    // Compares the item name with the name of the active page in the first entry of the base
    // context. A match answers 4 alone; a missing page or a name that is not text leaves the item
    // sensitive and unchecked.
    PVsysC* root = PVsysC::Root();
    if (!root) return kOnUnchecked;
    const PVctxListT base = root->BaseContext();
    const PVcontextT* entries = base.Entries();
    PVbaseC* page = entries && !entries->empty() ? entries->front().activePage : nullptr;
    PVvalT name;
    if (!page || !page->Get("Name", name) || !name.IsText()) return kOnUnchecked;
    return name.AsString() == StringC(a.item) ? PvsCheckedE : kOnUnchecked;
}

// The choices of the two data modes the mode items show checked.
struct ModeT {
    const char* name;
    int32_t value;
};
// The position in this array is the parameter of the modeIs rows, so the two must change together:
// code 172 passes 3, which asks whether ExpressionDataMode is 0.
const ModeT kModes[] = {
    {"DssTransferMode", 0},    {"DssTransferMode", 1},    {"DssTransferMode", 2},
    {"ExpressionDataMode", 0}, {"ExpressionDataMode", 1},
};
int32_t modeIs(const AskT&, uint32_t index) {
    const ModeT& m = kModes[index];
    // A program that serves its datasets itself has no server of another process to link to.
    if (index == 0 && pvs_get_default(-1, "DssIsMerged").AsInt() != 0) return kOffUnchecked;
    return pvs_get_default(-1, m.name).AsInt() == m.value ? kOnChecked : kOnUnchecked;
}

int32_t historyPaused(const AskT&, uint32_t) {
    PVvalT paused;
    PVsysC* root = PVsysC::Root();
    return root && root->Get("HistoryModePause", paused) && paused.AsInt() != 0 ? kOnChecked : kOnUnchecked;
}

// Needs a document that is not null. A value that cannot be read counts as switched off, and so
// does zero or a negative number.
bool documentSwitch(const AskT& a, const char* name) {
    PVvalT value;
    return a.document->Get(name, value) && value.AsInt() > 0;
}
int32_t valueToolTip(const AskT& a, uint32_t) {
    // Answers 0 without a document, the same value a question about another window gets.
    if (!a.document) return 0;
    return documentSwitch(a, "ValueToolTipsEnabled") ? kOnChecked : kOnUnchecked;
}
int32_t togglePlotLogo(const AskT& a, uint32_t) {
    if (!a.document) return 0;
    return documentSwitch(a, "PlotLogoHideOnOff") ? kOnChecked : kOnUnchecked;
}
int32_t plotLogoItem(const AskT& a, uint32_t bit) {
    if (!a.document) return 0;
    // While the document's hide switch is on, both logo items are off, and the selection bits for
    // shown and hidden logos are not looked at.
    if (documentSwitch(a, "PlotLogoHideOnOff")) return kOff;
    return has(a, bit);
}

// Both ends of the range belong to it. The meaning of param depends on the rule: an answer, a set
// of state bits or an index into kModes.
struct RuleRowT {
    int32_t first;
    int32_t last;
    RuleT rule;
    uint32_t param;
};

// The first matching row wins. No two ranges overlap now, so the order has no effect; a new row
// inside an existing range would have to stand before it to be reached.
const RuleRowT kRules[] = {
    {5, 6, fixed, kOn},
    {13, 14, fixed, kOn},
    {19, 20, fixed, kOn},
    {44, 44, fixed, kOn},
    {56, 59, fixed, kOn},
    {61, 62, fixed, kOn},
    {73, 73, fixed, kOn},
    {90, 94, fixed, kOn},
    {117, 117, fixed, kOn},
    {210, 210, fixed, kOn},
    {243, 243, fixed, kOn},
    {247, 247, fixed, kOn},
    {11, 11, has, kPageHasKids},
    {16, 16, has, kPageHasKids},
    {18, 18, has, kPageHasKids},
    {55, 55, has, kPageHasKids},
    {190, 190, has, kPageHasKids},
    {15, 15, test, kPlotSelected},
    {211, 211, test, kListPlotSelected},
    {141, 143, test, kCanScrollLeft},
    {144, 146, test, kCanScrollRight},
    {17, 17, has, kHasSelection},
    {22, 22, undo, TransactionC::StateCanUndoE},
    {23, 23, undo, TransactionC::StateCanRedoE},
    {24, 24, editable, kDeactivatedSelected | kLockedSelected},
    {25, 26, editable, kDeactivatedSelected | kLockedSelected | kFlag2048Selected},
    {244, 244, editable, kDeactivatedSelected | kLockedSelected | kFlag2048Selected},
    {27, 27, paste, 0},
    {30, 30, busyOrActive, 0},
    {168, 168, busyOrActive, 0},
    {31, 31, busyOrHas, kPageHasKids},
    {32, 32, busyOrHas, kManySelected},
    {34, 34, busyOrHas, kManySelected},
    {111, 116, busyOrHas, kManySelected},
    {33, 33, has, kGroupSelected},
    {35, 35, lacks, kLockedSelected},
    {36, 39, editable, kLockedSelected},
    // 105 is also the marker prompt's code; the text-size rule answers for both.
    {96, 110, editable, kLockedSelected},
    {155, 155, editable, kLockedSelected},
    {156, 156, editable, kUndeletableSelected | kLockedSelected},
    {40, 43, active, 0},
    {63, 71, active, 0},
    {87, 87, active, 0},
    {118, 130, active, 0},
    {133, 133, active, 0},
    {197, 200, active, 0},
    {217, 218, active, 0},
    {220, 220, active, 0},
    {88, 88, markerDelta, 0},
    {201, 201, markerOffset, 0},
    {147, 150, plotTool, 0},
    {89, 89, markerModeOff, 0},
    {205, 209, has, kMarkerSelected},
    {203, 204, has, kMarkerSelected | kLineMarkerSelected},
    {76, 78, pages, 0},
    {80, 80, pageChange, 0},
    {81, 86, fixed, kOff},
    {169, 169, modeIs, 0},
    {170, 170, modeIs, 1},
    {171, 171, modeIs, 2},
    {172, 172, modeIs, 3},
    {173, 173, modeIs, 4},
    {191, 192, printAllPages, 0},
    {196, 196, historyPaused, 0},
    {230, 232, valueToolTip, 0},
    {234, 234, togglePlotLogo, 0},
    {235, 235, plotLogoItem, kLogoShown},
    {236, 236, plotLogoItem, kLogoHidden},
};

// Starts at -1, which is not the font code, so the first font question is worked out afresh.
struct CacheT {
    int32_t lastCode = -1;
    int32_t fontAnswer = 0;
};

CacheT& cache() {
    static CacheT c;
    return c;
}

// Reads the state itself instead of taking an AskT, since the font branch runs before one is
// built. No edit may be running, and something must be selected that is not locked.
int32_t fontAnswer() {
    if (pvs_onscreen_edit_running() || !pvs_context_select_owner()) return kOff;
    const uint32_t flags = pvs_context_selection_flags();
    if (!(flags & kHasSelection) || (flags & kLockedSelected)) return kOff;
    return kOn;
}

AvalT* sensitivityCall(int32_t toolbar) {
    const int n = arun_num_parm();
    if (n != 3 && n != 4) return nullptr;
    const AvalT* window = arun_peek_parm(1);
    int32_t code = 0;
    // The third argument only has to be present; its value is not used. The code must convert to
    // an integer other than -2, otherwise the script gets no value at all.
    if (!window || !arun_peek_parm(2) || !pvs_value_to_int32(arun_peek_parm(0), code) || code == kNoCode)
        return nullptr;
    const std::string item =
        n == 4 ? ZslValueC::Wrap(const_cast<AvalT*>(arun_peek_parm(3)), false).GetString() : std::string();
    return aval_copy_integer(pvs_menu_sensitivity(code, toolbar, item, window));
}

} // namespace

int32_t pvs_menu_sensitivity(int32_t code, int32_t toolbar, const std::string& item, const AvalT* window) {
    PVsysC* root = PVsysC::Root();
    // This comes before the cache is touched, so a question about another window neither uses nor
    // ends a run of font questions.
    if (!root || !root->CurrentWindow() || !pvs_handle_is_window(window, root->CurrentWindow())) return 0;
    CacheT& c = cache();
    if (code == kFontCode) {
        // Only the first font question of a run is computed. For the codes 95, 95, 24, 95 the
        // first and last are worked out and the second reuses the first, even if the selection
        // changed in between.
        if (c.lastCode != kFontCode) c.fontAnswer = fontAnswer();
        c.lastCode = kFontCode;
        return c.fontAnswer;
    }
    // Set before the context test, so any other code ends the run of font questions, even one that
    // is then answered with 0.
    c.lastCode = code;
    if (!root->CurrentContext()) return 0;
    // The document the command engine was last told of.
    CmdVenturiI* controller = root->CmdVenturi();
    PVobjC* document = controller ? controller->CurrentDocument() : nullptr;
    const AskT ask{code, toolbar, item, pvs_onscreen_edit_running(), pvs_context_selection_flags(), document};
    // Code 77 falls within 76 to 78 and goes to pages; code 250 matches no row and gets 9.
    for (const RuleRowT& row : kRules)
        if (code >= row.first && code <= row.last) return row.rule(ask, row.param);
    return kOnUnchecked;
}

// Differs from the tool-bar word only in the toolbar value, which matters for the item of a
// running command: 6 here, 4 there.
AvalT* pvsSens2C() {
    return sensitivityCall(0);
}

AvalT* pvsToolbarSens2C() {
    return sensitivityCall(1);
}

AvalT* pvs_testing_timeout_menu_sens_cb() {
    struct AnswerT {
        int32_t value;
        int32_t answer;
    };
    // The integer 7 answers 4 and 5 answers 10; an integer not listed, such as 9, or a value of
    // another type answers 1.
    static const AnswerT kAnswers[] = {{1, 4}, {4, 4}, {7, 4}, {6, 6}, {2, 10}, {3, 10}, {5, 10}, {8, 10}};
    const AvalT* arg = arun_peek_parm(0);
    if (aval_type(arg) == AvalInteger)
        for (const AnswerT& a : kAnswers)
            if (a.value == aval_integer_value(arg)) return aval_copy_integer(a.answer);
    return aval_copy_integer(1);
}
