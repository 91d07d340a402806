/*
 * Keeps a stack of contexts in step with the active window and the point the user works at. The
 * base is built from a window and its active view. A point in window terms is then mapped up
 * through the levels, those it no longer falls in are cut off, and the descent goes on from there,
 * asking each container for a nested context. The first entry of a context steers all this, and
 * its first view maps straight from window terms to its own page, so a pushed context needs at
 * least one entry.
 */
#include "system/PVctxStackT.h"

#include "model/PVgocC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

#include <initializer_list>

namespace {

bool drawAllViewsOfPage() {
    return PVbaseC::GlobalDefault("DrawAllViewsOfPage").IsInt(1);
}

// The first candidate whose container state has the bit.
PVgocC* firstWithState(std::initializer_list<PVbaseC*> candidates, uint32_t bit) {
    // Candidates are tried in the order given, so the innermost holder of the bit wins; null
    // candidates are passed over.
    for (PVbaseC* c : candidates)
        if (auto* goc = dynamic_cast<PVgocC*>(c); goc && (goc->GocState() & bit)) return goc;
    return nullptr;
}

// The view level of an owner showing the view: what the owner says of itself, else built from the view.
PVrawViewT rawViewOf(PVvoC* owner, const PVviewC& view) {
    PVvalT read;
    // The owner's own record is preferred; the fields below are only the fallback.
    if (owner->Get("RawView", read) && read.GetRawView()) return *read.GetRawView();
    PVrawViewT r;
    r.viewOwner = owner;
    r.pageId = view.PageId();
    r.extent = owner->Extent();
    r.port = view.Port();
    return r;
}

// The page of that id, else the owner's first page.
PVpageC* pageOf(PVpageOwnerC* owner, int32_t pageId) {
    if (!owner) return nullptr;
    if (PVpageC* page = owner->FindPage(pageId)) return page;
    const std::vector<PVpageC*> pages = owner->Pages();
    return pages.empty() ? nullptr : pages.front();
}

uint64_t kidMaskOf(PVbaseC* object) {
    PVvalT mask;
    // Without a mask the answer is 0, which meets no command mask, so such an object is entered
    // only when the command mask is 0.
    if (!object->Get("KidMask", mask) || mask.Type() != PVvoidPtrE || !mask.GetPointer()) return 0;
    const auto* words = static_cast<const uint32_t*>(mask.GetPointer());
    // The first word holds kinds 0-31 and the second 32-63: words 0 and 1 give bit 32, that is
    // kind 32.
    return uint64_t(words[0]) | (uint64_t(words[1]) << 32);
}

// The view owner a "ViewOwner" answer carries: the paged objects and view boxes answer a view-owner
// value, older callers a raw pointer to one.
PVvoC* viewOwnerOf(const PVvalT& owner) {
    if (owner.Type() == PVvoE) return owner.GetVo();
    // The raw pointer must have been stored as a PVbaseC pointer, because the cast back from void
    // goes to that type before the dynamic cast looks for the view owner.
    if (owner.Type() == PVvoidPtrE) return dynamic_cast<PVvoC*>(static_cast<PVbaseC*>(owner.GetPointer()));
    return nullptr;
}

// Whether an object under the point opens a context: the container names it through "Context". The
// entry then gets the object as its context object, the object's kind mask, its own view owner when it
// has one (otherwise it lies in the view below) and its undo stack when it keeps one.
bool contextHit(PVbaseC* container, const PVpointT& p, PVctxEntryT& b) {
    // On a miss b is left as it was, with its kind mask still all ones; BuildPath relies on that.
    PVvalT answer;
    if (!container || !container->Get("Context", answer, PVvalT::InitPoint(p)) || !answer.IterPtr())
        return false;
    PVbaseC* object = answer.IterPtr()->GetObject();
    if (!object) return false;
    b.contextObject = object;
    b.kindMask = kidMaskOf(object);
    PVvalT owner;
    PVvoC* vo = object->Get("ViewOwner", owner) ? viewOwnerOf(owner) : nullptr;
    if (vo) {
        b.SetViewOwner(vo);
        b.pageOwner = vo->PageOwner();
    } else {
        b.flags |= PVctxEntryT::kSameView;
    }
    PVvalT xaction;
    if (object->Get("IsXactionOwner", xaction) && xaction.AsInt() == 1)
        if (auto* goc = dynamic_cast<PVgocC*>(object)) b.undoStack = goc->Xaction();
    return true;
}

// Whether the point (in the terms of the context below) lies in the object a nested context stands for.
bool insideContext(const PVctxEntryT& main, const PVpointT& p) {
    PVvalT found;
    // Only whether "Inside" is answered counts; the value itself is not read.
    if (main.flags & PVctxEntryT::kSameView)
        return main.contextObject && main.contextObject->Get("Inside", found, PVvalT::InitPoint(p));
    // The page id is not used further: an owner that cannot name its active page simply does not
    // count as containing the point.
    PVvalT page;
    if (!main.ViewOwner() || !main.ViewOwner()->Get("ActiveViewPageId", page)) return false;
    PVbaseC* embedding = main.pageOwner ? main.pageOwner->FindApplicationOwner() : nullptr;
    return embedding && embedding->Get("Inside", found, PVvalT::InitPoint(p));
}

PVpointT extentToPort(const PVctxEntryT& e, const PVpointT& p) {
    return e.MainView() ? e.MainView()->ExtentToPort(p) : p;
}

PVpointT portToExtent(const PVctxEntryT& e, const PVpointT& p) {
    return e.MainView() ? e.MainView()->PortToExtent(p) : p;
}

} // namespace

