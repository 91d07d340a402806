// The owned pieces that call contexts and hit records carry without knowing their types: property values,
// object handles and context lists of the object model, each able to copy itself.
#pragma once

#include <memory>

// An optional value of a call context.
class CallValueT {
public:
    virtual ~CallValueT() = default;
    virtual std::unique_ptr<CallValueT> Clone() const = 0;
    // A value of the null type is not stored.
    virtual bool IsNull() const = 0;
};

// The handle of the object a hit test found.
class HitHandleT {
public:
    virtual ~HitHandleT() = default;
    virtual std::unique_ptr<HitHandleT> Clone() const = 0;
    virtual bool IsNull() const = 0;
    // Whether both handles designate the same object.
    virtual bool SameObject(const HitHandleT& other) const = 0;
};

// The optional context list of a hit record.
class HitContextListT {
public:
    virtual ~HitContextListT() = default;
    virtual std::unique_ptr<HitContextListT> Clone() const = 0;
};
