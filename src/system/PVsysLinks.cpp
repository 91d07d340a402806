/*
 * Answers the model's questions and requests from the front entry of the root's current context or
 * from a context list handed in. pvs_install_root_links puts these functions into two tables, one
 * for PVrootLinkT and one for TransactionC. The functions hold no state of their own: they look up
 * PVsysC::Root() or read the given list at the time of the call, and do nothing or return null or
 * false when a step on the way is missing.
 */
#include "system/PVsysLinks.h"

#include "model/PVgocC.h"
#include "model/PVrootLinkT.h"
#include "model/TransactionC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

namespace {

// The front of the context is the current entry. The pointer goes into the context itself, not a
// copy, so it must not be kept once the context changes.
const PVctxEntryT* currentEntry() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context && !context->empty() ? &context->front() : nullptr;
}

PVviewC* currentView() {
    const PVctxEntryT* entry = currentEntry();
    return entry ? entry->MainView() : nullptr;
}

void removeWindowContext(int32_t windowId) {
    if (PVsysC* root = PVsysC::Root()) root->RemoveWindowContext(windowId);
}

// Entries whose page went away are stale: their views show nothing any more.
void forEachContextView(const PVvalT& contexts, void (*fn)(PVviewC*, void*), void* data) {
    const PVctxListT* list = contexts.GetCtxList();
    const PVcontextT* entries = list ? list->Entries() : nullptr;
    if (!entries) return;
    for (const PVctxEntryT& entry : *entries)
        if (!(entry.flags & PVctxEntryT::kStale) && entry.MainView()) fn(entry.MainView(), data);
}

bool snapToGrid(PVviewC* view, const PVpointT& point, PVpointT& snapped) {
    const PVctxEntryT* entry = currentEntry();
    PVobjC* document = entry ? entry->document : nullptr;
    if (!document) return false;
    document->SnapToGrid(snapped, view, point, false);
    return true;
}

void clearSelection() {
    const PVctxEntryT* entry = currentEntry();
    if (entry && entry->selectOwner) entry->selectOwner->Set("UnselectAll", PVvalT::Null());
}

PVvalT currentContexts() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context ? PVvalT::InitCtxList(PVctxListT(*context)) : PVvalT::Null();
}

bool hasPageOwner() {
    const PVctxEntryT* entry = currentEntry();
    return entry && entry->pageOwner;
}

void redrawDocumentWindows() {
    const PVctxEntryT* entry = currentEntry();
    if (entry && entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
}

bool restoreViews(const PVvalT& contexts) {
    PVsysC* root = PVsysC::Root();
    const PVctxListT* list = contexts.GetCtxList();
    const PVcontextT* entries = list ? list->Entries() : nullptr;
    if (!root || !entries) return false;
    // The raw views of all entries go into one flat list, in entry order, so that the root gets
    // them in a single call.
    std::vector<PVrawViewT> records;
    for (const PVctxEntryT& entry : *entries)
        records.insert(records.end(), entry.RawViews().begin(), entry.RawViews().end());
    return root->RestoreContextViews(records) != 0;
}

} // namespace

void pvs_install_root_links(PVsysC* root) {
    // Starts from the installed table, so members not assigned below keep their values; the
    // context table starts out new and is replaced whole.
    PVrootLinkT link = PVrootLinkT::Get();
    TransactionC::ContextLinkT contexts;
    if (root) {
        link.currentView = currentView;
        link.removeWindowContext = removeWindowContext;
        link.forEachContextView = forEachContextView;
        link.snapToGrid = snapToGrid;
        contexts.clearSelection = clearSelection;
        contexts.currentContexts = currentContexts;
        contexts.hasPageOwner = hasPageOwner;
        contexts.redrawDocumentWindows = redrawDocumentWindows;
        contexts.restoreViews = restoreViews;
    } else {
        // For a null root the default table drops every service, including ones set elsewhere.
        link = PVrootLinkT();
    }
    PVrootLinkT::Install(link);
    TransactionC::InstallContextLink(contexts);
}
