// The tagged value: construction, deep copy, release, equality and reading by tag.
#include "model/PVvalT.h"

#include "model/IterIdC.h"
#include "model/NumberFormatT.h"
#include "model/PVbaseC.h"
#include "model/XactionIDC.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Type names by tag; tags 10, 26, 28 and 29 have none.
constexpr std::array<const char*, 30> kTypeNames = {
    "PVnullE",
    "PVintE",
    "PVunsignedE",
    "PVrealE",
    "PVcharE",
    "PVstrE",
    "PVdragE",
    "PVlistE",
    "PVvalListE",
    "PVgoE",
    "",
    "PVpvoE",
    "PVpageOwnerE",
    "PVpageE",
    "PVvoE",
    "PVviewE",
    "PVviewListE",
    "PVrawViewE",
    "PVctxListE",
    "PVptE",
    "PVcolorE",
    "PVrectE",
    "PViterE",
    "PVvoidE",
    "PVvoidPtrE",
    "PVtriggerCbE",
    "",
    "PVxactionE",
    "",
    "",
};

// Operations of payloads whose types live in layers above this one, by tag.
std::array<PVvalT::OwnedOpsT, 30>& ownedOps() {
    // A function-local static is built at the first call, so a layer may register its operations
    // even while other globals are still being constructed.
    static std::array<PVvalT::OwnedOpsT, 30> ops;
    return ops;
}

// Also guards the operations table: just these four tags get an entry there.
bool isRegisteredOwnedTag(PVtypeE t) {
    return t == PVviewE || t == PVviewListE || t == PVrawViewE || t == PVctxListE;
}

// The size word of an object value (tag 9) that holds a reference to its object.
constexpr int32_t kOwnedObjectMark = 1;

// Copies the terminator too, so "abc" takes 4 bytes. The block comes from new[] and must be freed
// with delete[], as Release does.
char* copyChars(const char* text) {
    size_t n = std::strlen(text);
    char* c = new char[n + 1];
    std::memcpy(c, text, n + 1);
    return c;
}

} // namespace

void PVvalT::RegisterOwnedType(PVtypeE tag, OwnedOpsT ops) {
    if (isRegisteredOwnedTag(tag)) ownedOps()[size_t(tag)] = ops;
}

// Stores the pointer as it is, with size 0 and no reference taken. Whether the value then owns it
// follows from the tag: a list passed here by InitList is owned, an object under PVgoE is
// borrowed.
PVvalT PVvalT::InitPointer(PVtypeE tag, void* p) {
    PVvalT v;
    v.tag_ = tag;
    v.v_.p = p;
    return v;
}

PVvalT PVvalT::InitUnsigned(uint32_t u) {
    PVvalT v;
    v.SetUnsigned(u);
    return v;
}

PVvalT PVvalT::InitReal(double d) {
    PVvalT v;
    v.SetReal(d);
    return v;
}

PVvalT PVvalT::InitChars(const char* text) {
    PVvalT v;
    v.SetChars(text);
    return v;
}

PVvalT PVvalT::InitString(const StringC& s) {
    PVvalT v;
    v.SetString(s);
    return v;
}

PVvalT PVvalT::InitList(const ListT& values) {
    auto* list = new ListT;
    list->reserve(values.size());
    for (const PVvalT* item : values)
        list->push_back(new PVvalT(item ? *item : Null()));
    return InitPointer(PVlistE, list);
}

PVvalT PVvalT::InitValList(const PVvalListT& list) {
    PVvalT v;
    v.SetValList(list);
    return v;
}

PVvalT PVvalT::InitColor(int32_t index) {
    PVvalT v;
    v.SetColor(index);
    return v;
}

PVvalT PVvalT::InitPoint(const PVpointT& p) {
    PVvalT v;
    v.SetPoint(p);
    return v;
}

PVvalT PVvalT::InitRect(const PVrectT& r) {
    PVvalT v;
    v.SetRect(r);
    return v;
}

