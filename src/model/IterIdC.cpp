// Object handles and their global registry.
#include "model/IterIdC.h"

#include "model/PVbaseC.h"
#include "model/PVslotC.h"
#include "model/PVvalT.h"

namespace {

// The list of live handles. maxSearchDepth records the longest search so far, and serialCounter
// only counts up, so it is not the number of live handles.
struct RegistryT {
    IterIdC* first = nullptr;
    IterIdC* last = nullptr;
    size_t size = 0;
    size_t maxSearchDepth = 0;
    int32_t serialCounter = 0;
};

// Built on first use, so handles created during static initialization already find it.
RegistryT& registry() {
    static RegistryT r;
    return r;
}

} // namespace

IterIdC::IterIdC() {
    serial_ = ++registry().serialCounter;
    Link();
}

// The copy gets its own serial and registry entry, and its own position if the source has an
// issuer.
IterIdC::IterIdC(const IterIdC& o)
    : kind_(o.kind_), relationName_(o.relationName_), subKind_(o.subKind_), secondName_(o.secondName_),
      spareInt_(o.spareInt_) {
    Retarget(object_, o.object_);
    Retarget(altOwner_, o.altOwner_);
    serial_ = ++registry().serialCounter;
    Link();
    TakePositionFrom(o);
}

IterIdC::~IterIdC() {
    // Must come before issuer_ is cleared, because the issuer is the one that takes the position
    // back.
    GiveBackPosition();
    Retarget(issuer_, nullptr);
    Retarget(object_, nullptr);
    Retarget(altOwner_, nullptr);
    Unlink();
}

// Keeps handleRefs_ exact: the old object loses one and the new one gains one. Writing a field
// directly would mislead InvalidateObject, which trusts the count to skip or stop its search.
void IterIdC::Retarget(PVbaseC*& field, PVbaseC* value) {
    if (field == value) return;
    if (field) --field->handleRefs_;
    field = value;
    if (value) ++value->handleRefs_;
}

void IterIdC::Link() {
    RegistryT& r = registry();
    prev_ = r.last;
    next_ = nullptr;
    if (r.last)
        r.last->next_ = this;
    else
        r.first = this;
    r.last = this;
    ++r.size;
}

void IterIdC::Unlink() {
    RegistryT& r = registry();
    if (prev_)
        prev_->next_ = next_;
    else
        r.first = next_;
    if (next_)
        next_->prev_ = prev_;
    else
        r.last = prev_;
    prev_ = next_ = nullptr;
    --r.size;
}

// Every issuer clears its handles when it dies, so an issuer named here is alive.
void IterIdC::GiveBackPosition() {
    if (position_ && issuer_) issuer_->DeleteIteratorPtr(*this);
    position_ = nullptr;
}

void IterIdC::TakePositionFrom(const IterIdC& o) {
    Retarget(issuer_, o.issuer_);
    if (o.issuer_) {
        // The issuer reads the source's position and kind to make a copy of its own.
        position_ = o.issuer_->NewIteratorPtr(o);
    } else {
        // With no issuer to make a copy, both handles share the same raw pointer.
        position_ = o.position_;
    }
}

IterIdC& IterIdC::Assign(const IterIdC& o) {
    if (this == &o) return *this;
    // The old position goes back before TakePositionFrom changes the issuer; in the other order
    // the new issuer would be given a position it did not make. Serial and registry place stay
    // with this handle.
    GiveBackPosition();
    TakePositionFrom(o);
    Retarget(object_, o.object_);
    Retarget(altOwner_, o.altOwner_);
    kind_ = o.kind_;
    relationName_ = o.relationName_;
    subKind_ = o.subKind_;
    secondName_ = o.secondName_;
    spareInt_ = o.spareInt_;
    return *this;
}

// Position and kind are not compared, so handles made by separate walks can be equal.
bool IterIdC::Equals(const IterIdC& o) const {
    return object_ == o.object_ && issuer_ == o.issuer_ && altOwner_ == o.altOwner_;
}

