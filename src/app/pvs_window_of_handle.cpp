// Window lookup by framework value: copies share their payload, so most lookups need no script call.
#include "app/pvs_window_of_handle.h"

#include "model/ZslWinInstC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "zsl/Aval.h"

namespace {

// May be null, so callers test it before they compare.
const AvalT* keyOf(const PVwinBaseC* window) {
    return static_cast<const AvalT*>(window->WinInst());
}

// Different addresses still match when type and payload are both equal. A null payload is refused,
// or two values without any payload would pass as the same window.
bool sameValue(const AvalT* handle, const AvalT* key) {
    if (handle == key) return true;
    const void* payload = aval_value_data(handle);
    return payload && aval_type(handle) == aval_type(key) && payload == aval_value_data(key);
}

bool frameworkSays(const AvalT* handle, const AvalT* key) {
    ZslWinInstC a;
    ZslWinInstC b;
    a.Set(const_cast<AvalT*>(handle));
    b.Set(const_cast<AvalT*>(key));
    return a.Equals(b);
}

} // namespace

bool pvs_handle_is_window(const AvalT* handle, const PVwinBaseC* window) {
    if (!handle || !window || !keyOf(window)) return false;
    return sameValue(handle, keyOf(window)) || frameworkSays(handle, keyOf(window));
}

PVwinBaseC* pvs_window_of_handle(const AvalT* handle) {
    PVsysC* root = PVsysC::Root();
    if (!handle || !root) return nullptr;
    // All windows get the cheap comparison before the framework is asked about any. If the third
    // window shares the handle's payload, it is found without a script call for the first two.
    for (const auto& w : root->Windows())
        if (keyOf(w.get()) && sameValue(handle, keyOf(w.get()))) return w.get();
    for (const auto& w : root->Windows())
        if (keyOf(w.get()) && frameworkSays(handle, keyOf(w.get()))) return w.get();
    return nullptr;
}
