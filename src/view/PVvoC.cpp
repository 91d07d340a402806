// View owners: building the views of a page owner's pages, the active view, contexts and reference
// count, and drawing and erasing the active page.
#include "view/PVvoC.h"

#include "model/CallContextT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoContextI.h"

#include <algorithm>

PVvoC::PVvoC() {
    // Any kind of kid: the kids are views.
    SetKidMask(0xffffffffu, 0xffffffffu);
}

PVvoC::PVvoC(const PVvoC& o)
    : PVcontainerC(o), holder_(o.holder_), pageOwner_(o.pageOwner_), extent_(o.extent_),
      defaultScale_(o.defaultScale_), screenResolution_(o.screenResolution_),
      internalResolution_(o.internalResolution_), voFlags_(o.voFlags_ & ~ComputingViewsE),
      windowId_(o.windowId_) {}

PVvoC::~PVvoC() {
    if (pageOwner_) pageOwner_->RemoveViewOwner(this);
    active_.clear();
    DeleteAllKids();
    contexts_.clear();
}

std::vector<PVviewC*> PVvoC::Views() const {
    std::vector<PVviewC*> out;
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive())
                if (auto* view = pvs_kind_cast<PVviewC>(slot->GetTarget())) out.push_back(view);
    return out;
}

PVviewC* PVvoC::ViewOfPage(int32_t pageId) const {
    // Read in place: a box's set-up asks this for each of its views, and a list each time cost an
    // allocation.
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive())
                if (auto* view = pvs_kind_cast<PVviewC>(slot->GetTarget()); view && view->PageId() == pageId)
                    return view;
    return nullptr;
}

PVslotC* PVvoC::SlotOfView(const PVviewC* view) const {
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->GetTarget() == view) return slot.get();
    return nullptr;
}

PVviewC* PVvoC::ActiveView() {
    // The slot may have gone with its view; the first view takes its place then.
    if (!active_.empty() && !SlotOfView(pvs_kind_cast<PVviewC>(active_.front()->GetTarget())))
        active_.clear();
    if (active_.empty()) {
        PVslotC* first = nullptr;
        if (const KidListT* kids = Kids())
            for (const auto& slot : *kids)
                if (slot->IsLive() && pvs_kind_cast<PVviewC>(slot->GetTarget())) {
                    first = slot.get();
                    break;
                }
        if (!first) return nullptr;
        // The slot the first view is found in, as a walk for the view would find it.
        active_.push_back(SlotOfView(pvs_kind_cast<PVviewC>(first->GetTarget())));
    }
    return pvs_kind_cast<PVviewC>(active_.front()->GetTarget());
}

void PVvoC::Equip(PVviewC& view) const {
    view.Set("ScreenResolution", PVvalT::InitReal(screenResolution_));
    view.Set("InternalResolution", PVvalT::InitInt(internalResolution_));
    if (holder_) view.SetDevice(holder_);
    view.SetWindowId(windowId_);
}

void PVvoC::AddView(PVviewC* view) {
    // A view is never undone on its own: nobody records its add.
    PVcontainerC::AdoptKid(view);
}

void PVvoC::SetPageOwner(PVpageOwnerC* owner) {
    pageOwner_ = owner;
    if (!owner) return;
    bool first = true;
    // The owner's live kids read in place, as its "Kid" walk gives them: every readout box and legend
    // panel of a document is registered so, and the walk's handles cost an allocation a page. The views
    // go to this owner, so the owner's list does not change under the walk.
    const KidListT* pages = owner->Kids();
    if (!pages) return;
    for (const auto& slot : *pages) {
        PVbaseC* page = slot->IsLive() ? slot->GetTarget() : nullptr;
        PVvalT uid;
        if (!page || !page->Get("Uid", uid)) continue;
        const int anchor = first ? (voFlags_ & XformWithExtentE) : !(voFlags_ & WindowVoE);
        auto* view = new PVviewC(extent_, PVrectT(), defaultScale_, anchor);
        PVvalT color;
        if (const auto* shown = pvs_kind_cast<PVpageC>(page))
            color.SetInt(shown->PageColor());
        else
            page->Get("PageColor", color);
        view->SetStoredBackgroundColor(color.AsInt());
        view->SetBackgroundColor(color.AsInt());
        view->Set("PageId", uid);
        Equip(*view);
        AddView(view);
        if (first) Set("ActiveView", uid);
        first = false;
    }
}

int PVvoC::Reset() {
    if (pageOwner_) pageOwner_->RemoveViewOwner(this);
    pageOwner_ = nullptr;
    active_.clear();
    DeleteAllKids();
    defaultScale_ = 1.0f;
    extent_ = PVrectT();
    holder_.reset();
    voFlags_ = 0;
    return 1;
}

