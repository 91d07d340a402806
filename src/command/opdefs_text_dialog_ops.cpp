/*
 * Opens the script dialogs for texts and equations and carries their results back to the page.
 * editSelected works on the first selected object and hands its string, position and handle to the
 * dialog script. switchToDialog takes over an object still being typed on screen: it fetches the
 * typed text, ends or aborts the editor, adds an object to the page, runs the dialog, and then
 * either removes the object or records it for undo. The four operations at the end choose between
 * these two and between text and equation.
 */
#include "command/opdefs_text_dialog_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_onscreen_edit_actions.h"
#include "command/opdefs_onscreen_editor.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/ZslValueC.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/TextC.h"
#include "view/UserExpressC.h"

namespace {

constexpr int32_t kInsertEquationCommand = 65;

void setSysOperation(int32_t code) {
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(code));
}

// Writes id only on success; a false answer means that there is no window or that it shows no
// page.
bool activePageId(PVctxEntryT& entry, int32_t& id) {
    PVvalT value;
    if (!entry.window || !entry.window->Get("ActiveViewPageId", value)) return false;
    id = value.AsInt();
    return true;
}

// The event a dialog opens for: its window instance and its point (0, 0 without a mouse event).
struct DialogEventT {
    const FromUIC* event = nullptr;
    PVpointT point;
    // The event's handle is duplicated for the script call, so the event's own stays apart.
    // Without an event or a handle the script gets a null value.
    AvalT* WinInst() const {
        return event && event->winInst.handle() ? aval_dup_value(event->winInst.handle()) : aval_create_null();
    }
};

// The mouse wins over the action, and the action over the key, which counts only when keys is
// true. Only a mouse event sets the point; for the others it stays 0, 0.
bool dialogEvent(MouseInC* mouse, ActionInC* action, KeyInC* key, bool keys, DialogEventT& out) {
    if (mouse) {
        out.event = mouse;
        out.point = {mouse->x, mouse->y};
    } else if (action) {
        out.event = action;
    } else if (key && keys) {
        out.event = key;
    }
    return out.event != nullptr;
}

AvalT* handleValue(const IterIdC& it) {
    // Release gives the raw value up, so the caller has to pass it on or free it.
    return it.Position() ? ZslValueC::FromIterId(it).Release() : aval_create_null();
}

// A handle on the object as its owner holds it.
IterIdC kidHandle(PVbaseC* object) {
    // Stays empty for a null object or one not held by a container, so callers test Position() or
    // hand on a null value.
    IterIdC kid;
    if (auto* owner = dynamic_cast<PVcontainerC*>(object ? object->GetOwner() : nullptr))
        owner->GetIterOn(kid, "Kid", object);
    return kid;
}

void markModifiedAndResize(PVobjC* document) {
    // Without a document only the state change is skipped; the page sizes are still updated.
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    opdefs_update_window_page_sizes(document);
}

