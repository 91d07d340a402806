/*
 * Turns a click, double click, drag or key into the operation or script named for the selected
 * object, and keeps the undo record of what it changed. The event functions pass through dispatch,
 * which takes a specific value from the hit record or, failing that, a specific and a generic one
 * from the defaults registry. opdefs_default_action then chooses between the two, runs the text
 * through runValue and brackets it with an ActionRecordT. That record compares the object's script
 * before and after, so it has to be built before the action and finished after it.
 */
#include "command/opdefs_hit_default_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVvoC.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kUndoName = "Default Action";
// Must match no row of kEventProperties: eventProperty then returns null, and dispatch names the
// property after the key instead.
constexpr int32_t kKeyEvent = 13;
// Undo-record flag of an action that deleted its object.
constexpr int32_t kDeletedRecordFlag = 1;

// Per event: the defaults property and the call-context value a hit record may carry for it.
struct EventPropertyT {
    int32_t event;
    const char* property;
    int valueSlot;
};
constexpr EventPropertyT kEventProperties[] = {
    {MouseInC::LeftClickE, "LeftClick", 2},
    {MouseInC::LeftDoubleClickE, "LeftDoubleClick", 3},
    {MouseInC::LeftDragStartE, "LeftDragStart", 4},
    {MouseInC::LeftDragStopE, "LeftDragStop", 5},
};

struct KeyNameT {
    int32_t code;
    const char* name;
};
constexpr KeyNameT kKeyNames[] = {
    {KeyInC::UpArrowE, "UpArrow"},
    {KeyInC::DownArrowE, "DownArrow"},
    {KeyInC::LeftArrowE, "LeftArrow"},
    {KeyInC::RightArrowE, "RightArrow"},
    {KeyInC::PageUpE, "PageUp"},
    {KeyInC::PageDownE, "PageDown"},
    {KeyInC::HomeKeyE, "HomeKey"},
    {KeyInC::EndKeyE, "EndKey"},
    {KeyInC::CtrlUpArrowE, "CtrlUpArrow"},
    {KeyInC::CtrlDownArrowE, "CtrlDownArrow"},
    {KeyInC::CtrlLeftArrowE, "CtrlLeftArrow"},
    {KeyInC::CtrlRightArrowE, "CtrlRightArrow"},
    {KeyInC::ShiftUpArrowE, "PageDown"},
    {KeyInC::ShiftDownArrowE, "PageUp"},
};

// Integer 0 counts as unset just like null, so a hit record holding 0 falls through to the
// defaults registry instead of blocking it.
bool isNoValue(const PVvalT& value) {
    return value.IsNull() || value.IsInt(0);
}

// The defaults property of a key: a named key's name, else the key as one character.
StringC keyProperty(const KeyInC* key) {
    const int32_t code = key ? key->key : KeyInC::NoKeyE;
    for (const KeyNameT& k : kKeyNames)
        if (k.code == code) return StringC(k.name);
    // A key outside the table is looked up by its character: code 97 asks for the property "a".
    return StringC(std::string(1, char(code)));
}

const EventPropertyT* eventProperty(int32_t event) {
    for (const EventPropertyT& e : kEventProperties)
        if (e.event == event) return &e;
    return nullptr;
}

// The defaults registry's value of the property: generic from its first type record, specific from the
// first record of the type. Both stay null without a registry.
void readDefaults(const StringC& property, int32_t type, PVvalT& specific, PVvalT& generic) {
    IterIdC root, registry, record;
    pvs_get_root_iter(root);
    pvs_get_first_kid(registry, root, "Defaults");
    if (!registry.Position()) return;
    pvs_get_first_kid(record, registry, "GOdefaults");
    if (!record.Position()) return;
    // The first record serves as the default for all types, so its value is read before the
    // search. If its ID is also the wanted type, specific and generic come out equal.
    pvs_get_property(generic, record, property, PVvalT::Null());
    // The copy keeps the current position as input while record itself is overwritten with the
    // next one. If no record has the type, the loop runs out and specific stays untouched.
    for (; record.Position(); pvs_get_next_kid(record, IterIdC(record))) {
        PVvalT id;
        if (pvs_get_property(id, record, "ID", PVvalT::Null()).AsInt() != type) continue;
        pvs_get_property(specific, record, property, PVvalT::Null());
        return;
    }
}