PVvalT PVvalT::InitIter(const IterIdC& it) {
    PVvalT v;
    v.SetIter(it);
    return v;
}

PVvalT PVvalT::InitXaction(const XactionIDC& x) {
    PVvalT v;
    v.SetXaction(x);
    return v;
}

PVvalT PVvalT::InitNumberFormat(const NumberFormatT& f) {
    PVvalT v;
    v.SetNumberFormat(f);
    return v;
}

PVvalT PVvalT::InitVoid(const void* bytes, int32_t count) {
    PVvalT v;
    v.tag_ = PVvoidE;
    // Size -1 marks a value without a block of its own, which Release must not free. A count of 0
    // with a source still gets its own block and size 0.
    if (!bytes || count < 0) {
        v.size_ = -1;
        return v;
    }
    char* block = new char[size_t(count) + 1];
    std::memcpy(block, bytes, size_t(count));
    v.v_.p = block;
    v.size_ = count;
    return v;
}

PVvalT PVvalT::InitOwned(PVtypeE tag, void* payload) {
    PVvalT v;
    v.SetOwned(tag, payload);
    return v;
}

PVvalT PVvalT::InitOwnedCopy(PVtypeE tag, const void* source) {
    if (!isRegisteredOwnedTag(tag) || !source) return PVvalT();
    auto copy = ownedOps()[size_t(tag)].copy;
    // Without a registered copy operation the payload is null, and SetOwned then leaves a null
    // value.
    return InitOwned(tag, copy ? copy(source) : nullptr);
}

namespace {

// Whether a value of the tag holding p (and size) owns what p points to. Kept here so that Release, which
// every value's destruction calls, reads it inline: a call out for the numbers and nulls most values hold
// cost about as much as the release itself.
inline bool ownsPayload(PVtypeE tag, const void* p, int32_t size, int32_t ownedObjectMark) {
    // The destructor asks MayOwn first: a tag that owns here must be one it names.
    if (!PVvalT::MayOwn(tag)) return false;
    // The tag alone is not enough for two cases below. A byte block with size -1 is borrowed, and
    // an object is owned only when the size word is 1, so the same PVgoE tag serves both counted
    // and borrowed objects.
    switch (tag) {
    case PVcharE:
    case PVstrE:
    case PVlistE:
    case PVvalListE:
    case PVviewE:
    case PVviewListE:
    case PVrawViewE:
    case PVctxListE:
    case PVptE:
    case PVcolorE:
    case PVrectE:
    case PViterE:
    case PVxactionE:
    case PVnumberFormatE:
    case PVzslE:
        return p != nullptr;
    case PVvoidE:
        return p != nullptr && size != -1;
    case PVgoE:
        return p != nullptr && size == ownedObjectMark;
    default:
        return false;
    }
}

} // namespace

bool PVvalT::OwnsPayload() const {
    return ownsPayload(tag_, v_.p, size_, kOwnedObjectMark);
}

