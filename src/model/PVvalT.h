// The object model's one value type: a tagged payload that says what it holds and whether it owns it.
#pragma once

#include "model/PVrectT.h"
#include "sys/StringC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CallContextT;
class IterIdC;
struct NumberFormatT;
class PVbaseC;
class PVctxListT;
class PVobjC;
class PVpageC;
class PVpageOwnerC;
class PVrawViewT;
class PVviewC;
class PVvoC;
class XactionIDC;
class AvalT;
class PVvalListT;

enum PVtypeE : int32_t {
    PVnullE = 0,
    PVintE = 1,
    PVunsignedE = 2,
    PVrealE = 3,
    PVcharE = 4,
    PVstrE = 5,
    PVdragE = 6,
    PVlistE = 7,
    PVvalListE = 8,
    PVgoE = 9,
    PVunusedE = 10, // no constructor makes it
    PVpvoE = 11,
    PVpageOwnerE = 12,
    PVpageE = 13,
    PVvoE = 14,
    PVviewE = 15,
    PVviewListE = 16,
    PVrawViewE = 17,
    PVctxListE = 18,
    PVptE = 19,
    PVcolorE = 20,
    PVrectE = 21,
    PViterE = 22,
    PVvoidE = 23,
    PVvoidPtrE = 24,
    PVtriggerCbE = 25,
    PVinfoE = 26, // the entry an iterator stands on; has no type name
    PVxactionE = 27,
    PVnumberFormatE = 28, // has no type name
    PVzslE = 29,          // a value of the ZSL interpreter; has no type name
};

// The tags whose values may own what their payload points to; the others (numbers, null, borrowed
// pointers) never hold anything to free.
inline constexpr uint32_t kPVmayOwnTags =
    1u << PVcharE | 1u << PVstrE | 1u << PVlistE | 1u << PVvalListE | 1u << PVgoE | 1u << PVviewE |
    1u << PVviewListE | 1u << PVrawViewE | 1u << PVctxListE | 1u << PVptE | 1u << PVcolorE | 1u << PVrectE |
    1u << PViterE | 1u << PVvoidE | 1u << PVxactionE | 1u << PVnumberFormatE | 1u << PVzslE;

class PVvalT {
public:
    using ListT = std::vector<PVvalT*>;

    // Payloads owned by types of layers above the object model (views, raw views, context lists) are
    // copied and released through operations those layers register before they make such a value.
    struct OwnedOpsT {
        void* (*copy)(const void*) = nullptr;
        void (*release)(void*) = nullptr;
    };
    static void RegisterOwnedType(PVtypeE tag, OwnedOpsT ops);

    PVvalT() = default;
    PVvalT(const PVvalT& o) { CopyFrom(o, true); }
    // Moves are inline: values are handed on at every property call.
    PVvalT(PVvalT&& o) noexcept : v_(o.v_), tag_(o.tag_), size_(o.size_), context_(o.context_) {
        o.tag_ = PVnullE;
        o.v_.p = nullptr;
        o.size_ = 0;
    }
    PVvalT& operator=(const PVvalT& o) { return Assign(o); }
    PVvalT& operator=(PVvalT&& o) noexcept {
        if (this == &o) return *this;
        if (MayOwn(tag_)) Release();
        v_ = o.v_;
        tag_ = o.tag_;
        size_ = o.size_;
        if (o.context_) context_ = o.context_;
        o.tag_ = PVnullE;
        o.v_.p = nullptr;
        o.size_ = 0;
        return *this;
    }
    // Most values end holding a number or nothing: those end without a call out.
    ~PVvalT() {
        if (MayOwn(tag_)) Release();
    }
    static constexpr bool MayOwn(PVtypeE tag) { return (kPVmayOwnTags >> uint32_t(tag)) & 1u; }

    // The shared, never modified null value.
    static const PVvalT& Null();

