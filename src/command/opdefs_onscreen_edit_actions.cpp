/*
 * Decides what becomes of a running on-screen text edit when an action or key arrives. The command
 * is looked up in kCommands; its row ends, suspends or keeps the edit, and a command without a row
 * commits the typed text. The state is shared through OpContextT: value holds the text object,
 * editObject the script side's editor, and OnscreenEditPendingE says the object is not on a page
 * yet and belongs to the command. commit stores the text, while opdefs_onscreen_text_edit_abort
 * ends an edit without storing it.
 */
#include "command/opdefs_onscreen_edit_actions.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_onscreen_editor.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_text_dialog_ops.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/TextC.h"
#include "view/UserExpressC.h"
#include "view/pvs_equation_name.h"

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int32_t kEscapeKey = KeyInC::EscapeE;
// Has no row in kCommands, so Escape, which is turned into this command, commits the text instead
// of discarding it.
constexpr int32_t kNullCommand = 252;
// 153 has no row either and goes to commit, which tests for it in several places; 154 has a row
// and ends the edit without a commit.
constexpr int32_t kEndOnscreenEdit = 153, kAbortOnscreenEdit = 154;
constexpr const char* kInsertName = "Insert Text";
constexpr const char* kEditName = "Edit Text";

// SuspendE and RedrawSelectionE keep the editor. CommitE stands in no row; it is what a command
// without one gets.
enum class HandlingE { AbortE, DialogE, SuspendE, StopE, RedrawSelectionE, CommitE };

struct CommandRowT {
    int32_t first, last;
    HandlingE handling;
    // Read for AbortE rows only. The other handlings return a result of their own, so changing it
    // in their rows has no effect.
    PVopResultE result;
    const char* redrawOp; // for the selection redraws
};

// What each command does to a running edit; any other command commits.
constexpr CommandRowT kCommands[] = {
    {21, 21, HandlingE::AbortE, PVopCancelPushE, nullptr},   // the window goes
    {22, 23, HandlingE::AbortE, PVopCancelE, nullptr},       // undo, redo
    {24, 24, HandlingE::DialogE, PVopCancelE, nullptr},      // edit item: the dialog takes over
    {25, 27, HandlingE::AbortE, PVopCancelE, nullptr},       // cut, copy, paste
    {30, 30, HandlingE::AbortE, PVopCancelE, nullptr},       // delete
    {130, 134, HandlingE::SuspendE, PVopSuspendPushE, nullptr}, // zoom tools
    {kAbortOnscreenEdit, kAbortOnscreenEdit, HandlingE::StopE, PVopNullE, nullptr},
    {213, 213, HandlingE::RedrawSelectionE, PVopNullE, "EraseSelectedObject"},
    {214, 214, HandlingE::RedrawSelectionE, PVopNullE, "DrawSelectedObject"},
    {215, 215, HandlingE::RedrawSelectionE, PVopNullE, "EraseSelectedObjects"},
    {216, 216, HandlingE::RedrawSelectionE, PVopNullE, "DrawSelectedObjects"},
};

// Both ends of a range count: 26 finds the row 25 to 27, while 28 finds none and so commits the
// edit.
const CommandRowT* rowOf(int32_t command) {
    for (const CommandRowT& r : kCommands)
        if (command >= r.first && command <= r.last) return &r;
    return nullptr;
}

void setSysOperation(int32_t code) {
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(code));
}

TextC* editedText(OpContextT* op) {
    return op ? dynamic_cast<TextC*>(op->value.GetGo()) : nullptr;
}

// Drawn with its references evaluated: a new "@name" shows its value at once, not at the next redraw.
void redrawIn(TextC* text, PVviewC& view) {
    // Erased before LoadData, since freshly evaluated values can change what the text covers.
    // Loading and drawing share one context.
    text->Erase(&view, PVvalT::Null());
    CallContextT fresh;
    text->LoadData(&view, &fresh);
    text->Draw(&view, &fresh);
}

std::string scriptText(const char* function, AvalT* argument) {
    // The call gets a duplicate, so the argument stays the caller's: the editor's value is needed
    // again for the abort call and is freed in releaseEditor.
    AvalPtrT answer = argument ? pvs_call_script("PVS_ZSL", function, {aval_dup_value(argument)})
                               : pvs_call_script("PVS_ZSL", function, {});
    return pvs_script_text(answer.get(), std::string());
}

