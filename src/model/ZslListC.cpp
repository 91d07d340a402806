// List wrapper: creation, copies, item access and insertion.
#include "model/ZslListC.h"

#include "model/ZslListItemC.h"

// Holds one interpreter list, owned or borrowed, and creates it on demand: item access and
// appending make a list when there is none. The owned flag decides whether Free releases the list.
// Free leaves the wrapper null and owning, so a list stored afterwards is released unless the flag
// is changed. Reads hand out owned copies of the slots.
ZslListC::ZslListC(ZslListC&& o) noexcept : list_(o.list_), owned_(o.owned_) {
    o.list_ = nullptr;
}

ZslListC& ZslListC::operator=(ZslListC&& o) noexcept {
    if (this != &o) {
        Free();
        list_ = o.list_;
        owned_ = o.owned_;
        o.list_ = nullptr;
    }
    return *this;
}

ZslListC ZslListC::Create(int n) {
    return Wrap(aval_create_list(n), true);
}

ZslListC ZslListC::Wrap(AvalT* list, bool owned) {
    ZslListC w;
    w.list_ = list;
    w.owned_ = owned;
    return w;
}

void ZslListC::DupFrom(const ZslListC& other) {
    if (&other == this) return;
    // Free also sets the owned flag back to 1, so the duplicate gets released later even when the
    // previous list was only borrowed.
    Free();
    list_ = aval_dup_list(other.list_);
}

void ZslListC::Assign(const ZslListC& other) {
    DupFrom(other);
}

void ZslListC::EnsureSlots(uint32_t n) {
    if (!list_) {
        list_ = aval_create_list(int(n));
        owned_ = 1;
    }
}

ZslListItemC ZslListC::Item(uint32_t i) {
    // Slots count from 0, so asking for slot 2 without a list creates one of three slots.
    EnsureSlots(i + 1);
    return ZslListItemC(this, i);
}

ZslValueC ZslListC::GetItem(uint32_t i) const {
    if (!list_) return ZslValueC::FromBool(false);
    AvalT* item = nullptr;
    if (!aval_get_list_item(list_, int(i), &item)) return ZslValueC::MakeEmpty();
    // The item is a fresh copy already; a handle stays a (shared) handle.
    return ZslValueC::Wrap(item, true);
}

void ZslListC::Append(const ZslValueC& value) {
    if (!list_) {
        list_ = aval_create_list(1);
        owned_ = 1;
        aval_put_list_item(list_, 0, value.value());
        return;
    }
    aval_append_list_item(list_, value.value());
}

void ZslListC::Insert(ZslValueC& value) {
    AvalT* result = aval_insert_list_item(list_, value.value());
    if (!list_) owned_ = 1;
    list_ = result;
    value.Free();
}

AvalT* ZslListC::Release() {
    // The pointer stays readable through this wrapper; only its duty to release the list ends.
    owned_ = 0;
    return list_;
}

void ZslListC::Free() {
    if (owned_) aval_free_value(list_);
    list_ = nullptr;
    owned_ = 1;
}