PVcontextT* PVctxStackT::Top() {
    return contexts_.empty() ? nullptr : &contexts_.back();
}

PVcontextT* PVctxStackT::Base() {
    return contexts_.empty() ? nullptr : &contexts_.front();
}

PVctxEntryT* PVctxStackT::TopMain() {
    return contexts_.empty() || contexts_.back().empty() ? nullptr : &contexts_.back().front();
}

PVwinBaseC* PVctxStackT::BaseWindow() const {
    if (contexts_.empty() || contexts_.front().empty()) return nullptr;
    return contexts_.front().front().window;
}

void PVctxStackT::PushWindow(PVwinBaseC* window, int32_t flags) {
    if (!window) return;
    PVvoC* vo = window->ViewOwner();
    // A window whose view owner has no page owner is handled as one that goes: there is no page to
    // work on.
    if ((vo && !vo->PageOwner()) || (flags & 2)) {
        // Only the base window takes the contexts with it; for another window the stack stays as
        // it is.
        if (BaseWindow() != window) return;
        // The selection of the window's context is cleared before the context goes.
        PVctxListT last(*Top());
        if (auto* owner = dynamic_cast<PVgocC*>(TopMain() ? TopMain()->selectOwner : nullptr))
            owner->SetGECdirty(PVvalT::InitCtxList(last));
        Clear();
        return;
    }
    if (!contexts_.empty()) {
        const PVctxEntryT& main = contexts_.front().front();
        PVvalT activeId;
        // A window without a view owner counts as showing the same view. With one, the ids must
        // match: if the base was built on view 5 and the window now shows view 7, the stack is
        // rebuilt.
        const bool sameView = !vo || (vo->Get("ActiveViewId", activeId) && main.MainView() &&
                                      activeId.AsInt() == main.MainView()->ViewId());
        // Keeping the stack here also keeps the nested contexts the user has entered, so
        // activating the same window again does not throw the user out of them.
        if (!(flags & 1) && main.window == window && sameView) return;
        Clear();
    }
    PVctxEntryT e;
    e.window = window;
    e.document = window->Document();
    PVpageC* page = nullptr;
    if (vo) {
        PVvalT active;
        // The old contexts are already cleared here, so a window that names no active view leaves
        // the stack empty.
        if (!vo->Get("ActiveView", active) || !active.GetView()) return;
        e.SetViewOwner(vo);
        e.pageOwner = vo->PageOwner();
        e.AddView(*active.GetView());
        e.AddRawView(rawViewOf(vo, *active.GetView()));
        page = pageOf(e.pageOwner, active.GetView()->PageId());
    } else if (e.document) {
        // A window without views of its own works on its document's current page.
        e.pageOwner = e.document->PageOwner();
        PVvalT current;
        if (e.document->Get("CurrentPage", current) && current.IterPtr())
            page = dynamic_cast<PVpageC*>(current.IterPtr()->GetObject());
    }
    e.activePage = page;
    e.contextObject = page;
    PVgocC* selectOwner = firstWithState({e.contextObject, page, e.pageOwner}, PVgocC::GocSelectOwnerE);
    // When nobody holds the selection yet, the page is made the holder, so a context with a page
    // has a select owner.
    if (!selectOwner && page) {
        page->Set("IsSelectOwner", PVvalT::InitInt(1));
        selectOwner = page;
    }
    e.selectOwner = selectOwner;
    // The iterator is found through the select owner's own owner; without one it stays as
    // default-built.
    if (selectOwner && selectOwner->GetOwner())
        selectOwner->GetOwner()->GetIterOn(e.selectOwnerIt, "Kid", selectOwner);
    PVgocC* xactionOwner = firstWithState({e.contextObject, page, e.pageOwner}, PVgocC::GocXactionOwnerE);
    // Undo falls back to the page owner rather than the page, so its pages share one undo stack
    // unless one of them keeps its own.
    if (!xactionOwner && e.pageOwner) {
        e.pageOwner->Set("IsXactionOwner", PVvalT::InitInt(1));
        xactionOwner = e.pageOwner;
    }
    e.undoStack = xactionOwner ? xactionOwner->Xaction() : nullptr;
    PVcontextT context;
    context.push_back(std::move(e));
    if (vo && drawAllViewsOfPage()) AddCalculatedActiveViews(context);
    contexts_.push_back(std::move(context));
}

