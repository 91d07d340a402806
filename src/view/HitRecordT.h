// The result of a hit test: the object hit (a handle), the call context its Select made, an optional
// context list and the container that owns the selection. Copies are deep.
#pragma once

#include "view/CallContextT.h"
#include "view/CallValueT.h"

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
    bool IsEmpty() const;
    // Equal keys and handles on the same object.
    bool operator==(const HitRecordT& o) const;
    bool operator!=(const HitRecordT& o) const { return !(*this == o); }

    void SetCallContext(const CallContextT* context);
    CallContextT* GetCallContext() const { return context_.get(); }
    void SetContextList(const HitContextListT* list);
    const HitContextListT* ContextList() const { return contexts_.get(); }
    void SetObject(const HitHandleT* handle);
    const HitHandleT* Object() const { return object_.get(); }
    // The select owner; sets or clears flag bit 0 with it.
    void SetSelectOwner(PVgocC* owner);
    PVgocC* SelectOwner() const { return selectOwner_; }

    int32_t key1 = 0;
    int32_t key2 = 0;
    int32_t flags = 0;
    int32_t mode = 0;

private:
    std::unique_ptr<CallContextT> context_;
    std::unique_ptr<HitHandleT> object_;
    std::unique_ptr<HitContextListT> contexts_;
    PVgocC* selectOwner_ = nullptr;
};
