/*
 * Copies and holds what travels with a call: the view and the numbered values are duplicated into
 * pieces this context owns, while the plain fields are copied as they are.
 */
#include "view/CallContextT.h"

#include "view/PVviewC.h"

CallContextT::CallContextT() = default;

CallContextT::CallContextT(const CallContextT& o) {
    *this = o;
}

CallContextT& CallContextT::operator=(const CallContextT& o) {
    if (this == &o) return *this;
    SetView(o.view_.get());
    hitCode = o.hitCode;
    flags = o.flags;
    windowId = o.windowId;
    objectType = o.objectType;
    operation = o.operation;
    dragImage = o.dragImage;
    point = o.point;
    extra = o.extra;
    // The link is not carried over: the copy has none, and assignment drops the one the target
    // held.
    link = nullptr;
    rect = o.rect;
    for (int n = 1; n <= kValues; ++n)
        SetValue(n, o.Value(n));
    return *this;
}

CallContextT::~CallContextT() = default;

void CallContextT::SetView(const PVviewC* view) {
    view_ = view ? std::make_unique<PVviewC>(*view) : nullptr;
}

void CallContextT::SetValue(int n, const CallValueT* value) {
    if (n < 1 || n > kValues) return;
    // A value of the null type empties its slot, just as a null pointer does.
    values_[n - 1] = value && !value->IsNull() ? value->Clone() : nullptr;
}

const CallValueT* CallContextT::Value(int n) const {
    return n >= 1 && n <= kValues ? values_[n - 1].get() : nullptr;
}