void PVctxStackT::AddCalculatedActiveViews(PVcontextT& context) {
    if (context.empty() || !context.front().pageOwner) return;
    const PVctxEntryT& main = context.front();
    // Read out before the loop: push_back may move the entries and leave main dangling. That is
    // also why the loop asks context.front() afresh for the view owner.
    const int32_t pageId = main.activePage ? main.activePage->Uid() : 0;
    PVobjC* document = main.document;
    PVwinBaseC* window = main.window;
    for (PVvoC* other : main.pageOwner->ViewOwners()) {
        if (other == context.front().ViewOwner()) continue;
        PVbaseC* otherWindow = other->FindApplicationOwner();
        // Windows on their way out and windows whose owner is being torn down are left out.
        if (!otherWindow || otherWindow->IsDeleted()) continue;
        if (auto* holder = dynamic_cast<PVcontainerC*>(otherWindow->GetOwner());
            holder && (holder->State() & 1))
            continue;
        PVvalT shown, views;
        // Another view owner counts only while its active page is the main entry's page.
        if (!other->Get("ActiveViewPageId", shown) || shown.AsInt() != pageId) continue;
        if (!other->Get("CalculatedActiveViews", views) || !views.GetViewList()) continue;
        for (const PVviewC* v : *static_cast<const std::vector<PVviewC*>*>(views.GetViewList())) {
            PVctxEntryT e;
            e.SetViewOwner(other);
            e.AddView(*v);
            e.document = document;
            e.window = window;
            context.push_back(std::move(e));
        }
    }
}

void PVctxStackT::Push(PVcontextT context) {
    contexts_.push_back(std::move(context));
}

