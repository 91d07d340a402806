// Containers and their kids: adding, moving, deleting and removing kids, kid walks and kid masks.
#include "model/PVcontainerC.h"

#include "model/PVnameTableT.h"
#include "model/PVpropsC.h"

#include <bit>
#include <cstdio>
#include <string>

namespace {

// The None entry of each enum is what the table lookup gives for a name it doesn't hold; the
// switches then pass the name on, to the base class or to the slot.
enum class CntGetE { None, KidSnapshot, KidMask, State };
enum class CntSetE { None, StateSet, StateClear, KidMask };
enum class CntSetIterE { None, Delete, Invalid };

const PVnameTableT<CntGetE> kGetNames = {
    {"KidSnapshot", CntGetE::KidSnapshot},
    {"KidMask", CntGetE::KidMask},
    {"State", CntGetE::State},
};

const PVnameTableT<CntSetE> kSetNames = {
    {"CNTstateSet", CntSetE::StateSet},
    {"CNTstateClear", CntSetE::StateClear},
    {"KidMask", CntSetE::KidMask},
};

const PVnameTableT<CntSetIterE> kSetIterNames = {
    {"Delete", CntSetIterE::Delete},
    {"Invalid", CntSetIterE::Invalid},
};

// A kid handle's position is the list iterator itself, carried in the handle's pointer: placing and
// copying handles allocates nothing.
static_assert(sizeof(PVcontainerC::KidPosT) == sizeof(void*));

void* positionOf(PVcontainerC::KidPosT pos) {
    return std::bit_cast<void*>(pos);
}

PVcontainerC::KidPosT kidPosAt(void* position) {
    return std::bit_cast<PVcontainerC::KidPosT>(position);
}

// The format must hold exactly one conversion, for an int. Text beyond 95 characters is cut off by
// snprintf.
StringC withInt(const char* format, int32_t v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

} // namespace

// The property map is made on the first property, as for any object: an empty map answers every
// read, write and walk as no map does, and most containers (the texts and boxes of every marker among
// them) never hold a property, so an eager one cost each an allocation, a uid and their memory.
PVcontainerC::PVcontainerC() = default;

// Beyond the base part only the kid mask is copied. The copy starts with no kid list, a clear
// state and a kid counter of 0, so no slot is shared between two containers.
PVcontainerC::PVcontainerC(const PVcontainerC& o) : PVbaseC(o) {
    kidMask_[0] = o.kidMask_[0];
    kidMask_[1] = o.kidMask_[1];
}

PVcontainerC::~PVcontainerC() {
    if (kids_) {
        // The front is read afresh on each pass, so no list position is held across the deletion
        // of a kid.
        while (!kids_->empty())
            ReleaseSlot(kids_->begin());
        kids_.reset();
    }
    state_ &= ~kStateHasKidsE;
    IterIdC::InvalidateObject(this);
}

// Undoes what AdoptKid did for one slot: owner link, reference and list entry. The position must
// belong to this container's list. Neither an emptied list nor the has-kids bit is dealt with
// here; the callers do that.
void PVcontainerC::ReleaseSlot(KidPosT pos) {
    // The slot leaves the list before its kid can go, and is freed after it, with the node.
    KidListT gone;
    // Splicing moves the node without copying it, so pos stays valid and still leads to the slot
    // on the next line.
    gone.splice(gone.end(), *kids_, pos);
    PVslotC* slot = pos->get();
    PVbaseC* held = slot->Held();
    // After a move the kid's owner link names its newer slot, and releasing the older one must
    // leave that link alone.
    if (held && held->OwnerLink() == slot) held->SetOwner(nullptr);
    if (held && held->DropReference() < 1) delete held;
}

void PVcontainerC::ReleaseSlots(const std::unordered_set<const PVslotC*>& which) {
    if (!kids_ || which.empty()) return;
    for (auto pos = kids_->begin(); pos != kids_->end();) {
        // The walk steps on before the release, because the node at the old position is freed by
        // it.
        auto at = pos++;
        if (which.count(at->get())) ReleaseSlot(at);
    }
    if (kids_->empty()) {
        kids_.reset();
        state_ &= ~kStateHasKidsE;
    }
}

// Get of "State" and a "Delete" through SetIter run this; State() returns the stored bits as they
// stand.
void PVcontainerC::RecomputeState() {
    // A kid counts when neither its slot ("Delete" through a handle) nor the kid itself is deleted.
    bool any = false;
    if (kids_)
        for (const auto& slot : *kids_)
            any = any || (slot->IsLive() && !slot->IsDeleted());
    if (any)
        state_ |= kStateHasKidsE;
    else
        state_ &= ~kStateHasKidsE;
}

// Searches in order of addition and returns the first match, or end(). The caller must have
// checked that the kid list exists, since it is dereferenced here untested.
PVcontainerC::KidPosT PVcontainerC::FindSlotOf(const PVbaseC* object, bool liveOnly) {
    for (auto it = kids_->begin(); it != kids_->end(); ++it) {
        const PVslotC* slot = it->get();
        if (liveOnly && !slot->IsLive()) continue;
        if (slot->Held() == object || slot->FirstAdapter() == object) return it;
    }
    return kids_->end();
}

// The stored position lets GetNext carry on from this slot without a search. It holds only as long
// as the slot's node stays in the list.
void PVcontainerC::PlaceKidHandle(IterIdC& it, KidPosT pos, const StringC& relation) {
    it.Place(this, pos->get(), IterIdC::KindNoneE, relation, positionOf(pos));
}

// Goes through the handle's issuer, whose GetIter asks the designated slot. The text is taken at
// the moment of the call, so callers set the slot dormant or live first.
StringC PVcontainerC::SlotSnapshotThrough(IterIdC& handle) {
    PVvalT line;
    if (PVbaseC* issuer = handle.Issuer())
        issuer->GetIter("SlotSnapshot", line, handle, PVvalT::InitString("goId"));
    return line.AsString();
}

PVslotC* PVcontainerC::AdoptKid(PVbaseC* object) {
    if (!object) return nullptr;
    if (!kids_) kids_.emplace();
    state_ |= kStateHasKidsE;
    // The counter is raised before use, so the first kid gets sequence number 1. It isn't lowered
    // on removal: after adding three kids and removing one, the next gets 4.
    PVslotC* added = kids_->emplace_back(object, ++kidCounter_).get();
    added->SetOwner(this);
    // The link is overwritten even if the object still sits in another slot, so the newest slot is
    // its owner. The reference taken next is the one ReleaseSlot gives back.
    object->SetOwner(added);
    object->AddReference();
    return added;
}

// A null object gives an empty record. While an UnrecordedAddsT lives, the record has its handle
// and name but no scripts, which saves both snapshots.
XactionIDC PVcontainerC::AddKid(PVbaseC* object) {
    XactionIDC record;
    PVslotC* added = AdoptKid(object);
    if (!added) return record;

    // The new slot is the last one, so the handle is placed on it directly instead of by a walk.
    PlaceKidHandle(record.Object(), std::prev(kids_->end()), "Kid");
    record.SetName(StringC("Container Add: ") + object->TypeName());
    if (unrecordedAdds_) return record;
    // The undo text is taken with the slot dormant and the redo text with it live again, so each
    // snapshot is made in the state that its script leads to. The slot must end up live.
    added->SetDormant(true);
    record.SetUndoScript(StringC("set(goId, \"Delete\", 0);\n") + SlotSnapshotThrough(record.Object()));
    added->SetDormant(false);
    record.SetRedoScript(SlotSnapshotThrough(record.Object()) + "set(goId, \"Undelete\", 0);\n");
    return record;
}

// The old slot isn't removed: it turns dormant and keeps its reference, while the destination adds
// a slot and a reference of its own. A null destination, or an object that isn't a live kid here,
// gives an empty record and changes nothing.
XactionIDC PVcontainerC::MoveKid(PVbaseC* object, PVcontainerC* destination) {
    XactionIDC record;
    IterIdC h;
    if (!destination || !GetIterOn(h, StringC("Kid"), object)) return record;
    record.Object().Assign(h);
    PVslotC* old = h.Designated()->AsSlot();
    // This snapshot must come before the slot turns dormant, and the redo snapshot after it.
    record.SetUndoScript(SlotSnapshotThrough(h) + "set(goId, \"Undelete\", 0);\n");
    old->SetDormant(true);
    record.SetRedoScript(StringC("set(goId, \"Delete\", 0);\n") + SlotSnapshotThrough(h));
    record.SetName(StringC("Container Move: ") + object->TypeName());
    XactionIDC added = destination->AddKid(object);
    // Adapters belong to the slot and not to the object, so the new slot has to be given them
    // separately.
    if (old->SlotState() & PVslotC::SlotAdaptedE) {
        if (PVbaseC* newSlot = added.Object().Designated())
            if (PVslotC* slot = newSlot->AsSlot()) slot->ShareAdapters(*old);
    }
    // The add becomes a sub-record of the move. Its handle was needed above to find the new slot,
    // so it is moved away only now.
    record.Records().push_back(std::move(added));
    return record;
}

// Marks the object as deleted but leaves its slot, owner link and reference in place, so that the
// undo script has something to bring back.
XactionIDC PVcontainerC::DeleteKid(PVbaseC* object) {
    XactionIDC record;
    IterIdC h;
    if (!GetIterOn(h, StringC("Kid"), object)) return record;
    record.Object().Assign(h);
    record.SetName(StringC("Container Delete: ") + object->TypeName());
    // The flags are written into the undo script before the deleted bit is set and into the redo
    // script after it. Swapping these steps would make the undo restore the deleted status.
    record.SetUndoScript(withInt("// Undo...\n\tset(goId, \"Status\", %d);\n", object->Flags()) +
                         "set(goId, \"Undelete\", 0);\n");
    object->SetFlagBits(FlagDeletedE, true);
    record.SetRedoScript(withInt("// Redo...\n\tset(goId, \"Status\", %d);\n", object->Flags()) +
                         "set(goId, \"Delete\", 0);\n");
    return record;
}

std::vector<PVbaseC*> PVcontainerC::LiveKidTargets() const {
    std::vector<PVbaseC*> out;
    if (!kids_) return out;
    out.reserve(kids_->size());
    for (const auto& slot : *kids_)
        if (slot->IsLive()) out.push_back(slot->GetTarget());
    return out;
}

// Tests IsLive alone, where RecomputeState also asks IsDeleted. Three slots of which one isn't
// live give 2.
int PVcontainerC::CountKids() const {
    if (!kids_) return 0;
    int n = 0;
    for (const auto& slot : *kids_)
        n += slot->IsLive() ? 1 : 0;
    return n;
}

void PVcontainerC::SetKidMask(uint32_t low, uint32_t high) {
    kidMask_[0] = low;
    kidMask_[1] = high;
}

// A single word can't reach types 32 and up, except that -1 sets all 64 bits. For example, 6 gives
// low 6 and high 0, and -2 gives low 0xfffffffe and high 0.
void PVcontainerC::SetKidMaskWord(int32_t n) {
    SetKidMask(uint32_t(n), n == -1 ? 0xffffffffu : 0u);
}

void PVcontainerC::GetKidMask(uint32_t& low, uint32_t& high) const {
    low = kidMask_[0];
    high = kidMask_[1];
}

// The bit number is the type number, split over two words: type 5 gives low 0x20, type 33 gives
// high 2. Type 0 gives an empty mask, not bit 0. Both -1 and out-of-range types such as 64 give
// all bits, but only the latter print the error.
void PVcontainerC::KidMaskForType(int32_t goType, uint32_t& low, uint32_t& high) {
    low = high = 0;
    if (goType == 0) return;
    if (goType >= 1 && goType < 32) {
        low = 1u << goType;
    } else if (goType >= 32 && goType < 64) {
        high = 1u << (goType - 32);
    } else {
        if (goType != -1) std::fputs("ERROR: TRYING TO SET KID MASK INCORRECTLY!!!!\n", stderr);
        low = high = 0xffffffffu;
    }
}

// Takes out the first live slot of the object without dropping its reference or deleting it,
// unlike RemoveKidObject. Returns 0 when there is no such slot.
int PVcontainerC::RemoveKid(PVbaseC* object) {
    if (!kids_ || !object) return 0;
    KidPosT pos = FindSlotOf(object, true);
    if (pos == kids_->end()) return 0;
    // The local list keeps the slot alive until the return, so its held object can still be
    // compared below.
    KidListT gone;
    gone.splice(gone.end(), *kids_, pos);
    PVslotC* slot = pos->get();
    // The caller settles the object's reference count; its owner link must not name the freed slot.
    if (object->OwnerLink() == slot) object->SetOwner(nullptr);
    // The object may have been found as the slot's first adapter. The held object is then a
    // different one, and its link to the slot must be cleared too.
    if (slot->Held() && slot->Held() != object && slot->Held()->OwnerLink() == slot)
        slot->Held()->SetOwner(nullptr);
    return 1;
}

// Searches dormant slots as well and drops the reference, which may delete the object. Only the
// first matching slot goes. The result 1 says that there was a list to search, not that the object
// was in it.
int PVcontainerC::RemoveKidObject(PVbaseC* object) {
    if (!object || !kids_) return 0;
    KidPosT pos = FindSlotOf(object, false);
    if (pos != kids_->end()) ReleaseSlot(pos);
    if (kids_->empty()) {
        kids_.reset();
        state_ &= ~kStateHasKidsE;
    }
    return 1;
}

int PVcontainerC::DeleteAllKids() {
    if (!kids_) return 0;
    while (!kids_->empty())
        ReleaseSlot(kids_->begin());
    kids_.reset();
    state_ &= ~kStateHasKidsE;
    return 1;
}

// The first live kid in order of addition wins when names are equal.
PVbaseC* PVcontainerC::FindKidByName(const StringC& name) const {
    if (!kids_) return nullptr;
    for (const auto& slot : *kids_)
        if (slot->IsLive() && slot->GetTarget()->Name() == name) return slot->GetTarget();
    return nullptr;
}

PVbaseC* PVcontainerC::FindKidByUid(int32_t uid) {
    if (!kids_) return nullptr;
    for (const auto& slot : *kids_)
        if (slot->IsLive() && slot->GetTarget()->Uid() == uid) return slot->GetTarget();
    return nullptr;
}

int PVcontainerC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == "Kid") {
        if (kids_)
            for (auto pos = kids_->begin(); pos != kids_->end(); ++pos)
                if ((*pos)->IsLive()) {
                    PlaceKidHandle(it, pos, relation);
                    return 1;
                }
        // With no live kid the handle is reset, so it doesn't keep a place from an earlier walk.
        it.Reset();
        return 0;
    }
    // Nothing fills associations; the relation is offered empty.
    if (relation == "Association" || relation == "Asc") return 0;
    return PVbaseC::GetFirst(relation, it);
}

