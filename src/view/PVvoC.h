// The view owner: the views through which one window, or one paged graphic object, shows the pages of a
// page owner, one view per page and one of them active. It answers the view questions of the rest of the
// program, applies zoom, port and extent changes, draws and erases the active page, and tells the
// contexts that depend on its views when something changed.
#pragma once

#include "model/PVcontainerC.h"
#include "model/PVrectT.h"
#include "view/PVdeviceRefT.h"

#include <cstdint>
#include <memory>
#include <vector>

class CallContextT;
class PVpageOwnerC;
class PVviewC;
class PVvoContextI;

class PVvoC : public PVcontainerC {
public:
    enum FlagE : int32_t {
        WindowVoE = 1,
        XformWithExtentE = 2,
        XformWithPortE = 4,
        ComputingViewsE = 8,
    };
    enum NotifyE : int32_t { NotifyExtentE = 32, NotifyZoomE = 64, NotifyPageE = 128, NotifyReleasedE = 512 };

    PVvoC();
    // Takes the settings, page owner and device holder of the source, no views and no contexts. The
    // copy starts with one reference, its maker's, like any new view owner.
    PVvoC(const PVvoC& o);
    ~PVvoC() override;

    // Builds one view per page of the page owner; the first page's view becomes active.
    void SetPageOwner(PVpageOwnerC* owner);
    // Back to a new owner's state without page owner or views; 1.
    int Reset();
    // Adds a view of the page unless one exists; true when added.
    bool AddPageView(int32_t pageId);
    void AttachContext(PVvoContextI* entry);
    // 0 when the entry is not attached; a released owner deletes itself with its last context.
    int DetachContext(PVvoContextI* entry);
    // The maker lets go: marks itself deleted, tells the contexts and is deleted once none holds it.
    int Release();
    void NotifyContexts(int32_t code, int32_t pageId);
    // 0 when the page (0: the active page) is not the active view's.
    int DrawPage(int32_t pageId);
    int DrawActivePage();
    int EraseActivePage();
    int DrawKidInView(int32_t pageId, PVviewC* view);
    int RenderPage(int32_t pageId, PVviewC* view, CallContextT* context);
    int DrawSnapGrid();
    bool MarkPageForRedraw(int32_t pageId);

    // Any other name: 0 and nothing written.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // Any other name: 1 and nothing changed.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    PVpageOwnerC* PageOwner() const { return pageOwner_; }
    int32_t VoFlags() const { return voFlags_; }
    int32_t References() const { return refCount_; }
    int32_t WindowId() const { return windowId_; }
    const PVrectT& Extent() const { return extent_; }
    float DefaultScale() const { return defaultScale_; }
    // The active view (made so when none is), or null when there are no views.
    PVviewC* ActiveView();
    // The views of live slots, in kid order.
    std::vector<PVviewC*> Views() const;
    PVviewC* ViewOfPage(int32_t pageId) const;
    // Copies of the views the active page is drawn in: the active view composed with each outer view
    // of the application owner, or the active view alone. Empty while a computation is under way.
    std::vector<PVviewC*> CalculatedActiveViews();
    // What "Extent" and "Port" do, for a caller that holds the owner and knows the name.
    int SetExtent(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int SetPort(const PVvalT& value, const PVvalT& arg, PVvalT* aux);

private:
    int SetActiveView(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int PageDeleted(int32_t pageId);
    int PageUndeleted(int32_t pageId);
    int RawView(PVvalT& out);
    // The application owner's answer to a forwarded Set; 0 without one.
    int Forward(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    PVslotC* SlotOfView(const PVviewC* view) const;
    bool PageShown(const PVviewC* view) const;
    // Prepares a new view of a page with the owner's resolutions, device holder and window id.
    void Equip(PVviewC& view) const;
    void AddView(PVviewC* view);

    std::vector<PVslotC*> active_;
    std::shared_ptr<PVdeviceRefT> holder_;
    PVpageOwnerC* pageOwner_ = nullptr;
    std::vector<PVvoContextI*> contexts_;
    PVrectT extent_;
    float defaultScale_ = 1.0f;
    float screenResolution_ = 0;
    int32_t internalResolution_ = 0;
    int32_t voFlags_ = XformWithExtentE | XformWithPortE;
    int32_t refCount_ = 1;
    int32_t windowId_ = 0;
};
