// A reference to one slot of a wrapped list.
#pragma once

#include "model/ZslListC.h"

#include <cstdint>
#include <string>

class ZslListItemC {
public:
    ZslListItemC(ZslListC* list, uint32_t index) : list_(list), index_(index) {}

    void SetList(const ZslListC& list);
    // The wrapper's value itself is put (copied by the list; the wrapper keeps and releases its own).
    void SetValue(const ZslValueC& value);
    void SetString(const char* text);
    void SetBool(bool flag);
    void SetInteger(int64_t n);
    void SetZslValue(const AvalT* value);

    ZslValueC Get() const;
    ZslListC GetList() const;
    std::string GetString() const;
    int64_t GetInteger() const;

private:
    void Put(const AvalT* value);

    ZslListC* list_;
    uint32_t index_;
};
