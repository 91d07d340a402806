// A page: one sheet of a document, the graphic-object container whose kids are the plots, shapes, texts
// and named views shown on it. It adds a state word, a background colour and a tab label, names the undo
// record of every insertion, walks its named views and passes page-wide requests to its page owner
// with its own id.
#pragma once

#include "model/GraphObjC.h"

#include <cstdint>

class PVpageOwnerC;

class PVpageC : public GraphObjC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVpageC>() ? this : GraphObjC::AsKind(key);
    }
    enum StateE : int32_t { KidAddedE = 0x1, OwnerSelectionE = 0x4 };
    static constexpr int32_t kGoTypePage = 25;
    // Marker of a handle on a named-view walk.
    static constexpr int32_t kNamedViewWalk = 100;

    PVpageC();
    PVpageC(const PVpageC& o);
    ~PVpageC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    XactionIDC AddKid(PVbaseC* object) override;
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int HitTestRectAll(const PVrectT& rect, PVviewC* view, std::vector<HitRecordT>& out,
                       int32_t mode) override;
    int32_t HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) override;
    int MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) override;
    int FlushRedraw(int32_t pageId, int32_t unused) override;
    PVpageC* GetPage() const override { return const_cast<PVpageC*>(this); }
    PVpageOwnerC* GetPageOwner() const override;

    // Every view owner of the page owner draws this page; 1.
    int DrawInAllViews();
    // Called by drags just before DrawInAllViews; nothing to do.
    int BeforeDrawInAllViews() { return 0; }

    int32_t PageState() const { return state_; }
    int32_t PageColor() const { return color_; }
    const StringC& TabName() const { return tabName_; }
    // The kid that starts a named-view walk from the beginning; false when the page has none.
    bool FirstNamedView(IterIdC& it);

private:
    int GetSelfSnapshot(PVvalT& out, const PVvalT& arg);
    int GetZoomAllPageBbox(PVvalT& out);
    bool IsPageEmpty();
    int ForEveryKid(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int DeleteKids(const char* kidCommand, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    bool NamedViewFrom(int ok, IterIdC& it);

    int32_t state_ = 0;
    int32_t color_ = 0;
    StringC tabName_;
};
