#include "system/PVctxStackT.h"

#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"

PVcontextT* PVctxStackT::Top() {
    return contexts_.empty() ? nullptr : &contexts_.back();
}

PVcontextT* PVctxStackT::Base() {
    return contexts_.empty() ? nullptr : &contexts_.front();
}

PVwinBaseC* PVctxStackT::BaseWindow() const {
    if (contexts_.empty() || contexts_.front().empty()) return nullptr;
    return contexts_.front().front().window;
}

void PVctxStackT::PushWindow(PVwinBaseC* window, int32_t flags) {
    if (!window) return;
    if (flags & 2) {
        if (BaseWindow() == window) Clear();
        return;
    }
    if (!contexts_.empty() && !(flags & 1) && BaseWindow() == window) return;
    Clear();
    PVctxEntryT entry;
    entry.window = window;
    entry.document = window->Document();
    entry.viewOwner = window->ViewOwner();
    PVvalT page;
    if (entry.document && entry.document->Get("CurrentPage", page) && page.IterPtr())
        entry.contextObject = page.IterPtr()->GetObject();
    contexts_.push_back(PVcontextT{entry});
}

void PVctxStackT::Push(PVcontextT context) {
    contexts_.push_back(std::move(context));
}

int PVctxStackT::DropTop() {
    if (contexts_.size() < 2) return 0;
    contexts_.pop_back();
    return 1;
}

int32_t PVctxStackT::SetFlags(int32_t flags) {
    const int32_t previous = flags_;
    if (flags & 4) {
        while (contexts_.size() > 1)
            contexts_.pop_back();
        flags_ |= kBaseOnly;
    } else {
        flags_ &= ~kBaseOnly;
    }
    if (flags & 8)
        flags_ |= kFrozen;
    else
        flags_ &= ~kFrozen;
    return previous;
}