    static PVvalT InitNull() { return PVvalT(); }
    static PVvalT InitInt(int32_t v) {
        PVvalT out;
        out.tag_ = PVintE;
        out.v_.i = v;
        return out;
    }
    static PVvalT InitUnsigned(uint32_t v);
    static PVvalT InitReal(double v);
    static PVvalT InitChars(const char* text);
    static PVvalT InitString(const StringC& s);
    // Deep-copies every listed value; the caller keeps its own.
    static PVvalT InitList(const ListT& values);
    static PVvalT InitValList(const PVvalListT& list);
    static PVvalT InitColor(int32_t index);
    static PVvalT InitPoint(const PVpointT& p);
    static PVvalT InitRect(const PVrectT& r);
    static PVvalT InitIter(const IterIdC& it);
    static PVvalT InitXaction(const XactionIDC& x);
    static PVvalT InitNumberFormat(const NumberFormatT& f);
    // Copies count bytes into a block of its own; a null source gives no block and size -1.
    static PVvalT InitVoid(const void* bytes, int32_t count);
    static PVvalT InitVoidPtr(void* p) { return InitPointer(PVvoidPtrE, p); }
    static PVvalT InitTriggerCb(void* fn) { return InitPointer(PVtriggerCbE, fn); }
    static PVvalT InitGo(PVbaseC* go) { return InitPointer(PVgoE, go); }
    static PVvalT InitPvo(PVobjC* pvo) { return InitPointer(PVpvoE, pvo); }
    static PVvalT InitPage(PVpageC* page) { return InitPointer(PVpageE, page); }
    static PVvalT InitPageOwner(PVpageOwnerC* po) { return InitPointer(PVpageOwnerE, po); }
    static PVvalT InitVo(PVvoC* vo) { return InitPointer(PVvoE, vo); }
    static PVvalT InitDrag(void* drag) { return InitPointer(PVdragE, drag); }
    static PVvalT InitInfo(void* entry) { return InitPointer(PVinfoE, entry); }
    // Takes over a payload of a registered owned type (views, raw views, context lists).
    static PVvalT InitOwned(PVtypeE tag, void* payload);
    // A copy of the source made by the operations registered for the tag; null when none are.
    static PVvalT InitOwnedCopy(PVtypeE tag, const void* source);
    static PVvalT InitView(const PVviewC& view) { return InitOwnedCopy(PVviewE, &view); }
    static PVvalT InitRawView(const PVrawViewT& raw) { return InitOwnedCopy(PVrawViewE, &raw); }
    static PVvalT InitCtxList(const PVctxListT& list) { return InitOwnedCopy(PVctxListE, &list); }
    static PVvalT InitCopy(const PVvalT& o) { return PVvalT(o); }
    // From and to the ZSL interpreter (conversion rules in PVvalTzsl.cpp).
    static PVvalT InitFromZsl(const AvalT* v);

    // Releases the own payload, deep-copies the other's; the other's context only when it has one.
    PVvalT& Assign(const PVvalT& o);
    void SetNull();
    void SetInt(int32_t v);
    void SetUnsigned(uint32_t v);
    void SetReal(double v);
    void SetChars(const char* text);
    void SetString(const StringC& s);
    void SetColor(int32_t index);
    void SetPoint(const PVpointT& p);
    void SetRect(const PVrectT& r);
    void SetIter(const IterIdC& it);
    void SetXaction(const XactionIDC& x);
    void SetNumberFormat(const NumberFormatT& f);
    void SetValList(const PVvalListT& list);
    void SetGo(PVbaseC* go);
    void SetOwned(PVtypeE tag, void* payload);
    void SetView(const PVviewC& view) { *this = InitOwnedCopy(PVviewE, &view); }
    void SetCtxList(const PVctxListT& list) { *this = InitOwnedCopy(PVctxListE, &list); }
    // Takes over the values the list points to (callers hand it values made for it).
    void SetList(const ListT& values);
    void SetFromZsl(const AvalT* v);
    // On a byte-block value: stores a borrowed pointer (size -1). On any other tag the payload word
    // changes only where the tag holds no owned payload, so nothing owned is leaked or freed wrongly.
    void SetRawPointer(void* p);

    PVtypeE Type() const { return tag_; }
    int32_t Size() const { return size_; }
    bool IsNull() const { return tag_ == PVnullE; }
    // An integer answers in place; the other types convert out of line.
    int32_t AsInt() const { return tag_ == PVintE ? v_.i : AsIntConverted(); }
    void AsIntInto(int32_t& out) const;
    double AsReal() const;
    StringC AsString() const;
    const char* AsChars() const;
    const char* TypeName() const { return TypeName(tag_); }
    static const char* TypeName(PVtypeE tag);