bool PVvoC::AddPageView(int32_t pageId) {
    if (ViewOfPage(pageId)) return false;
    PVviewC* view = nullptr;
    PVviewC* active = ActiveView();
    if (!active) {
        view = new PVviewC();
    } else {
        view = new PVviewC(*active);
        view->SetZoom(1.0f);
    }
    view->Set("PageId", PVvalT::InitInt(pageId));
    Equip(*view);
    AddView(view);
    return true;
}

void PVvoC::AttachContext(PVvoContextI* entry) {
    if (!entry) return;
    ++refCount_;
    contexts_.push_back(entry);
}

int PVvoC::DetachContext(PVvoContextI* entry) {
    auto at = std::find(contexts_.begin(), contexts_.end(), entry);
    if (at == contexts_.end()) return 0;
    --refCount_;
    contexts_.erase(at);
    if (IsDeleted() && refCount_ < 1) delete this;
    return 1;
}

int PVvoC::Release() {
    --refCount_;
    SetFlagBits(FlagDeletedE, true);
    NotifyContexts(NotifyReleasedE, 0);
    if (refCount_ <= 0) delete this;
    return 1;
}

void PVvoC::NotifyContexts(int32_t code, int32_t pageId) {
    // A context may detach another while it is told; walk a copy.
    const std::vector<PVvoContextI*> entries = contexts_;
    for (PVvoContextI* entry : entries)
        entry->Notify(code, this, code == NotifyExtentE ? 0 : pageId);
}

std::vector<PVviewC*> PVvoC::CalculatedActiveViews() {
    std::vector<PVviewC*> out;
    if (voFlags_ & ComputingViewsE) return out;
    PVviewC* active = ActiveView();
    if (!active) return out;
    voFlags_ |= ComputingViewsE;
    PVvalT outer;
    PVbaseC* app = FindApplicationOwner();
    const auto* list = app && app->Get("CalculatedActiveViews", outer)
                           ? static_cast<const std::vector<PVviewC*>*>(outer.GetViewList())
                           : nullptr;
    if (list) {
        for (const PVviewC* o : *list)
            out.push_back(new PVviewC(*o, *active));
    } else {
        out.push_back(new PVviewC(*active));
    }
    voFlags_ &= ~ComputingViewsE;
    return out;
}

int PVvoC::DrawPage(int32_t pageId) {
    PVviewC* active = ActiveView();
    if (!active || !pageOwner_) return 0;
    if (pageId != 0 && pageId != active->PageId()) return 0;
    if (voFlags_ & WindowVoE) {
        pageOwner_->DrawKidInView(active->PageId(), active);
        return 1;
    }
    std::vector<PVviewC*> views = CalculatedActiveViews();
    for (PVviewC* view : views)
        pageOwner_->DrawKidInView(view->PageId(), view);
    pv_delete_view_list(views);
    return 1;
}

int PVvoC::DrawActivePage() {
    if (!pageOwner_) return 1;
    std::vector<PVviewC*> views = CalculatedActiveViews();
    for (PVviewC* view : views)
        pageOwner_->DrawKidInView(view->PageId(), view);
    pv_delete_view_list(views);
    return 1;
}

int PVvoC::EraseActivePage() {
    std::vector<PVviewC*> views = CalculatedActiveViews();
    for (PVviewC* view : views) {
        if (voFlags_ & WindowVoE) {
            view->SetExtentClip(false);
            view->ClearClipArea();
        } else if (pageOwner_) {
            pageOwner_->SetPageColorInView(view->PageId(), view);
        }
    }
    pv_delete_view_list(views);
    return 1;
}

int PVvoC::DrawKidInView(int32_t pageId, PVviewC* view) {
    return pageOwner_ ? pageOwner_->DrawKidInView(pageId, view) : 0;
}

int PVvoC::RenderPage(int32_t pageId, PVviewC* view, CallContextT* context) {
    return pageOwner_ ? pageOwner_->RenderPageInView(pageId, view, context) : 0;
}

int PVvoC::DrawSnapGrid() {
    PVviewC* active = ActiveView();
    if (!active || !pageOwner_) return 0;
    return pageOwner_->DrawKidInView(active->PageId(), active);
}

bool PVvoC::MarkPageForRedraw(int32_t pageId) {
    PVviewC* active = ActiveView();
    if (!active || active->PageId() != pageId) return false;
    if (voFlags_ & WindowVoE) {
        PVbaseC* window = OwnerLink() ? OwnerLink() : FindApplicationOwner();
        if (window) window->Set("MarkForRedraw", PVvalT::InitInt(1));
    } else if (PVbaseC* app = FindApplicationOwner()) {
        app->Set("MarkWindowForDraw", PVvalT::Null());
    }
    return true;
}
