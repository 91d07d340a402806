/*
 * Carries a drag from its set-up to its clean-up, with the DragC held by the operation context as
 * shared state. opdefs_drag_init creates it, a set-up operation fills it with images of the
 * selection or clipboard and arms it, the event operations hand it the mouse, and
 * opdefs_drag_cleanup restores snap and kind mask and deletes it. A zoom or new view suspends the
 * drag; a flag in the context then makes the next mouse event redraw the feedback. The arrow-key
 * operation stands apart and only calls scripts.
 */
#include "command/opdefs_drag_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_marker_selection.h"
#include "marker/PVtraceMarkerC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVgocC.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"

#include <cstring>

namespace {

// Object flags the selection's drag reads.
constexpr int32_t kFlagNotMoveable = 0x2000;
// One selected object with this flag is enough to have snap turned off for the whole drag.
constexpr int32_t kFlagNoSnap = 0x1000000;
// One selected object with this flag adds ContextFrozenE to the whole drag.
constexpr int32_t kFlagStaysInContext = 0x8000;
// Context flag word of a drag that froze the context stack.
constexpr int32_t kContextFrozen = 8;

// The actions that run on top of a suspended drag: zooms and new view windows.
constexpr int32_t kViewActions[] = {40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 130, 131, 132, 134};

// Maps one key code to the script function called for it; several codes may share a function.
struct ArrowKeyT {
    int32_t key;
    const char* function;
};
constexpr ArrowKeyT kArrowKeys[] = {
    {-1001, "pvs_default_ctrl_uparrow_key"},    {-1009, "pvs_default_ctrl_uparrow_key"},
    {-1013, "pvs_default_ctrl_uparrow_key"},    {-1002, "pvs_default_ctrl_downarrow_key"},
    {-1010, "pvs_default_ctrl_downarrow_key"},  {-1014, "pvs_default_ctrl_downarrow_key"},
    {-1003, "pvs_default_ctrl_leftarrow_key"},  {-1011, "pvs_default_ctrl_leftarrow_key"},
    {-1004, "pvs_default_ctrl_rightarrow_key"}, {-1012, "pvs_default_ctrl_rightarrow_key"},
};

uint64_t kindBit(int32_t type) {
    // Type 14 gives 0x4000. The range test is needed because shifting a 64-bit value by a negative
    // count or by 64 and more is undefined; such types add no bit.
    return type >= 0 && type < 64 ? uint64_t(1) << type : 0;
}

PVobjC* documentOf(PVobjC* document) {
    if (document) return document;
    // Without a document the one of the front entry of the drag context serves; the result is null
    // if there is no context either.
    PVcontextT* context = opdefs_drag_context();
    return context ? context->front().document : nullptr;
}

// A pending view action during the drag: the window was redrawn, so the command's feedback is drawn again.
void consumePendingRedraw(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                          OpContextT** context) {
    // Dereferenced without a test: callers must have checked both pointer levels.
    OpContextT& c = **context;
    if (!(c.flags & OpContextT::ViewCommandInDragE)) return;
    // Cleared before the redraw, so one suspended view action leads to one redraw and not to one
    // at each mouse event.
    c.flags &= ~OpContextT::ViewCommandInDragE;
    if (c.redraw) c.redraw(document, mouse, action, key, context);
}

void callScript(const char* function, const KeyInC& key) {
    // Without a window instance nothing is called, and the operation still ends normally.
    if (!key.winInst.handle()) return;
    pvs_call_script("PVS_ZSL", function,
                    {aval_dup_value(key.winInst.handle()), aval_copy_integer(0), aval_copy_integer(0),
                     aval_copy_integer(0), aval_copy_integer(0), aval_copy_integer(0), aval_copy_integer(0)});
}

void deinstallCrossHair(PVwinBaseC* window, int32_t which) {
    // A null window passes through the cast as null, so callers need not test it.
    auto* win = dynamic_cast<PVwinC*>(window);
    if (win && win->Graph())
        pvs_call_script("PVS_ZSL", "pvs_deinstall_cross_hair",
                        {aval_dup_value(win->Graph()), aval_copy_integer(which)});
}

} // namespace

PVopResultE opdefs_drag_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    if (!context || !*context) return PVopNullE;
    // A drag still there is let go without the clean-up's snap and kind-mask effects.
    opdefs_drag_delete((*context)->drag);
    (*context)->drag = new DragC();
    return PVopNullE;
}

