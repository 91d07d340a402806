// A registered expression of a document's dataset object, reduced to what the page owner's refresh walks
// use: its name, server handle, owning object and validity. A stand-in until the dataset subsystem
// supplies evaluation.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class DSScommC;
class PVbaseC;

class PVexpressC {
public:
    // Kind 0 registers the expression and evaluates it, kind 2 registers it without evaluating.
    PVexpressC(DSScommC* link, const StringC& name, const StringC& text, int32_t kind);
    ~PVexpressC();
    PVexpressC(const PVexpressC&) = delete;
    PVexpressC& operator=(const PVexpressC&) = delete;

    const StringC& Name() const { return name_; }
    const StringC& Text() const { return text_; }
    int64_t Handle() const { return handle_; }
    PVbaseC* OwnerObject() const { return owner_; }
    void SetOwnerObject(PVbaseC* owner) { owner_ = owner; }

    // Registers again when there is no handle and fetches a new result descriptor.
    void Refresh();
    // 1 when the expression has a live handle and result descriptor, else 0.
    int ValidateHandle();
    bool IsHandle(int64_t handle) const { return handle != 0 && handle == handle_; }
    // The server dropped the handle (or its result): the next refresh registers again.
    void DropHandle();
    void InvalidateResult() { resultValid_ = false; }
    int32_t RefreshCount() const { return refreshes_; }
    // Never reused, unlike addresses: walks that keep copies of the list tell expressions apart by it.
    uint64_t Serial() const { return serial_; }

private:
    DSScommC* link_;
    StringC name_;
    StringC text_;
    int64_t handle_ = 0;
    PVbaseC* owner_ = nullptr;
    bool resultValid_ = false;
    int32_t refreshes_ = 0;
    uint64_t serial_;
};
