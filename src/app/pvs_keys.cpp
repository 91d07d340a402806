// The key table and the key path. While an on-screen edit runs every key goes to the editor; otherwise
// the key map entry of the key's name decides.
#include "app/pvs_keys.h"

#include "app/pvs_actions.h"
#include "app/pvs_gestures.h"
#include "app/pvs_input_values.h"
#include "app/pvs_menu_sensitivity.h"
#include "app/pvs_run_op.h"
#include "app/pvs_window_of_handle.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_zsl_calls.h"
#include "system/KeyInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_zsl_files.h"
#include "view/PVobjC.h"
#include "zsl/Arun.h"

#include <memory>

namespace {

constexpr int32_t kShift = 1;
constexpr int32_t kCtrl = 2;
// Flags of an op context while a highlight is pending.
constexpr int32_t kPendingHighlightMask = 32;

// Which modifier combinations a row stands for.
enum class ModsE { Any, CtrlHeld, NoCtrl, CtrlAndShift, CtrlOnly, ShiftOnly, None };

struct KeyRowT {
    int32_t key;
    ModsE mods;
    int32_t code;
    const char* name;
};

// The left and right arrows ignore Shift; the up and down arrows read Ctrl with Shift as no modifier.
const KeyRowT kKeys[] = {
    {150, ModsE::CtrlHeld, KeyInC::CtrlLeftArrowE, "CtrlLeftArrow"},
    {150, ModsE::NoCtrl, KeyInC::LeftArrowE, "LeftArrow"},
    {151, ModsE::CtrlHeld, KeyInC::CtrlRightArrowE, "CtrlRightArrow"},
    {151, ModsE::NoCtrl, KeyInC::RightArrowE, "RightArrow"},
    {152, ModsE::CtrlAndShift, KeyInC::UpArrowE, "UpArrow"},
    {152, ModsE::CtrlOnly, KeyInC::CtrlUpArrowE, "CtrlUpArrow"},
    {152, ModsE::ShiftOnly, KeyInC::ShiftUpArrowE, "ShiftUpArrow"},
    {152, ModsE::None, KeyInC::UpArrowE, "UpArrow"},
    {153, ModsE::CtrlAndShift, KeyInC::DownArrowE, "DownArrow"},
    {153, ModsE::CtrlOnly, KeyInC::CtrlDownArrowE, "CtrlDownArrow"},
    {153, ModsE::ShiftOnly, KeyInC::ShiftDownArrowE, "ShiftDownArrow"},
    {153, ModsE::None, KeyInC::DownArrowE, "DownArrow"},
    {170, ModsE::Any, KeyInC::EscapeE, "Escape"},
    {172, ModsE::Any, KeyInC::PageUpE, "PageUp"},
    {173, ModsE::Any, KeyInC::PageDownE, "PageDown"},
    {174, ModsE::Any, KeyInC::HomeKeyE, "HomeKey"},
    {175, ModsE::Any, KeyInC::EndKeyE, "EndKey"},
};
constexpr int32_t kFirstCharacter = 32;
constexpr int32_t kLastCharacter = 127;

bool matches(ModsE mods, int32_t modifiers) {
    const bool ctrl = modifiers & kCtrl;
    const bool shift = modifiers & kShift;
    switch (mods) {
    case ModsE::Any:
        return true;
    case ModsE::CtrlHeld:
        return ctrl;
    case ModsE::NoCtrl:
        return !ctrl;
    case ModsE::CtrlAndShift:
        return ctrl && shift;
    case ModsE::CtrlOnly:
        return ctrl && !shift;
    case ModsE::ShiftOnly:
        return shift && !ctrl;
    case ModsE::None:
        return !ctrl && !shift;
    }
    return false;
}

struct KeyStateT {
    // Built on first use; holds the handles only during one key.
    std::unique_ptr<KeyInC> record;
    StringC name;
    PVvalT binding;
    char character[2] = {0, 0};
};

KeyStateT& K() {
    static KeyStateT k;
    return k;
}

bool highlightPending() {
    return pvs_get_hover_timer_mode() == PvsHighlightPendingE;
}

// A "~function", "!file" or operation name bound to the key.
void runText(const StringC& text, const AvalT* window, const AvalT* key) {
    PVsysC* root = PVsysC::Root();
    if (text.IsEmpty()) return;
    if (text[0] == '~') {
        IterIdC placed;
        AvalT* document =
            root && root->CurrentDocument() && root->GetIterOn(placed, "Object", root->CurrentDocument())
                ? pvs_make_zsl_id_value(placed)
                : aval_create_null();
        AvalT* zero = aval_copy_integer(0);
        const AvalT* args[7] = {window, document, zero, zero, zero, zero, key};
        pvs_call_zsl_function("PVS_ZSL", text.c_str() + 1, 0, 7, args);
        aval_free_value(zero);
        aval_free_value(document);
    } else if (text[0] == '!') {
        pvs_load_zsl_file(text.c_str() + 1, nullptr, 0, "PVS_ZSL");
    } else {
        pvs_run_op_by_name(text.c_str(), nullptr, nullptr, K().record.get(),
                           highlightPending() ? kPendingHighlightMask : 0);
    }
}

void deliver(const AvalT* window, const AvalT* view, const AvalT* keyValue) {
    KeyStateT& k = K();
    PVsysC* root = PVsysC::Root();
    if (pvs_onscreen_edit_running())
        k.binding.SetNull();
    else if (PVdefaultsI* defaults = pvs_defaults())
        defaults->GetDefault(k.binding, -1, "KeyMap", PVvalT::InitString(k.name));
    else
        k.binding.SetNull();
    switch (k.binding.Type()) {
    case PVnullE:
        k.record->flags = highlightPending() ? FromUIC::kHighlightPending : 0;
        if (root) root->DispatchKeyEvent(*k.record);
        break;
    case PVintE:
        if (pvs_menu_sensitivity(k.binding.AsInt(), 0, "", window) & PvsSensitiveE)
            pvs_dispatch_action(k.binding.AsInt(), window, view, nullptr, nullptr);
        break;
    case PVcharE:
    case PVstrE:
        runText(k.binding.AsString(), window, keyValue);
        break;
    default:
        break;
    }
}

} // namespace

