// One interpreter list with whether this wrapper releases it.
#pragma once

#include "model/ZslValueC.h"

#include <cstdint>

class ZslListItemC;

class ZslListC {
public:
    ZslListC() = default;
    ZslListC(ZslListC&& o) noexcept;
    ZslListC& operator=(ZslListC&& o) noexcept;
    ZslListC(const ZslListC&) = delete;
    ZslListC& operator=(const ZslListC&) = delete;
    ~ZslListC() { Free(); }

    static ZslListC Create(int n);
    static ZslListC Wrap(AvalT* list, bool owned);
    // A duplicate of the other's list, owned by this wrapper.
    void DupFrom(const ZslListC& other);
    void Assign(const ZslListC& other);

    // Slot i; a wrapper without a list gets one of i + 1 slots first.
    ZslListItemC Item(uint32_t i);
    // An owned copy of slot i; an owned boolean false when there is no list.
    ZslValueC GetItem(uint32_t i) const;
    void Append(const ZslValueC& value);
    // Puts the value before the existing items, then releases the wrapper's value when it owns it.
    void Insert(ZslValueC& value);

    AvalT* Release();
    void Free();

    AvalT* list() const { return list_; }
    bool owned() const { return owned_ != 0; }
    int Length() const { return aval_list_length(list_); }

    // Makes sure there is a list with at least n slots.
    void EnsureSlots(uint32_t n);

private:
    AvalT* list_ = nullptr;
    int32_t owned_ = 1;
};
