// A kid slot: the proxy through which a container holds one kid. Handles designate slots, so a kid can be
// hidden by undo, adapted or moved without invalidating the handles that scripts and undo records keep.
#pragma once

#include "model/PVbaseC.h"

#include <memory>
#include <vector>

class PVslotC : public PVbaseC {
public:
    enum SlotStateE : int32_t { SlotDormantE = 1, SlotAdaptedE = 2 };
    // Adapters stacked in front of the kid, newest first. A moved kid's new slot shares the list with
    // the dormant old one, so the adapters are deleted once, with the last slot that holds them.
    using AdapterListT = std::vector<std::unique_ptr<PVbaseC>>;

    PVslotC(PVbaseC* held, int32_t sequenceNumber);
    ~PVslotC() override;

    PVslotC* AsSlot() override { return this; }
    // The kid as the slot presents it: its first adapter when adapted, else the held object. Inline with
    // IsLive: every walk over a container's kids asks both of each slot.
    PVbaseC* GetTarget() const {
        if (slotState_ & SlotAdaptedE)
            if (PVbaseC* adapter = FirstAdapter()) return adapter;
        return held_;
    }
    PVbaseC* Held() const { return held_; }
    PVbaseC* FirstAdapter() const {
        return adapters_ && !adapters_->empty() ? adapters_->front().get() : nullptr;
    }
    int32_t SlotState() const { return slotState_; }
    void SetSlotState(int32_t state) { slotState_ = state; }
    bool IsDormant() const { return slotState_ & SlotDormantE; }
    void SetDormant(bool on) { slotState_ = on ? (slotState_ | SlotDormantE) : (slotState_ & ~SlotDormantE); }
    // Walks and counts see the kid: it exists, is not deleted and its slot is not dormant.
    bool IsLive() const {
        PVbaseC* target = GetTarget();
        return target && !target->IsDeleted() && !IsDormant();
    }
    int32_t SequenceNumber() const { return sequenceNumber_; }
    int32_t KidUid() const { return kidUid_; }

    // Takes over the adapter; it adapts the current target and takes the held object's GO type id.
    int AddAdapter(PVbaseC* adapter);
    void ShareAdapters(const PVslotC& from) { adapters_ = from.adapters_; }

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVbaseC::GetIterOn;
    using PVbaseC::GetNew;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

private:
    PVbaseC* held_;
    std::shared_ptr<AdapterListT> adapters_;
    int32_t slotState_ = 0;
    int32_t sequenceNumber_;
    int32_t kidUid_;
};