// The call context a selected item's "Info" carries, or null.
const CallContextT* infoOf(IterIdC& item) {
    PVvalT info;
    pvs_get_property(info, item, "Info", PVvalT::Null());
    return static_cast<const CallContextT*>(info.GetInfo());
}

// A value in the hit record wins outright and leaves generic null; otherwise both come from the
// registry, for type 0 when nothing is selected or the item has no call context.
PVopResultE dispatch(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context,
                     int32_t event) {
    if (!document || !opdefs_current_entry()) return PVopErrorE;
    IterIdC item = opdefs_first_selected();
    PVvalT specific;
    int32_t type = 0;
    if (item.Position()) {
        PVvalT object;
        pvs_get_property(object, item, "Iterator", PVvalT::Null());
        const IterIdC* handle = object.IterPtr();
        auto* go = handle ? dynamic_cast<PVgocC*>(handle->GetObject()) : nullptr;
        // A deactivated object answers no event, and the error is returned before an undo step is
        // opened. Objects that are not a PVgocC skip this test and go on.
        if (go && go->IsDeactivatedGo()) return PVopErrorE;
        const CallContextT* info = infoOf(item);
        type = info ? info->objectType : 0;
        const EventPropertyT* e = eventProperty(event);
        if (info && e && info->Value(e->valueSlot)) specific = *info->Value(e->valueSlot);
    }
    PVvalT generic;
    if (isNoValue(specific)) {
        const EventPropertyT* e = eventProperty(event);
        readDefaults(e ? StringC(e->property) : keyProperty(key), type, specific, generic);
    }
    return opdefs_default_action(document, mouse, action, key, context, specific, generic);
}

// The object's script text, as undo keeps it.
StringC snapshotOf(IterIdC& object, const PVvalT& info) {
    PVvalT text;
    return pvs_get_property(text, object, "Snapshot", info).AsString();
}

// The result of a script function is not passed on: "~name" answers PVopNullE just as "!" does.
// Other text goes whole to LookupOp, and the operation's own result is returned.
PVopResultE runValue(const StringC& value, PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                     OpContextT** context) {
    const char* text = value.c_str();
    if (text[0] == '~') {
        pvs_call_op_list_function(text + 1, document, mouse, action, key);
        return PVopNullE;
    }
    if (text[0] == '!') return PVopNullE;
    return LookupOp(text, nullptr)(document, mouse, action, key, context);
}

// The undo side of one default action on the first selected object.
class ActionRecordT {
public:
    // Opens the undo step and takes the state before the action. The object's handle and contexts
    // are fetched now because the action may change the selection. A record once built needs one
    // Finish, which holds the matching End.
    ActionRecordT(IterIdC& item, bool keepHighlight) {
        const PVctxEntryT* entry = opdefs_current_entry();
        history_ = entry ? entry->undoStack : nullptr;
        if (history_) history_->Begin(kUndoName);
        pvs_get_property(info_, item, "Info", PVvalT::Null());
        PVvalT object;
        pvs_get_property(object, item, "Iterator", PVvalT::Null());
        if (object.IterPtr()) object_.Assign(*object.IterPtr());
        pvs_get_property(contexts_, item, "ContextObject", PVvalT::Null());
        if (!keepHighlight) opdefs_set_each_selected("Unhighlite", contexts_);
        before_ = snapshotOf(object_, info_);
        record_.Object().Assign(object_);
        record_.SetUndoScript(before_);
        record_.SetUndoContexts(contexts_);
    }

    // Records the change, unless the action asked for no record or changed nothing.
    void Finish(OpContextT* context) {
        // The flag holds for one action: it is cleared here, and the step opened by the
        // constructor is closed with no record added.
        const bool skip = context && (context->flags & OpContextT::NoUndoNextDefaultE);
        if (skip) {
            context->flags &= ~OpContextT::NoUndoNextDefaultE;
        } else {
            const StringC after = snapshotOf(object_, info_);
            // Equal script text counts as no change, and Clear is called for the step instead of
            // adding a record that would undo nothing.
            if (after != before_) {
                record_.SetRedoScript(after);
                record_.SetRedoContexts(contexts_);
                PVbaseC* object = object_.GetObject();
                if (object && object->IsDeleted()) record_.SetFlags(kDeletedRecordFlag);
                if (history_) history_->AddRecord(record_);
            } else if (history_) {
                history_->Clear(kUndoName);
            }
        }
        if (history_) history_->End(kUndoName);
    }