PVpointT PVctxStackT::BuildPath(PVpointT p, uint64_t kindMask) {
    // Each turn enters one level and goes on from the new top, until no object under the point
    // opens a further context.
    for (bool entered = false;; entered = true) {
        PVctxEntryT* top = TopMain();
        if (!top) return p;
        const PVctxEntryT e = *top;
        PVctxEntryT b;
        const bool hit = contextHit(e.contextObject, p, b);
        // An object the running command cannot work on is not entered.
        if (kindMask && !(b.kindMask & kindMask)) return p;
        // A same-view answer naming the container already worked in is no new level; without this
        // test the loop would push the same context for ever.
        if (!hit || ((b.flags & PVctxEntryT::kSameView) && b.contextObject == e.contextObject)) {
            // A point outside the object of the nested context on top leaves that context.
            if (!entered && contexts_.size() > 1 && !insideContext(e, p)) DropTop();
            return p;
        }
        PVcontextT next;
        PVviewC inner;
        const bool sameView = b.flags & PVctxEntryT::kSameView;
        if (sameView) {
            // The object lies in the view already shown, so each entry of the context below is
            // carried over with its views, and only the object worked in, its flags and its kind
            // mask change.
            for (const PVctxEntryT& t : contexts_.back()) {
                PVctxEntryT copy(t);
                copy.contextObject = b.contextObject;
                copy.flags = b.flags;
                copy.kindMask = b.kindMask;
                copy.SetRawViews(e.RawViews());
                next.push_back(std::move(copy));
            }
            if (!next.front().undoStack) next.front().undoStack = e.undoStack;
        } else {
            PVsysC* root = PVsysC::Root();
            b.document = root ? root->CurrentDocument() : e.document;
            b.window = e.window;
            PVvalT pageId, active;
            // A view owner without an active view cannot be entered; the contexts pushed so far
            // stay and p is in their terms.
            if (!b.ViewOwner()->Get("ActiveViewPageId", pageId) ||
                !b.ViewOwner()->Get("ActiveView", active) || !active.GetView())
                return p;
            inner = *active.GetView();
            b.activePage = pageOf(b.pageOwner, inner.PageId());
            b.contextObject = b.activePage;
            // The levels below are kept and the new one goes last, the outermost-first order in
            // which RefreshViews composes them.
            std::vector<PVrawViewT> levels = e.RawViews();
            levels.push_back(rawViewOf(b.ViewOwner(), inner));
            b.SetRawViews(levels);
            auto* page = dynamic_cast<PVgocC*>(b.activePage);
            // The selection stays with the select owner of the context below, so an entered page
            // that claims it for itself is told to give it up.
            if (page && (page->GocState() & PVgocC::GocSelectOwnerE) && e.selectOwner != page)
                page->Set("IsSelectOwner", PVvalT::InitInt(0));
            b.selectOwner = e.selectOwner;
            b.selectOwnerIt = e.selectOwnerIt;
            // Composed with the view below, so the result maps from window terms directly and
            // FindAt can apply it to the original point.
            if (e.MainView()) b.AddView(PVviewC(*e.MainView(), inner));
            if (!b.undoStack) b.undoStack = e.undoStack;
            next.push_back(b);
            if (drawAllViewsOfPage()) {
                const PVcontextT& below = contexts_.back();
                // Starts at 1, because the main entry below already gave b. Each further view of
                // the outer page shows the entered object too: with two such views, next gets two
                // extra entries here.
                for (size_t i = 1; i < below.size(); ++i) {
                    if (!below[i].MainView()) continue;
                    PVctxEntryT extra(b);
                    extra.views.clear();
                    extra.AddView(PVviewC(*below[i].MainView(), inner));
                    next.push_back(std::move(extra));
                }
                AddCalculatedActiveViews(next);
            }
        }
        contexts_.push_back(std::move(next));
        // p is in the terms of the page below, so only the inner view is applied; the composed one
        // would count the outer mapping twice. In a same-view context the terms do not change.
        if (!sameView) p = inner.ExtentToPort(p);
    }
}

void PVctxStackT::PopMapping(PVpointT& p) {
    // The way leads through window terms, which the main views share. If the top view maps window
    // 100 to 10 and the one below maps it to 50, p goes from 10 to 100 and then to 50. At least
    // two contexts must exist, as the second is read after the pop.
    const PVpointT q = portToExtent(contexts_.back().front(), p);
    contexts_.pop_back();
    p = extentToPort(contexts_.back().front(), q);
}

