/*
 * Carries objects between the selection and the root's clipboard list. Copy and cut share one walk
 * that asks each selected item for a copy, leaves out items by their flags and appends the rest to
 * the list; cut then deletes the selection. Paste first shifts the listed objects by the drag,
 * then hands them to the paste helper within one named transaction. Copy and cut empty the list
 * before filling it, but only when something is selected.
 */
#include "command/opdefs_clipboard_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_delete_ops.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVgocC.h"
#include "model/pvs_object_access.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_paste_objects.h"
#include "view/PVobjC.h"
#include "view/pvs_selection_picture.h"

#include <vector>

namespace {

// Begin and end of the transaction use the same name.
constexpr const char* kPasteUndoName = "Paste From Clipboard";
// Announced to a selected object around its copy, and to the copy around its entry into the clipboard.
constexpr int32_t kCopyOperation = 26;
constexpr int32_t kClipboardEntryOperation = 28;
// Object flags: never copied; not copied by cut.
constexpr int32_t kNeverCopied = 0x8000;
constexpr int32_t kNotCopiedByCut = 0x800;
constexpr int32_t kBaseContextOnly = 4;

// The item is only a position; the object with the flags is reached through its Iterator property.
// An item without an object counts as unflagged.
bool itemHasFlag(IterIdC& item, int32_t flags) {
    PVvalT object;
    pvs_get_property(object, item, "Iterator", PVvalT::Null());
    const PVbaseC* go = object.IterPtr() ? object.IterPtr()->GetObject() : nullptr;
    return go && go->HasFlag(flags);
}

// The selected item's copy goes to the end of the clipboard list; an item that gives none is left out.
void copyItem(PVsysC& root, IterIdC& item) {
    // The closing PostOp comes before the test for a missing copy, so the selected object gets
    // both announcements even when it yields none.
    pvs_set_property(item, "PreOp", PVvalT::InitInt(kCopyOperation), PVvalT::Null(), nullptr);
    PVvalT copy;
    pvs_get_property(copy, item, "Copy", PVvalT::Null());
    pvs_set_property(item, "PostOp", PVvalT::InitInt(kCopyOperation), PVvalT::Null(), nullptr);
    PVbaseC* object = copy.GetGo();
    if (!object) return;
    // This pair goes to the copy, not the original. The copy is used again after it is added, so
    // the list must keep this same object alive.
    object->Set("PreOp", PVvalT::InitInt(kClipboardEntryOperation));
    root.AddToClipboard(object);
    object->Set("PostOp", PVvalT::InitInt(kClipboardEntryOperation));
}

// The flags form a mask: copy passes 0x8000, cut passes 0x8000 | 0x800 = 0x8800.
void copySelected(PVsysC& root, int32_t skipFlags) {
    opdefs_for_each_selected([&](IterIdC& item) {
        if (!itemHasFlag(item, skipFlags)) copyItem(root, item);
        return true;
    });
}

// The pointers are borrowed from the list, which holds the objects; they are good only until it is
// cleared.
std::vector<PVbaseC*> clipboardObjects(const PVsysC& root) {
    std::vector<PVbaseC*> objects;
    for (const auto& object : root.Clipboard())
        objects.push_back(object.get());
    return objects;
}

} // namespace

PVopResultE opdefs_copy_to_clipboard(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    PVsysC* root = PVsysC::Root();
    if (!document || !root) return PVopErrorE;
    // With nothing selected the earlier clipboard contents stay.
    if (opdefs_first_selected().Position()) root->ClearClipboard();
    // The restriction covers just the making of the picture and is lifted before the objects are
    // copied.
    root->SetContextFlags(kBaseContextOnly);
    const PVctxEntryT* entry = opdefs_current_entry();
    if (PVgocC* owner = entry ? opdefs_select_owner(*entry) : nullptr)
        pvs_copy_selection_to_clipboard(*owner, nullptr, context && *context ? (*context)->command : 0,
                                        PVpictureClipboardE);
    root->SetContextFlags(0);
    copySelected(*root, kNeverCopied);
    return PVopNullE;
}

PVopResultE opdefs_cut_to_clipboard(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT**) {
    PVsysC* root = PVsysC::Root();
    if (!document || !root) return PVopErrorE;
    // Leaves before the clearing, so an empty cut does not lose the clipboard.
    if (!opdefs_first_selected().Position()) return PVopCancelE;
    root->ClearClipboard();
    // The highlight is taken off in each item's own context while the items still exist.
    opdefs_for_each_selected([](IterIdC& item) {
        PVvalT contexts;
        pvs_get_property(contexts, item, "ContextObject", PVvalT::Null());
        pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
        return true;
    });
    // Must precede the deletion, which removes the originals that the copies are made from.
    copySelected(*root, kNeverCopied | kNotCopiedByCut);
    opdefs_delete_selection(document);
    opdefs_refresh_scroll_arrows(document, mouse, action, key);
    opdefs_update_window_page_sizes(document);
    return PVopNullE;
}

PVopResultE opdefs_paste_from_clipboard(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT** context) {
    PVsysC* root = PVsysC::Root();
    if (!document || !root) return PVopErrorE;
    const std::vector<PVbaseC*> objects = clipboardObjects(*root);
    const DragC* drag = context && *context ? (*context)->drag : nullptr;
    // A drag from x 100, y 40 to x 130, y 25 shifts the objects by 30, -15. Without a mouse input
    // or a drag they are pasted where they stand.
    if (mouse && drag) {
        // The clipboard keeps the new place, so the next paste starts from there.
        const PVpointT offset{drag->dropPoint.x - drag->startPoint.x, drag->dropPoint.y - drag->startPoint.y};
        CallContextT moved;
        pvs_move_each(objects, offset, &moved);
    }
    // Unselecting comes before the transaction opens, so it is not enclosed by it.
    document->Set("UnselectAll", PVvalT::Null());
    document->Set("XactionBegin", PVvalT::InitChars(kPasteUndoName));
    pvs_paste_objects(objects);
    document->Set("XactionEnd", PVvalT::InitChars(kPasteUndoName));
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    // The cast gives null for a missing window and for one of another kind; the page sizes below
    // are updated in either case.
    if (auto* window = dynamic_cast<PVwinC*>(opdefs_event_window(mouse, action, key))) {
        opdefs_refresh_scroll_arrows(document, mouse, action, key);
        pvs_call_script("PVS_ZSL", "pvs_deinstall_snap_for_insert", {aval_dup_value(window->Graph())});
    }
    opdefs_update_window_page_sizes(document);
    return PVopNullE;
}
