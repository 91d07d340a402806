/*
 * Copies, compares and fills hit records. Copy construction goes through assignment, which uses
 * the setters to clone the context and filter the list.
 */
#include "model/HitRecordT.h"

HitRecordT::HitRecordT() = default;

HitRecordT::HitRecordT(const HitRecordT& o) {
    *this = o;
}

HitRecordT& HitRecordT::operator=(const HitRecordT& o) {
    if (this == &o) return *this;
    object_.Assign(o.object_);
    key1 = o.key1;
    key2 = o.key2;
    flags = o.flags;
    mode = o.mode;
    selectOwner_ = o.selectOwner_;
    SetCallContext(o.context_.get());
    SetContextList(o.contexts_);
    return *this;
}

HitRecordT::~HitRecordT() = default;

// Flags, mode, contexts and select owner play no part in equality.
bool HitRecordT::operator==(const HitRecordT& o) const {
    if (key1 != o.key1 || key2 != o.key2) return false;
    return object_.Equals(o.object_);
}

// Stores a clone, so the caller keeps ownership of its context; null drops the stored one.
void HitRecordT::SetCallContext(const CallContextT* context) {
    context_ = context ? std::make_unique<CallContextT>(*context) : nullptr;
}

void HitRecordT::SetContextList(const PVvalT& list) {
    if (list.Type() == PVctxListE)
        contexts_ = list;
    else
        contexts_.SetNull();
}

// The flag bit follows the pointer; other bits stay.
void HitRecordT::SetSelectOwner(PVgocC* owner) {
    selectOwner_ = owner;
    flags = owner ? (flags | SelectOwnerSetE) : (flags & ~SelectOwnerSetE);
}
