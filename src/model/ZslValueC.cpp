// Value wrapper: classification, typed reads and owned copies.
#include "model/ZslValueC.h"

#include "model/IterIdC.h"
#include "model/pvsZslIdType.h"
#include "zsl/ValueOps.h"

#include <cmath>
#include <cstring>

// Wraps one interpreter value with its kind and an ownership flag. Nearly every way of filling a
// wrapper goes through Hold, which frees the old value, stores the new one and derives the kind
// from it, so kind and value stay in step. The typed getters switch on that kind and answer a
// neutral default for kinds they can't convert. Moving empties the source, so the value is
// released once.
ZslValueC::ZslValueC(ZslValueC&& o) noexcept : kind_(o.kind_), value_(o.value_), owned_(o.owned_) {
    o.value_ = nullptr;
    o.kind_ = OtherE;
}

ZslValueC& ZslValueC::operator=(ZslValueC&& o) noexcept {
    if (this != &o) {
        Free();
        kind_ = o.kind_;
        value_ = o.value_;
        owned_ = o.owned_;
        o.value_ = nullptr;
        o.kind_ = OtherE;
    }
    return *this;
}

ZslValueC::KindE ZslValueC::KindOf(const AvalT* value) {
    const AvalTypeT* t = aval_type(value);
    if (!t) return OtherE;
    if (t == AvalInteger) return IntegerE;
    if (t == AvalReal) return RealE;
    if (t == AvalString) return StringE;
    if (t == AvalBoolean) return BoolE;
    if (t == AvalList) return ListE;
    // The built-in types are matched by descriptor address; the handle type is recognised by its
    // name, after the cheaper tests.
    if (std::strcmp(t->name, "pvsZSLidType") == 0) return HandleE;
    return OtherE;
}

void ZslValueC::Hold(AvalT* value, bool owned) {
    // This must come first, because Free resets the flag and the kind set below. The new value
    // must not be the one already owned here, or it would be stored after being freed.
    Free();
    value_ = value;
    owned_ = owned;
    kind_ = KindOf(value);
}

ZslValueC ZslValueC::Wrap(AvalT* value, bool owned) {
    ZslValueC w;
    w.Hold(value, owned);
    return w;
}

ZslValueC ZslValueC::MakeEmpty() {
    return ZslValueC();
}
ZslValueC ZslValueC::FromInteger(int64_t n) {
    return Wrap(aval_copy_integer(n), true);
}
ZslValueC ZslValueC::FromReal(double x) {
    return Wrap(aval_copy_real(x), true);
}
ZslValueC ZslValueC::FromString(const char* text) {
    return Wrap(aval_copy_string(text), true);
}
ZslValueC ZslValueC::FromBool(bool flag) {
    // The shared constants are duplicated because the wrapper will free what it owns.
    return Wrap(aval_dup_value(flag ? AvalTrue : AvalFalse), true);
}
ZslValueC ZslValueC::FromList(const AvalT* list) {
    return Wrap(aval_dup_list(list), true);
}
ZslValueC ZslValueC::FromIterId(const IterIdC& iterator) {
    return Wrap(pvs_make_zsl_id_value(iterator), true);
}

void ZslValueC::CopyFrom(const ZslValueC& other) {
    if (&other == this) return;
    // The duplicate is ours whatever the other's flag says; keeping a non-owned flag would leak it.
    Hold(aval_dup_value(other.value_), true);
}

void ZslValueC::Assign(const ZslValueC& other) {
    if (&other == this) return;
    AvalT* copy = nullptr;
    // A handle leaves the copy null, and Hold then gives it kind OtherE; CopyFrom, by contrast,
    // duplicates handles too.
    if (other.value_ && other.kind_ != HandleE) copy = aval_dup_value(other.value_);
    Hold(copy, true);
}

void ZslValueC::SetString(const char* text) {
    Hold(aval_copy_string(text), true);
}
void ZslValueC::SetInteger(int64_t n) {
    Hold(aval_copy_integer(n), true);
}

std::string ZslValueC::GetString() const {
    if (kind_ != StringE) return std::string();
    // Passing the length keeps characters that follow an embedded zero byte.
    return std::string(aval_string_data(value_), aval_string_length(value_));
}

int64_t ZslValueC::GetInteger() const {
    switch (kind_) {
    case IntegerE:
    case BoolE:
        return aval_integer_value(value_);
    case RealE:
        return zsl::RoundToInteger(aval_real_value(value_));
    default:
        return 0;
    }
}

bool ZslValueC::GetBool() const {
    switch (kind_) {
    case BoolE:
    case IntegerE:
        return aval_integer_value(value_) != 0;
    case RealE: {
        double x = aval_real_value(value_);
        // NaN counts as true, and so does a small fraction such as 0.2, since nothing is rounded
        // here.
        return x != 0.0 || std::isnan(x);
    }
    default:
        return false;
    }
}

IterIdC ZslValueC::GetIterId() const {
    // A handle value may still yield no iterator, which gives the same empty result as a value of
    // another kind.
    IterIdC* held = kind_ == HandleE ? pvsZslHandleIter(value_) : nullptr;
    return held ? IterIdC(*held) : IterIdC();
}

AvalT* ZslValueC::Release() {
    // Value and kind remain readable, but a later Free only forgets the pointer.
    owned_ = 0;
    return value_;
}

void ZslValueC::Free() {
    if (owned_) aval_free_value(value_);
    value_ = nullptr;
    kind_ = OtherE;
    owned_ = 1;
}
