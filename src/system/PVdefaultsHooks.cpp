/*
 * Connects the lower layers to the registry through plain functions that look pvsDefaultsRegistry
 * up at each call. While that pointer is null they report failure or return an empty result.
 * Installing sets all the hooks and a null registry clears them all, so they change together.
 */
#include "system/PVdefaultsHooks.h"

#include "system/PVdefaultsC.h"

#include "model/pvs_time.h"
#include "view/PVviewDefaults.h"

#include <cmath>

namespace {

bool readGlobal(const char* name, PVvalT& out) {
    if (!pvsDefaultsRegistry) return false;
    return !pvsDefaultsRegistry->GetDefault(out, -1, StringC(name), PVvalT::Null()).IsNull();
}

StringC readText(const char* name) {
    PVvalT v;
    return readGlobal(name, v) ? v.AsString() : StringC();
}

// On failure the caller's value stays untouched. Reals are rounded as in GetWinFGColor, and texts,
// lists and nulls count as not found.
bool readViewDefault(const char* name, int objectType, int& out) {
    if (!pvsDefaultsRegistry) return false;
    PVvalT v;
    pvsDefaultsRegistry->GetDefault(v, objectType, StringC(name), PVvalT::Null());
    switch (v.Type()) {
    case PVintE:
    case PVcolorE:
        out = v.AsInt();
        return true;
    case PVrealE:
        out = int(std::floor(v.AsReal() + 0.5));
        return true;
    default:
        return false;
    }
}

const GFontTable* findFont(const char* name) {
    if (!pvsDefaultsRegistry) return nullptr;
    return pvsDefaultsRegistry->FindFontTable(StringC(name));
}

} // namespace

void pvs_install_defaults_hooks(PVdefaultsC* registry) {
    bool on = registry != nullptr;
    pvs_install_defaults(registry);
    PVbaseC::SetGlobalDefaultReader(on ? readGlobal : nullptr);
    pvs_set_default_text_lookup(on ? readText : nullptr);
    pvs_set_view_default_reader(on ? readViewDefault : nullptr);
    pvs_set_view_font_finder(on ? findFont : nullptr);
}
