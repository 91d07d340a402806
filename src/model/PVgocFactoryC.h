// The graphic-object factory: turns a kind name into a new graphic object. Every container reaches one
// through PVgocC::GetNew. The classes of the kinds live in the layers above the object model, which
// register their makers at start-up; a kind nobody registered makes nothing.
#pragma once

#include "model/PVvalT.h"
#include "sys/StringC.h"

#include <vector>

class PVgocC;

class PVgocFactoryC {
public:
    // Makes one object of a kind; the factory is the one asked, for classes that keep it.
    using MakerT = PVgocC* (*)(PVgocFactoryC& factory);

    explicit PVgocFactoryC(PVgocC* container = nullptr) : container_(container) {}
    virtual ~PVgocFactoryC() = default;

    // A new object of the kind, owned by the caller; null for a name that is not a kind. The value and
    // the record value are not read.
    virtual PVgocC* create(const StringC& kind, const PVvalT& value, const PVvalT& record);

    // Installs the maker of a kind of the kind table; false for a name that is not a kind.
    static bool RegisterKind(const char* kind, MakerT maker);
    // True when the name is one of the kinds, registered or not.
    static bool IsKind(const StringC& kind);
    // True when the name is one of the kinds and a maker is installed for it.
    static bool CanMake(const StringC& kind);
    // The kinds that create was asked for since the last call but had no maker for, each once, in the
    // order first asked; the record starts empty again. A document whose script asks for them loses them.
    static std::vector<StringC> TakeUnmadeKinds();

    PVgocC* Container() const { return container_; }

private:
    PVgocC* container_;
};