// Leaves a null value with size 0, which the setters rely on: they fill in just the tag and
// payload afterwards. The context is kept.
void PVvalT::Release() {
    if (ownsPayload(tag_, v_.p, size_, kOwnedObjectMark)) {
        switch (tag_) {
        case PVcharE:
        case PVvoidE:
            delete[] static_cast<char*>(v_.p);
            break;
        case PVstrE:
            delete static_cast<StringC*>(v_.p);
            break;
        case PVlistE: {
            // The list owns its items as well as the array of pointers, so both are deleted.
            auto* list = static_cast<ListT*>(v_.p);
            for (PVvalT* item : *list)
                delete item;
            delete list;
            break;
        }
        case PVvalListE:
            delete static_cast<PVvalListT*>(v_.p);
            break;
        case PVptE:
            delete static_cast<PVpointT*>(v_.p);
            break;
        case PVcolorE:
            delete static_cast<int32_t*>(v_.p);
            break;
        case PVrectE:
            delete static_cast<PVrectT*>(v_.p);
            break;
        case PViterE:
            delete static_cast<IterIdC*>(v_.p);
            break;
        case PVxactionE:
            delete static_cast<XactionIDC*>(v_.p);
            break;
        case PVnumberFormatE:
            delete static_cast<NumberFormatT*>(v_.p);
            break;
        case PVzslE:
            ReleaseZsl();
            break;
        case PVgoE: {
            auto* go = static_cast<PVbaseC*>(v_.p);
            // Gives up this value's reference; the object is deleted only when the answer falls
            // below 1, so other values holding it keep it alive.
            if (go->DropReference() < 1) delete go;
            break;
        }
        default:
            // Only the four registered tags get here; their payload types are not known in this
            // layer.
            if (auto release = ownedOps()[size_t(tag_)].release) release(v_.p);
            break;
        }
    }
    tag_ = PVnullE;
    v_.p = nullptr;
    size_ = 0;
}

// Overwrites the payload word without releasing it, so this value must own nothing on entry. The
// copy constructor and Assign both call it on a fresh value.
void PVvalT::CopyFrom(const PVvalT& o, bool withContext) {
    tag_ = o.tag_;
    size_ = o.size_;
    // With withContext false, a source without a context leaves this value's context unchanged.
    if (withContext || o.context_) context_ = o.context_;
    // This finishes the copy for numbers and borrowed pointers. For owned payloads the shared
    // pointer is only temporary and must be replaced below, or both values would free it; objects
    // instead gain a reference.
    v_ = o.v_;
    if (!o.OwnsPayload()) return;
    switch (o.tag_) {
    case PVcharE:
        v_.p = copyChars(static_cast<const char*>(o.v_.p));
        break;
    case PVvoidE: {
        char* block = new char[size_t(o.size_) + 1];
        std::memcpy(block, o.v_.p, size_t(o.size_));
        v_.p = block;
        break;
    }
    case PVstrE:
        v_.p = new StringC(*static_cast<const StringC*>(o.v_.p));
        break;
    case PVlistE: {
        // The copy is deep, nested lists included, because each item goes through the copy
        // constructor. Items are dereferenced unchecked, so a list must never contain a null
        // pointer.
        const auto* src = static_cast<const ListT*>(o.v_.p);
        auto* list = new ListT;
        list->reserve(src->size());
        for (const PVvalT* item : *src)
            list->push_back(new PVvalT(*item));
        v_.p = list;
        break;
    }
    case PVvalListE:
        v_.p = new PVvalListT(*static_cast<const PVvalListT*>(o.v_.p));
        break;
    case PVptE:
        v_.p = new PVpointT(*static_cast<const PVpointT*>(o.v_.p));
        break;
    case PVcolorE:
        v_.p = new int32_t(*static_cast<const int32_t*>(o.v_.p));
        break;
    case PVrectE:
        v_.p = new PVrectT(*static_cast<const PVrectT*>(o.v_.p));
        break;
    case PViterE:
        v_.p = new IterIdC(*static_cast<const IterIdC*>(o.v_.p));
        break;
    case PVxactionE:
        v_.p = new XactionIDC(*static_cast<const XactionIDC*>(o.v_.p));
        break;
    case PVgoE:
        // Copies share the object and count it.
        static_cast<PVbaseC*>(v_.p)->AddReference();
        break;
    case PVnumberFormatE:
        v_.p = new NumberFormatT(*static_cast<const NumberFormatT*>(o.v_.p));
        break;
    case PVzslE:
        v_.p = DuplicateZsl(o.v_.p);
        // A failed duplicate turns the copy into a null value, so the tag never promises a payload
        // that is not there.
        if (!v_.p) tag_ = PVnullE;
        break;
    default: {
        auto copy = ownedOps()[size_t(o.tag_)].copy;
        // The same rule as for interpreter values: no operation or a null answer gives a null
        // value.
        v_.p = copy ? copy(o.v_.p) : nullptr;
        if (!v_.p) tag_ = PVnullE;
        break;
    }
    }
}

