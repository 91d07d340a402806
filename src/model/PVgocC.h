// The graphic-object container: kids in slots plus a draw list that keeps them in display order (first
// entry at the back, last on top), its state word, and the undo history and select list it may own.
#pragma once

#include "model/PVcontainerC.h"
#include "model/PVrectT.h"

#include <list>
#include <memory>
#include <vector>

class CallContextT;
class DragC;
class HitRecordT;
class PVdssObjC;
class PVpageC;
class PVpageOwnerC;
class PVviewC;
class TransactionC;

// One draw-list entry: the kid slot it draws and that kid's redraw marks.
class GOdrawC {
public:
    enum FlagE : int32_t {
        MarkedE = 2,
        EraseFirstE = 4,
        EraseOnlyE = 8,
        EraseAfterLoadE = 16,
        BoxGrewE = 32
    };

    explicit GOdrawC(PVslotC* slot = nullptr) : slot_(slot) {}
    virtual ~GOdrawC() = default;
    GOdrawC(const GOdrawC&) = default;
    GOdrawC& operator=(const GOdrawC&) = default;
    virtual GOdrawC& Assign(const GOdrawC& o) { return *this = o; }
    virtual bool Equals(const GOdrawC& o) const { return slot_ == o.slot_ && flags_ == o.flags_; }
    virtual bool NotEquals(const GOdrawC& o) const { return !Equals(o); }

    PVslotC* Slot() const { return slot_; }
    PVbaseC* Kid() const { return slot_ ? slot_->GetTarget() : nullptr; }
    bool IsLive() const { return slot_ && slot_->IsLive(); }
    int32_t Flags() const { return flags_; }
    int32_t MarkCount() const { return markCount_; }
    bool IsDrawMarked() const { return flags_ & MarkedE; }
    bool Holds(int32_t bits) const { return (flags_ & bits) == bits; }
    void MarkDraw(int32_t bits) {
        flags_ |= bits | MarkedE;
        ++markCount_;
    }
    // One clearing of the marks: the bits go, the count falls by one.
    void ClearMarks(int32_t bits) {
        flags_ &= ~bits;
        --markCount_;
    }
    void SetBoxGrew(bool grew) { flags_ = grew ? (flags_ | BoxGrewE) : (flags_ & ~BoxGrewE); }

private:
    PVslotC* slot_;
    int32_t flags_ = 0;
    int32_t markCount_ = 0;
};

