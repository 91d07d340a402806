/*
 * Gives each new snapshot its own list and a random id, which copies of the holder then share.
 */
#include "system/PVctxListT.h"

#include "model/PVbaseC.h"
#include "model/PVvalT.h"

PVctxListT::PVctxListT() : list_(std::make_shared<PVcontextT>()), id_(PVbaseC::NewRandomUid()) {}

PVctxListT::PVctxListT(const PVcontextT& context)
    : list_(std::make_shared<PVcontextT>(context)), id_(PVbaseC::NewRandomUid()) {}

void PVctxListT::Clear() {
    // Entries() is null from here on, unlike for a new empty list.
    list_.reset();
    id_ = 0;
}

void PVctxListT::RegisterValueType() {
    // Copying a value copies only the holder, so the entries themselves are not duplicated.
    PVvalT::RegisterOwnedType(PVctxListE, {[](const void* p) -> void* {
                                               return new PVctxListT(*static_cast<const PVctxListT*>(p));
                                           },
                                           [](void* p) { delete static_cast<PVctxListT*>(p); }});
}
