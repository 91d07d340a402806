/*
 * Carries out the commands that add, name, delete, rename and step between the pages a window
 * shows. The operations work on the window's current context entry and its page owner, and answer
 * with a PVopResultE code. A page just made in the document is shown through showNewPage, while a
 * move to an existing page goes through opdefs_window_change_page. Scripts and context refreshes
 * can rebuild the context, so the entry is fetched again after such steps. Named insertion and
 * deletion also save context lists and put a record on the undo stack.
 */
#include "command/opdefs_page_ops.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_view_ops.h"
#include "command/opdefs_window_entry.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <QCoreApplication>

#include <string>

namespace {

// Written to the document's "PVOstateSet" after a named insertion, a deletion or a rename.
constexpr int32_t kModified = 1;

// Qt looks the text up under this context name and returns the text itself when it finds no
// translation, so a changed literal loses its translation.
QString tr(const char* text) {
    return QCoreApplication::translate("opdefs_page_ops", text);
}

// What the name question answered: cancelled (empty), refused as too long (after telling the user), or
// a name.
bool askPageName(PVobjC* document, const PVpageC* current, const char* operationWord, std::string& name) {
    // The script gets the document and, for a rename, the page's present name; a null there means
    // the page is new.
    AvalPtrT answer =
        pvs_call_script("PVS_ZSL", "pvs_get_new_page_name",
                        {pvs_document_handle_value(document),
                         current ? aval_copy_string(current->Name().c_str()) : aval_create_null()});
    name = pvs_script_text(answer.get(), "");
    if (name.empty()) return false;
    // The limit counts bytes, not characters: 1023 bytes pass and 1024 are refused.
    if (name.size() > kMaxPageNameBytes) {
        opdefs_page_name_error(operationWord);
        return false;
    }
    return true;
}

// Names the page through its page owner, which keeps page names unique: tab picks and page changes find
// pages by name.
bool namePage(PVpageOwnerC* owner, IterIdC& page, const std::string& name) {
    return owner && owner->SetIter("Name", PVvalT::InitString(StringC(name)), page, PVvalT::Null());
}

// The renamed page keeps its place among the window's tabs.
void renameTab(PVwinBaseC* window, const StringC& before, const StringC& after) {
    PVvalT order;
    const PVvalT::ListT* tabs = window->Get("WindowPageOrder", order) ? order.GetList() : nullptr;
    if (!tabs) return;
    PVvalT::ListT renamed;
    // Builds a new list in the same order and replaces just the entries equal to the old name.
    // With "A" renamed to "C", the tabs A, B become C, B. Null entries are dropped.
    for (const PVvalT* tab : *tabs)
        if (tab) renamed.push_back(new PVvalT(tab->AsString() == before ? PVvalT::InitString(after) : *tab));
    PVvalT list;
    list.SetList(renamed);
    window->Set("WindowPageOrder", list);
}

// Null when the entry has no page owner or no page is shown, so a page returned here also proves
// that entry.pageOwner is set.
PVpageC* shownPage(const PVctxEntryT& entry) {
    int32_t id = 0;
    return entry.pageOwner && opdefs_shown_page(entry, id) ? entry.pageOwner->FindPage(id) : nullptr;
}

// Shows the new page in the window: the current page is cleared, the window set to the new page and
// its context refreshed, then the page drawn. Answers the code of the first step that fails.
PVopResultE showNewPage(PVwinBaseC* window, PVbaseC* page) {
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    int32_t shown = 0;
    if (!opdefs_shown_page(*entry, shown)) return PVopErrorE;
    // Clearing has to come before "ActiveView" changes, while the entry and the id still describe
    // the old page.
    opdefs_clear_page_view(entry->pageOwner, shown, entry->MainView());
    window->Set("ActiveView", PVvalT::InitInt(page->Uid()));
    PVsysC::Root()->RefreshWindowContext(window, 0);
    // The refresh may have replaced the entry, so the old pointer is not used again. The second
    // opdefs_shown_page call then overwrites the id with that of the page now shown, which is the
    // one drawn.
    entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    if (!opdefs_shown_page(*entry, shown)) return PVopErrorE;
    opdefs_draw_page_kids(entry->pageOwner, shown, entry->MainView());
    return PVopNullE;
}

// Steps to the page the page owner finds next to the shown one in the action window's tab order.
PVopResultE tabStep(ActionInC* action, const char* neighbour) {
    if (!action) return PVopErrorE;
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    int32_t shown = 0;
    if (!entry->pageOwner || !opdefs_shown_page(*entry, shown)) return PVopErrorE;
    // Goes in holding the shown page's id and comes out of Get holding the neighbour's, which is
    // then the page to change to.
    PVvalT page = PVvalT::InitInt(shown);
    // The owner is cast to PVbaseC before it becomes a void pointer, because whoever reads it must
    // cast back to that same type; a derived pointer could hold another address.
    if (!entry->pageOwner->Get(neighbour, page, PVvalT::InitVoidPtr(static_cast<PVbaseC*>(action->owner))))
        return PVopErrorE;
    return opdefs_window_change_page(nullptr, action, nullptr, page);
}

} // namespace

