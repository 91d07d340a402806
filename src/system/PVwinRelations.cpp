// What a window answers about its document and pages: the relations "Object", "Page", "PageInTabOrder"
// and "PageWithoutTab", named views, copies of a window, window identity and activation.
#include "model/PVgocC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"
#include "view/PVvoContextI.h"

#include <algorithm>
#include <string_view>

namespace {

// The kind stored in an iterator tells the later calls what its position holds: KindObjectE
// carries the document pointer itself, the other three a PagePosT on the heap. A new kind has to
// be handled in GetNext, GetIter, SetIter, NewIteratorPtr and DeleteIteratorPtr alike, or it falls
// through to PVwinBaseC.
enum KindE : int32_t { KindObjectE = 201, KindPageE = 202, KindTabOrderE = 203, KindWithoutTabE = 204 };

const char* relationOf(int32_t kind) {
    switch (kind) {
    case KindPageE:
        return "Page";
    case KindTabOrderE:
        return "PageInTabOrder";
    default:
        return "PageWithoutTab";
    }
}

bool isPageKind(int32_t kind) {
    return kind == KindPageE || kind == KindTabOrderE || kind == KindWithoutTabE;
}

// The page a page position stands on; found again by identity, so a removed page ends the walk.
struct PagePosT {
    PVpageC* page;
};

// Holds a reference on a borrowed view owner; the notices need no answer.
class ViewOwnerHoldC : public PVvoContextI {
public:
    int Notify(int32_t, PVvoC*, int32_t) override { return 1; }
};

bool contains(const std::vector<StringC>& names, const StringC& name) {
    return std::any_of(names.begin(), names.end(), [&](const StringC& n) { return n == name; });
}

} // namespace

std::vector<PVpageC*> PVwinC::Pages() const {
    return pageOwner_ ? pageOwner_->Pages() : std::vector<PVpageC*>();
}

// An empty list, as for a window without a window instance or without the property, makes
// "PageInTabOrder" find nothing and "PageWithoutTab" yield all pages.
std::vector<StringC> PVwinC::TabNames() {
    std::vector<StringC> names;
    PVvalT tabs;
    if (!IsWinInst() || !Get("WindowPageOrder", tabs)) return names;
    if (const PVvalT::ListT* list = tabs.GetList())
        for (const PVvalT* item : *list)
            if (item && item->IsText()) names.push_back(item->AsString());
    return names;
}

// The page owner's "Kid" iterator serves only to get the page's designated id; the result is
// issued by this window, so that GetNext comes back here. A null page, or one the owner does not
// know, resets the iterator, which is how the walks end.
bool PVwinC::PlacePage(IterIdC& it, int32_t kind, PVpageC* page) {
    IterIdC onKid;
    if (!page || !pageOwner_ || !pageOwner_->GetIterOn(onKid, "Kid", page)) {
        it.Reset();
        return false;
    }
    it.Place(this, onKid.Designated(), kind, relationOf(kind), new PagePosT{page});
    return true;
}

// Tab names that lead to no page are passed over. With tabs A, B, C and no page B, a search from
// index 1 answers page C.
PVpageC* PVwinC::PageInTabs(const std::vector<StringC>& tabs, size_t from) const {
    if (!Document()) return nullptr;
    for (size_t i = from; i < tabs.size(); ++i) {
        PVvalT found;
        if (!Document()->Get("PageByName", found, PVvalT::InitString(tabs[i]))) continue;
        if (auto* page = dynamic_cast<PVpageC*>(found.IterPtr() ? found.IterPtr()->GetObject() : nullptr))
            return page;
    }
    return nullptr;
}