int PVcontainerC::GetNext(IterIdC& it) {
    // Only a kid handle that this container placed carries a list position; all others are left to
    // the base walk.
    if (it.Kind() != IterIdC::KindNoneE || it.Issuer() != this || !it.Position() || !kids_)
        return PVbaseC::GetNext(it);
    KidPosT pos = kidPosAt(it.Position());
    // The walk goes on from the current slot without testing it, so that slot may have turned
    // dormant since the last step, but it must still be in the list.
    for (++pos; pos != kids_->end(); ++pos) {
        if ((*pos)->IsLive()) {
            // Only the slot and position change; issuer and relation stay as PlaceKidHandle set
            // them.
            it.SetDesignated(pos->get());
            it.SetPosition(positionOf(pos));
            return 1;
        }
    }
    it.Reset();
    return 0;
}

int PVcontainerC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind == "Association" || kind == "Asc") return 0;
    return PVbaseC::GetNew(kind, it, args, aux);
}

int PVcontainerC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    if (relation == "Kid") {
        // The default position is a mere placeholder, and the next condition repeats the test so
        // that it is never compared with end().
        KidPosT pos = kids_ && object ? FindSlotOf(object, true) : KidPosT();
        if (kids_ && object && pos != kids_->end()) {
            PlaceKidHandle(out, pos, relation);
            return 1;
        }
        out.Reset();
        return 0;
    }
    // The walk uses a handle of its own, and out is written once: with the match, or reset when
    // there is none.
    IterIdC h;
    for (int ok = GetFirst(relation, h); ok && h.IsValid(); ok = GetNext(h)) {
        PVbaseC* d = h.Designated();
        PVslotC* slot = d ? d->AsSlot() : nullptr;
        if (d == object || (slot && (slot->Held() == object || slot->FirstAdapter() == object))) {
            out.Assign(h);
            return 1;
        }
    }
    out.Reset();
    return 0;
}