    // The object is drawn again where it is now, highlighted with the rest of the selection.
    void Redraw(bool keepHighlight) {
        pvs_set_property(object_, "Erase", contexts_, PVvalT::Null(), nullptr);
        pvs_set_property(object_, "Draw", contexts_, PVvalT::Null(), nullptr);
        if (!keepHighlight) opdefs_set_each_selected("Highlite", contexts_);
    }

private:
    TransactionC* history_ = nullptr;
    PVvalT info_;
    PVvalT contexts_;
    IterIdC object_;
    StringC before_;
    XactionIDC record_;
};

} // namespace

PVopResultE opdefs_default_action(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context, const PVvalT& specific, const PVvalT& generic) {
    const PVvalT& value = isNoValue(specific) ? generic : specific;
    // Checked before the record exists, so a missing or non-text value opens no undo step and
    // leaves the highlights alone.
    if (isNoValue(value) || !value.IsText()) return PVopErrorE;
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    bool editing = opdefs_is_on_screen_edit_mode(window) != 0;
    const bool keepHighlight = key && (key->flags & FromUIC::kHighlightPending);
    // The action receives the same OpContextT, so flags it sets there are seen through op by
    // Finish and by the redraw test.
    OpContextT* op = context ? *context : nullptr;

    IterIdC item = opdefs_current_entry() ? opdefs_first_selected() : IterIdC();
    std::unique_ptr<ActionRecordT> record;
    if (item.Position()) record = std::make_unique<ActionRecordT>(item, editing || keepHighlight);
    const PVopResultE result = runValue(value.AsString(), document, mouse, action, key, context);
    if (record) record->Finish(op);
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    // Asked again because the action may have entered or left edit mode; while it is on, the
    // object is not redrawn here.
    editing = opdefs_is_on_screen_edit_mode(window) != 0;
    if (record && !editing && !(op && (op->flags & OpContextT::NoRedrawNextDefaultE)))
        record->Redraw(keepHighlight);
    // Cleared even when no redraw was due, so that it cannot suppress the redraw of a later
    // action.
    if (op) op->flags &= ~OpContextT::NoRedrawNextDefaultE;
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    return result;
}

PVopResultE opdefs_hit_default_left_click(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    return dispatch(document, mouse, action, key, context, MouseInC::LeftClickE);
}

PVopResultE opdefs_hit_default_double_click(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context) {
    return dispatch(document, mouse, action, key, context, MouseInC::LeftDoubleClickE);
}

PVopResultE opdefs_hit_default_drag_start(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    // Page sizes are brought up to date before the drag's action runs. The test is whether
    // IsWindowVo can be read at all, not what it holds.
    const PVctxEntryT* entry = opdefs_current_entry();
    PVvalT isWindow;
    if (entry && entry->ViewOwner() && entry->ViewOwner()->Get("IsWindowVo", isWindow))
        opdefs_update_window_page_sizes(document);
    return dispatch(document, mouse, action, key, context, MouseInC::LeftDragStartE);
}

PVopResultE opdefs_hit_default_drag_stop(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context) {
    return dispatch(document, mouse, action, key, context, MouseInC::LeftDragStopE);
}

PVopResultE opdefs_hit_default_key(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context) {
    return dispatch(document, mouse, action, key, context, kKeyEvent);
}

// Of the hit record only objectType is used, with 0 when there is none; its per-event values play
// no part here. With no value to run the answer is still PVopNullE, since the action's result is
// dropped.
PVopResultE opdefs_edit_item(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                             OpContextT** context) {
    if (!document) return PVopNullE;
    if (!opdefs_current_entry()) return PVopErrorE;
    IterIdC item = opdefs_first_selected();
    if (!item.Position()) return PVopErrorE;
    const CallContextT* info = infoOf(item);
    PVvalT specific, generic;
    readDefaults(StringC("EditItemProperties"), info ? info->objectType : 0, specific, generic);
    opdefs_default_action(document, mouse, action, key, context, specific, generic);
    return PVopNullE;
}
