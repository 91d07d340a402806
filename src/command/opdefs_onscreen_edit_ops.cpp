/*
 * Turns clicks on a selected text or equation into an in-place edit and keeps that edit painted.
 * Both gesture commands go through startGesture, which weighs the recogniser's state, a user
 * default and the Uid of the last clicked object, then either notes the click in candidateUid or
 * posts the editing command and a copy of the click to the window. opdefs_start_onscreen_edit
 * fills the operation context, takes the text off the page and installs the editor; the redraw
 * function works from that context.
 */
#include "command/opdefs_onscreen_edit_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_onscreen_editor.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_object_access.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"
#include "view/UserExpressC.h"

namespace {

constexpr int32_t kTextEditCommand = 151, kEquationEditCommand = 152;
constexpr int32_t kTraceMarkerType = 19;
// Gesture states the start gesture reads and sets.
constexpr int32_t kAfterDoubleClick = 4, kEditClickPending = 8, kEditClickArmed = 9;

int32_t candidateUid = 0;

// StartE begins the edit. The other two only remember the object and set the gesture state, ArmedE
// to 9 and PendingE to 8, against which a later click is judged.
enum class DecisionE { StartE, PendingE, ArmedE };

// A text starts on the recogniser's second click over the same text, or (not slow, or owned by a trace
// marker) when the held-back click comes again over the same text.
DecisionE decideText(int32_t g, bool slow, bool plain, bool isText, bool same) {
    if (g == kEditClickPending) {
        // In slow mode a plain text in state 8 moves to 9 instead of starting, so only state 4 can
        // start it. A text owned by a trace marker still starts here on a repeated click.
        if (slow && plain) return DecisionE::ArmedE;
        return same ? DecisionE::StartE : DecisionE::PendingE;
    }
    if (g == kAfterDoubleClick) {
        if (!isText) return DecisionE::PendingE;
        return same ? DecisionE::StartE : DecisionE::ArmedE;
    }
    return slow && plain ? DecisionE::ArmedE : DecisionE::PendingE;
}

// An equation starts from one state only: 4 in slow mode, 8 otherwise. With slow mode off and the
// same Uid as before, state 8 gives StartE but state 4 gives PendingE.
DecisionE decideEquation(int32_t g, bool slow, bool same) {
    if (g == kAfterDoubleClick) {
        if (!slow) return DecisionE::PendingE;
        return same ? DecisionE::StartE : DecisionE::ArmedE;
    }
    if (g == kEditClickPending) {
        if (slow) return DecisionE::ArmedE;
        return same ? DecisionE::StartE : DecisionE::PendingE;
    }
    return slow ? DecisionE::ArmedE : DecisionE::PendingE;
}

// The object of the first selected entry of the current context, or null.
PVbaseC* firstSelectedObject() {
    IterIdC item = opdefs_first_selected();
    if (!item.Position()) return nullptr;
    return opdefs_selected_item_object(item);
}

PVopResultE startGesture(bool textOp, MouseInC* mouse) {
    if (!mouse) return PVopNullE;
    PVctxEntryT* entry = opdefs_current_entry();
    if (!entry || !entry->contextObject) return PVopCancelE;
    if (opdefs_selected_records().size() != 1) return PVopNullE;
    PVviewC* view = entry->MainView();
    if (!view) return PVopCancelE;
    auto* text = dynamic_cast<TextC*>(firstSelectedObject());
    if (!text) return PVopNullE;

    const int32_t g = opdefs_gesture_state();
    const bool slow = pvs_get_default(-1, "SlowDoubleClickOnscreenEditMode").AsInt() == 1;
    const bool same = text->Uid() == candidateUid;
    const PVbaseC* owner = text->GetOwner();
    const bool plain = text->GoTypeId() == TextC::kGoType && !(owner && owner->GoTypeId() == kTraceMarkerType);
    const DecisionE d = textOp ? decideText(g, slow, plain, text->GoTypeId() == TextC::kGoType, same)
                               : decideEquation(g, slow, same);
    if (d != DecisionE::StartE) {
        opdefs_set_gesture_state(d == DecisionE::ArmedE ? kEditClickArmed : kEditClickPending);
        candidateUid = text->Uid();
        return PVopNullE;
    }

    // The candidate is forgotten before the position test, so a click outside the box also ends
    // the sequence and the next click has nothing to match.
    candidateUid = 0;
    PVrectT box;
    text->CalcTextRect(box, view);
    const bool inside = mouse->x >= box.left && mouse->x <= box.right && mouse->y >= box.top && mouse->y <= box.bottom;
    // A shift-click in a text extends the selection; it never edits.
    if (!inside || (textOp && (mouse->modifiers & MouseInC::ShiftE))) return textOp ? PVopCancelE : PVopNullE;

    PVsysC* root = PVsysC::Root();
    PVwinBaseC* window = opdefs_event_window(mouse, nullptr, nullptr);
    IterIdC placed;
    if (!root || !window || !root->GetIterOn(placed, "Window", window)) return PVopNullE;
    // The editing command starts in the window and gets the click at the same point.
    root->Set("Action", PVvalT::InitInt(textOp ? kTextEditCommand : kEquationEditCommand), PVvalT::InitIter(placed));
    // The event repeats the position, modifiers and window of the original click. Action has to be
    // set first, or the click would arrive before the editing command was requested.
    PVvalT x = PVvalT::InitInt(mouse->x), y = PVvalT::InitInt(mouse->y),
           modifiers = PVvalT::InitInt(mouse->modifiers), where = PVvalT::InitIter(placed);
    root->Set("Event", PVvalT::InitInt(MouseInC::LeftClickE), PVvalT::InitList({&x, &y, &modifiers, &where}));
    return PVopNullE;
}

} // namespace

