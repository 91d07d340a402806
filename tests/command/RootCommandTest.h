// The system tests' root with the real controller stack: windows whose instances are script values,
// the script library's log functions, and a script function that records the seven arguments op-list
// items pass ("effects" holds list(x, y, command, event type, key) per call).
#pragma once
#include "CommandTestSupport.h"
#include "SysTestSupport.h"

#include "command/CmdVenturiC.h"

#include <string>

class RootCommandTest : public SysTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string Eval(const std::string& expression) { return EvalZsl(expression); }
    CmdVenturiC& Venturi() { return *static_cast<CmdVenturiC*>(sys->CmdVenturi()); }
    PVobjC* Document() { return sys->CurrentDocument(); }
    // Inputs for the current window, as the framework callbacks hand them to the root.
    int Action(int32_t command);
    int Mouse(int32_t type, int32_t x, int32_t y, int32_t modifiers = 0);
    int Key(int32_t code);
    // Redefines a slot of the named command through the root's "Command" kids, as scripts do.
    static bool Redefine(const std::string& command, const std::string& slot, const std::string& opList);
    static std::string FileText(const std::string& path);

    CmdTableRestoreT restore;
};
