/*
 * Keeps one process-wide controller factory; Make calls it anew each time and has no fallback.
 */
#include "system/CmdVenturiI.h"

namespace {

CmdVenturiI::FactoryT& factory() {
    static CmdVenturiI::FactoryT f;
    return f;
}

} // namespace

void CmdVenturiI::SetFactory(FactoryT f) {
    factory() = std::move(f);
}

std::unique_ptr<CmdVenturiI> CmdVenturiI::Make() {
    // The test matters because calling an empty std::function throws.
    return factory() ? factory()() : nullptr;
}
