// The controller stack the system object owns: it receives every action, mouse event and key of a
// window after the system object made that window current, logs commands and mouse events when the
// current document asks for it, and hands each input to the top controller. It also owns the command
// dictionary, which scripts reach as the root's "Command" kids.
#pragma once
#include "command/CmdDictionaryC.h"
#include "command/CtrlC.h"
#include "model/PVbaseC.h"
#include "system/CmdVenturiI.h"

#include <deque>
#include <memory>

class CmdVenturiC : public PVbaseC, public CmdVenturiI {
public:
    // Installs the factory by which the system object makes its controller stack.
    static void Install();

    // Starts with one controller, running the default command.
    CmdVenturiC();
    ~CmdVenturiC() override;
    CmdVenturiC(const CmdVenturiC&) = delete;
    CmdVenturiC& operator=(const CmdVenturiC&) = delete;

    // The stack has no properties.
    int GetIter(const StringC&, PVvalT&, IterIdC&, const PVvalT&) override { return 0; }
    int Get(const StringC&, PVvalT&, const PVvalT& = PVvalT::Null()) override { return 0; }
    int SetIter(const StringC&, const PVvalT&, IterIdC&, const PVvalT&, PVvalT* = nullptr) override {
        return 0;
    }
    int Set(const StringC&, const PVvalT&, const PVvalT& = PVvalT::Null(), PVvalT* = nullptr) override {
        return 0;
    }

    void SetCurrentWindow(PVobjC* document) override;
    PVobjC* CurrentDocument() const override { return document_; }
    int LogAndDispatchCommand(ActionInC& action) override;
    int LogAndDispatchEvent(MouseInC& mouse) override;
    int DispatchKey(KeyInC& key) override;
    bool IsDragging() override;
    ContextT GetContext() override;
    PVbaseC* CommandDictionary() override { return &dictionary_; }

    CmdDictionaryC& Dictionary() { return dictionary_; }
    CtrlC& Top() { return *controllers_.back(); }
    // Pushes a controller; answers 1.
    int PushCtrl(std::unique_ptr<CtrlC> controller);
    // Takes the top controller off the stack and hands it back; null (nothing removed) for the last one.
    std::unique_ptr<CtrlC> PopCtrl();

private:
    // The system object's refresh of the context of the event's window.
    static void RefreshContext(const FromUIC& event);

    CmdDictionaryC dictionary_;
    std::deque<std::unique_ptr<CtrlC>> controllers_;
    PVobjC* document_ = nullptr;
};