// Finds the slot by walking, so for "Kid" a slot that isn't live isn't found, even though it is in
// the list.
int PVcontainerC::GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) {
    IterIdC h;
    for (int ok = GetFirst(relation, h); ok && h.IsValid(); ok = GetNext(h)) {
        if (h.Designated() == slot) {
            out.Assign(h);
            return 1;
        }
    }
    out.Reset();
    return 0;
}

int PVcontainerC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    PVbaseC* slot = it.Designated();
    if (!slot) return 0;
    // The slot reads its argument from a separate object, which matters when out and arg are the
    // same one.
    PVvalT copy(arg);
    return slot->Get(name, out, copy);
}

int PVcontainerC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                          PVvalT* aux) {
    PVbaseC* designated = it.Designated();
    if (!designated) return 0;
    PVslotC* slot = designated->AsSlot();
    switch (kSetIterNames.Find(name, CntSetIterE::None)) {
    case CntSetIterE::Delete:
        // The flag is set whatever the value is, 0 included. The slot then gets the name too, and
        // the has-kids bit is worked out last, from the new state.
        designated->SetFlagBits(FlagDeletedE, true);
        designated->Set(name, value, arg, aux);
        RecomputeState();
        return 1;
    case CntSetIterE::Invalid:
        // A value other than 0 makes the slot dormant and 0 wakes it.
        if (slot) slot->SetDormant(value.AsInt() != 0);
        return 1;
    case CntSetIterE::None:
        break;
    }
    return designated->Set(name, value, arg, aux);
}