PVvalT& PVvalT::Assign(const PVvalT& o) {
    if (this == &o) return *this;
    // Copy first: the source may live inside this value's own payload (an item of its list).
    PVvalT copy;
    copy.CopyFrom(o, true);
    // Read before the move below, which releases the old payload and may destroy the source with
    // it. A source without a context leaves this value its own.
    CallContextT* ctx = o.context_ ? o.context_ : context_;
    *this = std::move(copy);
    context_ = ctx;
    return *this;
}

void PVvalT::SetNull() {
    Release();
}

void PVvalT::SetInt(int32_t i) {
    Release();
    tag_ = PVintE;
    v_.i = i;
}

void PVvalT::SetUnsigned(uint32_t u) {
    Release();
    tag_ = PVunsignedE;
    v_.u = u;
}

void PVvalT::SetReal(double d) {
    Release();
    tag_ = PVrealE;
    v_.d = d;
}

void PVvalT::SetChars(const char* text) {
    // Copied before the release because the text may lie in this value's own payload, as in
    // v.SetChars(v.AsChars()). Null text is stored as an empty string.
    char* c = copyChars(text ? text : "");
    Release();
    tag_ = PVcharE;
    v_.p = c;
}

void PVvalT::SetString(const StringC& s) {
    auto* copy = new StringC(s);
    Release();
    tag_ = PVstrE;
    v_.p = copy;
}

void PVvalT::SetColor(int32_t index) {
    Release();
    tag_ = PVcolorE;
    v_.p = new int32_t(index);
}

void PVvalT::SetPoint(const PVpointT& p) {
    Release();
    tag_ = PVptE;
    v_.p = new PVpointT(p);
}

void PVvalT::SetRect(const PVrectT& r) {
    Release();
    tag_ = PVrectE;
    v_.p = new PVrectT(r);
}

void PVvalT::SetIter(const IterIdC& it) {
    // Copy first, since IterPtr() hands out the held handle itself and a caller may pass that back
    // in.
    auto* copy = new IterIdC(it);
    Release();
    tag_ = PViterE;
    v_.p = copy;
}

void PVvalT::SetXaction(const XactionIDC& x) {
    auto* copy = new XactionIDC(x);
    Release();
    tag_ = PVxactionE;
    v_.p = copy;
}

void PVvalT::SetNumberFormat(const NumberFormatT& f) {
    auto* copy = new NumberFormatT(f);
    Release();
    tag_ = PVnumberFormatE;
    v_.p = copy;
}

void PVvalT::SetValList(const PVvalListT& list) {
    // The argument may be this value's own list, obtained from GetValList(), so it is copied
    // before the release.
    auto* copy = new PVvalListT(list);
    Release();
    tag_ = PVvalListE;
    v_.p = copy;
}

// Borrows the object: size stays 0 and no reference is taken, so the object must outlive the
// value. SetOwned with PVgoE is the counted form.
void PVvalT::SetGo(PVbaseC* go) {
    Release();
    tag_ = PVgoE;
    v_.p = go;
}

void PVvalT::SetOwned(PVtypeE tag, void* payload) {
    Release();
    if (tag == PVgoE && payload) {
        // An object made for the caller: each copy of the value holds a reference, and the last value or
        // container to let it go deletes it.
        static_cast<PVbaseC*>(payload)->AddReference();
        tag_ = PVgoE;
        v_.p = payload;
        size_ = kOwnedObjectMark;
        return;
    }
    // A null payload or a tag outside the registered four leaves the value null, as the release
    // above made it.
    if (!isRegisteredOwnedTag(tag) || !payload) return;
    tag_ = tag;
    v_.p = payload;
}

