// The defaults registry as the object model and the views reach it. The registry lives in a layer above;
// it implements this interface and installs itself while it lives, so no lower layer depends on it.
#pragma once

#include "model/PVvalT.h"
#include "sys/StringC.h"

#include <cstdint>

class GFontTable;
class PVbaseC;

class PVdefaultsI {
public:
    virtual ~PVdefaultsI() = default;

    // The default `name` of GO type `goType` (0..40; a type falls back to type 0), or the global default
    // for -1. The out value is null when the name is not defined.
    virtual PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT& param) = 0;
    // Changes an existing global default; 1 when the value changed.
    virtual int SetGlobalDefault(const StringC& name, const PVvalT& value) = 0;
    // "WinFGColor" as an integer colour index.
    virtual int32_t GetWinFGColor() const = 0;
    // The font table of that name, else the one of the fall-back stroke font; null when none is loaded.
    virtual const GFontTable* FindFontTable(const StringC& name) const = 0;
    // The dataset busy state: 0 idle, 1 or 2 while the dataset link reports work.
    virtual int32_t DatasetBusyState() const = 0;
    virtual void SetDatasetBusyState(int32_t state) = 0;
    // The registry as an object, for handles and the property protocol.
    virtual PVbaseC* AsObject() = 0;
};

// The installed registry; null before start-up and after shut-down.
PVdefaultsI* pvs_defaults();
// Installs a registry (null uninstalls).
void pvs_install_defaults(PVdefaultsI* registry);
// A default through the installed registry; null without one.
PVvalT pvs_get_default(int32_t goType, const char* name);