void opdefs_page_name_error(const char* operationWord) {
    // With "rename" the message begins "The rename page operation has failed". The word is looked
    // up as a text of its own, so a new operation word needs its own translation.
    showCriticalMessage(tr("Page Name Error"), "The " + tr(operationWord) +
                                                   " page operation has failed because the name\n"
                                                   "is too long and can not be used. Please choose a\n"
                                                   "shorter page name and try again.");
}

// Asks for no name and passes a null value where opdefs_insert_page receives the transaction
// record, so nothing is added to the undo stack here.
PVopResultE opdefs_insert_new_page(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT**) {
    if (PVctxEntryT* entry = opdefs_window_entry()) opdefs_clear_selection(*entry);
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    IterIdC made;
    if (!window || !document || !document->GetNew("Page", made, PVvalT::Null(), PVvalT::Null()) ||
        !made.GetObject())
        return PVopErrorE;
    return showNewPage(window, made.GetObject());
}

PVopResultE opdefs_insert_page(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT**) {
    std::string name;
    // Asked before anything is touched, so that a cancelled or refused name leaves the selection
    // and the document as they were.
    if (!askPageName(document, nullptr, "new", name)) return PVopCancelE;
    // Copied before the selection is cleared and the new page is shown. The same copy serves as
    // both the undo and the redo contexts.
    const PVvalT contexts = opdefs_context_list_copy();
    if (PVctxEntryT* entry = opdefs_window_entry()) opdefs_clear_selection(*entry, contexts);
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    IterIdC made;
    PVvalT recordValue;
    if (!window || !document || !document->GetNew("Page", made, PVvalT::Null(), recordValue) ||
        !made.GetObject())
        return PVopErrorE;
    namePage(document->PageOwner(), made, name);
    XactionIDC record = recordValue.GetXaction();
    record.SetUndoContexts(contexts);
    if (const PVopResultE shown = showNewPage(window, made.GetObject()); shown != PVopNullE) return shown;
    document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    window->RebuildTabBar();
    // Fetched only now, because showNewPage has refreshed the window's context.
    PVctxEntryT* entry = opdefs_window_entry();
    if (entry && entry->undoStack) {
        record.SetRedoContexts(contexts);
        entry->undoStack->Begin("Insert Page");
        entry->undoStack->AddRecord(record);
        entry->undoStack->End("Insert Page");
    }
    return PVopNullE;
}

PVopResultE opdefs_insert_new_page_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT**) {
    PVctxEntryT* entry = opdefs_window_entry();
    if (!opdefs_event_window(mouse, action, key) || !entry || !document) return PVopCancelE;
    opdefs_clear_selection(*entry);
    PVbaseC* selected = opdefs_selected_object(*entry);
    // Having nothing selected is not an error: the operation ends without a change.
    if (!selected) return PVopNullE;
    // Only objects with pages of their own (plots) take a new inner page; nothing is opened for others.
    PVvoC* inner = opdefs_inner_view_owner(selected);
    PVpageOwnerC* pages = opdefs_inner_page_owner(selected);
    int32_t pageId = 0;
    PVvalT view;
    if (!pages || !opdefs_active_page_view(inner, pageId, view) || !entry->MainView()) return PVopErrorE;
    // Combines the window's main view with the inner page's own view, so that the old inner page
    // is cleared and the new one drawn at the same place in the window.
    PVviewC composed(*entry->MainView(), *view.GetView());
    const PVvalT transaction = PVvalT::InitString("Insert New Page (Selected)");
    // The matching "XactionEnd" must be reached with the same name. A return added in between
    // would leave the transaction open.
    document->Set("XactionBegin", transaction);
    opdefs_clear_page_view(pages, pageId, &composed);
    IterIdC made;
    if (pages->GetNew("Page", made, PVvalT::Null(), PVvalT::Null()) && made.GetObject()) {
        inner->Set("ActiveView", PVvalT::InitInt(made.GetObject()->Uid()));
        opdefs_draw_page_kids(pages, made.GetObject()->Uid(), &composed);
    }
    document->Set("XactionEnd", transaction);
    return PVopNullE;
}

