// The holder through which views reach a plot device: views share it, and when the device goes away the
// holder is marked detached so every view that still holds it stops drawing.
#pragma once

#include <cstdint>

class GPlot;

struct PVdeviceRefT {
    enum : int32_t { DetachedE = 1 };

    GPlot* device = nullptr;
    int32_t flags = 0;

    bool IsDetached() const { return (flags & DetachedE) != 0; }
    void Detach() {
        device = nullptr;
        flags |= DetachedE;
    }
    // The device, or null when there is none or it went away.
    GPlot* Live() const { return IsDetached() ? nullptr : device; }
};
