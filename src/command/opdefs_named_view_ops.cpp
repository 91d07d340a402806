/*
 * Saves, shows and deletes views that a document stores under names. The dialogs deal in names;
 * the commands turn a chosen name back into a handle with findNamedView before they act on the
 * view. A command without the window or document it needs returns PVopErrorE, and a question the
 * user leaves unanswered returns PVopNullE with nothing changed. Saving, showing or deleting a
 * named view sets the document's state to modified.
 */
#include "command/opdefs_named_view_ops.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_view_ops.h"
#include "command/opdefs_window_entry.h"
#include "command/pvs_named_view_dialogs.h"
#include "model/PVgocC.h"
#include "model/PVpropsC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"

#include <QCoreApplication>

#include <vector>

namespace {

constexpr int32_t kModified = 1;
// Context flags while the page name is read: the base context only.
constexpr int32_t kBaseContextOnly = 4;
// The mark of a named view saved by the user; it proposes its name to the next save.
const char kLastSavedMark[] = "LastSavedNamedView";

std::vector<PVbaseC*> namedViews(PVobjC* document) {
    std::vector<PVbaseC*> views;
    IterIdC it;
    for (int ok = document->GetFirst("NamedView", it); ok; ok = document->GetNext(it))
        if (PVbaseC* view = it.GetObject()) views.push_back(view);
    return views;
}

QStringList namedViewNames(PVobjC* document) {
    QStringList names;
    for (PVbaseC* view : namedViews(document))
        names.push_back(QString::fromLocal8Bit(view->Name().c_str()));
    return names;
}

// Saving does not clear the mark from older views here, so several may have it, and the loop lets
// the last one win: with A and B marked and C not, the proposal is B. With no mark the name is
// empty.
QString proposedName(PVobjC* document) {
    QString name;
    for (PVbaseC* view : namedViews(document))
        if (view->EnsureProps().FindProp(kLastSavedMark)) name = QString::fromLocal8Bit(view->Name().c_str());
    return name;
}

// The reverse of the fromLocal8Bit used for the name lists. Both directions must use one encoding,
// or a name picked in a dialog would not match its stored view.
StringC toStringC(const QString& text) {
    return StringC(text.toLocal8Bit().constData());
}

// The named view of that name, held by the returned handle's issuer; false when the document has none.
bool findNamedView(PVobjC* document, const StringC& name, IterIdC& out) {
    PVvalT found;
    // A handle without an issuer counts as not found, because the delete command calls through
    // Issuer() without testing it.
    if (!document->Get("NamedViewByName", found, PVvalT::InitString(name)) || !found.IterPtr() ||
        !found.IterPtr()->Issuer())
        return false;
    // Copied out, since the value that holds the handle ends with this function.
    out = *found.IterPtr();
    return out.GetObject() != nullptr;
}

} // namespace

PVopResultE opdefs_restore_last_view(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    window->Set("RestoreLastView", PVvalT::InitInt(1));
    return PVopCancelE;
}

PVopResultE opdefs_save_named_view(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window || !document) return PVopErrorE;
    PVsysC* root = PVsysC::Root();
    // The flags belong to the root, not to this call, so they are put back to 0 before any return.
    // That is why the null test of entry waits until after the reset.
    root->SetContextFlags(kBaseContextOnly);
    const PVctxEntryT* entry = opdefs_window_entry();
    const StringC pageName = entry && entry->activePage ? entry->activePage->Name() : StringC();
    root->SetContextFlags(0);
    if (!entry) return PVopErrorE;
    const std::optional<QString> name = pvs_ask_named_view_to_save(proposedName(document));
    if (!name) return PVopNullE;
    // A stored view is replaced only when the user says so.
    IterIdC stored;
    if (findNamedView(document, toStringC(*name), stored) &&
        !askYesNo(
            QCoreApplication::translate("opdefs_named_view_ops", "Save Named View"),
            QCoreApplication::translate("opdefs_named_view_ops",
                                        "A view named \"%1\" is stored already. Do you want to replace it?")
                .arg(*name)))
        return PVopNullE;
    PVvalT::ListT args;
    // The page's name comes first, empty when the entry has no active page, and the view's name
    // second.
    args.push_back(new PVvalT(PVvalT::InitString(pageName)));
    args.push_back(new PVvalT(PVvalT::InitString(toStringC(*name))));
    PVvalT argList;
    argList.SetList(args);
    IterIdC made;
    if (!document->GetNew("NamedView", made, argList, PVvalT::Null()) || !made.GetObject()) return PVopErrorE;
    PVvalT rect;
    window->Get("NamedViewRect", rect);
    made.GetObject()->EnsureProps().AddProp(kLastSavedMark, PVvalT::InitInt(1), PROPsnapShotExclude);
    made.GetObject()->Set("Bbox", rect);
    document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    return PVopNullE;
}

PVopResultE opdefs_restore_named_view(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                      OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window || !document) return PVopErrorE;
    // Without an answer given beforehand, pvs_show_restore_named_views deals with the choice and
    // its true result marks the document modified. Otherwise one name is asked for and the view is
    // shown from here.
    if (!pvs_named_view_restore_answered()) {
        if (pvs_show_restore_named_views(document, window))
            document->Set("PVOstateSet", PVvalT::InitInt(kModified));
        return PVopNullE;
    }
    const std::optional<QString> chosen = pvs_ask_named_view_to_restore(namedViewNames(document));
    if (!chosen) return PVopNullE;
    const StringC name = toStringC(*chosen);
    IterIdC view;
    if (!findNamedView(document, name, view)) return PVopNullE;
    // A view on another page first changes the window's page as a page pick does.
    auto* named = dynamic_cast<PVgocC*>(view.GetObject());
    // A view that is no PVgocC, or a window that gives no page id, skips the page change and goes
    // straight to the view.
    PVpageC* page = named ? named->GetPage() : nullptr;
    PVvalT shown;
    if (page && window->Get("ActiveViewPageId", shown) && shown.AsInt() != page->Uid())
        opdefs_window_change_page(mouse, action, key, PVvalT::InitInt(page->Uid()));
    window->Set("NamedViewByName", PVvalT::InitString(name));
    document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    return PVopNullE;
}

PVopResultE opdefs_delete_named_view(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    const std::optional<QStringList> chosen =
        pvs_ask_named_views_to_delete(document, namedViewNames(document));
    if (!chosen) return PVopNullE;
    bool deleted = false;
    // Each name is looked up afresh, so one that is gone by now is passed over. The document
    // counts as modified if at least one delete succeeded.
    for (const QString& name : *chosen) {
        IterIdC view;
        if (findNamedView(document, toStringC(name), view) &&
            view.Issuer()->SetIter("Delete", PVvalT::InitInt(1), view, PVvalT::Null()))
            deleted = true;
    }
    if (deleted) document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    return PVopNullE;
}