int PVwinC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == "Object") {
        if (!Document()) {
            it.Reset();
            return 0;
        }
        // The position is the document itself: nothing to copy or free.
        it.Place(this, Document(), KindObjectE, relation, Document());
        return 1;
    }
    if (relation == "Page") {
        const std::vector<PVpageC*> pages = Pages();
        return PlacePage(it, KindPageE, pages.empty() ? nullptr : pages.front()) ? 1 : 0;
    }
    if (relation == "PageInTabOrder") return PlacePage(it, KindTabOrderE, PageInTabs(TabNames(), 0)) ? 1 : 0;
    if (relation == "PageWithoutTab") {
        const std::vector<StringC> tabs = TabNames();
        // Pages are tried in the page owner's order, the same order in which GetNext goes on.
        for (PVpageC* page : Pages())
            if (!contains(tabs, page->Name())) return PlacePage(it, KindWithoutTabE, page) ? 1 : 0;
        it.Reset();
        return 0;
    }
    return PVwinBaseC::GetFirst(relation, it);
}

int PVwinC::GetNext(IterIdC& it) {
    if (it.Issuer() != this || !(it.Kind() == KindObjectE || isPageKind(it.Kind())))
        return PVwinBaseC::GetNext(it);
    // "Object" has a single element, so the step after it ends the walk.
    if (it.Kind() == KindObjectE || !it.Position()) {
        it.Reset();
        return 0;
    }
    const int32_t kind = it.Kind();
    PVpageC* at = static_cast<PagePosT*>(it.Position())->page;
    if (kind == KindTabOrderE) {
        // The tab order is read afresh at each step and the current page is found in it by name.
        // Standing on A in A, B, C gives index 0, so the search goes on from index 1. A page whose
        // name has left the tabs ends the walk.
        const std::vector<StringC> tabs = TabNames();
        auto pos = std::find(tabs.begin(), tabs.end(), at->Name());
        PVpageC* next = pos == tabs.end() ? nullptr : PageInTabs(tabs, size_t(pos - tabs.begin()) + 1);
        return PlacePage(it, kind, next) ? 1 : 0;
    }
    const std::vector<PVpageC*> pages = Pages();
    auto pos = std::find(pages.begin(), pages.end(), at);
    const std::vector<StringC> tabs = kind == KindWithoutTabE ? TabNames() : std::vector<StringC>();
    // The first test keeps the increment off the end when the current page was not found; the
    // increment then leaves the current page. With pages P1, P2, P3 and a tab for P2 only,
    // "PageWithoutTab" steps from P1 to P3.
    while (pos != pages.end() && ++pos != pages.end())
        if (kind == KindPageE || !contains(tabs, (*pos)->Name())) return PlacePage(it, kind, *pos) ? 1 : 0;
    it.Reset();
    return 0;
}

int PVwinC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    if (it.Issuer() != this) return PVwinBaseC::GetIter(name, out, it, arg);
    // Page positions are answered by the page owner, which gets the iterator as this window issued
    // it; the document position is answered by the object itself.
    if (isPageKind(it.Kind())) return pageOwner_ && pageOwner_->GetIter(name, out, it, arg) ? 1 : 0;
    PVbaseC* object = it.GetObject();
    return object && object->Get(name, out, arg) ? 1 : 0;
}

int PVwinC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    if (it.Issuer() != this) return PVwinBaseC::SetIter(name, value, it, arg, aux);
    if (isPageKind(it.Kind())) return pageOwner_ && pageOwner_->SetIter(name, value, it, arg, aux) ? 1 : 0;
    PVbaseC* object = it.GetObject();
    return object && object->Set(name, value, arg, aux) ? 1 : 0;
}

// Each copy of a page iterator gets its own PagePosT, because DeleteIteratorPtr deletes one per
// iterator. The document pointer is shared as it is.
void* PVwinC::NewIteratorPtr(const IterIdC& it) {
    if (it.Issuer() == this && it.Kind() == KindObjectE) return it.Position();
    if (it.Issuer() == this && isPageKind(it.Kind()))
        return it.Position() ? new PagePosT(*static_cast<PagePosT*>(it.Position())) : nullptr;
    return PVwinBaseC::NewIteratorPtr(it);
}

