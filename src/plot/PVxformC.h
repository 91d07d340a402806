// The axis transform family: the root keeps the log flag, the 2-d level declares the mapping between a
// value and a world coordinate. Only PVxformLogPhysC (PVxformLogPhysC.h) does real work.
#pragma once

#include <cstdint>

class PVxformC {
public:
    virtual ~PVxformC() = default;
    // The root only records the flag; derived transforms decide what switching means.
    virtual void SetLog(int32_t on) { log_ = on; }
    int32_t IsLog() const { return log_; }

protected:
    int32_t log_ = 0;
};

class PVxform2dC : public PVxformC {
public:
    void SetLog(int32_t) override {}
    // Logical value to world coordinate; `kind` is the axis orientation code (1 x, 2 left y, 4 right y).
    virtual int32_t ToPhysical(double value, int32_t kind) const {
        (void)value;
        (void)kind;
        return 0;
    }
    // World coordinate to logical value.
    virtual double ToLogical(int32_t coordinate, int32_t kind) const {
        (void)coordinate;
        (void)kind;
        return 0.0;
    }
};