// Both kinds share the checks and the lookup, then part ways. An equation's dialog works through
// the handle it receives and its answer is ignored, whereas a text's dialog answers with the new
// string, which is stored here.
PVopResultE editSelected(bool equation, PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                         OpContextT** context) {
    PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    int32_t pageId = 0;
    if (!activePageId(*entry, pageId) || (equation && (!context || !*context))) return PVopErrorE;
    DialogEventT event;
    // A key event can open the text dialog but not the equation dialog.
    if (!dialogEvent(mouse, action, key, !equation, event)) return PVopErrorE;
    PVobjC* doc = entry->document ? entry->document : document;

    IterIdC item = opdefs_first_selected();
    auto* text = item.Position() ? dynamic_cast<TextC*>(opdefs_selected_item_object(item)) : nullptr;
    PVbaseC* selected = item.Position() ? opdefs_selected_item_object(item) : nullptr;
    const int32_t wanted = equation ? UserExpressC::kGoType : TextC::kGoType;
    // A selected object of the other kind is quietly left alone. With nothing selected, a text
    // answers null but an equation answers an error.
    if (selected && selected->GoTypeId() != wanted) return PVopNullE;
    // Nothing to edit: no dialog opens (its answer would have nothing to go to).
    if (!text) return equation ? PVopErrorE : PVopNullE;
    IterIdC object = kidHandle(text);
    const PVrectT box = text->GetTextBox();
    // A text's dialog is placed by the corner of its text box, an equation's by the event point,
    // which is 0, 0 for an action.
    if (!equation) event.point = {box.left, box.top};
    PVviewC* view = entry->MainView();
    // Without a main view the point goes to the script unconverted.
    const PVpointT device = view ? view->PortToDevice(event.point) : event.point;
    const StringC string = text->GetString();
    AvalT* documentHandle = pvs_document_handle_value(doc);

    if (equation) {
        pvs_call_script("PVS_ZSL", "new_equation_item",
                        {aval_copy_integer(device.x), aval_copy_integer(device.y), aval_copy_string(string.c_str()),
                         event.WinInst(), documentHandle, handleValue(object)});
        setSysOperation(0);
        text->Set("Draw", PVvalT::Null());
        markModifiedAndResize(doc);
        return PVopCancelE;
    }
    AvalPtrT answer = pvs_call_script(
        "PVS_ZSL", "new_text_item",
        {handleValue(object), aval_copy_integer(device.x), aval_copy_integer(device.y), aval_copy_integer(box.left),
         aval_copy_integer(box.top), aval_copy_string(string.c_str()), event.WinInst(), documentHandle});
    setSysOperation(0);
    // Any answer but a string counts as no edit: the text is drawn again, and the document is not
    // marked modified.
    if (!answer || aval_type(answer.get()) != AvalString) {
        text->Set("Draw", PVvalT::Null());
        return PVopNullE;
    }
    const StringC changed(pvs_script_text(answer.get(), std::string()));
    if (object.Position()) {
        // Erasing comes first, while the object still has its old string and extent; after the
        // change, the old area could no longer be derived from it. Without a handle, only the
        // string is set.
        pvs_set_property(object, "Erase", PVvalT::Null(), PVvalT::Null(), nullptr);
        pvs_set_property(object, "String", PVvalT::InitString(changed), PVvalT::Null(), nullptr);
        pvs_set_property(object, "Draw", PVvalT::Null(), PVvalT::Null(), nullptr);
    } else {
        text->Set("String", PVvalT::InitString(changed));
    }
    markModifiedAndResize(doc);
    return PVopCancelE;
}