class PVgocC : public PVcontainerC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVgocC>() ? this : PVcontainerC::AsKind(key);
    }
    using DrawListT = std::list<GOdrawC>;
    using DrawPosT = DrawListT::iterator;

    // GOCstate bits this container keeps itself.
    enum GocStateE : uint32_t {
        GocHasKidsE = 4,
        GocGetNewXactionE = 8,
        GocNotContextE = 16,
        GocXactionOwnerE = 32,
        GocHasSelectionE = 64,
        GocSelectOwnerE = 128,
        GocCanScrollLeftE = 1024,
        GocCanScrollRightE = 2048,
        GocPlotSelectedE = 4096,
        GocManySelectedE = 131072,
        GocGroupSelectedE = 262144,
        GocHitSelectOwnerE = 524288,
        GocDeactivatedSelectedE = 1048576,
        GocUndeletableSelectedE = 2097152,
        GocFlag1048576SelectedE = 4194304,
        GocDrawsOwnKidsE = 8388608,
        GocAllFlag2048E = 16777216,
        GocMarkerSelectedE = 33554432,
        GocMarkersSelectedE = 67108864,
        GocListPlotSelectedE = 134217728,
        GocLineMarkerSelectedE = 536870912,
        GocLogoHiddenE = 1073741824,
        GocLogoShownE = 2147483648u,
    };
    // Redraw mark flags callers pass (GOdrawC flags).
    enum MarkE : int32_t {
        MarkRedrawE = 0,
        MarkEraseFirstE = 4,
        MarkEraseOnlyE = 8,
        MarkEraseAfterLoadE = 16
    };
    // Object flags read by the kid commands and the selection.
    static constexpr int32_t kFlagRefusesDeleteE = 0x10000;
    static constexpr int32_t kFlag2048E = 0x800;
    static constexpr int32_t kFlag1048576E = 0x100000;
    static constexpr int32_t kGoTypeTrace = 14;
    static constexpr int32_t kKindSelected = 256;
    using SelectListT = std::vector<std::unique_ptr<HitRecordT>>;
    // Object flag of kids that copies of the container leave out.
    static constexpr int32_t kFlagNotCopiedE = 0x1000;
    // Snapshot modes (the operation of the call context of a snapshot read).
    enum SnapshotModeE : int32_t {
        ModeWindowCloseE = 7,
        ModeSaveE = 8,
        ModeSaveAsE = 9,
        ModeSaveCopyAsE = 10,
        ModeSaveAsTemplateE = 11,
        ModeWindowDestroyedE = 21,
        ModeFileCloseE = 210,
    };
    static constexpr int32_t kGoTypeMarker = 19;
    static constexpr int32_t kGoTypeNamedView = 37;

    static constexpr int32_t kHitInside = 100000001;
    // Object flag of kids that a move of their container leaves in place.
    static constexpr int32_t kFlagStaysOnMoveE = 0x200000;

    // The snapshot mode a snapshot argument carries in its call context; 0 without one.
    static int32_t SnapshotMode(const PVvalT& arg);

    PVgocC();
    // Copies the kids that can be copied, in the source's kid order.
    PVgocC(const PVgocC& o);
    ~PVgocC() override;

    XactionIDC AddKid(PVbaseC* object) override;
    // AddKid's kid-mask test and draw-list entry for a kid whose add nobody records (see
    // PVcontainerC::AdoptKid); only for a class that keeps this AddKid.
    PVslotC* AdoptKid(PVbaseC* object);
    // The kid mask takes the object's type (an object at all).
    bool KidAdmitted(const PVbaseC* object) const;
    using PVcontainerC::DeleteKid;
    using PVcontainerC::MoveKid;
    int RemoveKid(PVbaseC* object) override;
    int RemoveKidObject(PVbaseC* object) override;
    int DeleteAllKids() override;
    XactionIDC MoveKidByIter(IterIdC* handle, PVcontainerC* target);

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    // A new kid of a factory kind on top of the display order ("PGO" asks the owner, "Template" with a
    // path runs that file); other names are the base's relations. Body in PVgocFactoryC.cpp.
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVcontainerC::GetNew;
    using PVcontainerC::GetIterOn;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    // Graphic operations every displayed object has; shapes override them. The container's part acts on
    // its kids and answers 0 when it has no kid list.
    virtual int Draw(PVviewC* view, CallContextT* context);
    virtual int LoadData(PVviewC* view, CallContextT* context);
    virtual int Erase(PVviewC* view, const PVvalT& arg);
    virtual int Highlite(PVviewC* view, const PVvalT& arg);
    // Kids of a container being unhighlited are highlited again: XOR drawing removes the figure.
    virtual int Unhighlite(PVviewC* view, const PVvalT& arg) { return Highlite(view, arg); }
    virtual int Move(const PVpointT& offset, CallContextT* context);
    virtual int Drag(DragC* drag, CallContextT* context);
    virtual int Select(CallContextT** out, int32_t hitCode);
    virtual int Unselect(HitRecordT* record);
    virtual int Init() { return 0; }
    // Boxes of a displayed object (graphic objects answer their own; a plain container has none).
    virtual PVrectT GetBbox() { return PVrectT(); }
    virtual PVrectT GetOuterBbox() { return GetBbox(); }
    virtual PVrectT GetExtendedBbox() { return GetBbox(); }
    // Kept by graphic objects: deactivated (plots, equations) and data changed (plots).
    virtual bool IsDeactivatedGo() const { return false; }
    virtual bool HasDataChanged() const { return false; }

    // Hit tests over the kids: sequence numbers of kid slots, or the hit code of the best kid.
    virtual int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode);
    // Appends a hit record for every kid hit inside the rectangle, deepest first; 1 when the list holds one.
    virtual int HitTestRectAll(const PVrectT& rect, PVviewC* view, std::vector<HitRecordT>& out,
                               int32_t mode);
    virtual int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode);
    virtual int32_t HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode);
    // The area of the kid with that sequence number; -1e20 when there is none.
    virtual double GetHitArea(int32_t sequenceNumber);

    // Redraw marking: marks the entries the rectangle damages, transitively, and passes it up.
    virtual int MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags);
    virtual int MarkKidsForRedraw(PVgocC* skip, const PVrectT& rect, int32_t flags);
    // Phase 1 erases and loads the marked kids, phase 0 draws them, back to front.
    virtual int RedrawMarked(PVviewC* view, int32_t phase);
    virtual int ClearRedrawMarksInLayer(PVviewC* view);
    virtual int ClearRedrawMarks();
    void CollectMarkedRects(PVviewC* view, std::vector<PVrectT>& out, bool changedOnly);

    // Selection (the container must be a select owner).
    bool AddToSelection(const HitRecordT& hit, int32_t mode);
    int SelectAll(PVviewC* view);
    int UpdateSelectionState();
    uint32_t ResetStateFlags();
    bool HitSelectOnPoint(const PVpointT& point, PVviewC* view, int32_t operation);
    bool HitSelectOnArea(const PVrectT& rect, PVviewC* view, int32_t operation);
    const SelectListT* SelectList() const { return selectList_.get(); }

    // Handles of the relation "Selected" (kind 256) stand on select-list entries; others on kids.
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    virtual int PreHandleEvent(CallContextT* context);
    virtual int HandleEvent(CallContextT* context);
    // The first kid that answers "Inside" for the point gives its handle.
    virtual bool IsInside(const PVpointT& point, IterIdC& out, int32_t flags);
    virtual int UpdateExpression(const PVvalT& arg);
    virtual int Copy(PVgocC*& out, CallContextT* context);
    virtual int FlushRedraw(int32_t pageId, int32_t unused);
    virtual PVbaseC* GetApplicationOwner() const;
    virtual PVpageC* GetPage() const;
    virtual PVpageOwnerC* GetPageOwner() const;
    virtual PVdssObjC* GetDatasetObject() const;
    // The layer the object is drawn in; graphic objects keep their own.
    virtual int32_t LayerId() const { return 0; }
    PVbaseC* FindDocumentObject() const;

    uint32_t GocState() const { return gocState_; }
    void SetStateFlags(uint32_t bits) { gocState_ |= bits; }
    void ClearStateFlags(uint32_t bits) { gocState_ &= ~bits; }
    const DrawListT& DrawList() const { return drawList_; }
    // For containers that mark their own entries for redraw.
    DrawListT& MutableDrawList() { return drawList_; }
    TransactionC* Xaction() const { return xaction_.get(); }
    const PVrectT& AuxRect() const { return auxRect_; }
    void SetAuxRect(const PVrectT& r) { auxRect_ = r; }
    bool IsSelectOwner() const { return selectList_ != nullptr; }
    // Clears the selection, unhighliting and unselecting what is left of it; 0 when not a select owner.
    int SetGECdirty(const PVvalT& contexts = PVvalT::Null());

