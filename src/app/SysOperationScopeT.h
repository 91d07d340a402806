// Sets the global default "SysOperation" (the action code the running operation reads) for the life of
// the object and puts the old value back, however the operation ends.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVdefaultsI.h"

#include <cstdint>

class SysOperationScopeT {
public:
    explicit SysOperationScopeT(int32_t code) : saved_(PVbaseC::GlobalDefault("SysOperation")) {
        Set(PVvalT::InitInt(code));
    }
    ~SysOperationScopeT() { Set(saved_); }
    SysOperationScopeT(const SysOperationScopeT&) = delete;
    SysOperationScopeT& operator=(const SysOperationScopeT&) = delete;

private:
    static void Set(const PVvalT& value) {
        if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault("SysOperation", value);
    }
    PVvalT saved_;
};
