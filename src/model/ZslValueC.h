// One interpreter value with its kind and whether this wrapper releases it.
#pragma once

#include "zsl/Aval.h"

#include <cstdint>
#include <string>

class IterIdC;

class ZslValueC {
public:
    enum KindE : int32_t {
        OtherE = 0,
        IntegerE = 1,
        RealE = 2,
        StringE = 3,
        BoolE = 4,
        ListE = 5,
        HandleE = 6
    };

    ZslValueC() = default;
    ZslValueC(ZslValueC&& o) noexcept;
    ZslValueC& operator=(ZslValueC&& o) noexcept;
    ZslValueC(const ZslValueC&) = delete;
    ZslValueC& operator=(const ZslValueC&) = delete;
    ~ZslValueC() { Free(); }

    // Kind from the value's interpreter type; the handle type by its name "pvsZSLidType".
    static ZslValueC Wrap(AvalT* value, bool owned);
    static ZslValueC MakeEmpty();
    static ZslValueC FromInteger(int64_t n);
    static ZslValueC FromReal(double x);
    static ZslValueC FromString(const char* text);
    static ZslValueC FromBool(bool flag);
    // A duplicate of the list.
    static ZslValueC FromList(const AvalT* list);
    // A new handle value ("pvsZSLidType") holding a copy of the iterator.
    static ZslValueC FromIterId(const IterIdC& iterator);

    // A duplicate of the other's value (always owned by this wrapper).
    void CopyFrom(const ZslValueC& other);
    // Releases the own value, then owns a deep copy of the other's (a handle becomes kind 0).
    void Assign(const ZslValueC& other);
    void SetString(const char* text);
    void SetInteger(int64_t n);

    std::string GetString() const;
    int64_t GetInteger() const;
    bool GetBool() const;
    // A copy of the handle's iterator; an empty (reset) iterator for every other kind.
    IterIdC GetIterId() const;

    // Hands the value over (for returning it to the interpreter); the wrapper no longer owns it.
    AvalT* Release();
    void Free();

    KindE kind() const { return kind_; }
    AvalT* value() const { return value_; }
    bool owned() const { return owned_ != 0; }

    static KindE KindOf(const AvalT* value);

private:
    void Hold(AvalT* value, bool owned);

    KindE kind_ = OtherE;
    AvalT* value_ = nullptr;
    int32_t owned_ = 1;
};