// Must mirror NewIteratorPtr: the document is not the iterator's to delete, and a page position
// has to be deleted as the PagePosT it was created as.
void PVwinC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Issuer() == this && it.Kind() == KindObjectE) return;
    if (it.Issuer() == this && isPageKind(it.Kind())) {
        delete static_cast<PagePosT*>(it.Position());
        return;
    }
    PVwinBaseC::DeleteIteratorPtr(it);
}

bool PVwinC::ShowNamedView(const StringC& name) {
    if (!Document()) return false;
    PVvalT found;
    if (!Document()->Get("NamedViewByName", found, PVvalT::InitString(name)) || !found.IterPtr())
        return false;
    auto* view = dynamic_cast<PVgocC*>(found.IterPtr()->GetObject());
    if (!view) return false;
    PVpageC* page = view->GetPage();
    // The page is changed before the rectangle is shown, and a refused change leaves the view as
    // it was. A view without a page is shown on the current one.
    if (page && page->Uid() != currentPage_ && !ChangePage(PVvalT::InitInt(page->Uid()))) return false;
    ShowRect(view->GetBbox());
    return true;
}

void PVwinC::CopyFrom(PVwinC& other) {
    if (&other == this) return;
    // A window that already borrows gives back only its hold. It must detach here, since the
    // assignment of a new hold below destroys the old one while the view owner would still refer
    // to it.
    if (borrowedViewOwner_) {
        viewOwner_->DetachContext(borrowedViewOwner_.get());
    } else {
        // What was this window's own goes before it borrows the other's.
        if (deviceRef_) deviceRef_->Detach();
        // The window is destroyed while winInst_ still names it; further down the handle is
        // replaced by the other's.
        if (IsWinInst()) pvs_call_script("ZSL", "api_destroy_window", {aval_dup_value(winInst_.get())});
        viewOwner_->Release();
    }
    borrowedViewOwner_ = std::make_unique<ViewOwnerHoldC>();
    viewOwner_ = other.viewOwner_;
    viewOwner_->AttachContext(borrowedViewOwner_.get());
    deviceRef_ = other.deviceRef_;
    // Handles are duplicated, so that each window frees its own value.
    winInst_.reset(other.winInst_ ? aval_dup_value(other.winInst_.get()) : nullptr);
    graph_.reset(other.graph_ ? aval_dup_value(other.graph_.get()) : nullptr);
    PVwinBaseC::SetDocument(other.Document());
    pageOwner_ = other.pageOwner_;
    currentPage_ = other.currentPage_;
    foregroundColor_ = other.foregroundColor_;
    backgroundColor_ = other.backgroundColor_;
    screenResolution_ = other.screenResolution_;
    drawResolution_ = other.drawResolution_;
    drawn_ = other.drawn_;
    // The associated window is not taken over, and the widget is looked up anew once the copied
    // members are in place.
    associatedWindow_ = nullptr;
    viewWidget_ = FindViewWidget();
}

bool PVwinC::IsSameWindow(const PVwinC& other) const {
    // A window without a handle equals nothing, not even itself, and a window instance is not
    // compared with a dialog.
    if (!winInst_ || !other.winInst_ || IsWinInst() != other.IsWinInst()) return false;
    AvalPtrT same = pvs_call_script("PVS_ZSL", IsWinInst() ? "compareWins" : "compareDialogs",
                                    {aval_dup_value(winInst_.get()), aval_dup_value(other.winInst_.get())});
    return same && aval_integer_value(same.get()) != 0;
}

int PVwinC::Activate(int32_t flag) {
    // Flag 0 asks for nothing and counts as done. Otherwise an active view is required, while a
    // missing root only skips the refresh.
    if (flag == 0) return 1;
    if (!viewOwner_->ActiveView()) return 0;
    if (PVsysC* root = PVsysC::Root()) root->RefreshWindowContext(this, 0);
    return 1;
}