PVopResultE opdefs_delete_page(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT**) {
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry || !document) return PVopCancelE;
    PVpageOwnerC* owner = entry->pageOwner;
    if (owner && owner->Pages().size() == 1) {
        showCriticalMessage(tr("Delete Page Error"), tr("You cannot delete the last page in a PVS window.\n"
                                                        "The page delete operation has been cancelled.\n\n"));
        return PVopCancelE;
    }
    PVpageC* page = shownPage(*entry);
    if (!owner || !page) return PVopErrorE;
    AvalPtrT answer =
        pvs_call_script("PVS_ZSL", "pvs_verify_page_delete", {aval_copy_string(page->Name().c_str())});
    // The false fallback makes a missing answer count as a refusal, so the page is deleted on a
    // clear yes alone.
    if (!pvs_script_truth(answer.get(), false)) return PVopCancelE;
    // Taken while the page is still shown; after the window has moved on, this handle still names
    // the page to delete.
    IterIdC handle;
    owner->FindKidIterById(page->Uid(), handle);
    const PVvalT before = opdefs_context_list_copy();
    // The question may have redrawn the window and so rebuilt its context.
    if ((entry = opdefs_window_entry())) opdefs_clear_selection(*entry, before);
    // The window leaves the page before it is deleted. The value passed is a step constant in
    // place of a page id, and if the change fails, the operation ends with the page still in
    // place.
    if (const PVopResultE shown =
            opdefs_window_change_page(mouse, action, key, PVvalT::InitInt(kNextPageStep));
        shown != PVopNullE)
        return shown;
    // Copied once the window shows the other page. Undo gets the contexts from before the move and
    // redo gets these.
    const PVvalT after = opdefs_context_list_copy();
    PVvalT recordValue;
    // The last argument receives the transaction record that the undo step is made from.
    if (!owner->SetIter("Delete", PVvalT::InitInt(1), handle, PVvalT::Null(), &recordValue))
        return PVopCancelE;
    XactionIDC record = recordValue.GetXaction();
    record.SetUndoContexts(before);
    record.SetRedoContexts(after);
    // Adds the flag to those the record already has instead of replacing them.
    record.SetFlags(record.Flags() | XactionIDC::FlagRestoreViewsE);
    if (PVctxEntryT* now = opdefs_window_entry(); now && now->undoStack) {
        now->undoStack->Begin("Delete Page");
        now->undoStack->AddRecord(record);
        now->undoStack->End("Delete Page");
    }
    document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    if (PVwinBaseC* window = opdefs_event_window(mouse, action, key)) window->RebuildTabBar();
    return PVopNullE;
}

PVopResultE opdefs_next_page(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    return tabStep(action, "TabNextPageId");
}

PVopResultE opdefs_previous_page(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    return tabStep(action, "TabPrevPageId");
}

PVopResultE opdefs_change_page(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action) return PVopErrorE;
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    if (!entry->pageOwner) return PVopErrorE;
    // The page is found by the name the action carries. Deleted pages can still be in this list,
    // and without the check one with the same name could be chosen.
    for (PVpageC* page : entry->pageOwner->Pages())
        if (!page->IsDeleted() && page->Name() == action->name)
            return opdefs_window_change_page(nullptr, action, nullptr, PVvalT::InitInt(page->Uid()));
    return PVopErrorE;
}

PVopResultE opdefs_page_arrange_and_edit(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT**) {
    PVctxEntryT* entry = opdefs_window_entry();
    PVpageC* page = entry ? shownPage(*entry) : nullptr;
    // A page here means the entry and its page owner exist too, so neither is checked again below.
    if (!page || !document) return PVopCancelE;
    PVpageOwnerC* owner = entry->pageOwner;
    std::string name;
    // Keeping the same name counts as a cancel, so the document is not marked as modified for
    // nothing.
    if (!askPageName(document, page, "rename", name) || name == page->Name().str()) return PVopCancelE;
    // A copy, because the page's own name changes below and renameTab needs the old one to find
    // the tab.
    const StringC before = page->Name();
    IterIdC handle;
    owner->FindKidIterById(page->Uid(), handle);
    if (!namePage(owner, handle, name)) return PVopErrorE;
    document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    if (PVwinBaseC* window = opdefs_event_window(mouse, action, key)) {
        // The new name is read back from the page, so the tab order holds the name the page really
        // has.
        renameTab(window, before, page->Name());
        window->Set("Name", PVvalT::InitString(document->Name()));
        window->RebuildTabBar();
    }
    return PVopNullE;
}