protected:
    PVgocC* OwnerGoc() const;

private:
    // Selection steps (PVgocSelection.cpp).
    void UnhighliteEntry(const HitRecordT& entry);
    void HighliteEntry(const HitRecordT& entry);
    void DropEntry(size_t index, bool unselect);
    int RemoveFromSelectList(PVbaseC* object);
    int CleanupSelectList();
    int UnselectTuneTrace(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    // -1 when the name or value is not one of the selection's: it goes to the base then.
    int SetSelectionProperty(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int GetSelectionProperty(const StringC& name, PVvalT& out, const PVvalT& arg);
    // The entry a "Selected" handle stands on; null when it left the list.
    HitRecordT* SelectedEntry(const IterIdC& it) const;
    int GetIterSelected(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg);
    int SetIterSelected(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int GetContext(PVvalT& out, const PVvalT& arg);
    // Kid commands (PVgocKidCommands.cpp).
    int SetIterOnKid(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int KidDrawCommand(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int KidDelete(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int KidUndelete(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int KidDisplayMove(const StringC& name, IterIdC& it, const PVvalT& arg, PVvalT* aux);
    int SetKidPropertyRecorded(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                               PVvalT* aux);
    int ObjectDrawCommand(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    // Redraw (PVgocRedraw.cpp).
    void MarkEntryForRedraw(GOdrawC& entry, std::vector<PVrectT>& queue, const PVrectT& rect, int32_t flags);

    using KidOpT = int (*)(PVgocC* kid, PVviewC* view, CallContextT* context);
    // The kids in display order: those in the view's layer get the operation, the others pass it on to
    // their own kids.
    int ForDrawnKids(PVviewC* view, CallContextT* context, KidOpT op, KidOpT container);
    // The live graphic-object kids in order of addition.
    std::vector<PVgocC*> LiveKids() const;
    DrawPosT FindEntry(const PVbaseC* kid);
    // Empties the draw list and releases the kids it drew; dormant slots stay for their container.
    void ReleaseDrawnKids();
    // Draw-list handles on the entry (on any entry when none is named) are reset before it goes.
    void ResetDrawHandles(const DrawPosT* only);
    void EraseEntry(DrawPosT pos);
    void PlaceDrawHandle(IterIdC& it, DrawPosT pos, const StringC& relation);
    StringC DisplayOrderText() const;
    int SetDisplayOrder(const PVvalT& value);
    int GetBbox(PVvalT& out, const PVvalT& arg);
    int GetKidSnapshot(PVvalT& out, const PVvalT& arg);
    int SetXactionOwner(int32_t on);
    int SetSelectOwner(int32_t on);

    DrawListT drawList_;
    std::unique_ptr<TransactionC> xaction_;
    std::unique_ptr<SelectListT> selectList_;
    PVrectT auxRect_;
    uint32_t gocState_ = 0;
};
