// What the system object needs of the command controller stack, which lives in the command engine
// above this layer: the current document, the three input entry points, the drag test, the record of
// active commands and the command dictionary behind the root's "Command" relation. The engine installs
// a factory; until it does the system object has no controller and drops input.
#pragma once
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PVbaseC;
class PVobjC;

class CmdVenturiI {
public:
    // The top controller's record of active commands: their ids, most recent first, and the current
    // command's object-kind mask (0: no restriction).
    struct ContextT {
        std::vector<int32_t> commandIds;
        uint64_t kindMask = 0;
    };
    using FactoryT = std::function<std::unique_ptr<CmdVenturiI>()>;

    virtual ~CmdVenturiI() = default;
    static void SetFactory(FactoryT factory);
    // The installed factory's controller; null without a factory.
    static std::unique_ptr<CmdVenturiI> Make();

    // The document of the window that received the last input (null when a window or document closes).
    virtual void SetCurrentWindow(PVobjC* document) = 0;
    virtual PVobjC* CurrentDocument() const = 0;
    // Each entry point answers 1 when the event was taken.
    virtual int LogAndDispatchCommand(ActionInC& event) = 0;
    virtual int LogAndDispatchEvent(MouseInC& event) = 0;
    virtual int DispatchKey(KeyInC& event) = 0;
    virtual bool IsDragging() = 0;
    virtual ContextT GetContext() = 0;
    // The object behind the root's "Command" relation; null when there is none.
    virtual PVbaseC* CommandDictionary() = 0;
};
