/*
 * Holds one process-wide factory and builds controllers through it, falling back to this base
 * class, whose entry points report every event as taken without running anything.
 */
#include "system/CmdVenturiC.h"

namespace {

CmdVenturiC::FactoryT& factory() {
    static CmdVenturiC::FactoryT f;
    return f;
}

} // namespace

void CmdVenturiC::SetFactory(FactoryT f) {
    factory() = std::move(f);
}

std::unique_ptr<CmdVenturiC> CmdVenturiC::Make() {
    if (factory()) {
        // A factory that returns null also leads to the base, so Make never answers null.
        if (std::unique_ptr<CmdVenturiC> made = factory()()) return made;
    }
    return std::make_unique<CmdVenturiC>();
}

int CmdVenturiC::LogAndDispatchCommand(ActionInC& event) {
    context_.commandIds.push_back(event.commandId);
    return 1;
}

int CmdVenturiC::LogAndDispatchEvent(MouseInC&) {
    return 1;
}

int CmdVenturiC::DispatchKey(KeyInC&) {
    return 1;
}
