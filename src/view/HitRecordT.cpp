/*
 * Owns the pieces of a hit result and clones them on assignment, so the copy constructor, which
 * assigns to a fresh record, shares none of them. The select owner is the exception: its pointer
 * is copied and the object is not owned here.
 */
#include "view/HitRecordT.h"

HitRecordT::HitRecordT() = default;

HitRecordT::HitRecordT(const HitRecordT& o) {
    *this = o;
}

HitRecordT& HitRecordT::operator=(const HitRecordT& o) {
    if (this == &o) return *this;
    SetObject(o.object_.get());
    key1 = o.key1;
    key2 = o.key2;
    flags = o.flags;
    mode = o.mode;
    selectOwner_ = o.selectOwner_;
    SetCallContext(o.context_.get());
    SetContextList(o.contexts_.get());
    return *this;
}

HitRecordT::~HitRecordT() = default;

bool HitRecordT::IsEmpty() const {
    return !object_ || object_->IsNull();
}

bool HitRecordT::operator==(const HitRecordT& o) const {
    if (key1 != o.key1 || key2 != o.key2) return false;
    // Two empty records with equal keys are equal. Past this line both handles exist, which the
    // dereference below needs.
    if (IsEmpty() || o.IsEmpty()) return IsEmpty() && o.IsEmpty();
    return object_->SameObject(*o.object_);
}

void HitRecordT::SetCallContext(const CallContextT* context) {
    context_ = context ? std::make_unique<CallContextT>(*context) : nullptr;
}

void HitRecordT::SetContextList(const HitContextListT* list) {
    contexts_ = list ? list->Clone() : nullptr;
}

void HitRecordT::SetObject(const HitHandleT* handle) {
    object_ = handle ? handle->Clone() : nullptr;
}

void HitRecordT::SetSelectOwner(PVgocC* owner) {
    selectOwner_ = owner;
    // Only the owner bit changes; the other flag bits stay as the caller set them.
    flags = owner ? (flags | SelectOwnerSetE) : (flags & ~SelectOwnerSetE);
}