// The editor is done with: its value is released and the command forgets it.
void releaseEditor(OpContextT& op) {
    // Clearing the pointer as well makes a second call do nothing, so an abort can follow when the
    // editor has been released already.
    if (op.editObject) aval_free_value(op.editObject);
    op.editObject = nullptr;
}

// The script text of the object, as undo keeps it.
StringC snapshotOf(IterIdC& object) {
    CallContextT context;
    PVvalT arg = PVvalT::InitChars("goId");
    arg.SetContext(&context);
    PVvalT text;
    return pvs_get_property(text, object, "Snapshot", arg).AsString();
}

// A new object goes onto the page with the typed text: one undo step "Insert Text". False when no
// container took it (it is then deleted).
bool insertNew(OpContextT& op, TextC* text, const StringC& typed, PVctxEntryT& entry, const PVvalT& where) {
    PVgocC* container = opdefs_hit_container(entry);
    XactionIDC record = opdefs_drag_add_kid(container ? static_cast<PVbaseC*>(container) : entry.contextObject, text);
    // The object is the page's now, whatever follows.
    op.flags &= ~OpContextT::OnscreenEditPendingE;
    // With an empty record nobody has taken the object, so it is deleted and op.value is cleared;
    // otherwise a later abort would reach a deleted object. On false the caller must drop its own
    // pointer too.
    if (record.IsEmpty()) {
        delete text;
        op.value.SetNull();
        return false;
    }
    text->Set("StartOnscreenEdit", PVvalT::Null());
    text->Set("String", PVvalT::InitString(typed));
    text->Set("StopOnscreenEdit", PVvalT::Null());
    if (entry.undoStack) {
        entry.undoStack->Begin(kInsertName);
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        entry.undoStack->AddRecord(record);
        entry.undoStack->End(kInsertName);
    }
    redrawIn(text, op.editView);
    return true;
}

// A text on a page takes the typed text: one undo step "Edit Text" from its script before and after.
void changeExisting(OpContextT& op, TextC* text, const StringC& typed, PVctxEntryT& entry, const PVvalT& where) {
    // The text is changed through its handle on the page where there is one, because undo needs
    // the scripts read from that handle before and after. Without a position the string is set
    // directly and no record is added to the step.
    if (entry.undoStack) entry.undoStack->Begin(kEditName);
    auto* owner = dynamic_cast<PVgocC*>(text->GetOwner());
    IterIdC kid;
    if (owner) owner->GetIterOn(kid, "Kid", text);
    const PVrectT before = text->GetBbox();
    if (owner && entry.pageOwner) {
        owner->MarkForRedraw(before, 0, PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE);
        RedrawDocumentWindows(entry.pageOwner);
    }
    // Has to come before the string is set, or undo would bring back the new text.
    const StringC undo = kid.Position() ? snapshotOf(kid) : StringC();
    if (kid.Position())
        pvs_set_property(kid, "String", PVvalT::InitString(typed), PVvalT::Null(), nullptr);
    else
        text->Set("String", PVvalT::InitString(typed));
    if (owner && entry.pageOwner) {
        const PVrectT after = text->GetEditRedrawRect(&op.editView);
        owner->MarkForRedraw(after, 0, PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE);
        RedrawDocumentWindows(entry.pageOwner);
        // Old and new extent together: a text that shrinks from 100 units wide to 60 still gets
        // all 100 repainted, so nothing of the longer one remains.
        owner->MarkForRedraw(after.Union(before), 0, PVgocC::MarkRedrawE);
    }
    text->Set("StopOnscreenEdit", PVvalT::Null());
    if (entry.undoStack) {
        if (kid.Position()) {
            XactionIDC record;
            record.Object().Assign(kid);
            record.SetUndoScript(undo);
            record.SetRedoScript(snapshotOf(kid));
            record.SetUndoContexts(where);
            record.SetRedoContexts(where);
            entry.undoStack->AddRecord(record);
        }
        entry.undoStack->End(kEditName);
    }
    redrawIn(text, op.editView);
}

// An equation typed without a name is kept under a made-up one, which computes nothing the user can use:
// the user hears why at once, with the text it was kept as.
void tellUnnamedEquation(TextC& text, const std::string& typed) {
    if (text.GoTypeId() != UserExpressC::kGoType) return;
    // The check looks at what was typed, while the notice quotes what the object holds now, so
    // this has to run after the text was stored.
    const std::string problem = pvs_equation_name_problem(typed);
    if (problem.empty()) return;
    showWarningNotice(QCoreApplication::translate("opdefs_onscreen_edit", "Equation"),
                      QString::fromStdString(problem) + "\n\n" +
                          QCoreApplication::translate("opdefs_onscreen_edit", "It was kept as \"%1\"; give it a name "
                                                                              "to compute it.")
                              .arg(QString::fromStdString(text.GetString().str())));
}