bool pvs_convert_key(int32_t key, int32_t modifiers, PvsKeyT& out) {
    for (const KeyRowT& row : kKeys) {
        if (row.key != key || !matches(row.mods, modifiers)) continue;
        out = {row.code, row.name};
        return true;
    }
    if (key < kFirstCharacter || key > kLastCharacter) return false;
    K().character[0] = char(key);
    out = {key, K().character};
    return true;
}

void pvs_key_input(const AvalT* window, const AvalT* view, int32_t modifiers, const AvalT* key) {
    KeyStateT& k = K();
    if (!k.record) k.record = std::make_unique<KeyInC>();
    PVwinBaseC* found = pvs_window_of_handle(window);
    int32_t number = 0;
    PvsKeyT converted{};
    if (!found || !pvs_value_to_int32(key, number) || !pvs_convert_key(number, modifiers, converted)) {
        // A pending highlight is dropped without running.
        if (highlightPending()) pvs_set_hover_timer_mode(PvsIdleE);
        return;
    }
    KeyInC& e = *k.record;
    // A key handled inside this one's delivery (a nested event loop) gets the record back as it was.
    const KeyInC outer(e);
    PVwinBaseC* const outerOwner = e.owner;
    e.winInst = pvs_win_inst(found->WinInst());
    e.view.Set(const_cast<AvalT*>(view));
    e.owner = found;
    e.key = converted.code;
    k.name = converted.name;
    deliver(window, view, key);
    // The values belong to the caller; the record keeps none of them past the call.
    e = outer;
    e.owner = outerOwner;
}

AvalT* pvsUIkey2C() {
    const AvalT* args[4];
    for (int i = 0; i < 4; ++i)
        if (!(args[i] = arun_peek_parm(i))) return nullptr;
    int32_t modifiers = 0;
    pvs_value_to_int32(args[2], modifiers);
    pvs_key_input(args[0], args[1], modifiers, args[3]);
    return nullptr;
}

const StringC& pvs_last_key_name() {
    return K().name;
}
