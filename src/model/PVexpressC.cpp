// Registration and refresh of expressions on the dataset link.
#include "model/PVexpressC.h"

#include "model/DSScommC.h"

namespace {

uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

} // namespace

PVexpressC::PVexpressC(DSScommC* link, const StringC& name, const StringC& text, int32_t kind)
    : link_(link), name_(name), text_(text), serial_(NextSerial()) {
    // Registration comes first because Evaluate fails without a handle.
    if (link_) handle_ = link_->Register(this);
    if (kind == 0) Evaluate();
}

PVexpressC::~PVexpressC() {
    if (link_ && handle_) link_->Unregister(handle_);
}

void PVexpressC::Refresh() {
    if (!handle_ && link_) handle_ = link_->Register(this);
    Evaluate();
    ++refreshes_;
}

int PVexpressC::ValidateHandle() {
    // A dropped result is computed again here on demand. A recorded error blocks that, so a
    // failing text is not retried on every call; Refresh does retry it.
    if (handle_ != 0 && !resultValid_ && !deactivated_ && error_.IsEmpty()) Evaluate();
    return handle_ != 0 && resultValid_ ? 1 : 0;
}

void PVexpressC::DropHandle() {
    if (link_ && handle_) link_->Unregister(handle_);
    handle_ = 0;
    resultValid_ = false;
}
