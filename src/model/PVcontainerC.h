// Containers: objects that hold kids, each in a kid slot, and whose kid operations give undo records.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVslotC.h"
#include "model/XactionIDC.h"

#include <list>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

// A kid slot held inline in its node of a container's kid list, so that adding a kid allocates the node
// alone. An entry reads as a pointer to its slot (slot->IsLive(), pos->get()), as the kid walks expect.
class PVkidEntryT {
public:
    PVkidEntryT(PVbaseC* held, int32_t sequenceNumber) : slot_(held, sequenceNumber) {}
    PVkidEntryT(const PVkidEntryT&) = delete;
    PVkidEntryT& operator=(const PVkidEntryT&) = delete;
    PVslotC* get() const { return &slot_; }
    PVslotC* operator->() const { return &slot_; }
    PVslotC& operator*() const { return slot_; }

private:
    mutable PVslotC slot_;
};

class PVcontainerC : public PVbaseC {
public:
    using KidListT = std::list<PVkidEntryT>;
    using KidPosT = KidListT::iterator;
    // "State" bit 2: the kid list exists and holds a live kid.
    static constexpr int32_t kStateHasKidsE = 2;

    PVcontainerC();
    PVcontainerC(const PVcontainerC& o);
    ~PVcontainerC() override;

    virtual XactionIDC AddKid(PVbaseC* object);
    // Adds a kid whose add nobody records or keeps a handle on (the parts an object makes of itself: a
    // marker's readout lines and indicator, a view owner's views): the slot AddKid makes, without the
    // record, its handle and its name, which such callers dropped at once. The new slot, or null.
    PVslotC* AdoptKid(PVbaseC* object);
    // While one lives, a kid added to the container gets a record that names it without its undo and
    // redo lines (a snapshot of the kid each): for callers that keep no record, such as a document's
    // marker being opened and the readout lines a marker makes for itself.
    class UnrecordedAddsT {
    public:
        explicit UnrecordedAddsT(PVcontainerC& c) : c_(c), was_(c.unrecordedAdds_) {
            c_.unrecordedAdds_ = true;
        }
        ~UnrecordedAddsT() { c_.unrecordedAdds_ = was_; }
        UnrecordedAddsT(const UnrecordedAddsT&) = delete;
        UnrecordedAddsT& operator=(const UnrecordedAddsT&) = delete;

    private:
        PVcontainerC& c_;
        bool was_;
    };
    XactionIDC MoveKid(PVslotC* slot, PVcontainerC* destination) {
        return MoveKid(slot ? slot->Held() : nullptr, destination);
    }
    virtual XactionIDC MoveKid(PVbaseC* object, PVcontainerC* destination);
    XactionIDC EmptyKidXaction(PVslotC*) { return XactionIDC(); }
    virtual XactionIDC EmptyKidXaction(PVbaseC*) { return XactionIDC(); }
    XactionIDC DeleteKid(PVslotC* slot) { return DeleteKid(slot ? slot->Held() : nullptr); }
    virtual XactionIDC DeleteKid(PVbaseC* object);
    virtual int CountKids() const;
    virtual void SetKidMask(uint32_t low, uint32_t high);
    virtual void SetKidMaskWord(int32_t n);
    virtual void GetKidMask(uint32_t& low, uint32_t& high) const;
    // The mask of one GO type: 0 none, -1 all, 0..63 one bit; other types are an error and give all.
    static void KidMaskForType(int32_t goType, uint32_t& low, uint32_t& high);
    virtual int RemoveKid(PVbaseC* object);
    virtual int RemoveKidObject(PVbaseC* object);
    virtual int DeleteAllKids();
    PVbaseC* FindKidByName(const StringC& name) const;
    PVbaseC* FindKidByUid(int32_t uid) override;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVbaseC::GetIterOn;
    using PVbaseC::GetNew;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    int32_t State() const { return state_; }
    bool HasKidList() const { return kids_.has_value(); }
    // The slots in order of addition, dormant and deleted ones included.
    const KidListT* Kids() const { return kids_ ? &*kids_ : nullptr; }
    // The kids as walks see them (live slots' targets), in kid order.
    std::vector<PVbaseC*> LiveKidTargets() const;

protected:
    // The slot at which the object is held: as held object or first adapter; live slots only when asked.
    KidPosT FindSlotOf(const PVbaseC* object, bool liveOnly);
    // Places a kid handle on the slot at that position.
    void PlaceKidHandle(IterIdC& it, KidPosT pos, const StringC& relation);
    // Drops the slot's reference to its held object (deleting the object at the last one), then the slot.
    void ReleaseSlot(KidPosT pos);
    // Releases, in kid order, every slot of the set; the kid list goes when it is left empty.
    void ReleaseSlots(const std::unordered_set<const PVslotC*>& which);
    void RecomputeState();
    int KidSnapshot(PVvalT& out, const PVvalT& arg);
    static StringC SlotSnapshotThrough(IterIdC& handle);

private:
    // Held in place: most objects with kids are made with them, and a list apart cost each an allocation.
    std::optional<KidListT> kids_;
    int32_t state_ = 0;
    uint32_t kidMask_[2] = {0, 0};
    int32_t kidCounter_ = 0;
    bool unrecordedAdds_ = false;
};
