// A snapshot of one context that undo records, operations and script values keep. Copies share one list
// of entries, which goes with its last holder.
#pragma once
#include "system/PVctxStackT.h"

#include <cstdint>
#include <memory>

class PVctxListT {
public:
    // An empty list with a new id.
    PVctxListT();
    // A copy of the context's entries with a new id.
    explicit PVctxListT(const PVcontextT& context);
    // Copies share the entries and keep the id.
    PVctxListT(const PVctxListT& o) = default;
    PVctxListT& operator=(const PVctxListT& o) = default;
    // Drops this holder's share; the id becomes 0.
    void Clear();
    int32_t Id() const { return id_; }
    const PVcontextT* Entries() const { return list_.get(); }
    bool SharesWith(const PVctxListT& o) const { return list_ && list_ == o.list_; }
    // Lets script and undo values hold context lists.
    static void RegisterValueType();

private:
    std::shared_ptr<PVcontextT> list_;
    int32_t id_ = 0;
};
