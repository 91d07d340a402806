// A window-instance handle value; copies share the pointer.
#pragma once

#include "zsl/Aval.h"

class ZslWinInstC {
public:
    void Set(AvalT* value) { handle_ = value; }
    void Copy(const ZslWinInstC& other) { handle_ = other.handle_; }
    void Clear() { handle_ = nullptr; }

    // Same pointer, or what the script function "api_windows_equal" answers for the two handles.
    bool Equals(const ZslWinInstC& other) const;
    // Ordinary windows are "WinInst"; drawing areas of script-built dialogs have another type.
    bool IsNotWinInst() const;

    AvalT* handle() const { return handle_; }

private:
    AvalT* handle_ = nullptr;
};