int PVctxStackT::Pop(PVpointT& p) {
    if (contexts_.size() < 2) return 0;
    PopMapping(p);
    return 1;
}

PVpointT PVctxStackT::FindAt(PVpointT p, uint64_t kindMask) {
    if (contexts_.empty()) return p;
    PVpointT r = extentToPort(contexts_.front().front(), p);
    if (flags_ & kBaseOnly) return r;
    const bool frozen = flags_ & kFrozen;
    size_t level = 1;
    for (; level < contexts_.size(); ++level) {
        const PVctxEntryT& main = contexts_[level].front();
        // Each level is tested at r, the point in the terms of the context below it. Frozen
        // contexts are not tested, so a drag may leave the object without leaving its context.
        if (!frozen && !insideContext(main, r)) break;
        // Mapped from p and not from r, since main's view already includes the views below it.
        r = extentToPort(main, p);
    }
    if (level == contexts_.size()) {
        if (kindMask) {
            if (frozen) return r;
            // Levels the command cannot work on are left one by one, with the point carried along;
            // the base stays even if its mask does not fit.
            while (contexts_.size() > 1 && !(contexts_.back().front().kindMask & kindMask))
                PopMapping(r);
        }
        return frozen ? r : BuildPath(r, kindMask);
    }
    // r was last mapped for the level below the failing one, which is now the top. If level 1 of
    // three contexts fails, only the base is left and r is in its terms.
    contexts_.resize(level);
    return BuildPath(r, kindMask);
}

int PVctxStackT::DropTop() {
    if (contexts_.size() < 2) return 0;
    contexts_.pop_back();
    return 1;
}

int PVctxStackT::RemoveWindow(int32_t viewId) {
    PVcontextT* top = Top();
    if (!top) return 0;
    // The main entry is skipped even when its view has the id. For an empty context the offset is
    // 0, so begin() is not moved past the end.
    for (auto at = top->begin() + (top->empty() ? 0 : 1); at != top->end(); ++at)
        if (at->MainView() && at->MainView()->ViewId() == viewId) {
            top->erase(at);
            return 1;
        }
    return 0;
}

int PVctxStackT::RestoreViews(const std::vector<PVrawViewT>& records) {
    if (records.empty() || !records.front().viewOwner) return 0;
    PVvoC* first = records.front().viewOwner;
    // An empty stack takes the records of any window.
    if (!contexts_.empty() && contexts_.front().front().ViewOwner() != first) return 0;
    for (const PVrawViewT& r : records) {
        if (!r.viewOwner) continue;
        PVbaseC* app = r.viewOwner->FindApplicationOwner();
        // The owner's application owner is asked to switch the view first; the view owner itself
        // is the fallback.
        if (!app || !app->Set("ActiveView", PVvalT::InitInt(r.pageId)))
            r.viewOwner->Set("ActiveView", PVvalT::InitInt(r.pageId));
        r.viewOwner->Set("Extent", PVvalT::InitRect(r.extent));
        r.viewOwner->Set("Port", PVvalT::InitRect(r.port));
    }
    first->EraseActivePage();
    first->DrawActivePage();
    // Without this, PushWindow with flags 0 could find the same window and view and keep the old
    // contexts, whose views were taken before the restore.
    Clear();
    PushWindow(dynamic_cast<PVwinBaseC*>(first->FindApplicationOwner()), 0);
    return 1;
}

int32_t PVctxStackT::SetFlags(int32_t flags) {
    const int32_t previous = flags_;
    // The argument bits are not the stored ones: 4 sets kBaseOnly (2) and 8 sets kFrozen (4), so
    // SetFlags(12) stores 6. A bit left out clears its flag, and the answer is in stored bits.
    if (flags & 4) {
        while (contexts_.size() > 1)
            contexts_.pop_back();
        flags_ |= kBaseOnly;
    } else {
        flags_ &= ~kBaseOnly;
    }
    if (flags & 8)
        flags_ |= kFrozen;
    else
        flags_ &= ~kFrozen;
    return previous;
}