PVopResultE commit(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context,
                   const PVvalT& where) {
    OpContextT& op = **context;
    TextC* text = editedText(&op);
    const int32_t command = action->command;
    std::string typed;
    // The end command fetches the text without naming an editor; any other command asks the open
    // editor itself. With no editor typed stays empty and the edit is aborted.
    if (op.editObject)
        typed = command == kEndOnscreenEdit ? scriptText("pvs_get_onscreen_edited_text", nullptr)
                                            : scriptText("api_sedit_get_text", op.editObject);
    if (typed.empty()) {
        // Nothing typed is no text: a new one goes, an edited one keeps what it had.
        if (text) redrawIn(text, op.editView);
        return opdefs_onscreen_text_edit_abort(document, mouse, action, key, context);
    }
    PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    PVobjC* doc = entry->document ? entry->document : document;
    if (text && (op.flags & OpContextT::OnscreenEditPendingE)) {
        // On false the object is deleted already. Clearing the pointer makes the null tests below
        // skip it, while the editor is still ended and released.
        if (!insertNew(op, text, StringC(typed), *entry, where)) text = nullptr;
    } else if (text) {
        changeExisting(op, text, StringC(typed), *entry, where);
    }
    if (text) tellUnnamedEquation(*text, typed);
    if (doc) doc->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    // For the end command the script side has ended its editor already.
    if (command != kEndOnscreenEdit && op.editObject)
        pvs_call_script("PVS_ZSL", "pvs_onscreen_edit_abort", {aval_dup_value(op.editObject)});
    releaseEditor(op);
    if (doc) doc->Set("UnselectAll", PVvalT::Null());
    if (text)
        if (auto* owner = dynamic_cast<PVgocC*>(text->GetOwner()))
            owner->MarkForRedraw(text->GetBbox(), 0, PVgocC::MarkEraseFirstE);
    // A commit caused by another command stops here, with that command's code as SysOperation. The
    // window clean-up below belongs to the end command alone.
    if (command != kEndOnscreenEdit) {
        setSysOperation(command);
        return PVopCancelPushE;
    }
    setSysOperation(0);
    if (action->winInst.handle() && !action->winInst.IsNotWinInst())
        pvs_call_script("PVS_ZSL", "api_unpush_window_palette_item", {aval_dup_value(action->winInst.handle())});
    PVsysC* root = PVsysC::Root();
    if (root && opdefs_event_window(mouse, action, key)) root->Set("UnlockCurrentContext", PVvalT::InitInt(1));
    opdefs_update_window_page_sizes(doc);
    // The page owns the text now; the command only forgets it, so that a later abort does not
    // touch it.
    op.value.SetNull();
    op.redraw = nullptr;
    if (entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    return PVopCancelE;
}

// Menu "Edit Item" during an edit: a new object moves into its dialog; an object on a page keeps the
// typed text and its dialog opens.
PVopResultE toDialog(PVobjC* document, ActionInC* action, KeyInC* key, OpContextT** context) {
    OpContextT& op = **context;
    TextC* text = editedText(&op);
    if (!text) return PVopCancelE;
    const PVrectT box = text->GetBbox();
    // A made-up left click at the top left corner of the text stands in for the mouse event that
    // the dialog operations are given, with owner and window taken from the action.
    MouseInC mouse;
    mouse.x = box.left, mouse.y = box.top;
    mouse.eventType = MouseInC::LeftClickE;
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.owner = action->owner;
    mouse.winInst.Copy(action->winInst);
    const bool equation = text->GoTypeId() == UserExpressC::kGoType;
    if (op.flags & OpContextT::OnscreenEditPendingE) {
        if (equation)
            opdefs_switch_equ_entry_to_dialog(document, &mouse, action, key, context);
        else
            opdefs_switch_text_entry_to_dialog(document, &mouse, action, key, context);
        return PVopCancelE;
    }
    // Has to precede the abort, which releases the editor and clears op.value. No undo record is
    // added here for this change.
    if (op.editObject) text->Set("String", PVvalT::InitString(StringC(scriptText("api_sedit_get_text", op.editObject))));
    opdefs_onscreen_text_edit_abort(document, nullptr, action, key, context);
    if (equation)
        opdefs_edit_equation(document, &mouse, nullptr, nullptr, context);
    else
        opdefs_edit_text(document, &mouse, nullptr, nullptr, context);
    return PVopCancelE;
}

} // namespace