int32_t opdefs_onscreen_edit_candidate() {
    return candidateUid;
}

PVopResultE opdefs_edit_text_onscreen(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT**) {
    return startGesture(true, mouse);
}

PVopResultE opdefs_edit_equation_onscreen(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT**) {
    return startGesture(false, mouse);
}

PVopResultE opdefs_start_onscreen_edit(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    if (!mouse || !context || !*context) return PVopCancelE;
    PVwinBaseC* window = opdefs_event_window(mouse, nullptr, nullptr);
    // A window with a running editor is turned away before the context is touched, so the handle
    // and text of that edit are not overwritten.
    if (opdefs_window_edits_on_screen(window)) return PVopNullE;
    PVctxEntryT* entry = opdefs_current_entry();
    PVviewC* view = entry && entry->contextObject ? entry->MainView() : nullptr;
    if (!view) return PVopCancelE;
    auto* text = dynamic_cast<TextC*>(firstSelectedObject());
    if (!text || text->HasFlag(TextC::kSelectableExtraE)) return PVopCancelE;

    OpContextT& op = **context;
    op.editObject = nullptr;
    op.redraw = opdefs_onscreen_text_edit_redraw;
    op.value.SetGo(text);
    op.editView = *view;
    op.flags &= ~OpContextT::OnscreenEditPendingE;

    text->Set("Unhighlite", opdefs_current_context_list());
    if (text->GoTypeId() == UserExpressC::kGoType) {
        PVrectT box;
        view->ClearRect(text->CalcTextRect(box, view));
    } else {
        text->Erase(view, PVvalT::Null());
    }
    // These two calls come before the installation because the editor is placed from the text's
    // box, which is measured there.
    text->Set("StartOnscreenEdit", PVvalT::Null());
    text->UpdateTextBox(view);
    PVpointT caret{mouse->x, mouse->y};
    AvalT* editor = opdefs_install_onscreen_editor(*text, window, *view, caret);
    if (!editor) return PVopCancelE;
    op.editObject = editor;
    return PVopNullE;
}

PVopResultE opdefs_onscreen_text_edit_redraw(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    OpContextT* op = context ? *context : nullptr;
    auto* text = op ? dynamic_cast<TextC*>(op->value.GetGo()) : nullptr;
    if (!text) return PVopNullE;
    op->editView.SetLineWidth(0);
    bool found = false;
    if (PVsysC* root = PVsysC::Root())
        for (const auto& window : root->Windows()) {
            if (!opdefs_window_edits_on_screen(window.get())) continue;
            if (op->editObject)
                pvs_call_script("PVS_ZSL", "api_sedit_set_enable_flag",
                                {aval_dup_value(op->editObject), aval_copy_boolean(1)});
            found = true;
            break;
        }
    // With the pending flag set the text is repainted even if no window holds an editor; with
    // neither flag nor editor there is nothing to paint.
    if (op->flags & OpContextT::OnscreenEditPendingE) {
        CallContextT fresh;
        text->Draw(&op->editView, &fresh);
    } else if (!found) {
        return PVopNullE;
    }
    // The box is cleared before the editor displays itself; the other way round, the clearing
    // would wipe out what it had just drawn.
    PVrectT box;
    op->editView.ClearRect(text->CalcTextRect(box, &op->editView));
    if (op->editObject) pvs_call_script("PVS_ZSL", "api_sedit_display", {aval_dup_value(op->editObject)});
    return PVopNullE;
}