void PVvalT::SetList(const ListT& values) {
    // Copies the array of pointers but not the values behind them, unlike InitList. The caller
    // must not delete those values afterwards, and none may be null.
    auto* list = new ListT(values);
    Release();
    tag_ = PVlistE;
    v_.p = list;
}

void PVvalT::SetRawPointer(void* p) {
    if (tag_ == PVvoidE || tag_ == PVvoidPtrE) {
        // Release resets the tag to null, so it is saved and put back. Size -1 then keeps the
        // borrowed pointer from being freed as a block.
        PVtypeE tag = tag_;
        Release();
        tag_ = tag;
        v_.p = p;
        size_ = -1;
        return;
    }
    // Numbers are left out because they share the union with the pointer and would be overwritten;
    // a null value has no payload to change.
    if (!OwnsPayload() && tag_ != PVnullE && tag_ != PVintE && tag_ != PVunsignedE && tag_ != PVrealE)
        v_.p = p;
}

int32_t PVvalT::AsIntConverted() const {
    switch (tag_) {
    case PVintE:
        return v_.i;
    case PVunsignedE:
        // Keeps the bit pattern: 4294967295 becomes -1.
        return int32_t(v_.u);
    case PVrealE: {
        // Rounds to the nearest integer with halves going up: 2.5 gives 3 and -2.5 gives -2.
        double r = std::floor(v_.d + 0.5);
        if (std::isnan(r)) return 0;
        if (r >= -2147483648.0 && r <= 2147483647.0) return int32_t(r);
        // Up to 2^32 the unsigned 32-bit pattern is kept; further out the value saturates.
        if (r > 2147483647.0 && r < 4294967296.0) return int32_t(uint32_t(r));
        // Saturation above follows the unsigned range: 1e10 takes the pattern of UINT32_MAX, which
        // reads as -1, while -1e10 gives INT32_MIN.
        return r < 0 ? INT32_MIN : int32_t(UINT32_MAX);
    }
    case PVcolorE:
        return *static_cast<const int32_t*>(v_.p);
    default:
        return 0;
    }
}

// Rounds like AsInt but clamps reals to the signed range: 3000000000.0 gives 2147483647 here,
// whereas AsInt keeps the unsigned pattern and gives -1294967296.
void PVvalT::AsIntInto(int32_t& out) const {
    switch (tag_) {
    case PVintE:
        out = v_.i;
        break;
    case PVrealE: {
        double r = std::floor(v_.d + 0.5);
        if (std::isnan(r))
            out = 0;
        else if (r >= 2147483647.0)
            out = INT32_MAX;
        else if (r <= -2147483648.0)
            out = INT32_MIN;
        else
            out = int32_t(r);
        break;
    }
    case PVcolorE:
        out = *static_cast<const int32_t*>(v_.p);
        break;
    default:
        out = 0;
        break;
    }
}

// Text is not parsed: it answers 0.0 like the other tags without a number.
double PVvalT::AsReal() const {
    switch (tag_) {
    case PVintE:
        return v_.i;
    case PVunsignedE:
        return v_.u;
    case PVrealE:
        return v_.d;
    case PVcolorE:
        return *static_cast<const int32_t*>(v_.p);
    default:
        return 0.0;
    }
}

// Numbers are not formatted; a value that is not text gives an empty string.
StringC PVvalT::AsString() const {
    if (tag_ == PVstrE) return *static_cast<const StringC*>(v_.p);
    if (tag_ == PVcharE && v_.p) return StringC(static_cast<const char*>(v_.p));
    return StringC();
}

// The pointer leads into the payload and holds only until this value is changed or destroyed. A
// value that is not text answers null.
const char* PVvalT::AsChars() const {
    if (tag_ == PVstrE) return static_cast<const StringC*>(v_.p)->c_str();
    if (tag_ == PVcharE) return static_cast<const char*>(v_.p);
    return nullptr;
}