    XactionIDC GetXaction() const;
    IterIdC GetIter() const;
    // The held handle without a copy, or null.
    const IterIdC* IterPtr() const { return tag_ == PViterE ? static_cast<const IterIdC*>(v_.p) : nullptr; }
    const XactionIDC* XactionPtr() const {
        return tag_ == PVxactionE ? static_cast<const XactionIDC*>(v_.p) : nullptr;
    }
    PVpointT GetPoint() const;
    PVrectT GetRect() const;
    PVbaseC* GetGo() const { return PointerIf<PVbaseC>(PVgoE); }
    PVobjC* GetPvo() const { return PointerIf<PVobjC>(PVpvoE); }
    PVpageC* GetPage() const { return PointerIf<PVpageC>(PVpageE); }
    PVpageOwnerC* GetPageOwner() const { return PointerIf<PVpageOwnerC>(PVpageOwnerE); }
    PVvoC* GetVo() const { return PointerIf<PVvoC>(PVvoE); }
    void* GetDrag() const { return PointerIf<void>(PVdragE); }
    void* GetTriggerCb() const { return PointerIf<void>(PVtriggerCbE); }
    void* GetInfo() const { return PointerIf<void>(PVinfoE); }
    PVviewC* GetView() const { return PointerIf<PVviewC>(PVviewE); }
    void* GetViewList() const { return PointerIf<void>(PVviewListE); }
    PVrawViewT* GetRawView() const { return PointerIf<PVrawViewT>(PVrawViewE); }
    PVctxListT* GetCtxList() const { return PointerIf<PVctxListT>(PVctxListE); }
    const PVvalListT* GetValList() const { return PointerIf<PVvalListT>(PVvalListE); }
    const NumberFormatT* GetNumberFormat() const { return PointerIf<NumberFormatT>(PVnumberFormatE); }
    const AvalT* GetZsl() const { return PointerIf<AvalT>(PVzslE); }
    const ListT* GetList() const { return PointerIf<ListT>(PVlistE); }
    void* GetPointer() const;

    CallContextT* GetContext() const { return context_; }
    void SetContext(CallContextT* ctx) { context_ = ctx; }

    bool Equals(const PVvalT& o) const;
    bool NotEquals(const PVvalT& o) const { return !Equals(o); }
    bool IsInt(int32_t n) const { return tag_ == PVintE && v_.i == n; }
    bool IsNotInt(int32_t n) const { return !IsInt(n); }
    bool IsText() const { return tag_ == PVcharE || tag_ == PVstrE; }

    // A new interpreter value owned by the caller; null for tags the interpreter cannot hold.
    AvalT* ToZsl() const;

private:
    union PayloadU {
        int32_t i;
        uint32_t u;
        double d;
        void* p;
    };

    static PVvalT InitPointer(PVtypeE tag, void* p);
    template <class T> T* PointerIf(PVtypeE tag) const {
        return tag_ == tag ? static_cast<T*>(v_.p) : nullptr;
    }
    bool OwnsPayload() const;
    int32_t AsIntConverted() const;
    void Release();
    void CopyFrom(const PVvalT& o, bool withContext);
    void SetFromZslImpl(const AvalT* v, bool forAssign);
    // The interpreter's duplicate and free of a held interpreter value (tag 29).
    static void* DuplicateZsl(const void* v);
    void ReleaseZsl();

    PayloadU v_{.p = nullptr};
    PVtypeE tag_ = PVnullE;
    int32_t size_ = 0;
    CallContextT* context_ = nullptr;
};

// The shared null, made before any code runs: asking for it is no call and no guard.
inline constinit const PVvalT kPVnullValue{};
inline const PVvalT& PVvalT::Null() {
    return kPVnullValue;
}

// A small ordered list of values answered where a property gives several values at once.
class PVvalListT {
public:
    void Append(const PVvalT& v);
    void Clear();
    int32_t Count() const { return count_; }
    const PVvalT& operator[](size_t i) const { return values_[i]; }
    const std::vector<PVvalT>& Values() const { return values_; }
    // ", " and the type name of every value appended, in order.
    const StringC& TypeNames() const { return typeNames_; }

private:
    std::vector<PVvalT> values_;
    int32_t count_ = 0;
    StringC typeNames_;
};
