// A context record that depends on a view owner's views (a window context of the system object): the
// view owner tells it when its views changed or when it was released.
#pragma once

#include <cstdint>

class PVvoC;

class PVvoContextI {
public:
    virtual ~PVvoContextI() = default;
    // Codes: 32 extent or pixel size, 64 zoom or port of the page `key`, 128 page `key` deleted or
    // restored, 512 the view owner was released. Answers 1; never detaches itself during the call.
    virtual int Notify(int32_t code, PVvoC* owner, int32_t key) = 0;
};
