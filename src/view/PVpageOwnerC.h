// The page owner: the container whose kids are the pages of a document (or of a paged graphic object).
// It holds the dataset object, shared by reference count with other page owners, and the view owners
// that show its pages; it makes, names, deletes and restores pages, answers the document-level questions
// about them, ends the redraw-marking chain and draws pages in views, and refreshes the expressions
// objects on its pages depend on.
#pragma once

#include "model/PVgocC.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVexpressC;
class PVpageC;
class PVviewC;
class PVvoC;

class PVpageOwnerC : public PVgocC {
public:
    enum FlagE : int32_t {
        PagesAreSelectOwnersE = 0x1,
        OwnerSelectionE = 0x8,
        DrawSnapGridE = 0x10,
    };
    static constexpr int32_t kGoTypePage = 25;
    static constexpr int32_t kGoTypeViewBox = 23;

    // What the page owner asks of the root system object, which lives in a layer above; the layer that
    // makes the root installs these. Every hook may be null.
    struct RootHooksT {
        void (*rebuildPageMenus)() = nullptr;
        void (*rebuildCurrentPageMenu)() = nullptr;
        void (*forgetPageOwner)(PVpageOwnerC*) = nullptr;
        StringC (*currentDirectory)() = nullptr;
        StringC (*defaultDatasetName)() = nullptr;
    };
    static void InstallRootHooks(const RootHooksT& hooks);

    // Makes its own dataset object.
    PVpageOwnerC();
    // Shares the given dataset object (a new one of its own when null).
    explicit PVpageOwnerC(PVdssObjC* shared);
    // The page owner inside a graphic object: it shares the given dataset object, or holds none and
    // reads the one of the document around it.
    static std::unique_ptr<PVpageOwnerC> MakeInner(PVdssObjC* shared);
    ~PVpageOwnerC() override;

    // Lets go of the dataset object held (freed with its last reference) and shares the given one; null
    // leaves it holding none.
    void ShareDatasetObject(PVdssObjC* dss);
    bool HoldsDatasetObject() const { return dss_ != nullptr; }
    // The kid mask every new page of this owner gets.
    void GetPageKidMask(uint32_t& low, uint32_t& high) const;
    void SetPageKidMask(uint32_t low, uint32_t high);

    // Appends the view owner and has it build one view per page; 1.
    int AddViewOwner(PVvoC* owner);
    // The entry becomes null; 0 when it is not in the list.
    int RemoveViewOwner(PVvoC* owner);
    // A "Kid" handle on the page with that Uid; left empty when there is none.
    void FindKidIterById(int32_t pageId, IterIdC& out);
    int CopyPagesFrom(PVpageOwnerC& other);
    XactionIDC AddKidToPage(int32_t pageId, PVbaseC* object);
    int RemoveKidFromPage(int32_t pageId, PVbaseC* object);
    int HighliteSelectedOnPage(int32_t pageId);
    int UnhighliteSelectedOnPage(int32_t pageId);
    // The page's Invisible flag; nonzero also when there is no such page.
    int32_t IsPageHidden(int32_t pageId);
    PVdssObjC* GetDatasetObject() const override;
    PVpageOwnerC* GetPageOwner() const override { return const_cast<PVpageOwnerC*>(this); }

    // The live page with that Uid, or null; the live pages in "Kid" order.
    PVpageC* FindPage(int32_t pageId) const;
    std::vector<PVpageC*> Pages() const;
    // The view owners of the list, without the removed ones.
    std::vector<PVvoC*> ViewOwners() const;
    // View owners whose application owner is neither deleted nor held by an invalidated slot.
    std::vector<PVvoC*> LiveViewOwners() const;
    int32_t OwnerFlags() const { return flags_; }
    const StringC& LastPageName() const { return lastPageName_; }

    // Property protocol.
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    using PVgocC::GetNew;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    // Drawing (PVpageOwnerDraw.cpp).
    int DrawKidInView(int32_t pageId, PVviewC* view);
    int RenderPageInView(int32_t pageId, PVviewC* view, CallContextT* context);
    int DrawPageInViewOwners(int32_t pageId);
    int DrawActivePages();
    int EraseAll();
    int SetPageColorInView(int32_t pageId, PVviewC* view);
    // Draws every page on an off-screen picture at its true size, as a window's first draw would, so
    // that what layout makes (ranges, marker places, text and readout boxes) is there without a window;
    // the number of pages laid out.
    int LayOutPages();
    int MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) override;
    int FlushRedraw(int32_t pageId, int32_t unused) override;
    // Redraws the marked objects of the page the view shows; the phase is chosen here.
    int RedrawMarked(PVviewC* view, int32_t phase = 0) override;

    // Expression refresh (PVpageOwnerExpressions.cpp).
    int UpdateExpressionOnPages(PVexpressC* expression);
    int UpdateAllExpressions(int32_t flag);
    int UpdateExpressionByHandle(const StringC& handleText);
    // Every expression trims its history and is announced again.
    void ChangeGlobalHistory();

private:
    struct InnerE {};
    PVpageOwnerC(PVdssObjC* shared, InnerE);
    void Init(PVdssObjC* shared, bool ownIfNone);
    int NewPage(IterIdC& it, PVvalT* aux);
    StringC UniquePageName(const StringC& proposed) const;
    bool IsUniquePageName(const StringC& name) const;
    int DeletePage(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int UndeletePage(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int RenamePage(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int ChangePageUid(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int NakedDraw(const PVvalT& value, IterIdC& it, const PVvalT& arg);
    int CalculatedActiveViews(PVvalT& out, const PVvalT& arg);
    int TabNeighbour(PVvalT& out, const PVvalT& arg, bool next);
    int GetNamedView(PVvalT& out, const PVvalT& arg);
    StringC NamedViewNames();
    int StartNamedViewWalk(size_t fromPage, IterIdC& it);
    // Runs the walk over the expression lists while it grows (steps shared by both walks).
    template <class PassFnT> void WalkExpressions(PassFnT pass);

    PVdssObjC* dss_ = nullptr;
    std::vector<PVvoC*> viewOwners_;
    int32_t flags_ = 0;
    uint32_t newPageMask_[2] = {0xffffffffu, 0xffffffffu};
    StringC lastPageName_ = "page 1";
};

// Every window that shows a page of the page owner redraws; 1.
int RedrawDocumentWindows(PVpageOwnerC* owner);