// Fills the drag from the selection and tells the caller what to do next: PVopPushDragCmdE when
// something moves, PVopIgnoreE when only fixed objects were selected, and PVopErrorE when nothing
// was there to drag. The last answer is the one that leads to an area selection in the operation
// below.
PVopResultE opdefs_drag_selected_image_setup(PVobjC* document, MouseInC*, ActionInC*, KeyInC*,
                                             OpContextT** context) {
    DragC* drag = context && *context ? (*context)->drag : nullptr;
    if (!document || !drag) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    PVctxEntryT& entry = current->front();
    PVbaseC* owner = entry.selectOwner;
    if (!owner) return PVopErrorE;
    IterIdC it;
    bool stays = false, noSnap = false, fixed = false;
    int counted = 0;
    for (int more = owner->GetFirst("Selected", it); more; more = owner->GetNext(it)) {
        // Each item's "Info" is read here and passed back when its image is added.
        PVvalT info;
        owner->GetIter("Info", info, it, PVvalT::Null());
        auto* object = dynamic_cast<PVgocC*>(it.GetObject());
        if (!object) continue;
        // These two flags are read before the moveable test, so a fixed object in the selection
        // still affects the drag of the others.
        if (object->HasFlag(kFlagStaysInContext)) stays = true;
        if (object->HasFlag(kFlagNoSnap)) noSnap = true;
        if (object->HasFlag(kFlagNotMoveable)) {
            // A fixed object adds no image, but does not stop the rest of the selection from
            // moving.
            fixed = true;
            continue;
        }
        ++counted;
        // Through the selection's handle: an object that answers for another (a marker's indicator for
        // its marker) adds the image its owner makes for it.
        owner->SetIter("DragImage", PVvalT::InitDrag(drag), it, info);
        // Records which kinds are dragged; the context's mask takes them over below, and the
        // clean-up takes them out again.
        drag->kindMask |= kindBit(object->GoTypeId());
    }
    if (counted > 0) {
        (*context)->kindMask |= drag->kindMask;
        int32_t flags = stays ? DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::ContextFrozenE
                              : DragC::StartOnDragE | DragC::EndOnDragStopE;
        // opdefs_drag_snap_off is called only if some object asks for it, and snap is to be
        // restored only if that call answers true.
        if (noSnap && opdefs_drag_snap_off(documentOf(document))) flags |= DragC::RestoreSnapE;
        if (PVviewC* view = entry.MainView()) drag->Arm(flags, *view);
        return PVopPushDragCmdE;
    }
    // Nothing can move, so the selection is dropped, whether it was empty or fixed.
    if (auto* goc = dynamic_cast<PVgocC*>(owner)) goc->Set("UnselectAll", PVvalT::Null());
    if (!fixed) return PVopErrorE;
    // The drag will not start, so its DragC is released at once; PVopIgnoreE keeps the caller from
    // falling through to an area selection.
    opdefs_drag_cleanup(document, nullptr, nullptr, nullptr, context);
    return PVopIgnoreE;
}

PVopResultE opdefs_drag_selected_or_area_select_setup(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                                      KeyInC* key, OpContextT** context) {
    if (!document || !context || !*context) return PVopErrorE;
    // Stored before either set-up runs, so the modifiers of the press are in the context for both.
    if (mouse) (*context)->clickModifiers = mouse->modifiers;
    const PVopResultE result = opdefs_drag_selected_image_setup(document, mouse, action, key, context);
    // Every answer but PVopErrorE is final, including the cancel and the ignored press on fixed
    // objects.
    if (result != PVopErrorE) return result;
    return LookupOp("AREASELECTSETUP", nullptr)(document, mouse, action, key, context);
}

PVopResultE opdefs_drag_clipboard(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    PVsysC* root = PVsysC::Root();
    if (!current || !root) return PVopCancelE;
    DragC* drag = (*context)->drag;
    if (!drag) return PVopErrorE;
    // The clipboard's objects make their images themselves, as they are not reached through a
    // selection; entries that are not PVgocC are passed over.
    for (const auto& item : root->Clipboard()) {
        auto* object = dynamic_cast<PVgocC*>(item.get());
        if (!object) continue;
        CallContextT call;
        object->Drag(drag, &call);
        drag->kindMask |= kindBit(object->GoTypeId());
    }
    (*context)->kindMask |= drag->kindMask;
    if (PVviewC* view = current->front().MainView())
        drag->Arm(DragC::StartOnMoveE | DragC::AnchorBoxE, *view);
    if (PVwinBaseC* window = opdefs_event_window(mouse, action, key)) {
        // The insert snap is installed first, then both cross hairs are taken out of the event's
        // window.
        opdefs_install_insert_snap(window);
        deinstallCrossHair(window, 0);
        deinstallCrossHair(window, 1);
    }
    return PVopPushDragCmdE;
}

PVopResultE opdefs_drag_handle_action(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT** context) {
    if (!action) return PVopDragDoneE;
    for (int32_t code : kViewActions) {
        if (action->command != code) continue;
        if (context && *context) {
            // The mark is left twice: on the drag itself, and in the context, where
            // consumePendingRedraw finds and clears it.
            if ((*context)->drag) (*context)->drag->redrawPending = 1;
            (*context)->flags |= OpContextT::ViewCommandInDragE;
        }
        return PVopSuspendPushE;
    }
    // Any command not in the list ends the drag, as does a call without an action.
    return PVopDragDoneE;
}

