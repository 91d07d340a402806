/*
 * Copies the view and the numbered values through the same setters that callers use, so a copied
 * context owns its own objects and keeps the setters' rule: a slot without a value is a null
 * pointer, not a stored null value.
 */
#include "model/CallContextT.h"

CallContextT::CallContextT() = default;

CallContextT::CallContextT(const CallContextT& o) {
    *this = o;
}

CallContextT& CallContextT::operator=(const CallContextT& o) {
    if (this == &o) return *this;
    SetView(o.View());
    hitCode = o.hitCode;
    flags = o.flags;
    windowId = o.windowId;
    objectType = o.objectType;
    operation = o.operation;
    dragImage = o.dragImage;
    point = o.point;
    extra = o.extra;
    // The record belongs to someone else, so the target also drops any link it held.
    link = nullptr;
    rect = o.rect;
    for (int n = 1; n <= kValues; ++n)
        SetValue(n, o.Value(n));
    return *this;
}

CallContextT::~CallContextT() = default;

void CallContextT::SetView(const PVviewC* view) {
    view_ = view ? PVvalT::InitView(*view) : PVvalT();
}

void CallContextT::SetValue(int n, const PVvalT* value) {
    if (n < 1 || n > kValues) return;
    values_[n - 1] = value && !value->IsNull() ? std::make_unique<PVvalT>(*value) : nullptr;
}

const PVvalT* CallContextT::Value(int n) const {
    return n >= 1 && n <= kValues ? values_[n - 1].get() : nullptr;
}
