// The result of a hit test: the object hit (a handle on its owner's "Kid" relation), the call context its
// Select made, an optional context list and the container that owns the selection. Copies are deep.
#pragma once

#include "model/CallContextT.h"
#include "model/IterIdC.h"
#include "model/PVvalT.h"

#include <cstdint>
#include <memory>

class PVgocC;

class HitRecordT {
public:
    enum FlagsE : int32_t { SelectOwnerSetE = 1 };
    // Mode 3: point hit tests pass over objects that may not be moved.
    static constexpr int32_t kSkipImmovableMode = 3;

    HitRecordT();
    HitRecordT(const HitRecordT& o);
    HitRecordT& operator=(const HitRecordT& o);
    ~HitRecordT();

    // True when nothing was hit (the handle is empty).
    bool IsEmpty() const { return object_.IsNull(); }
    // Equal keys and handles on the same object.
    bool operator==(const HitRecordT& o) const;
    bool operator!=(const HitRecordT& o) const { return !(*this == o); }

    void SetCallContext(const CallContextT* context);
    CallContextT* GetCallContext() const { return context_.get(); }
    // A context-list value (tag PVctxListE) is copied, which shares the list; anything else clears it.
    void SetContextList(const PVvalT& list);
    const PVvalT& ContextList() const { return contexts_; }
    IterIdC& Object() { return object_; }
    const IterIdC& Object() const { return object_; }
    // The select owner; sets or clears flag bit 0 with it.
    void SetSelectOwner(PVgocC* owner);
    PVgocC* SelectOwner() const { return selectOwner_; }

    int32_t key1 = 0;
    int32_t key2 = 0;
    int32_t flags = 0;
    int32_t mode = 0;

private:
    std::unique_ptr<CallContextT> context_;
    IterIdC object_;
    PVvalT contexts_;
    PVgocC* selectOwner_ = nullptr;
};