// Needs a mouse event, an op context and an object whose on-screen entry is pending; otherwise it
// cancels before changing anything. Refusing the dialog takes the added object off the page again,
// and no undo step has been made by then.
PVopResultE switchToDialog(bool equation, PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                           OpContextT** context) {
    if (!mouse || !context || !*context) return PVopCancelE;
    OpContextT& op = **context;
    const bool editing = opdefs_window_edits_on_screen(opdefs_event_window(mouse, nullptr, nullptr));
    auto* entered = dynamic_cast<TextC*>(op.value.GetGo());
    // Only an object being entered moves into the dialog.
    if (!entered || !(op.flags & OpContextT::OnscreenEditPendingE)) return PVopCancelE;
    // Read before the editor is aborted, because for a text that also drops the entered object.
    const PVrectT enteredBox = entered->GetBbox();
    const PVpointT anchor{enteredBox.left, enteredBox.bottom};
    PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    // A copy, so the anchor can still be converted with the entry's view after the abort below has
    // worked on the context.
    PVviewC view = op.editView;
    std::string typed;
    // Without an open editor, typed stays empty and the dialog starts with no text.
    if (editing && op.editObject) {
        AvalPtrT answer = pvs_call_script("PVS_ZSL", "api_sedit_get_text", {aval_dup_value(op.editObject)});
        typed = pvs_script_text(answer.get(), std::string());
        if (equation) {
            // The equation itself goes onto the page: only the editor ends.
            pvs_call_script("PVS_ZSL", "pvs_onscreen_edit_abort", {aval_dup_value(op.editObject)});
            // Freed and cleared together, so nothing later uses the ended editor through the
            // context.
            aval_free_value(op.editObject);
            op.editObject = nullptr;
        }
    }
    if (!equation) {
        // The typed text goes into a fresh text; the entered one is dropped with its editor.
        opdefs_onscreen_text_edit_abort(document, mouse, action, key, context);
    } else {
        setSysOperation(kInsertEquationCommand);
    }
    const int32_t fs = pvs_get_default(-1, "FontSize").AsInt();
    // The box starts at the anchor and is 30 font sizes wide and one high. With FontSize 12 and
    // the anchor at 100, 200, the corners are 100, 200 and 460, 212.
    const PVrectT r = PVrectT::FromPoints(anchor, {anchor.x + 30 * fs, anchor.y + fs});
    const PVpointT device = view.PortToDevice(anchor);
    int32_t pageId = 0;
    // The equation stays with the command, which drops it when it ends.
    if (!activePageId(*entry, pageId)) return PVopErrorE;

    TextC* object = entered;
    if (equation) {
        // From here the page or the deletion below settles the equation: the command lets it go.
        op.value.SetNull();
        op.flags &= ~OpContextT::OnscreenEditPendingE;
        op.redraw = nullptr;
    } else {
        // The registry keeps no global "Font" of its own: the text type's is the font of new texts.
        PVvalT named = pvs_get_default(-1, "Font");
        if (!named.IsText()) named = pvs_get_default(TextC::kGoType, "Font");
        PVfontT font;
        if (pvsDefaultsRegistry) pvsDefaultsRegistry->FindFont(font, named.AsString());
        object = new TextC(StringC(typed), r, font.Name(), fs);
    }
    PVgocC* container = opdefs_hit_container(*entry);
    // When the hit container is not a graphic one, the context object itself receives the new kid.
    PVbaseC* target = container ? static_cast<PVbaseC*>(container) : entry->contextObject;
    XactionIDC record = opdefs_drag_add_kid(target, object);
    // An empty record means the object was not added, so no container holds it and it is deleted
    // here. This covers the equation too, since the context has already let go of it.
    if (record.IsEmpty()) {
        delete object;
        return PVopErrorE;
    }
    // Possible only after the add, because the handle is looked up through the object's owner.
    IterIdC handle = kidHandle(object);
    AvalPtrT answer;
    PVobjC* doc = entry->document ? entry->document : document;
    AvalT* documentHandle = pvs_document_handle_value(doc);
    if (equation) {
        answer = pvs_call_script("PVS_ZSL", "new_equation_item",
                                 {aval_copy_integer(device.x), aval_copy_integer(device.y),
                                  aval_copy_string(typed.c_str()), aval_dup_value(mouse->winInst.handle()),
                                  documentHandle, handleValue(handle)});
    } else {
        answer = pvs_call_script("PVS_ZSL", "new_text_item",
                                 {handleValue(handle), aval_copy_integer(device.x), aval_copy_integer(device.y),
                                  aval_copy_integer(r.left), aval_copy_integer(r.top), aval_copy_string(typed.c_str()),
                                  aval_dup_value(mouse->winInst.handle()), documentHandle});
        setSysOperation(0);
    }
    // The two scripts answer in opposite senses. A true answer refuses an equation, and a missing
    // one keeps it; a text is kept only by a string, so a missing answer refuses it.
    const bool refused = equation ? pvs_script_truth(answer.get(), false)
                                  : (!answer || aval_type(answer.get()) != AvalString);
    auto* owner = dynamic_cast<PVcontainerC*>(object->GetOwner());
    if (refused) {
        // Marked before removal, while the object still has its box and its place in the owner.
        if (auto* page = dynamic_cast<PVgocC*>(owner)) page->MarkForRedraw(object->GetBbox(), 0, PVgocC::MarkEraseFirstE);
        // Deleted only if the owner really gave it up and the dropped reference was the last one;
        // otherwise something still holds it.
        if (owner && owner->RemoveKid(object) && object->DropReference() < 1) delete object;
        if (entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
        return PVopCancelE;
    }
    // The dialog's text is the text's, whether or not its script set it through the handle.
    if (!equation && answer && aval_type(answer.get()) == AvalString)
        object->Set("String", PVvalT::InitString(StringC(pvs_script_text(answer.get(), std::string()))));
    const char* name = equation ? "Insert Equation (dialog)" : "Insert Text (dialog)";
    // Recorded only after the dialog has accepted, so undo covers the finished object. Undo and
    // redo get the same context list, as the add took place in a single context.
    if (entry->undoStack) {
        const PVvalT where = opdefs_current_context_list();
        entry->undoStack->Begin(name);
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        entry->undoStack->AddRecord(record);
        entry->undoStack->End(name);
    }
    if (doc) doc->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    if (auto* page = dynamic_cast<PVgocC*>(owner)) page->MarkForRedraw(object->GetBbox(), 0, PVgocC::MarkRedrawE);
    CallContextT fresh;
    object->Draw(&op.editView, &fresh);
    if (entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
    opdefs_update_window_page_sizes(doc);
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_edit_text(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                             OpContextT** context) {
    return editSelected(false, document, mouse, action, key, context);
}

PVopResultE opdefs_edit_equation(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context) {
    return editSelected(true, document, mouse, action, key, context);
}

// The mouse event drives the switch; action and key serve only the abort of the on-screen text
// editor.
PVopResultE opdefs_switch_text_entry_to_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                               OpContextT** context) {
    return switchToDialog(false, document, mouse, action, key, context);
}

PVopResultE opdefs_switch_equ_entry_to_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                              OpContextT** context) {
    return switchToDialog(true, document, mouse, action, key, context);
}
