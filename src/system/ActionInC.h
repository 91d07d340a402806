// A menu, palette, script or replayed action: the command id it starts, an optional command or
// operation name and an optional object to act on.
#pragma once
#include "sys/StringC.h"
#include "system/FromUIC.h"

class PVbaseC;

class ActionInC : public FromUIC {
public:
    static constexpr int32_t kNoCommand = -1;

    ActionInC() = default;
    ActionInC(int32_t id, const ZslWinInstC& window, const ZslWinInstC& viewValue,
              const StringC& actionName = StringC(), PVbaseC* targetObject = nullptr)
        : FromUIC(window, viewValue, 0), command(id), name(actionName), target(targetObject) {}
    // Window object and target are not copied.
    ActionInC(const ActionInC& o) : FromUIC() { Assign(o); }
    ActionInC& operator=(const ActionInC& o) {
        Assign(o);
        return *this;
    }

    virtual void Assign(const ActionInC& o) {
        name = o.name;
        command = o.command;
        AssignBase(o);
    }
    virtual bool Equals(const ActionInC& o) const { return command == o.command && name == o.name; }
    virtual bool NotEquals(const ActionInC& o) const { return !Equals(o); }
    bool IsPresent() const { return command != kNoCommand; }

    int32_t command = kNoCommand;
    StringC name;
    PVbaseC* target = nullptr;
};
