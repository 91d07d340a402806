/*
 * Keeps one program-wide pointer to the installed defaults registry, without owning it, and reads
 * single defaults through it.
 */
#include "model/PVdefaultsI.h"

namespace {
PVdefaultsI* gRegistry = nullptr;
} // namespace

PVdefaultsI* pvs_defaults() {
    return gRegistry;
}

void pvs_install_defaults(PVdefaultsI* registry) {
    gRegistry = registry;
}

PVvalT pvs_get_default(int32_t goType, const char* name) {
    PVvalT out;
    if (gRegistry) gRegistry->GetDefault(out, goType, StringC(name), PVvalT::Null());
    return out;
}