int PVcontainerC::KidSnapshot(PVvalT& out, const PVvalT& arg) {
    // Kid blocks are appended to the text that out already holds, so a caller can build up a
    // longer snapshot. A kid whose GetIter returns 0 adds nothing.
    StringC text = out.AsString();
    if (kids_) {
        for (auto pos = kids_->begin(); pos != kids_->end(); ++pos) {
            if (!(*pos)->IsLive()) continue;
            IterIdC h;
            PlaceKidHandle(h, pos, "Kid");
            PVvalT block;
            if (GetIter("Snapshot", block, h, arg)) text += block.AsString();
        }
    }
    out.SetString(text);
    return 1;
}

int PVcontainerC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, CntGetE::None)) {
    case CntGetE::KidSnapshot:
        return KidSnapshot(out, arg);
    case CntGetE::KidMask:
        // Two words, the low one first, which is the layout that Set reads for "KidMask".
        out = PVvalT::InitVoidPtr(kidMask_);
        return 1;
    case CntGetE::State:
        // DeleteKid flags a kid without touching the has-kids bit, so the bit is worked out before
        // it is reported.
        RecomputeState();
        out.SetInt(state_);
        return 1;
    case CntGetE::None:
        break;
    }
    return PVbaseC::Get(name, out, arg);
}