PVopResultE opdefs_onscreen_text_edit_action(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    // The contexts in which undo and redo of this edit will run, read before a handler can change
    // the current one.
    const PVvalT where = opdefs_current_context_list();
    std::unique_ptr<ActionInC> escape;
    if (!action) {
        if (!key || key->key != kEscapeKey) return PVopNullE;
        // escape owns the made-up action until the function returns, since action points to it
        // from here on.
        escape = std::make_unique<ActionInC>(kNullCommand, key->winInst, key->view);
        escape->owner = key->owner;
        action = escape.get();
    }
    OpContextT& op = **context;
    const CommandRowT* row = rowOf(action->command);
    switch (row ? row->handling : HandlingE::CommitE) {
    case HandlingE::AbortE:
        opdefs_onscreen_text_edit_abort(document, mouse, action, key, context);
        return row->result;
    case HandlingE::DialogE:
        return toDialog(document, action, key, context);
    case HandlingE::SuspendE:
        // The redraw after the zoom enables it again.
        if (op.editObject)
            pvs_call_script("PVS_ZSL", "api_sedit_set_enable_flag", {aval_dup_value(op.editObject), aval_copy_boolean(0)});
        return PVopSuspendPushE;
    case HandlingE::StopE:
        // The script side ended its editor: a new object is dropped, an edited one shows its text again.
        opdefs_onscreen_text_edit_abort(document, mouse, action, key, context);
        // The abort has just stored the command's code as SysOperation, so the reset to 0 has to
        // follow it.
        setSysOperation(0);
        return PVopNullE;
    case HandlingE::RedrawSelectionE:
        if (opdefs_current_entry()) LookupOp(row->redrawOp, nullptr)(document, mouse, action, key, context);
        return PVopNullE;
    case HandlingE::CommitE:
        break;
    }
    return commit(document, mouse, action, key, context, where);
}

// Can also be called when no editor or no text is left. The fate of the object hangs on
// OnscreenEditPendingE: a pending one is deleted, one on a page leaves edit mode and stays there.
PVopResultE opdefs_onscreen_text_edit_abort(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT** context) {
    if (!context || !*context) return PVopCancelE;
    OpContextT& op = **context;
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    // The script is told only if the event's window edits on screen, but the editor's value is
    // released either way.
    if (op.editObject && opdefs_window_edits_on_screen(window))
        pvs_call_script("PVS_ZSL", "pvs_onscreen_edit_abort", {aval_dup_value(op.editObject)});
    releaseEditor(op);
    TextC* text = editedText(&op);
    if (text && (op.flags & OpContextT::OnscreenEditPendingE)) {
        const PVctxEntryT* entry = opdefs_current_entry();
        // Erased before the delete, as the object itself does the erasing. Without a current entry
        // or main view it is deleted all the same.
        if (PVviewC* view = entry ? entry->MainView() : nullptr) text->Erase(view, PVvalT::Null());
        delete text;
        op.value.SetNull();
        op.flags &= ~OpContextT::OnscreenEditPendingE;
    } else if (text) {
        // Left in edit mode the text would go on showing its raw String instead of its values.
        text->Set("StopOnscreenEdit", PVvalT::Null());
        CallContextT fresh;
        text->Draw(&op.editView, &fresh);
        op.value.SetNull();
    }
    op.redraw = nullptr;
    if (action) setSysOperation(action->command);
    return PVopCancelE;
}

PVopResultE opdefs_onscreen_text_edit_double_click(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                                  KeyInC* key, OpContextT** context) {
    OpContextT* op = context ? *context : nullptr;
    TextC* text = editedText(op);
    // With a nonzero default the typed text goes into the object before the abort releases the
    // editor. With 0 the typed text is dropped, and a text on a page keeps the string it had.
    if (text && op->editObject && pvs_get_default(-1, "OldOnscreenEditFlag").AsInt() != 0)
        text->Set("String", PVvalT::InitString(StringC(scriptText("api_sedit_get_text", op->editObject))));
    opdefs_onscreen_text_edit_abort(document, mouse, action, key, context);
    return PVopNullE;
}
