// List slot reference: setters put a value into the slot, getters read it.
#include "model/ZslListItemC.h"

// Reads and writes one slot through the wrapper instead of the list pointer, so a list created by
// the first write is seen by later reads. The wrapper must therefore outlive this reference.
// Setters that build a temporary value put it and then free it, since the list keeps its own copy.
void ZslListItemC::Put(const AvalT* value) {
    list_->EnsureSlots(index_ + 1);
    aval_put_list_item(list_->list(), int(index_), value);
}

void ZslListItemC::SetList(const ZslListC& list) {
    AvalT* copy = aval_dup_list(list.list());
    Put(copy);
    aval_free_value(copy);
}

void ZslListItemC::SetValue(const ZslValueC& value) {
    Put(value.value());
}

void ZslListItemC::SetString(const char* text) {
    AvalT* v = aval_copy_string(text);
    Put(v);
    aval_free_value(v);
}

void ZslListItemC::SetBool(bool flag) {
    // These are the interpreter's shared constants, so there is no temporary to free.
    Put(flag ? AvalTrue : AvalFalse);
}

void ZslListItemC::SetInteger(int64_t n) {
    AvalT* v = aval_copy_integer(n);
    Put(v);
    aval_free_value(v);
}

void ZslListItemC::SetZslValue(const AvalT* value) {
    Put(value);
}

ZslValueC ZslListItemC::Get() const {
    return list_->GetItem(index_);
}

ZslListC ZslListItemC::GetList() const {
    AvalT* item = nullptr;
    if (!aval_get_list_item(list_->list(), int(index_), &item)) return ZslListC();
    if (aval_type(item) != AvalList) {
        // The fetched item is an owned copy, so one of another type has to be freed before
        // leaving.
        aval_free_value(item);
        return ZslListC();
    }
    return ZslListC::Wrap(item, true);
}

std::string ZslListItemC::GetString() const {
    return Get().GetString();
}

int64_t ZslListItemC::GetInteger() const {
    return Get().GetInteger();
}