// The alternative owner and the names stay, so GetOwner may still answer after a clear.
void IterIdC::Clear() {
    GiveBackPosition();
    Retarget(object_, nullptr);
    Retarget(issuer_, nullptr);
    kind_ = KindNoneE;
}

void IterIdC::Reset() {
    Clear();
}

void IterIdC::SetPosition(void* position) {
    // Setting the same position again must do nothing, or the issuer would take back the one still
    // in use.
    if (position == position_) return;
    GiveBackPosition();
    position_ = position;
}

void IterIdC::Place(PVbaseC* issuer, PVbaseC* object, int32_t kind, const StringC& relation, void* position) {
    GiveBackPosition();
    Retarget(issuer_, issuer);
    Retarget(object_, object);
    kind_ = kind;
    relationName_ = relation;
    position_ = position;
}

PVbaseC* IterIdC::GetObject() const {
    if (!object_) return nullptr;
    // A slot stands for its target, so the result can differ from Designated().
    if (PVslotC* slot = object_->AsSlot()) return slot->GetTarget();
    return object_;
}

int IterIdC::AttachAdapter(PVbaseC* adapter) {
    if (!issuer_ || !adapter || !object_) return 0;
    PVslotC* slot = object_->AsSlot();
    if (!slot) return 0;
    PVvalT answer;
    // The issuer must agree to the adapter's type before the slot receives it.
    if (!issuer_->Get("IsAdaptable", answer, PVvalT::InitInt(adapter->GoTypeId()))) return 0;
    return slot->AddAdapter(adapter);
}

// The search ends as soon as no handle refers to the object. With two references held by the third
// and fifth handles, it stops after walking five.
void IterIdC::InvalidateObject(const PVbaseC* object) {
    if (!object || object->handleRefs_ == 0) return;
    RegistryT& r = registry();
    size_t walked = 0;
    for (IterIdC* h = r.first; h && object->handleRefs_ > 0; h = h->next_) {
        ++walked;
        if (h->issuer_ != object && h->altOwner_ != object && h->object_ != object) continue;
        // A match on any one of the three fields clears the handle. It stays linked in the
        // registry, so the loop can go on through next_.
        h->Clear();
        // A dead alternative owner must not be reached through GetOwner later.
        if (h->altOwner_ == object) Retarget(h->altOwner_, nullptr);
    }
    if (walked > r.maxSearchDepth) r.maxSearchDepth = walked;
}

// Handles that name the object only as issuer or alternative owner are left alone, so the count
// may stay above zero and the walk covers the whole list.
void IterIdC::ForgetIssuer(const PVbaseC* object) {
    if (!object || object->handleRefs_ == 0) return;
    RegistryT& r = registry();
    size_t walked = 0;
    for (IterIdC* h = r.first; h; h = h->next_) {
        ++walked;
        if (h->object_ == object) Retarget(h->object_, nullptr);
    }
    if (walked > r.maxSearchDepth) r.maxSearchDepth = walked;
}

IterIdC* IterIdC::FirstHandle() {
    return registry().first;
}

size_t IterIdC::RegistrySize() {
    return registry().size;
}

void IterIdC::DumpRegistry(FILE* stream, const char* prefix) {
    RegistryT& r = registry();
    for (IterIdC* h = r.first; h; h = h->next_) {
        const char* name = h->relationName_.c_str();
        // Kind 0 and kinds beyond 100000 either way print a fixed label instead of the relation
        // name.
        if (h->kind_ == 0)
            name = "Default Iter";
        else if (h->kind_ < -100000 || h->kind_ > 100000)
            name = "JUNK Iter";
        std::fprintf(stream, "%sObject:0x%p, Owner:0x%p, Id:%d, Name:%s\n", prefix,
                     static_cast<void*>(h->object_), static_cast<void*>(h->issuer_), h->serial_, name);
    }
    std::fprintf(stream, "%sDone: List Size = %zd, Max Search Depth = %zd\n", prefix, r.size,
                 r.maxSearchDepth);
}