// Undoes what the set-up left behind, then frees the drag. A second call finds no drag and returns
// at once, so it is harmless to run it twice.
PVopResultE opdefs_drag_cleanup(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    if (!context || !*context || !(*context)->drag) return PVopNullE;
    OpContextT& c = **context;
    DragC* drag = c.drag;
    PVvalT restore;
    // Read from the drag, so it has to come before the deletion.
    if (drag->Get("RestoreSnapGrid", restore) && restore.AsInt() != 0) {
        if (PVobjC* doc = documentOf(document)) doc->Set("SnapEnabled", PVvalT::InitInt(1));
    }
    // Takes the drag's kinds out of the context's mask, working on the low 32 bits. With a drag
    // mask of 0x4000 and a context mask of 0x84000, low is 0x4000 and the exclusive or leaves
    // 0x80000. If the two share no low bit, the context's mask stays as it is.
    const uint32_t low = uint32_t(drag->kindMask) & uint32_t(c.kindMask);
    if (low) {
        const uint32_t mixed = uint32_t(drag->kindMask) ^ uint32_t(c.kindMask);
        c.kindMask = mixed == 0xFFFFFFFFu ? ~uint64_t(0) : uint64_t(mixed);
    }
    // The context lets go of the drag before it is deleted, so it does not keep a pointer to a
    // freed object.
    c.drag = nullptr;
    opdefs_drag_delete(drag);
    // A marker's drag that ended without a drop (Escape) left the values of the last point it passed in
    // the readout: the marker's own come back.
    for (const SelectedMarkerT& m : opdefs_selected_markers(true, true))
        if (auto* marker = dynamic_cast<PVtraceMarkerC*>(m.marker); marker && marker->ShowsLiveReadout())
            marker->EndLiveReadout();
    return PVopNullE;
}

PVopResultE opdefs_drag_initial_entry(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                      OpContextT** context) {
    if (!mouse || !context || !*context) return PVopErrorE;
    // Only the start of a left drag is passed on; other mouse events are ignored here without
    // ending the command.
    if (mouse->eventType != MouseInC::LeftDragStartE || !opdefs_drag_context()) return PVopNullE;
    // The feedback is redrawn before the drag gets the event, in the window as the view action
    // left it.
    consumePendingRedraw(document, mouse, action, key, context);
    if ((*context)->drag) opdefs_drag_hand_off(*(*context)->drag, mouse);
    return PVopNullE;
}

PVopResultE opdefs_drag_hand_off_op(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context) {
    // Unlike the initial entry, a missing drag context is an error here, and all mouse event types
    // are handed on.
    if (!mouse || !context || !*context || !opdefs_drag_context()) return PVopErrorE;
    consumePendingRedraw(document, mouse, action, key, context);
    // Without a drag there is nothing to follow the pointer: the drag command ends.
    if (!(*context)->drag) return PVopDragDoneE;
    const int32_t answer = opdefs_drag_hand_off(*(*context)->drag, mouse);
    // The drag's own answer decides: NoEventE and EndedE finish the command, any other keeps it
    // waiting for the next event.
    return answer == DragC::NoEventE || answer == DragC::EndedE ? PVopDragDoneE : PVopNullE;
}

PVopResultE opdefs_drag_done(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopDragDoneE;
}

PVopResultE opdefs_freeze_drag_context_on_drag_start(PVobjC*, MouseInC*, ActionInC*, KeyInC*,
                                                     OpContextT** context) {
    DragC* drag = context && *context ? (*context)->drag : nullptr;
    // Only a drag that carries FreezeOnDragStartE freezes the context stack at this point; for
    // others the operation does nothing.
    if (!drag || !(drag->flags & DragC::FreezeOnDragStartE)) return PVopNullE;
    // The drag notes the freeze itself, in addition to the flag word given to the root.
    drag->flags |= DragC::ContextFrozenE;
    if (PVsysC* root = PVsysC::Root()) root->SetContextFlags(kContextFrozen);
    return PVopNullE;
}

PVopResultE opdefs_arrow_key_command_action(PVobjC*, MouseInC*, ActionInC*, KeyInC* key, OpContextT**) {
    if (!key) return PVopNullE;
    // These two codes are answered by the result alone, without a script call.
    if (key->key == 13 || key->key == 32) return PVopDoLclkE;
    // Used for a key that has no row in the table.
    const char* function = "pvs_create_mouse_click_event";
    // No row repeats a key code, so running on after a match cannot change the function found.
    for (const ArrowKeyT& row : kArrowKeys)
        if (row.key == key->key) function = row.function;
    callScript(function, *key);
    return PVopNullE;
}
