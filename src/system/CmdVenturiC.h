// The command controller stack as the system object drives it: it is told the current document and
// receives every action, mouse and key event after the system object has made the event's window
// current. The command engine, a layer above, installs a factory for its own controller; without one
// the system object makes this base, which keeps the current document and the ids of the commands
// started and runs nothing.
#pragma once
#include "system/FromUIC.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PVbaseC;
class PVobjC;

class CmdVenturiC {
public:
    // The top controller's context record: the command ids started in it and the current command's
    // object-kind mask (both words 0: no restriction).
    struct ContextT {
        std::vector<int32_t> commandIds;
        uint32_t kindMask[2] = {0, 0};
    };
    using FactoryT = std::function<std::unique_ptr<CmdVenturiC>()>;

    virtual ~CmdVenturiC() = default;
    // Installs the factory the system object uses for its controller stack (null: this base).
    static void SetFactory(FactoryT factory);
    static std::unique_ptr<CmdVenturiC> Make();

    virtual void SetCurrentWindow(PVobjC* document) { document_ = document; }
    PVobjC* CurrentDocument() const { return document_; }
    ContextT& GetContext() { return context_; }
    // Each entry point answers 1 when the event was taken.
    virtual int LogAndDispatchCommand(ActionInC& event);
    virtual int LogAndDispatchEvent(MouseInC& event);
    virtual int DispatchKey(KeyInC& event);
    virtual bool IsDragging() const { return false; }

private:
    PVobjC* document_ = nullptr;
    ContextT context_;
};