const char* PVvalT::TypeName(PVtypeE tag) {
    // A negative tag turns into a huge unsigned number, so the one comparison below covers both
    // ends of the table.
    size_t t = size_t(tag);
    return t < kTypeNames.size() ? kTypeNames[t] : "";
}

XactionIDC PVvalT::GetXaction() const {
    if (tag_ == PVxactionE) return *static_cast<const XactionIDC*>(v_.p);
    return XactionIDC();
}

IterIdC PVvalT::GetIter() const {
    if (tag_ == PViterE) return *static_cast<const IterIdC*>(v_.p);
    return IterIdC();
}

PVpointT PVvalT::GetPoint() const {
    return tag_ == PVptE ? *static_cast<const PVpointT*>(v_.p) : PVpointT{};
}

PVrectT PVvalT::GetRect() const {
    return tag_ == PVrectE ? *static_cast<const PVrectT*>(v_.p) : PVrectT{};
}

// What the pointer leads to depends on the tag: characters for PVcharE but a StringC object for
// PVstrE. Lists, colors, rectangles and iterators, among others, answer null even though they hold
// a pointer.
void* PVvalT::GetPointer() const {
    switch (tag_) {
    case PVcharE:
    case PVstrE:
    case PVdragE:
    case PVgoE:
    case PVpageOwnerE:
    case PVviewE:
    case PVrawViewE:
    case PVptE:
    case PVvoidE:
    case PVvoidPtrE:
    case PVinfoE:
        return v_.p;
    default:
        return nullptr;
    }
}

bool PVvalT::Equals(const PVvalT& o) const {
    // Must come before the tag check, so that "abc" held as characters equals "abc" held as a
    // StringC.
    if (IsText() && o.IsText()) return std::strcmp(AsChars(), o.AsChars()) == 0;
    if (tag_ != o.tag_) return false;
    switch (tag_) {
    case PVnullE:
        return true;
    case PVintE:
        return v_.i == o.v_.i;
    case PVunsignedE:
        return v_.u == o.v_.u;
    case PVrealE:
        return v_.d == o.v_.d; // a NaN is never equal
    case PVptE:
        return GetPoint() == o.GetPoint();
    case PVcolorE:
        return AsInt() == o.AsInt();
    case PVrectE:
        return GetRect() == o.GetRect();
    case PViterE:
        return static_cast<const IterIdC*>(v_.p)->Equals(*static_cast<const IterIdC*>(o.v_.p));
    case PVxactionE:
        return static_cast<const XactionIDC*>(v_.p)->Equals(*static_cast<const XactionIDC*>(o.v_.p));
    case PVvoidE:
        // Compares the address, not the bytes: a copy with its own block is unequal to its source,
        // while two values without a block, both size -1, are equal.
        return size_ == o.size_ && v_.p == o.v_.p;
    case PVlistE:
    case PVvalListE:
    case PVviewListE:
    case PVctxListE:
    case PVunusedE:
    case PVinfoE:
    case PVnumberFormatE:
    case PVzslE:
        // These tags never compare equal, not even a value with itself, so Equals cannot be used
        // to detect an unchanged list.
        return false;
    default: // the pointer tags
        // Identity of the pointer decides and the size word is ignored, so a borrowed and a
        // counted value of the same object are equal.
        return v_.p == o.v_.p;
    }
}

void PVvalListT::Append(const PVvalT& v) {
    values_.push_back(v);
    ++count_;
    // The separator comes first each time: an integer and then a StringC give ", PVintE, PVstrE",
    // with a leading comma that readers of TypeNames() must expect.
    typeNames_ += ", ";
    typeNames_ += v.TypeName();
}

void PVvalListT::Clear() {
    // Values, count and type names describe the same entries and must be reset together.
    values_.clear();
    count_ = 0;
    typeNames_.Clear();
}
