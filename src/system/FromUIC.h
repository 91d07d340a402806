// Input events built from the user interface and from replayed logs: every event names its window
// instance, a target object (the dispatcher sets it to the window), a view and a flag word.
#pragma once
#include "sys/StringC.h"

#include <cstdint>

class PVbaseC;

class FromUIC {
public:
    // Flag bit: the coordinates are final; no context search at the point.
    static constexpr int32_t kCoordinatesFinal = 1;
    virtual ~FromUIC() = default;
    // The window instance: the key by which the system object finds the window (null: none).
    const void* winInst = nullptr;
    PVbaseC* target = nullptr;
    const void* view = nullptr;
    int32_t flags = 0;
};

class MouseInC : public FromUIC {
public:
    int32_t x = 0;
    int32_t y = 0;
    // -1 in a new event; 0-7 as in the vocabulary; 17 a second left-drag-start code.
    int32_t type = -1;
    int32_t buttons = 0;
};

class KeyInC : public FromUIC {
public:
    // Named keys are -1000 to -1014; otherwise the character.
    int32_t key = 0;
};

class ActionInC : public FromUIC {
public:
    ActionInC() = default;
    ActionInC(int32_t id, const void* window, const void* viewHandle, const StringC& name = StringC(),
              PVbaseC* targetObject = nullptr)
        : commandId(id), commandName(name) {
        winInst = window;
        view = viewHandle;
        target = targetObject;
    }
    int32_t commandId = 0;
    StringC commandName;
};
