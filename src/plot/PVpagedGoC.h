// A box that carries a page world of its own: an inner page owner whose active page holds the objects
// placed in the box, and a view owner that maps that page into the box. Kid iteration over "Page", kids
// added or removed, and drawing go to the inner world; every plot is one.
#pragma once

#include "view/BoxC.h"

#include <cstdint>
#include <memory>

class PVgocFactoryC;
class PVpageC;
class PVpageOwnerC;
class PVvoC;

class PVpagedGoC : public BoxC {
public:
    // Markers a handed-out iterator carries in its kind and relation while the caller's own kind and
    // relation wait in its sub-kind and second name.
    static constexpr int32_t kPageMarkerKind = 2147483647;
    static constexpr int32_t kOwnKidMarkerKind = 2147483645;
    static constexpr const char* kPageMarkerRelation = "PagedGOpage";
    static constexpr const char* kOwnKidMarkerRelation = "PagedGOcntKid";
    // Post-operation codes the paged object answers.
    static constexpr int32_t kOpPaste = 27;
    static constexpr int32_t kOpCopyOut = 28;

    PVpagedGoC();
    // Made by the factory of a container: the inner page owner shares that container's data.
    explicit PVpagedGoC(PVgocFactoryC& factory);
    // Clones the inner pages of the source; the copy starts activated.
    PVpagedGoC(const PVpagedGoC& o);
    PVpagedGoC& operator=(const PVpagedGoC&) = delete;
    ~PVpagedGoC() override;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;
    // To the active inner page; an empty record and nothing added without one.
    XactionIDC AddKid(PVbaseC* object) override;
    // The inner page owner's own mask (pages stay admitted, so the inner world can still grow pages).
    void SetKidMask(uint32_t low, uint32_t high) override;
    void SetKidMaskWord(int32_t n) override;
    void GetKidMask(uint32_t& low, uint32_t& high) const override;
    int RemoveKid(PVbaseC* object) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    // Every kind of paged object copies itself; the base makes nothing.
    int Copy(PVgocC*& out, CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    void SetBbox(const PVrectT& box) override;

    XactionIDC AddKidToPage(int32_t pageId, PVbaseC* object);
    int RemoveKidFromPage(int32_t pageId, PVbaseC* object);

    PVpageOwnerC* InnerPageOwner() const { return pageOwner_.get(); }
    PVvoC* InnerViewOwner() const { return viewOwner_; }
    // The id of the inner page the view owner shows; false when it shows none.
    bool ActivePageId(int32_t& id) const;
    // The inner page the view owner shows, or null.
    PVpageC* ActiveInnerPage() const;

private:
    void MakeInnerWorld(const PVvalT& how);
    void AttachViewOwner(PVvoC* owner);
    // The view owner's extent follows the box.
    void SyncExtent();
    // Puts the caller's kind, relation and issuer back on a marked iterator; answers the marker kind.
    int32_t Unmark(IterIdC& it) const;
    void Mark(IterIdC& it, int32_t marker);

    std::unique_ptr<PVpageOwnerC> pageOwner_;
    // Released, not deleted: contexts attached to it may outlive this object.
    PVvoC* viewOwner_ = nullptr;
};
