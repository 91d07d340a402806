// Kid slots: their own properties, and everything else passed on to the kid they present.
#include "model/PVslotC.h"

#include "model/PVnameTableT.h"

#include <string>

namespace {

enum class SlotGetE { None, Held, SlotSnapshot, SlotState };
enum class SlotSetE { None, SlotSequenceNumber, SlotState };

// Names missing from this table, and from the one for writes, come back as None and are forwarded
// to the target.
const PVnameTableT<SlotGetE> kGetNames = {
    {"KidSnapshot", SlotGetE::Held},    {"Snapshot", SlotGetE::Held},
    {"SelfSnapshot", SlotGetE::Held},   {"SlotSnapshot", SlotGetE::SlotSnapshot},
    {"SlotState", SlotGetE::SlotState},
};

const PVnameTableT<SlotSetE> kSetNames = {
    {"SlotSequenceNumber", SlotSetE::SlotSequenceNumber},
    {"SlotState", SlotSetE::SlotState},
};

} // namespace

// The kid's uid is copied here, so KidUid() later answers without touching the kid; a slot without
// a kid keeps 0.
PVslotC::PVslotC(PVbaseC* held, int32_t sequenceNumber)
    : held_(held), sequenceNumber_(sequenceNumber), kidUid_(held ? held->Uid() : 0) {
    SetFlags(FlagSlotE);
}

// When this slot is the last holder of the list, the adapters are deleted with it and need no
// change. Otherwise only those still owned by this slot are detached; an adapter that another slot
// already owns keeps that owner.
PVslotC::~PVslotC() {
    // Adapters that live on in another slot must not keep pointing at this one.
    if (adapters_ && adapters_.use_count() > 1)
        for (auto& adapter : *adapters_)
            if (adapter->OwnerLink() == this) adapter->SetOwner(nullptr);
}

int PVslotC::AddAdapter(PVbaseC* adapter) {
    if (!adapter) return 0;
    if (!adapters_) adapters_ = std::make_shared<AdapterListT>();
    // This must run before the insert below, while the front of the list is still the previous
    // adapter. With A added first and then B, A gets the held object as its third object and B
    // gets A.
    adapter->SetThirdObject(FirstAdapter() ? FirstAdapter() : held_);
    if (held_) adapter->SetGoTypeId(held_->GoTypeId());
    adapter->SetOwner(this);
    // The list may be shared with another slot, which then sees this adapter too, but the
    // SlotAdaptedE bit is set for this slot alone.
    adapters_->insert(adapters_->begin(), std::unique_ptr<PVbaseC>(adapter));
    slotState_ |= SlotAdaptedE;
    return 1;
}

int PVslotC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, SlotGetE::None)) {
    case SlotGetE::Held:
        // These names go straight to the held object, bypassing the adapters that GetTarget would
        // choose.
        return held_ ? held_->Get(name, out, arg) : 0;
    case SlotGetE::SlotSnapshot: {
        // Builds a script statement that restores the state word: for a variable x and state 3
        // (dormant and adapted) it gives set(x, "SlotState", 3); and a newline.
        StringC line = "set(";
        line += VariableName(arg);
        line += ", \"SlotState\", ";
        line += StringC(std::to_string(slotState_));
        line += ");\n";
        out.SetString(line);
        return 1;
    }
    case SlotGetE::SlotState:
        // An integer argument is a bit mask, and one shared bit is enough: with state 2, mask 1
        // answers 0 and mask 3 answers 1.
        if (arg.Type() == PVintE)
            out.SetInt((slotState_ & arg.AsInt()) ? 1 : 0);
        else
            out.SetInt(slotState_);
        return 1;
    case SlotGetE::None:
        break;
    }
    PVbaseC* target = GetTarget();
    return target ? target->Get(name, out, arg) : 0;
}

int PVslotC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SlotSetE::None)) {
    case SlotSetE::SlotSequenceNumber:
        // Accepted without storing anything, since the number is fixed at construction; answering
        // here also keeps the name from reaching the kid.
        return 1;
    case SlotSetE::SlotState:
        // Replaces the whole word. Writing 0 also clears SlotAdaptedE, after which GetTarget
        // presents the held object even if the list still has adapters.
        slotState_ = value.AsInt();
        // A woken slot takes its kid back (a move had given the kid to another slot).
        if (!IsDormant() && held_ && held_->OwnerLink() != this) held_->SetOwner(this);
        return 1;
    case SlotSetE::None:
        break;
    }
    PVbaseC* target = GetTarget();
    return target ? target->Set(name, value, arg, aux) : 0;
}

int PVslotC::GetFirst(const StringC& relation, IterIdC& it) {
    // Stopped here so that the question is not passed on to the target.
    if (relation == "Adapter") return 0;
    PVbaseC* target = GetTarget();
    return target ? target->GetFirst(relation, it) : 0;
}

int PVslotC::GetNext(IterIdC& it) {
    PVbaseC* target = GetTarget();
    return target ? target->GetNext(it) : 0;
}

int PVslotC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    PVbaseC* target = GetTarget();
    return target ? target->GetNew(kind, it, args, aux) : 0;
}

int PVslotC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    PVbaseC* target = GetTarget();
    return target ? target->GetIterOn(out, relation, object) : 0;
}

int PVslotC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    PVbaseC* target = GetTarget();
    return target ? target->GetIter(name, out, it, arg) : 0;
}

int PVslotC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* target = GetTarget();
    return target ? target->SetIter(name, value, it, arg, aux) : 0;
}