int PVcontainerC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, CntSetE::None)) {
    case CntSetE::StateSet:
        // Bits are added to those already set: state 2 with value 5 gives 7. The has-kids bit set
        // this way lasts only until RecomputeState runs.
        state_ |= value.AsInt();
        return 1;
    case CntSetE::StateClear:
        // Clearing clears: bits of the value that are not set stay clear.
        state_ &= ~value.AsInt();
        return 1;
    case CntSetE::KidMask: {
        const auto* words = static_cast<const uint32_t*>(value.GetPointer());
        // Two words are read below, so an untyped value with a stated size under 8 bytes is
        // refused. Size -1 passes, and other value types aren't checked for size.
        bool sized =
            value.Type() != PVvoidE || value.Size() == -1 || value.Size() >= int32_t(sizeof kidMask_);
        if (!words || !sized) return 0;
        SetKidMask(words[0], words[1]);
        return 1;
    }
    case CntSetE::None:
        break;
    }
    return PVbaseC::Set(name, value, arg, aux);
}

// The position is itself the iterator, so nothing is allocated and DeleteIteratorPtr has nothing
// to free for kid handles.
void* PVcontainerC::NewIteratorPtr(const IterIdC& it) {
    if (it.Kind() == IterIdC::KindNoneE && it.Issuer() == this)
        return it.Position();
    return PVbaseC::NewIteratorPtr(it);
}

void PVcontainerC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Kind() == IterIdC::KindNoneE && it.Issuer() == this) return;
    PVbaseC::DeleteIteratorPtr(it);
}
