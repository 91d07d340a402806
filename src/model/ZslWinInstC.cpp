// Window-instance handle: equality through the UI framework's script function.
#include "model/ZslWinInstC.h"

#include "model/ZslValueC.h"
#include "zsl/Autil.h"

#include <cstring>

// Compares window handles by pointer first and calls the script function only when they differ, so
// two null handles are equal. A failed call counts as unequal.
bool ZslWinInstC::Equals(const ZslWinInstC& other) const {
    if (handle_ == other.handle_) return true;
    const AvalT* args[2] = {handle_, other.handle_};
    AvalT* result = nullptr;
    if (!autil_callv("PVS_ZSL", "api_windows_equal", &result, 2, args)) return false;
    // The temporary wrapper owns the answer and frees it after the boolean is read.
    return ZslValueC::Wrap(result, true).GetBool();
}

bool ZslWinInstC::IsNotWinInst() const {
    return std::strcmp(aval_type_name(handle_), "WinInst") != 0;
}
